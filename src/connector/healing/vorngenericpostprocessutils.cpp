/*
 * Heals and repairs a document's bodies after they have been built, and sews those that belong
 * together. `postProcessEntitiesBrep` runs the general healing first, then at most one routine
 * picked by an option, then the filter for valid bodies. The state they share is the document's
 * list of bodies: a routine reads it, collects what is to stand for the bodies, and writes the
 * list back. `SewSheetBodies` is a separate entry that reads sewing attributes from the bodies,
 * among them the group 0 that the Wolm routine sets on faulty sheets, and it strips those
 * attributes at the end.
 */
#include "healing/vorngenericpostprocessutils.h"

#include <map>

#include "attributes/ps_attribtransfer.h"
#include "building/ps_stitcher.h"
#include "document/ps_documenttag.h"
#include "healing/wire_repairs.h"
#include "repairs/slivers.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/events.h"

using Utils = VORNGenericPostprocessUtils;
using SewSheet = VORNParasolidAttribSewSheet;

namespace {

// Both values keep a body out of the sewing. `noGroup` is written on a sheet on purpose, while
// `absent` is what `sewField` answers when the reader wrote nothing.
constexpr int noGroup = 0, absent = -1;
constexpr double gapAtBreaks = 1e-4;

Ps_BodyType typeOf(Ps_BodyTag body) { return askOr(VORNMILBodyGetType, body); }
bool isLineWork(Ps_BodyTag body) {
  return typeOf(body) == Ps_BodyType::Wire || typeOf(body) == Ps_BodyType::General;
}

void setBodies(Ps_DocumentTag& document, std::initializer_list<Ps_Bodies> lists) {
  document.EmptyBodyVector();
  for (const Ps_Bodies& list : lists)
    for (Ps_BodyTag body : list) document.appendSolid(body);
}

void fireRepairEvent(int index) { VORNStartTranslateRepairEvent::Fire("ToGenericRepair", "BRep", index); }

// The body as it is, with the event that tells of its place.
Ps_Bodies passedOn(Ps_BodyTag body, int index) {
  fireRepairEvent(index);
  return {body};
}

// The bodies that a repair made, or the body itself when it had nothing to repair.
Ps_Bodies repairedOr(const std::optional<Ps_Bodies>& repaired, Ps_BodyTag body, int index) {
  // An empty list is not the same as no list: empty means that the body goes and nothing replaces
  // it, while `nullopt` passes it on with its event.
  return repaired ? *repaired : passedOn(body, index);
}

// Each solid, with its place among them, answers what stands for it, which then becomes the document's
// bodies in that order.
template <class Replace>
void replaceEachBody(Ps_DocumentTag& document, Replace replace) {
  // The index is the place in the input, not in the output: when body 0 splits into three pieces,
  // the next body is still given as 1. The loop walks a copy of the list, which is replaced only
  // after the last body.
  Ps_Bodies output;
  const Ps_Bodies bodies = document.GetSolids();
  for (int i = 0; i < countOf(bodies); ++i) appendAll(output, replace(bodies[i], i));
  setBodies(document, {output});
}

// ---- validity

bool isBodyValid(Ps_BodyTag body) {
  return bodyFaults(body, Ps_OptionDoc::StringentChecks() ? VORNMILBodyCheckOpt{} : checkOnly(Ps_Tests::All))
      .empty();
}

void keepOnlyValidBodies(Ps_DocumentTag& document) {
  Ps_Bodies valid;
  for (Ps_BodyTag body : document.GetSolids()) {
    if (isBodyValid(body))
      valid.push_back(body);
    else
      VORNLossEvent::Fire(VORNLossKind::Body, "A body with faults was left out.");
  }
  setBodies(document, {valid});
}

// ---- line work: each of these answers the bodies that stand for the one given, and none when it should
// pass on as it is

std::optional<Ps_Bodies> repairWireConnections(Ps_BodyTag body, const VORNMILCheckError& fault,
                                               bool splitRepeatedly) {
  // A bad wire is rebuilt, a crossing is split, and every other state answers `nullopt`, so that
  // the body passes on. `splitRepeatedly` chooses between splitting at all crossings and splitting
  // only at the one the fault names.
  Ps_Bodies pieces;
  if (fault.state == Ps_FaultState::BadWire)
    rebuildWiresFromShellEdges(body, pieces);
  else if (fault.state != Ps_FaultState::SelfIntersecting)
    return std::nullopt;
  else if (splitRepeatedly)
    pieces = splitWireAtAllSelfIntersections(body, fault.point);
  else
    splitWireAtSelfIntersection(body, fault.point, pieces);
  return pieces;
}

std::optional<Ps_Bodies> repairLineWork(Ps_BodyTag body, bool splitRepeatedly) {
  // Only the first fault chooses the repair. Further faults of the same body are not looked at
  // here.
  const VORNMILCheckError fault = elementAt(bodyFaults(body), 0);
  Ps_Bodies pieces;
  switch (fault.state) {
    case Ps_FaultState::VertexOffEdge: reapproximateSingleEdgeWire(body, pieces); break;
    case Ps_FaultState::TangentBreak:
      splitWireAtG1Discontinuities(body, fault.entity, pieces, gapAtBreaks);
      break;
    case Ps_FaultState::InvalidGeometry:
      // A body inside the size box passes on in spite of its fault. One outside it reaches the
      // final return with `pieces` still empty, which takes it out of the document.
      if (!isBodyOutsideSizeBox(body)) return std::nullopt;
      VORNLossEvent::Fire(VORNLossKind::Body, "A body outside the size box was left out.");
      break;
    default: return repairWireConnections(body, fault, splitRepeatedly);
  }
  return pieces;
}

std::optional<Ps_Bodies> repairJorvLineWork(Ps_BodyTag body) {
  const VORNMILCheckError fault = elementAt(bodyFaults(body), 0);
  if (fault.state != Ps_FaultState::TangentBreak) return repairWireConnections(body, fault, false);
  Ps_Bodies pieces;
  // A split that does not succeed under the guard may have left something in `pieces`, so the list
  // is set back to the body alone.
  if (!Ps_Rollback::guarded(
          [&] { return splitWireAtG1Discontinuities(body, fault.entity, pieces, gapAtBreaks); }))
    pieces = {body};
  // The body can stand in its own list after a failed split, and must not be given its own
  // attributes again.
  for (Ps_BodyTag piece : pieces)
    if (piece != body) Ps_AttribTransfer::transferAttribs(body, piece);
  return pieces;
}

// ---- sliver sheets

bool isRemovableSliverSheet(Ps_BodyTag body, bool faultsRequired) {
  VORNMILResult measured = VORNMILResult::Ok;
  // For a sheet measured as a sliver, `faultsRequired` asks for at least one fault as well, and
  // breaks in continuity do not count as one.
  if (isSliverSheetBody(body, measured))
    return !faultsRequired || !bodyFaults(body, checkOnly(Ps_Tests::All & ~Ps_Tests::Continuity)).empty();
  // Where the measuring missed its accuracy, the sheet still counts as a sliver if it has a single
  // loop and its first fault is a bad loop. `faultsRequired` plays no part here, since a fault is
  // already needed.
  return measured == VORNMILResult::AccuracyMissed && askOr(VORNMILBodyGetLoops, body).size() == 1 &&
         bodyFaults(body, checkOnly(Ps_Tests::Fit | Ps_Tests::Loops | Ps_Tests::Shells)).firstState() ==
             Ps_FaultState::BadLoops;
}

void deleteSliver(Ps_BodyTag body) {
  Ps_EntityTag::deleteEntity(body);
  VORNLossEvent::Fire(VORNLossKind::Body, "A sliver sheet was removed.");
}

// The new sheet, with the old one deleted; null when the sheet cannot or need not be made again.
Ps_BodyTag remade(Ps_BodyTag sheet) {
  int successor = sheet;
  if (!remakeSheetFromFaceSurface(successor)) return {};
  // The attributes have to be carried over while the old sheet still exists, so the deletion comes
  // last.
  Ps_AttribTransfer::transferAttribs(sheet, successor);
  Ps_EntityTag::deleteEntity(sheet);
  return Ps_BodyTag(successor);
}

// Null when the sheet is gone.
Ps_BodyTag screenWolmSheet(Ps_BodyTag sheet) {
  if (!Ps_OptionDoc::DoHealing()) return sheet;
  // The faults are read once, before the sheet may be made again. They serve both the sliver test
  // and the choice of sewing group below.
  const Ps_Faults faults = bodyFaults(sheet);
  // With sewing on, a sheet whose first fault is not among the four states listed below gets group
  // 0, and `SewSheetBodies` then leaves it unsewn.
  const bool sewing = Ps_OptionDoc::_pSewSheetBodies();
  if (Ps_OptionDoc::RemoveSliverSheets() && (sewing || !faults.empty()) &&
      isRemovableSliverSheet(sheet, false)) {
    const Ps_BodyTag successor = remade(sheet);
    // A sliver that cannot be made again is deleted, and the null tag tells `sortAndRepair` to add
    // nothing for it.
    if (!successor) {
      deleteSliver(sheet);
      return successor;
    }
    sheet = successor;
  }
  using enum Ps_FaultState;
  // Our kernel never reports CheckFailed; a kernel may, and such a sheet is sewn all the same.
  if (sewing && !holds(std::array{None, InvalidGeometry, CheckFailed, BadAttribute}, faults.firstState()))
    SewSheet::Set(sheet, noGroup);
  return sheet;
}

// Leaves the bodies in the order: the rest, line work, single points.
void sortAndRepair(Ps_DocumentTag& document, bool splitRepeatedly, bool screenSheets) {
  Ps_Bodies kept, lines, points;
  const Ps_Bodies bodies = document.GetSolids();
  for (int i = 0; i < countOf(bodies); ++i) {
    Ps_BodyTag body = bodies[i];
    if (isLineWork(body)) {
      const bool heals = Ps_OptionDoc::DoHealing();
      appendAll(lines, repairedOr(heals ? repairLineWork(body, splitRepeatedly) : std::nullopt, body, i));
      continue;
    }
    if (screenSheets && typeOf(body) == Ps_BodyType::Sheet) body = screenWolmSheet(body);
    // The type is asked again because screening may have put another sheet in the place of this
    // one, or left null.
    if (body) appendAll(typeOf(body) == Ps_BodyType::Minimum ? points : kept, passedOn(body, i));
  }
  setBodies(document, {kept, lines, points});
}

// Empty, with nothing changed, unless every face gives a sheet.
VORNMILTags explodeIntoFaces(Ps_BodyTag body) {
  VORNMILTags sheets;
  for (int face : askOr(VORNMILBodyGetFaces, body)) sheets.push_back(askOr(VORNMILFaceMakeSheetBody, {face}));
  // One failed face undoes the whole attempt: if five of six faces give a sheet, those five are
  // deleted and the body stays whole. A body without faces answers an empty list too, and is
  // likewise left as it is.
  if (std::erase(sheets, 0) > 0) {
    ignore(VORNMILDeleteEntity(sheets), Dropped::Cleanup);
    return {};
  }
  if (!sheets.empty()) body.release();
  return sheets;
}

// ---- sewing

int sewField(const Ps_Reader<int>& field, Ps_BodyTag body) {
  int value = absent;
  field(body, value);
  return value;
}

// How a list is sewn is recorded on its first body.
struct SewSettings {
  // Absent fields fall on different sides: -1 is not 1, so `keepAsSheet` is false, but -1 is not
  // 0, so `singlePass` is true.
  explicit SewSettings(const Ps_Bodies& bodies)
      : keepAsSheet(sewField(SewSheet::GetSewProc, elementAt(bodies, 0)) == 1),
        singlePass(sewField(SewSheet::GetIsRetrySolid, elementAt(bodies, 0)) != 0) {}
  bool keepAsSheet, singlePass;
};

}  // namespace

