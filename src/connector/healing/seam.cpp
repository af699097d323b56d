/*
 * Passes healing requests on to a healer made for the one call, or to static helpers.
 */
#include "model/seam.h"

#include "healing/ps_healer.h"
#include "healing/vorngenericpostprocessutils.h"
#include "session/ps_optiondoc.h"

bool healBody(Ps_BodyTag body) { return Ps_Healer(body).healBody(); }

bool mendBody(Ps_BodyTag body) { return Ps_Healer(body).mendBody(); }

Ps_Bodies fixFaceFaceInconsistency(Ps_BodyTag body, int position, bool repoint) {
  return Ps_Healer::fixFaFaInconsistency(body, position, repoint);
}

void postProcessImport(Ps_DocumentTag* document) {
  // Only the healing depends on the option; sheet bodies are sewn either way, after any healing.
  if (Ps_OptionDoc::DoHealing()) VORNGenericPostprocessUtils::postProcessEntitiesBrep(document);
  VORNGenericPostprocessUtils::SewSheetBodies(document);
}
