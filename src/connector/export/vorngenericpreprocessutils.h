// Prepares a document's bodies for the connector that is to receive them.
// Part of the connector's interface, though nothing in the library calls it: `preProcessEntitiesBrask`.
#pragma once

#include "document/ps_documenttag.h"

class VORNGenericPreprocessUtils {
 public:
  VORNGenericPreprocessUtils() = delete;
  // Runs the sequence of the target that the options name, then fills the topology caches.
  static VORNResult preProcessEntities(Ps_DocumentTag* document);
  // Takes the bodies, then the assemblies, out of the document.
  static VORNResult collectEntities(Ps_DocumentTag* document, VORNMILTags& entities);

  // No option selects these two.
  static VORNResult preProcessEntitiesFesk(Ps_DocumentTag* document);
  static VORNResult preProcessEntitiesBrask(Ps_DocumentTag* document);

 private:
  static VORNResult PreProcessEntitiesDefault(Ps_DocumentTag* document);
  static VORNResult preProcessEntitiesAlder(Ps_DocumentTag* document);
  static VORNResult preProcessEntitiesBirch(Ps_DocumentTag* document);
  static VORNResult preProcessEntitiesHalo(Ps_DocumentTag* document);
  static VORNResult preProcessEntitiesRanda(Ps_DocumentTag* document);
  static VORNResult preProcessEntitiesJorv(Ps_DocumentTag* document);
  static VORNResult preProcessEntitiesWolm(Ps_DocumentTag* document);
};
