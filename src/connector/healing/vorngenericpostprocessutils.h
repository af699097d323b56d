// What is done to a document's bodies once they have been built. A null document is left alone, with success.
// Part of the connector's interface, though nothing in the library calls it: `postProcessEntitiesRanda`.
#pragma once

#include "vorn/result.h"

class Ps_DocumentTag;

struct VORNGenericPostprocessUtils {
  // Heals every body, runs the routine for the source connector and, if asked, keeps only valid bodies.
  // Fails when none is left.
  static VORNResult postProcessEntitiesBrep(Ps_DocumentTag* document);
  static VORNResult postProcessEntitiesDefaultBrep(Ps_DocumentTag* document);

  // Splits wires that cross themselves.
  static VORNResult postProcessEntitiesAlder(Ps_DocumentTag* document);
  // Deletes faces without a surface; on the route by trimmed sheets, gives each face a body of its own.
  static VORNResult postProcessEntitiesBirch(Ps_DocumentTag* document);
  // These three repair wires by their first fault; the last two see to sliver sheets as well.
  static VORNResult postProcessEntitiesBraskBrep(Ps_DocumentTag* document);
  static VORNResult postProcessEntitiesWolm(Ps_DocumentTag* document);
  static VORNResult postProcessEntitiesJorv(Ps_DocumentTag* document);
  // Its bodies need nothing beyond the healing.
  static VORNResult postProcessEntitiesRanda(Ps_DocumentTag*) { return {}; }

  // Sews the bodies of each sew group, and answers the result of the last sewing.
  static VORNResult SewSheetBodies(Ps_DocumentTag* document);
  static void DeleteInternalAttribs(Ps_DocumentTag* document);
};
