// Makes edges and vertices agree with their faces.
#include "checks/queries.h"
#include "healing/ps_healer2.h"
#include "model/ps_facetag.h"
#include "repairs/shared_repairs.h"
#include "repairs/slivers.h"

using enum VORNMILResult;

namespace {

// Must stay in rising order: repairAtRisingTolerance stops at the first success, which is then the
// tightest that works.
constexpr std::array repairTolerances{1e-5, 1e-4, 1e-3, 1e-2, 1e-1};
constexpr double coarseTolerance = 1e-3;
// An edge that deviates no more than this counts as good even though its repair failed.
constexpr double negligibleDeviation = 1e-7;
constexpr double smallEdge = 1.2e-5;
constexpr double longestCollapsedOnRepair = 1.592038744439864e-05;

// The most that the kernel's edge repair may use, unless the environment says otherwise.
double forcedTolerance() {
  constexpr double unlessSet = 0.1;
  // Initialised on the first call only, so a later change of the variable has no effect in the
  // same process. With 0.1 all five repair tolerances are allowed; a value of 0.001 would leave
  // 1e-5, 1e-4 and 1e-3.
  static const double tolerance = [] {
    double value = unlessSet;
    VORNEnvironment::GetVariable("QEL_FORCE_TOLERANCE", value);
    return value;
  }();
  return tolerance;
}

VORNMILResult repairInKernel(Ps_EdgeTag edge, const VORNMILEdgeRepairOpt& options) {
  return Ps_Rollback::guardedCall([&] {
    const VORNMILResult result = VORNMILEdgeRepair({edge}, options);
    VORNMILBoundedCurve geometry;
    if (ok(result)) ignore(VORNMILEdgeGetGeometry(edge, false, geometry), Dropped::Preset);
    // A repair that reports success but leaves the edge without a curve is turned into NotDone,
    // inside the guarded call, so that it counts as a failure.
    return !ok(result) || geometry.curve ? result : NotDone;
  });
}

VORNMILResult repairAtRisingTolerance(Ps_EdgeTag edge) {
  // Starts as a result that permits the first attempt. Success or any other error ends the
  // attempts, and if even 1e-5 is above the forced limit this value is returned unchanged.
  VORNMILResult result = ToleranceNotMet;
  for (double tolerance : repairTolerances)
    if (tolerance <= forcedTolerance() && (result == EdgeTooShort || result == ToleranceNotMet))
      result = repairInKernel(edge, {.tolerance = tolerance});
  return result;
}

// Measuring a curve is dear, and most edges can be told from their ends.
bool isShorterThan(Ps_EdgeTag edge, double length) {
  const auto [start, end] = endsOfEdge(edge);
  // A curve is never shorter than its chord, and each end may be off its vertex by that vertex's
  // tolerance. For a length of 1e-5 and tolerances of 1e-6, a chord of 2e-5 exceeds 1.2e-5 and
  // settles it. An edge without vertices must be measured.
  if (start && chordOfEdge(edge) > length + toleranceOfVertex(start) + toleranceOfVertex(end)) return false;
  // An edge that cannot be measured is not called shorter, since the length is then compared with
  // itself.
  return lengthOfEdge(edge).value_or(length) < length;
}

// A triangle that has lost its short side is two edges with nothing between them.
void dissolveIfFlat(Ps_FaceTag face) {
  const auto edges = handlesOf<Ps_EdgeTag>(askOr(VORNMILFaceGetEdges, face));
  double area = 0, perimeter = 0;
  if (edges.size() != 2 || !getMassProps(face, area, perimeter)) return;
  const auto [start, end] = endsOfEdge(edges[0]);
  // Half the perimeter is about the length of one side, so this asks whether the strip is wider
  // than the larger vertex tolerance. With a perimeter of 2 and a tolerance of 1e-5, an area above
  // 1e-5 keeps the face.
  if (std::abs(area) > perimeter / 2 * std::max(toleranceOfVertex(start), toleranceOfVertex(end))) return;
  // Removing the face and repairing the edge that remains succeed or fail together, and the
  // removal is announced only afterwards.
  const bool dissolved = Ps_Rollback::guarded(
      [&] { return ok(VORNMILFaceUnslit(face, edges[0])) && ok(repairAtRisingTolerance(edges[0])); });
  if (dissolved) announceFaceRemoved(face);
}

VORNMILResult repairFaceInKernel(Ps_FaceTag face, bool fixSelfIntersection) {
  return Ps_Rollback::guardedCall([&] { return VORNMILFaceRepair(face, {fixSelfIntersection}); });
}

}  // namespace