VORNResult Utils::postProcessEntitiesBrep(Ps_DocumentTag* document) {
  using Routine = VORNResult (*)(Ps_DocumentTag*);
  // The first row whose option is on wins, so the order matters. A row with `nullptr` still ends
  // the search: with Randa and Jorv both on, the Jorv routine does not run.
  const std::pair<const Ps_Option<bool>&, Routine> bySource[] = {
      {Ps_OptionDoc::HealBodyPostProcessAlder, postProcessEntitiesAlder},
      {Ps_OptionDoc::HealBodyPostProcessBirch, postProcessEntitiesBirch},
      {Ps_OptionDoc::HealBodyPostProcessRanda, nullptr},
      {Ps_OptionDoc::HealBodyPostProcessJorv, postProcessEntitiesJorv},
      {Ps_OptionDoc::HealBodyPostProcessWolm, postProcessEntitiesWolm},
      {Ps_OptionDoc::HealBodyPostProcessMelo, nullptr},
      {Ps_OptionDoc::HealBodyPostProcessDunt, nullptr},
      {Ps_OptionDoc::HealBodyPostProcessBrask, postProcessEntitiesBraskBrep},
      {Ps_OptionDoc::HealBodyPostProcessFesk, nullptr},
  };
  if (!document) return {};
  postProcessEntitiesDefaultBrep(document);
  const auto chosen = std::ranges::find_if(bySource, [](const auto& row) { return row.first(); });
  if (chosen != std::end(bySource) && chosen->second) chosen->second(document);
  // This has to follow the routines, because they replace bodies and the check must see the final
  // ones.
  if (Ps_OptionDoc::OutPutOnlyValidParts()) keepOnlyValidBodies(*document);
  return VORNResult::Of(document->GetNumberOfSolids() > 0);
}

