/*
 * Joins the sheets in a list of bodies with one sewing call over rising tolerances, then checks
 * and mends what comes out and may sew it once more, body by body. StitchBodies first settles the
 * tolerance options and drops slivers, then reads the ladder from those options and takes one of
 * two routes: sewing copies and giving up the sources on full success, or sewing the sheets
 * themselves and keeping what results. Both routes go through sew, which overwrites the shared
 * result_, so anything needed later has to be copied out before the next sewing.
 */
#include "building/ps_stitcher.h"

#include "geometry/face_spans.h"
#include "model/face_surface.h"
#include "model/ps_edgetag.h"
#include "model/ps_facetag.h"
#include "model/seam.h"
#include "repairs/slivers.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/events.h"

namespace {

constexpr int maxFaults = 100;
constexpr int longestLadder = 1000;
constexpr double preparingShare = 0.3, sewingShare = 0.7;  // of the work

// The sheets, and the others.
std::pair<Ps_Bodies, Ps_Bodies> sorted(const Ps_Bodies& bodies) {
  std::pair<Ps_Bodies, Ps_Bodies> lists;
  for (Ps_BodyTag body : bodies) (isSheet(body) ? lists.first : lists.second).push_back(body);
  return lists;
}

void deleteSurvivors(VORNMILTags tags) {
  // The deletion is asserted, so tags that sewing has already used up must be taken out first.
  std::erase_if(tags, [](int tag) { return !isEntity(tag); });
  asserted(VORNMILDeleteEntity(tags));
}

void addMissingVertex(const VORNMILCheckError& fault) {
  const int point = ask(VORNMILCreatePoint, fault.point);
  int vertex = 0;
  VORNMILFaceImprintPoint(fault.entity, point, vertex);
  VORNMILDeleteEntity(point);
}

void mendInvalidSurface(int surface) {
  VORNMILTags faces;
  if (!ok(VORNMILSurfaceGetOwningFaces(surface, faces))) return;
  // A surface without faces is deleted, or its owner when the surface is still in use. One shared
  // by several faces is left alone, because the replacement below serves a single face.
  if (faces.empty() && VORNMILDeleteEntity(surface) == VORNMILResult::InUse)
    VORNMILDeleteEntity(askOr(VORNMILGetGeometryOwners, surface));
  if (faces.size() != 1) return;
  const Ps_FaceTag face(faces[0]);
  VORNPsFaceSpanMatcherCallback matcher(face);
  // A face that cannot be traced has no span, and so no surface to match: it stays as the check found it.
  if (const Gk_Surface3Handle whole = matcher.needsSpanMatching() ? face.wrappedSurface() : nullptr)
    whole->traverse(&matcher);
  if (matcher.getSurface() != surface)
    Ps_Rollback::guardedCall([&] { return replaceFaceSurface(face, matcher.getSurface(), false); });
}

// Tells the faults that reject a sewn body from those that passesCheck mends or merely notes.
bool voidsSewing(Ps_FaultState state, Ps_BodyType type) {
  using enum Ps_FaultState;
  if (state == VerticesTouch) return type == Ps_BodyType::Sheet || type == Ps_BodyType::Solid;
  return state == Corrupt || state == BadLoops || state == BoundaryCrosses || state == FacesCross;
}

void dropDeadAndCorrupt(Ps_Bodies& bodies) {
  std::erase_if(bodies, [](Ps_BodyTag body) {
    // Existence is asked first, because a tag that is gone cannot be checked.
    if (!isEntity(body)) return true;
    const bool corrupt = bodyFaults(body, checkOnly(Ps_Tests::Structure, 1)).has(Ps_FaultState::Corrupt);
    if (corrupt)
      VORNLossEvent::Fire(VORNLossKind::Body, "A body came out of sewing corrupt, and is left out.");
    return corrupt;
  });
}

void partCrossingFaces(Ps_Bodies& bodies) {
  const int depth = Ps_OptionDoc::_deepHealing();
  const bool asked = Ps_OptionDoc::FixIntersectionInFaces() == 1;
  // Deep healing needs the intersection option itself, while the old healer also accepts the
  // deprecated one. At any other depth the bodies stay as they are.
  if (!(depth == Ps_HealingDepth::Deep && asked) &&
      !(depth == Ps_HealingDepth::OldHealer &&
        (asked || Ps_OptionDoc::Deprecated_FixFaFaInconsistency() == 1)))
    return;
  Ps_Bodies kept, made;
  for (Ps_BodyTag body : bodies) {
    // No pieces means that nothing was split, and the body is kept. A split body that lives on as
    // one of its pieces is listed through them alone; otherwise its handle is released.
    const Ps_Bodies pieces = fixFaceFaceInconsistency(body, countOf(kept), false);
    if (pieces.empty()) kept.push_back(body);
    if (!pieces.empty() && !holds(pieces, body)) body.release();
    appendAll(made, pieces);
  }
  // Pieces go to the end: of A, B and C, with B split into B1 and B2, the list becomes A, C, B1,
  // B2.
  appendAll(kept, made);
  bodies = kept;
}

// A copy lists its edges in the order of the original's.
Ps_EdgePairs inCopies(const Ps_EdgePairs& pairs, const Ps_Bodies& originals, const Ps_Bodies& copies) {
  // Edges are matched by their place in the list: with edges 11 and 12 in the original and 21 and
  // 22 in its copy, 12 maps to 22. The two lists of bodies must therefore run in parallel.
  std::unordered_map<int, int> copyOf;
  for (std::size_t i = 0; i < originals.size(); ++i) {
    const VORNMILTags from = askOr(VORNMILBodyGetEdges, originals[i]),
                      to = askOr(VORNMILBodyGetEdges, copies[i]);
    // Lists of different length cannot be matched by place, so pairs that touch such a body are
    // dropped below.
    if (from.size() == to.size())
      for (std::size_t k = 0; k < from.size(); ++k) copyOf[from[k]] = to[k];
  }
  Ps_EdgePairs result;
  for (const auto& [first, second] : pairs)
    if (copyOf.contains(first) && copyOf.contains(second)) result.emplace_back(copyOf[first], copyOf[second]);
  return result;
}

}  // namespace

