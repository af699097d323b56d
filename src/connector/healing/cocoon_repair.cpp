// Heals the bodies of a cocoon with the healer that the options choose.
#include "building/ps_createbody.h"
#include "healing/ps_healer.h"
#include "healing/ps_healer2.h"
#include "model/ps_cocoontag.h"
#include "model/seam.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

namespace {

bool isLineWork(Ps_BodyType type) { return type == Ps_BodyType::Wire || type == Ps_BodyType::General; }

Ps_Bodies withCurvesFixed(Ps_BodyTag body) {
  return Ps_OptionDoc::FixCurveGeomErrors() ? Ps_Healer::fixCurveGeomErrors(body) : Ps_Bodies{body};
}

// The healer's results, or the body itself when it has none. A body that they replace is deleted.
Ps_Bodies fillIntermediateBodyVec(const VORNMILTags& results, Ps_BodyTag body) {
  if (results.empty()) return {body};
  // The results may include the body itself, and deleting it then would leave a dead tag in the
  // list returned.
  if (!holds(results, body.getDef())) VORNMILDeleteEntity(body);
  return handlesOf<Ps_BodyTag>(results);
}

// Works in two steps, first across the regions of a body and then within each piece. A step that
// yields nothing passes on what it was given, so no body drops out here.
Ps_Bodies fixFaceInconsistency(const Ps_Bodies& bodies, int position) {
  Ps_Bodies result;
  for (Ps_BodyTag body : bodies) {
    const Ps_Bodies pieces = Ps_Healer::fixFaFaInconsistencyAcrossRegions(body, false);
    for (Ps_BodyTag piece : pieces.empty() ? Ps_Bodies{body} : pieces)
      appendAll(result, fillIntermediateBodyVec(
                            tagsOf(Ps_Healer::fixFaFaInconsistency(piece, position, false)), piece));
  }
  return result;
}

Ps_Bodies beyondRepair() {
  VORNLossEvent::Fire(VORNLossKind::Body, "A body that could not be repaired was left out.");
  return {};
}

Ps_Bodies UseNewHealer(Ps_BodyTag body, int position) {
  Ps_Healer2 healer(body);
  // Comes before the healing, so that the healer already sees the matched spans.
  if (Ps_OptionDoc::HealBodyPostProcessRanda()) matchFaceSpans(body);
  healer.healBody();
  if (healer.shdRemoveBody()) {
    VORNMILDeleteEntity(body);
    return beyondRepair();
  }
  // Wires and general bodies leave here with at most their curves fixed; their cocoon is not
  // looked at.
  if (isLineWork(healer.getBodyType())) return withCurvesFixed(body);
  const Ps_Bodies healed = fillIntermediateBodyVec(healer.getCocoon(), body);
  const bool splits =
      Ps_OptionDoc::_deepHealing() == Ps_HealingDepth::Deep && Ps_OptionDoc::FixIntersectionInFaces() == 1;
  return splits ? fixFaceInconsistency(healed, position) : healed;
}

Ps_Bodies UseOldHealer(Ps_BodyTag body, int position) {
  Ps_Healer healer(body);
  healer.healBody();
  if (healer.shdRemoveBody()) return beyondRepair();
  // Unlike in `UseNewHealer`, line work leaves early only when the healer gave no cocoon;
  // otherwise it goes through the face repairs too.
  if (healer.getCocoon().empty() && isLineWork(healer.getBodyType())) return withCurvesFixed(body);
  return fixFaceInconsistency(fillIntermediateBodyVec(healer.getCocoon(), body), position);
}

}  // namespace

Ps_Bodies repairCocoon(Ps_Bodies bodies) {
  if (!Ps_OptionDoc::DoHealing()) return bodies;
  // Only the depth `OldHealer` selects the old healer; every other depth gets the new one.
  const auto heal = Ps_OptionDoc::_deepHealing() == Ps_HealingDepth::OldHealer ? UseOldHealer : UseNewHealer;
  Ps_Bodies healed;
  for (int i = 0; i < countOf(bodies); ++i) {
    // With this option on, only wire bodies are healed and the others go through unchanged.
    const bool passes = Ps_OptionDoc::HealBodyPostProcessMelo() && !bodies[i].IsWireBody();
    // Asked before the healing, which may delete the body and leave its tag without a type to ask
    // for.
    const bool wasSolid = bodies[i].getBodyType() == Ps_BodyType::Solid;
    const Ps_Bodies results = passes ? Ps_Bodies{bodies[i]} : heal(bodies[i], i);
    if (wasSolid && holdsSheet(results))
      VORNLossEvent::Fire(VORNLossKind::Body, "A solid could not be healed; its faces are kept as sheets.");
    appendAll(healed, results);
    // Fires for each body, also one that was passed over or left out, and counts from 1.
    VORNStartTranslateRepairEvent::Fire("ToGenericRepair", "BRep", i + 1);
  }
  // Containment concerns the bodies together, so it waits until the last one is healed; an empty
  // list is returned as it is.
  return Ps_OptionDoc::ResolveContainment() && !healed.empty() ? Ps_CreateBody::resolveContainment(healed)
                                                               : healed;
}