VORNResult Utils::postProcessEntitiesDefaultBrep(Ps_DocumentTag* document) {
  if (!document) return {};
  Ps_CocoonTag cocoon(document->GetSolids());
  cocoon.doRepair();
  // Healing replaces the whole list, so tags taken from the document before this call should be
  // fetched again.
  setBodies(*document, {cocoon.extractSolids()});
  return {};
}

VORNResult Utils::postProcessEntitiesBraskBrep(Ps_DocumentTag* document) {
  if (document) sortAndRepair(*document, Ps_OptionDoc::_deepHealing() == Ps_HealingDepth::Deep, false);
  return {};
}

VORNResult Utils::postProcessEntitiesWolm(Ps_DocumentTag* document) {
  if (document) sortAndRepair(*document, false, true);
  return {};
}

VORNResult Utils::postProcessEntitiesJorv(Ps_DocumentTag* document) {
  if (!document) return {};
  replaceEachBody(*document, [&](Ps_BodyTag body, int i) {
    if (typeOf(body) != Ps_BodyType::Sheet)
      return repairedOr(isLineWork(body) ? repairJorvLineWork(body) : std::nullopt, body, i);
    if (isRemovableSliverSheet(body, true)) {
      deleteSliver(body);
      return Ps_Bodies{};
    }
    // The sheet is made again only when no sliver faces could be subtracted. Otherwise the pieces
    // stand for it, and no event is fired here.
    if (Ps_Bodies pieces; subtractSliverFaces(body, pieces)) return pieces;
    const Ps_BodyTag successor = remade(body);
    return passedOn(successor ? successor : body, i);
  });
  return {};
}