Ps_Stitcher::Ps_Stitcher(bool singlePass)
    : minTolerance_(Ps_OptionDoc::MinSewTol()),
      maxTolerance_(Ps_OptionDoc::MaxSewTol()),
      singlePass_(singlePass) {}

std::optional<VORNMILSewBodiesOpt> Ps_Stitcher::optionsFor(bool keepAsSheet) {
  const double least = Ps_OptionDoc::MinSewTol(), most = Ps_OptionDoc::MaxSewTol(),
               step = Ps_OptionDoc::SewTolStep();
  // Counts the rungs. From 1e-6 to 1e-3 in steps of 10 that is 3 + 1 = 4, and the small deduction
  // keeps a rounding error from lifting it to 5. From 1e-5 to 5e-4 it is about 2.7, hence 3 rungs,
  // of which the last, 1e-3, lies above the greatest tolerance.
  const double count = std::ceil(std::log10(most / least) / std::log10(step) + 1 - Gk_Def::FuzzKnot);
  // Put as a negated whole so that a NaN is refused too, such as the 0 / 0 from equal bounds with
  // a step of 1. A step barely above 1 runs into the limit on the ladder's length.
  if (!(least > 0 && count >= 1 && count <= longestLadder)) {
    VORNError::Printf("The sewing tolerances are unusable: steps of %g times do not lead from %g to %g.",
                      step, least, most);
    return {};
  }
  VORNMILSewBodiesOpt options{keepAsSheet};
  for (int i = 0; i < count; ++i) options.tolerances.push_back(least * std::pow(step, i));
  return options;
}

