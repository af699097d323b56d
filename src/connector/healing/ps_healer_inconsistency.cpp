// Bodies whose faces cut each other.
#include "attributes/ps_attribtransfer.h"
#include "healing/ps_healer.h"
#include "model/ps_facetag.h"
#include "model/ps_shelltag.h"
#include "repairs/shared_repairs.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

namespace {

// Used before and after the edges are reconciled, so that the two lists of faults can be compared
// in length.
constexpr VORNMILBodyCheckOpt pairsAndShells = checkOnly(Ps_Tests::FacePairs | Ps_Tests::Shells);

bool isCrossing(const VORNMILCheckError& fault) { return fault.state == Ps_FaultState::FacesCross; }

// Faces that only graze each other along their edge stop doing so once it is tolerant.
bool reconcile(Ps_FaceTag face, Ps_FaceTag otherFace) {
  // Only the first shared edge is treated. Its tolerance is raised and never lowered: 1e-6 becomes
  // 1e-5, while 2e-5 stays. A pair check that fails counts as still crossing.
  constexpr double tolerance = 1e-5;
  const VORNMILTags edges = askOr(VORNMILFaceGetEdges, face);
  if (const auto shared = std::ranges::find_first_of(edges, askOr(VORNMILFaceGetEdges, otherFace));
      shared != edges.end()) {
    if (toleranceOfEdge(*shared) < tolerance)
      ignore(VORNMILEdgeSetTolerance(*shared, tolerance), Dropped::Refinement);
    ignore(VORNMILEdgeOptimise(*shared), Dropped::Refinement);
  }
  VORNMILCheckErrors faults;
  return ok(VORNMILCheckFacePair(face, otherFace, faults)) && faults.empty();
}

// Changes the body as it goes, since reconcile alters edges. Pairs that pass on their own may
// still be reported by a check of the whole body, so that check has the last word.
VORNMILCheckErrors unresolvedPairs(Ps_BodyTag body, const Ps_Faults& faults) {
  VORNMILCheckErrors unresolved;
  for (const VORNMILCheckError& fault : faults)
    if (isCrossing(fault) && !reconcile(Ps_FaceTag(fault.entity), Ps_FaceTag(fault.entity2)))
      unresolved.push_back(fault);
  const Ps_Faults after = bodyFaults(body, pairsAndShells);
  // Tops the list up to the length of the new one at most. With nothing unresolved and two
  // crossings found again, both are added.
  for (const VORNMILCheckError& fault : after)
    if (isCrossing(fault) && unresolved.size() < after.size()) unresolved.push_back(fault);
  return unresolved;
}

// A sheet of each face; none when one cannot be made, with those made so far deleted.
std::optional<Ps_Bodies> sheetOfEach(const VORNMILTags& faces) {
  Ps_Bodies sheets;
  for (const Ps_FaceTag face : handlesOf<Ps_FaceTag>(faces)) {
    const Ps_BodyTag sheet(askOr(VORNMILFaceMakeSheetBody, {face}));
    if (!sheet) {
      ignore(VORNMILDeleteEntity(tagsOf(sheets)), Dropped::Cleanup);
      return std::nullopt;
    }
    sheets.push_back(sheet);
  }
  return sheets;
}

// One sheet of the faces, or its pieces where they cut each other; failing that, a sheet of each.
std::optional<Ps_Bodies> sheetOfAll(const VORNMILTags& faces, int n) {
  if (faces.empty()) return Ps_Bodies{};
  const Ps_BodyTag whole(askOr(VORNMILFaceMakeSheetBody, faces));
  if (!whole) return sheetOfEach(faces);
  // This calls back into the function that called it, without repointing instances. The recursion
  // ends because every level has taken at least one problem face out, and a body of fewer than two
  // faces returns at once.
  const Ps_Bodies pieces = Ps_Healer::fixFaFaInconsistency(whole, n, false);
  if (pieces.empty()) return Ps_Bodies{whole};
  // The pieces now stand for the whole sheet, which would otherwise be left behind.
  ignore(VORNMILDeleteEntity(whole), Dropped::Cleanup);
  return pieces;
}

// The face that is in the most faults, and more than its partner; 0 when none stands out.
int leadingFace(const VORNMILCheckErrors& faults) {
  std::unordered_map<int, int> counts;
  // The lead starts at 1, so a face needs two faults to stand out. Faults (7,8) and (7,9) give 7;
  // (7,8) twice gives 0, as both faces count 2.
  int leader = 0, lead = 1;
  for (const VORNMILCheckError& fault : faults) {
    const int first = ++counts[fault.entity], second = ++counts[fault.entity2];
    if (first != second && std::max(first, second) > lead) {
      leader = first > second ? fault.entity : fault.entity2;
      lead = std::max(first, second);
    }
  }
  return leader;
}

// The region behind the face, or in front where it has no shell behind; null when it has none at all.
Ps_LumpTag regionOfFace(Ps_FaceTag face) {
  const auto [back, front] = askOr(VORNMILFaceGetShells, face);
  const int shell = back ? back : front;
  return Ps_LumpTag(shell ? askOr(VORNMILShellGetRegion, shell) : 0);
}

bool isCrossingRegions(const VORNMILCheckError& fault) {
  if (!isCrossing(fault)) return false;
  const Ps_LumpTag region = regionOfFace(Ps_FaceTag(fault.entity));
  const Ps_LumpTag otherRegion = regionOfFace(Ps_FaceTag(fault.entity2));
  // A face without a region cannot show that the crossing spans two regions, so it counts as no.
  return region && otherRegion && region != otherRegion;
}

}  // namespace