VORNResult Utils::postProcessEntitiesAlder(Ps_DocumentTag* document) {
  if (!document) return {};
  replaceEachBody(*document, [&](Ps_BodyTag body, int i) {
    const Ps_Faults faults = typeOf(body) == Ps_BodyType::Wire ? bodyFaults(body) : Ps_Faults{};
    // The whole list of faults is searched, so a crossing is found even behind other faults. Only
    // bodies of type Wire are checked, not the General ones that `isLineWork` also accepts.
    const auto crossing =
        std::ranges::find(faults, Ps_FaultState::SelfIntersecting, &VORNMILCheckError::state);
    if (crossing != faults.end()) return splitWireAtAllSelfIntersections(body, crossing->point);
    const Ps_Bodies kept = isEntity(body) ? Ps_Bodies{body} : Ps_Bodies{};
    fireRepairEvent(i);
    return kept;
  });
  return {};
}

VORNResult Utils::postProcessEntitiesBirch(Ps_DocumentTag* document) {
  if (!document) return {};
  const Ps_Bodies bodies = document->GetSolids();
  for (int i = 0; i < countOf(bodies); ++i) {
    // The call's own result is ignored and the face counts tell what happened: six faces before
    // and four after fire two loss events.
    const std::size_t before = askOr(VORNMILBodyGetFaces, bodies[i]).size();
    ignore(VORNMILBodyDeleteRubberFaces(bodies[i]), Dropped::JudgedAfter);
    for (std::size_t left = askOr(VORNMILBodyGetFaces, bodies[i]).size(); left < before; ++left)
      VORNLossEvent::Fire(VORNLossKind::Face, "A face without a surface was removed.");
    fireRepairEvent(i);
  }
  // Bodies are taken apart only when the first option is off and the second is on.
  if (Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Mode_Solid_Tplgy) ||
      !Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Mode_Solid_Tplgy_false_Trim))
    return {};

  VORNMILTags sheets, kept;
  for (Ps_BodyTag body : bodies) {
    const VORNMILTags ofBody = explodeIntoFaces(body);
    if (ofBody.empty()) kept.push_back(body);
    appendAll(sheets, ofBody);
  }
  // Bodies that could not be taken apart stay whole and come after all the sheets.
  appendAll(sheets, kept);
  document->ResetBodyArray(sheets);
  return {};
}