VORNResult Ps_Stitcher::StitchBodies(Ps_Bodies& bodies, bool skipSingle, bool keepAsSheet) {
  Clear();
  // Cleared here and not in sew, since one call may sew several times and the flags gather over
  // all of them.
  problemGroup_ = topologyError_ = false;
  if (skipSingle && bodies.size() < 2) return {};

  const bool fromAreas = Ps_OptionDoc::SetSewTolerancesFromFaceAreas();
  const auto reset = [](const Ps_Stitcher* stitcher) { stitcher->ResetSewTolerances(); };
  // Works as a scope guard: the deleter puts the options back on whatever way the function is
  // left. When the option is off the pointer is null, and the deleter does not run.
  const std::unique_ptr<const Ps_Stitcher, decltype(reset)> resetAtEnd(fromAreas ? this : nullptr);
  if (fromAreas) SetSewTolerancesFromFaceAreas(bodies);
  {
    const VORNStage stage("SewingPreprocessing", 1, preparingShare, true);
    if (Ps_OptionDoc::RemoveSliverSheets() && Ps_OptionDoc::DoHealing()) RemoveSliverSheets(bodies);
    VORNStartTranslateRepairEvent::Fire("SewingPreprocessing", "BRep", 1);
  }
  const VORNStage stage("SewingProcessing", 1, sewingShare, true);
  // Has to follow the step with the face areas, which changes the options that the ladder is read
  // from. Unusable options give no ladder, and the call ends as a failed sewing.
  auto options = optionsFor(keepAsSheet);
  if (options) options->sameEdges = sameEdges_;
  const bool sewn = options && (Ps_OptionDoc::RollbackSewOnError() ? SewWithRollback(bodies, *options)
                                                                   : SewWithoutRollback(bodies, *options));
  VORNStartTranslateRepairEvent::Fire("SewingProcessing", "BRep", 1);
  return VORNResult::Of(sewn, VORNResult::SewingFailed);
}

// Areas stand in for lengths here.
void Ps_Stitcher::SetSewTolerancesFromFaceAreas(const Ps_Bodies& bodies) {
  constexpr double leastArea = 1e-10;
  // Stored before the early returns, because ResetSewTolerances writes both values back even when
  // nothing is changed here.
  minTolerance_ = Ps_OptionDoc::MinSewTol();
  maxTolerance_ = Ps_OptionDoc::MaxSewTol();
  if (Ps_OptionDoc::_deepHealing() != Ps_HealingDepth::Deep) return;
  std::vector<double> areas;
  for (Ps_BodyTag body : bodies)
    if (askOr(VORNMILBodyGetType, body) == Ps_BodyType::Sheet)
      for (int face : ask(VORNMILBodyGetFaces, body))
        if (const double area = askOr(VORNMILGetMassProps, {face}).area; area >= leastArea)
          areas.push_back(area);
  if (areas.empty()) return;
  const auto [smallest, largest] = std::ranges::minmax(areas);
  // Both bounds can only go down. With a greatest tolerance of 0.01 and a largest area of 0.006,
  // the new one is 0.002, as long as the area is not below FuzzReal.
  if (smallest >= Gk_Def::FuzzReal && minTolerance_ > smallest) Ps_OptionDoc::MinSewTol.set(smallest);
  if (largest >= Gk_Def::FuzzReal && maxTolerance_ > largest) Ps_OptionDoc::MaxSewTol.set(largest / 3);
}

void Ps_Stitcher::ResetSewTolerances() const {
  Ps_OptionDoc::MinSewTol.set(minTolerance_);
  Ps_OptionDoc::MaxSewTol.set(maxTolerance_);
}

void Ps_Stitcher::RemoveSliverSheets(Ps_Bodies& bodies) {
  std::erase_if(bodies, [](Ps_BodyTag body) {
    VORNMILResult measured = VORNMILResult::Ok;
    // A sheet whose measuring failed is kept, though a missed accuracy still counts as measured.
    if (!isSliverSheetBody(body, measured) || !(ok(measured) || measured == VORNMILResult::AccuracyMissed))
      return false;
    VORNMILDeleteEntity(body);
    return true;
  });
}

VORNMILResult Ps_Stitcher::sew(const Ps_Bodies& sheets, const VORNMILSewBodiesOpt& options) {
  Clear();
  const VORNMILResult result = Ps_Rollback::guardedCall(
      [&] { return VORNMILStitchBodies(tagsOf(sheets), Ps_OptionDoc::MaxSewTol(), options, result_); });
  // Added to rather than set, so that a problem in the first sewing still shows after a second
  // one.
  problemGroup_ |= !result_.problems.empty();
  return result;
}

// Mends while it judges, so the body may have changed even when the answer is false. A voiding
// fault ends the walk at once; any other sets topologyError_, whether it was mended or not.
bool Ps_Stitcher::passesCheck(Ps_BodyTag sewn) {
  const Ps_Faults faults =
      bodyFaults(sewn, {.maxFaults = maxFaults, .skipContinuity = true, .skipSizeBox = true});
  if (!ok(faults.result)) return false;
  for (const VORNMILCheckError& fault : faults) {
    if (voidsSewing(fault.state, sewn.getBodyType())) return false;
    if (fault.state == Ps_FaultState::MissingVertex) addMissingVertex(fault);
    if (fault.state == Ps_FaultState::InvalidGeometry) mendInvalidSurface(fault.entity);
    topologyError_ = true;
  }
  return true;
}

