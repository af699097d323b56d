/*
 * Drives one body through the healing stages, then settles which bodies stand for it and where its
 * instances point. The stages share the body tag, the list of bad faces and the cocoon, so a face
 * that an early stage marks is taken out by a later one. processCocoon works on the cocoon that
 * healBody leaves, so it belongs after it.
 */
#include "healing/ps_healer2.h"

#include "healing/ps_healer.h"
#include "repairs/shared_repairs.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

Ps_Healer2::Ps_Healer2(int body) : _body(body), _bodyType(ask(VORNMILBodyGetType, body)) {}

// The kernel tells a file of another format from its first bytes and reads nothing of it.
Ps_Healer2::Ps_Healer2(const char* fileName) {
  // The cast to char8_t has the name read as UTF-8, whatever narrow encoding the platform uses.
  const std::filesystem::path path(reinterpret_cast<const char8_t*>(fileName));
  VORNMILTags parts;
  for (VORNMILFileFormatEnm format : {VORNMILFileFormatEnm::Text, VORNMILFileFormatEnm::Binary})
    if (ok(VORNMILRead(path, {format}, parts))) break;
  if (!parts.empty()) *this = Ps_Healer2(parts.front());
}

bool Ps_Healer2::isDeep() { return Ps_OptionDoc::_deepHealing() == Ps_HealingDepth::Deep; }

bool Ps_Healer2::healBody() {
  if (isDeep() && Ps_OptionDoc::SimplifyBodyBeforeHealing()) simplifyBodyGeometry(_body, "_body");
  DoTolerantModelling();
  if (_cleanModel && Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Postprocess_CleanModel))
    Ps_Rollback::guardedCall([&] { return VORNMILDeleteRedundantTplgy(_body); });
  RemFaceSelfIntersection(0);

  if (isDeep()) {
    // This stage and the sliver search only collect faces; RemoveBadFacesFromBody acts on the
    // list, so it has to follow both.
    RemoveBadLoop();
    if (DetectSliverFacesHavingIntersection())
      VORNWarningEvent::Fire(
          "One or more sliver face with intersection found. Deleting this face from body.");
    RemoveBadFacesFromBody();
    FixRemainingErrors();
  } else {
    turnReversedFaces();
  }
  if (_bodyType == Ps_BodyType::Solid) FixBodyStateInsideOut();
  return true;
}

bool Ps_Healer2::mendBody() {
  return mendUnlessWorse(_body, checkOnly(Ps_Tests::All & ~Ps_Tests::FacePairs));
}

Ps_Bodies Ps_Healer2::fixFaFaInconsistency(Ps_BodyTag body, bool flag) {
  // The flag picks the sew group: true gives n = 1 and group -3, false gives group -2.
  return Ps_Healer::fixFaFaInconsistency(body, flag ? 1 : 0, false);
}

void Ps_Healer2::processCocoon() {
  const bool splits = isDeep() && Ps_OptionDoc::FixIntersectionInFaces() == 1;
  if (_cocoon.empty()) {
    if (splits) _cocoon = tagsOf(fixFaFaInconsistency(Ps_BodyTag(_body), true));
    return;
  }
  // A body that yields pieces gives way to them: a cocoon of A and B, where B splits into B1 and
  // B2, ends with results A, B1, B2 and B replaced.
  VORNMILTags results, replaced;
  for (int body : _cocoon) {
    const Ps_Bodies pieces = splits ? fixFaFaInconsistency(Ps_BodyTag(body), false) : Ps_Bodies{};
    (pieces.empty() ? results : replaced).push_back(body);
    appendAll(results, pieces);
  }
  // Before the deletion, since a body that goes takes its instances along.
  repointInstances(_body, results);
  VORNMILDeleteEntity(replaced);
  _cocoon = results;
}

bool Ps_Healer2::delBody() {
  if (!repointInstances(_body, {})) return false;
  VORNMILDeleteEntity(_body);
  return true;
}