VORNResult Utils::SewSheetBodies(Ps_DocumentTag* document) {
  if (!document) return {};
  const VORNScopedOption keepSlivers(Ps_OptionDoc::RemoveSliverSheets, false);
  const SewSettings overall(document->GetSolids());
  // The map sews the groups in rising order of their number. With the numbers -1, 0, 3 and 5,
  // group 3 is sewn, then 5, and the bodies under -1 and 0 stay as they are.
  std::map<int, Ps_Bodies> groups;
  for (Ps_BodyTag body : document->GetSolids()) groups[sewField(SewSheet::Get, body)].push_back(body);

  VORNResult result;
  Ps_Bodies sewn, ungrouped;
  int sewnGroups = 0;
  for (auto& [id, bodies] : groups) {
    const bool isGroup = id != absent && id != noGroup;
    if (isGroup) {
      const SewSettings settings(bodies);
      result = Ps_Stitcher(settings.singlePass).StitchBodies(bodies, true, settings.keepAsSheet);
      ++sewnGroups;
    }
    // Appended after the sewing, so that `sewn` receives the group's list as the stitcher left it.
    appendAll(isGroup ? sewn : ungrouped, bodies);
  }

  Ps_Stitcher stitcher(overall.singlePass);
  // A second pass sews the groups to each other, which has a point only when there is more than
  // one.
  if (Ps_OptionDoc::_pSewSheetBodies() && sewnGroups > 1)
    result = stitcher.StitchBodies(sewn, true, overall.keepAsSheet);
  if (Ps_OptionDoc::HealBodyPostProcessWolm() && Ps_OptionDoc::DoHealing() && result.IsCompleteSuccess() &&
      (stitcher.IsProblemGroup() || stitcher.IsTopologyErrorAfterSewing()))
    for (int body : sewn)
      ignore(Ps_Rollback::guardedCall([&] { return VORNMILDeleteRedundantTplgy(body); }),
             Dropped::Refinement);

  setBodies(*document, {sewn, ungrouped});
  // The attributes go last, since the grouping and the settings above are read from them.
  DeleteInternalAttribs(document);
  return result;
}

void Utils::DeleteInternalAttribs(Ps_DocumentTag* document) {
  if (!document) return;
  for (Ps_BodyTag body : document->GetSolids()) SewSheet().DeleteAttrib(body);
}