// The basic pass runs for every body. A sheet then answers with the result of the advanced pass;
// other bodies are mended and keep the basic result.
VORNMILResult Ps_Healer2::DoTolerantModelling() {
  const VORNMILResult result = DoBasicTolerantModelling();
  if (_bodyType == Ps_BodyType::Sheet) return DoAdvTolerantModelling();
  MendBody2();
  return result;
}

VORNMILResult Ps_Healer2::DoBasicTolerantModelling() {
  VORNMILTags edges;
  Ps_Edges swallowed;
  VORNMILResult result = VORNMILBodyGetEdges(_body, edges);
  for (Ps_EdgeTag edge : handlesOf<Ps_EdgeTag>(edges)) {
    Gk_ErrMgr::checkAbort();
    result = EdgeRepair(edge, false);
    // The length test comes first so that the kernel check runs only on the few short edges.
    if (isShorterThan(edge, shortEdge) &&
        edgeFaults(edge, {.geometryLevel = VORNMILGeometryLevelEnm::ShortEdges}).firstState() ==
            Ps_FaultState::SelfIntersecting)
      swallowed.push_back(edge);
  }
  // Merging can remove edges, so it waits until the walk over the body's edges is over.
  for (Ps_EdgeTag edge : swallowed) result = FixEdgeVerticesTouch(edge);
  if (!isDeep()) return result;

  result = NotDone;
  for (int face : ask(VORNMILBodyGetFaces, _body)) result = FaceRepair(face);
  return result;
}

// Runs one check for fit and answers each fault with its own repair. The result is that of the
// last repair made, or of the check itself if none was. _cleanModel is cleared when nothing is
// found, set by two of the states, and otherwise left as it was.
VORNMILResult Ps_Healer2::DoAdvTolerantModelling() {
  const Ps_Faults faults = bodyFaults(_body, checkOnly(Ps_Tests::Fit));
  if (faults.empty()) _cleanModel = false;
  VORNMILResult result = faults.result;
  for (const VORNMILCheckError& fault : faults) {
    switch (fault.state) {
      using enum Ps_FaultState;
      case BadEdgeOrder: _cleanModel = true; break;
      case VertexOffEdge:
      case VertexOffFace: result = TolerizeVertex(fault.entity2); break;
      case EdgeOffFace: result = fixEdgeOffFace(Ps_EdgeTag(fault.entity2), isDeep()); break;
      case MissingVertex: result = imprintPosition(fault.entity, fault.point); break;
      case VerticesTouch:
        _cleanModel = true;
        // Merging is the last resort: it follows only when the edge is too short to optimise or
        // still has faults afterwards.
        if (!DoOptimiseEdge(fault.entity)) result = FixEdgeVerticesTouch(fault.entity);
        break;
      default: break;
    }
  }
  return result;
}

VORNMILResult Ps_Healer2::fixEdgeOffFace(Ps_EdgeTag edge, bool mayCollapse) {
  if (mayCollapse) ignore(FixEdgeVerticesTouch(edge), Dropped::JudgedAfter);
  return EdgeRepair(edge, true);
}

// EdgeTooShort can also mean that the repair worked, at the cost of a short edge that must now go.
VORNMILResult Ps_Healer2::EdgeRepair(int edgeTag, bool retryAtCoarseTolerance) {
  const Ps_EdgeTag edge(edgeTag);
  VORNMILResult result = repairAtRisingTolerance(edge);
  if (ok(result)) return Ok;
  // Closed circles and wire bodies skip the attempts at the forced tolerance and go straight to
  // being measured.
  if (!IsEdgeSmall(edge) && _bodyType != Ps_BodyType::Wire) {
    // Short edges stay protected in the first attempt; the protection is given up only when that
    // fails.
    if (ok(repairInKernel(edge, {.tolerance = forcedTolerance()}))) return Ok;
    result = repairInKernel(edge, {.tolerance = forcedTolerance(), .protectShortEdges = false});
    if (ok(result)) return EdgeTooShort;
  }
  return tolerizeMeasuredEdge(edge, result, retryAtCoarseTolerance);
}