// An empty result means that the body stays in use, though its edges or orientation may have
// changed. Otherwise the sheets stand for the body, which is not deleted here; sheetOfAll does
// that for its own.
Ps_Bodies Ps_Healer::fixFaFaInconsistency(Ps_BodyTag body, int n, bool repoint) {
  VORNMILTags faces = askOr(VORNMILBodyGetFaces, body);
  if (!Ps_OptionDoc::DoHealing() || faces.size() < 2) return {};
  const Ps_Faults faults = bodyFaults(body, pairsAndShells);
  if (faults.empty()) return {};
  if (faults.has(Ps_FaultState::InsideOut)) ignore(VORNMILReverseBodyOrientation(body), Dropped::JudgedAfter);

  bool done = false;
  VORNHashList<int> problems;
  FillProbFaces(unresolvedPairs(body, faults), done, problems);
  if (problems.empty()) return {};
  VORNWarningEvent::Fire(
      "One or more Faces causing face-face-inconsistency in body are found. Unstitching them into separate "
      "sheet bodies and making separate sheet body for rest all faces.");

  Ps_Bodies sheets;
  // What remains in faces are those that can stay together. Of faces 1 to 5 with 3 as the problem,
  // 3 gets its own sheet and 1, 2, 4 and 5 share one.
  std::erase_if(faces, [&](int face) { return problems.contains(face); });
  // Whatever was made goes again when a part fails.
  const auto gather = [&](const std::optional<Ps_Bodies>& part) {
    if (part) appendAll(sheets, *part);
    return part.has_value();
  };
  if (!gather(sheetOfEach(problems.list())) || !gather(sheetOfAll(faces, n))) {
    ignore(VORNMILDeleteEntity(tagsOf(sheets)), Dropped::Cleanup);
    return {};
  }
  for (int sheet : sheets) {
    // Pieces from a nested call come through here twice, first with the temporary sheet as the
    // source and then with this body.
    Ps_AttribTransfer::transferAttribs(body, sheet);
    // n = 0 sets -2 and n = 3 sets -5.
    VORNParasolidAttribSewSheet::Set(sheet, -2 - n);
  }
  if (repoint) repointInstances(body, tagsOf(sheets));
  return sheets;
}

// Takes out the face with the most faults, drops the faults it explains and repeats. Faults (1,2),
// (1,3) and (4,5) give 1, then 4 from the pair that is left, so 2, 3 and 5 need not be separated.
// The list is taken by value because it is used up.
void Ps_Healer::FillProbFaces(VORNMILCheckErrors faults, bool& done, VORNHashList<int>& problemFaces) {
  if (done) return;
  while (const int leader = leadingFace(faults)) {
    problemFaces.insert(leader);
    std::erase_if(faults, [&](const VORNMILCheckError& fault) {
      return fault.entity == leader || fault.entity2 == leader;
    });
  }
  for (const VORNMILCheckError& fault : faults) problemFaces.insert(fault.entity);
  done = true;
}

Ps_Bodies Ps_Healer::fixFaFaInconsistencyAcrossRegions(Ps_BodyTag body, bool repoint) {
  if (!Ps_OptionDoc::DoHealing() || askOr(VORNMILBodyGetLumps, body).size() < 3 ||
      askOr(VORNMILBodyGetFaces, body).size() < 2)
    return {};
  // Disjoining helps only where the crossing faces belong to different regions, so other crossings
  // leave the body untouched.
  if (std::ranges::none_of(bodyFaults(body, checkOnly(Ps_Tests::FacePairs)), isCrossingRegions)) return {};

  VORNMILTags pieces = askOr(VORNMILBodyDisjoin, body);
  if (pieces.size() < 2) return {};
  // The first piece goes last: a, b, c becomes b, c, a. Instances and the caller both get this
  // order.
  std::ranges::rotate(pieces, pieces.begin() + 1);
  if (repoint) repointInstances(body, pieces);
  return handlesOf<Ps_BodyTag>(pieces);
}