bool Ps_Stitcher::SewWithRollback(Ps_Bodies& bodies, const VORNMILSewBodiesOpt& options) {
  auto [sheets, results] = sorted(bodies);
  Ps_Bodies copies;
  for (Ps_BodyTag sheet : sheets) copies.push_back(sheet.Copy());
  VORNMILSewBodiesOpt onCopies = options;
  onCopies.sameEdges = inCopies(options.sameEdges, sheets, copies);
  // The plain tests stand first, because passesCheck alters the bodies it looks at. One leftover
  // sheet, problem group or rejected body fails the whole sewing.
  const bool whole =
      ok(sew(copies, onCopies)) && !result_.sewn.empty() && result_.unsewn.empty() &&
      result_.problems.empty() &&
      std::ranges::all_of(result_.sewn, [&](int sewn) { return passesCheck(Ps_BodyTag(sewn)); });
  if (!whole) {
    deleteSurvivors(tagsOf(copies));
    return false;
  }
  // The outcome can be passed over, since the list is complete before the second pass begins.
  RetrySewForSolidCreation(options, results);
  asserted(VORNMILDeleteEntity(tagsOf(sheets)));
  bodies = results;
  return true;
}

bool Ps_Stitcher::SewWithoutRollback(Ps_Bodies& bodies, const VORNMILSewBodiesOpt& options) {
  auto [sheets, results] = sorted(bodies);
  // Success is read from the sewn bodies and not from the returned code, so a partial sewing
  // counts here.
  sew(sheets, options);
  // Unlike in passesCheck, a missing vertex is filled in without raising the flag. Without healing
  // there is nothing to walk over.
  for (int sewn : Ps_OptionDoc::DoHealing() ? result_.sewn : VORNMILTags{}) {
    for (const VORNMILCheckError& fault : bodyFaults(sewn, checkOnly(Ps_Tests::Fit, maxFaults)))
      if (fault.state == Ps_FaultState::MissingVertex)
        addMissingVertex(fault);
      else
        topologyError_ = true;
  }
  if (result_.sewn.empty() || !ok(RetrySewForSolidCreation(options, results))) {
    // The sheets themselves went into the sewing, so the caller's list may name bodies that are
    // gone.
    dropDeadAndCorrupt(bodies);
    return false;
  }
  partCrossingFaces(results);
  dropDeadAndCorrupt(results);
  // A sheet can come back under its own tag, sewn or left over, and must then outlive the
  // clean-up. Of sheets 1, 2 and 3 with results 1 and 3, only 2 is deleted, if it still exists.
  const std::unordered_set<int> kept(results.begin(), results.end());
  std::erase_if(sheets, [&](Ps_BodyTag sheet) { return kept.contains(sheet); });
  deleteSurvivors(tagsOf(sheets));
  bodies = results;
  return true;
}

bool Ps_Stitcher::IsSewProblemGroupNonmanifold() const {
  // Also true without any problem group, so a sewing without problems still gets its second pass.
  return std::ranges::all_of(
      result_.problems, [](const auto& group) { return group.kind == VORNMILSewProblemEnm::NonManifold; });
}

VORNMILResult Ps_Stitcher::RetrySewForSolidCreation(const VORNMILSewBodiesOpt& options, Ps_Bodies& results) {
  appendAll(results, handlesOf<Ps_BodyTag>(result_.unsewn));
  // Copied, because the sew calls below empty result_ while this list is being walked.
  const Ps_Bodies sewn = handlesOf<Ps_BodyTag>(result_.sewn);
  // A problem group of another kind turns the second pass off, and it stays off for later calls on
  // this stitcher.
  singlePass_ |= !IsSewProblemGroupNonmanifold();
  // One body is sewn in place, so the list is the same whatever comes of it.
  appendAll(results, sewn);
  // The edges that the source joined are joined already, and those of the copies are gone.
  VORNMILSewBodiesOpt again = options;
  again.sameEdges.clear();
  if (!singlePass_)
    for (Ps_BodyTag body : sewn)
      if (const VORNMILResult result = sew({body}, again); !ok(result)) return result;
  return VORNMILResult::Ok;
}