// Where the repair failed, the edge's tolerance is widened to cover its measured deviation,
// between _minEdgeTol and _maxEdgeTol. Only deep healing goes on to collapse the edge, and only if
// the repair or the widening found it too short.
VORNMILResult Ps_Healer2::tolerizeMeasuredEdge(Ps_EdgeTag edge, VORNMILResult repairResult,
                                               bool retryAtCoarseTolerance) {
  const std::optional<double> deviation = deviationOfEdge(edge);
  if (!deviation) return NotDone;
  if (*deviation <= negligibleDeviation) return Ok;
  const VORNMILResult result = tolerizeEdge(edge, *deviation, _minEdgeTol, _maxEdgeTol);
  if (!isDeep()) return result;

  if (retryAtCoarseTolerance && repairResult == EdgeTooShort)
    repairResult = VORNMILEdgeRepair({edge}, {.tolerance = coarseTolerance, .protectShortEdges = false});
  if (repairResult != EdgeTooShort && result != EdgeTooShort) return result;
  // An edge of 2e-5 is kept and one of 1.5e-5 is merged away. One that cannot be measured is kept
  // as well.
  if (const auto length = lengthOfEdge(edge); !length || *length > longestCollapsedOnRepair)
    return repairResult;
  ignore(VORNMILEdgeEulerMergeVertices(edge, endsOfEdge(edge)[0]), Dropped::JudgedAfter);
  return result;
}

VORNMILResult Ps_Healer2::FaceCloseGapRoutine(int face) {
  const Ps_Faults faults = faceFaults(face);
  // A boundary that crosses itself is not a gap, so such a face is left alone, and Ok here does
  // not mean that it has no faults.
  if (faults.empty() || faults.firstState() == Ps_FaultState::BoundaryCrosses) return Ok;
  return Ps_Rollback::guardedCall([&] {
    VORNMILTags vertices;
    VORNMILResult result = VORNMILFaceCloseGaps(face, vertices);
    for (int vertex : vertices) result = VORNMILVertexOptimise(vertex, 0);
    return result;
  });
}

VORNMILResult Ps_Healer2::FaceRepair(int faceTag) {
  const Ps_FaceTag face(faceTag);
  ignore(FaceCloseGapRoutine(face), Dropped::JudgedAfter);
  // The first repair is a probe: without the option to fix self-intersection it can report one,
  // and the surface is mended before the final repair, whose result is the one returned.
  if (repairFaceInKernel(face, false) == SelfIntersecting)
    ignore(FixSurfSelfIntersection(face), Dropped::JudgedAfter);
  return repairFaceInKernel(face, true);
}

VORNMILResult Ps_Healer2::FixEdgeVerticesTouch(int edge, Collapse mode) {
  // A length that cannot be measured becomes 0, so such an edge is treated as short and may be
  // merged.
  const double length = lengthOfEdge(edge).value_or(0);
  if (length >= shortEdge && mode != Collapse::Always) return Ok;
  // Read before the merge, because the edge may be gone afterwards and could no longer name its
  // faces.
  const auto faces = handlesOf<Ps_FaceTag>(askOr(VORNMILEdgeGetFaces, edge));
  for (Ps_FaceTag face : faces)
    if (askOr(VORNMILFaceGetEdges, face).size() < 3 && IsSliver(face)) return Ok;

  VORNMILResult result = NotDone;
  const auto mergeAway = [&](int gone, int staying) {
    return Ps_Rollback::guarded([&] {
      result = VORNMILEdgeEulerMergeVertices(edge, gone);
      // The vertex that stays must also reach the place of the one that went, hence the edge's
      // length as extra tolerance.
      if (ok(result)) result = TolerizeVertex(staying, length, true);
      // Only EdgeTooShort fails the guarded step and so leads to the attempt from the other end.
      return result != EdgeTooShort;
    });
  };
  const auto [first, second] = endsOfEdge(edge);
  if (!mergeAway(first, second)) mergeAway(second, first);
  // With the edge gone, a triangle beside it may have only two edges left.
  if (!isEntity(edge)) std::ranges::for_each(faces, dissolveIfFlat);
  return result;
}

VORNMILResult Ps_Healer2::TolerizeVertex(int vertex, double extra, bool grow) {
  constexpr double whenExact = 1e-6, growth = 1.2;
  constexpr int tries = 15;
  const double deviation = deviationOfVertex(vertex);
  // A deviation of 0 with an extra of 5e-6 gives 6e-6, while one of 3e-5 gives 3.5e-5.
  const double tolerance = (deviation < VORNMILLimits::linearResolution ? whenExact : deviation) + extra;
  const VORNMILResult set = tolerizeVertex(vertex, tolerance, _maxVertexTol, tries, grow ? growth : 1);

  VORNMILResult result = Ok;
  // The edges at the vertex decide the answer: if none has faults it is Ok, whatever the widening
  // returned.
  for (int edge : edgesAtVertex(vertex)) {
    const Ps_Faults faults = edgeFaults(edge);
    if (faults.empty()) continue;
    const bool stillOff =
        faults.firstState() == Ps_FaultState::VertexOffEdge && faults.front().entity2 == vertex;
    // A vertex still off this edge is given at least shortEdge, and fails only if the kernel
    // refuses. Other faults count only when the widening itself reported EdgeTooShort.
    if (stillOff ? !ok(VORNMILVertexSetTolerance(vertex, std::max(toleranceOfEdge(edge), shortEdge)))
                 : set == EdgeTooShort)
      result = EdgeTooShort;
  }
  return result;
}

bool Ps_Healer2::RemoveSmallEdges(int edge) {
  return collapseSmallEdgesAround(edge, smallEdge, [&] { return ok(EdgeRepair(edge, true)); });
}

// The ends decide, not the length: a full circle passes whatever its radius.
bool Ps_Healer2::IsEdgeSmall(int edge) const {
  constexpr double sameEnds = 1e-7;
  return classOf(askOr(VORNMILEdgeGetCurve, edge)) == Ps_Class::Circle &&
         (!endsOfEdge(edge)[0] || chordOfEdge(edge) <= sameEnds);
}

bool Ps_Healer2::DoOptimiseEdge(int edge) {
  if (lengthOfEdge(edge).value_or(0) <= shortEdge) return false;
  // The tolerances of the edge and its neighbours are reset before optimising, and the check at
  // the end, not the calls' results, tells whether it worked.
  askOr(VORNMILEdgeResetTolerance, edge);
  ignore(ResetToleranceForAdjoiningEdges(edge), Dropped::JudgedAfter);
  ignore(VORNMILEdgeOptimise(edge), Dropped::JudgedAfter);
  return edgeFaults(edge).empty();
}

VORNMILResult Ps_Healer2::ResetToleranceForAdjoiningEdges(int edge) {
  VORNMILResult result = Ok;
  for (int vertex : endsOfEdge(edge)) {
    for (int adjoining : edgesAtVertex(vertex)) {
      VORNMILTolerResetResultEnm outcome{};
      result = VORNMILEdgeResetTolerance(adjoining, outcome);
      ignore(VORNMILEdgeOptimise(adjoining), Dropped::Refinement);
    }
    // Comes after the vertex's edges, whose tolerances have just changed.
    ignore(VORNMILVertexOptimise(vertex, 0), Dropped::Refinement);
  }
  return result;
}

bool Ps_Healer2::GetEdgeCurveLength(int edge, double& length) const {
  const std::optional<double> measured = lengthOfEdge(edge);
  length = measured.value_or(0);
  return measured.has_value();
}

VORNMILResult Ps_Healer2::getDistanceOfPointFromGeom(const VORNMILVector& point, int geometry,
                                                     double& distance) {
  return distanceOfPointFromGeom(point, geometry, distance);
}

VORNMILResult Ps_Healer2::getDistanceOfCurveFromFace(int curve, const VORNMILDomain& domain, int face,
                                                     double& distance) const {
  // Measured to the face's whole surface, so a curve outside the face's boundary can still be at
  // distance 0.
  return distanceOfCurveFromGeom(curve, domain, askOr(VORNMILFaceGetSurface, face), distance);
}
