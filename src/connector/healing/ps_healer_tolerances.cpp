// Gaps, and the tolerances that cover them.
#include "healing/ps_healer.h"
#include "model/ps_edgetag.h"
#include "repairs/shared_repairs.h"
#include "session/ps_optiondoc.h"

using enum VORNMILResult;

namespace {

// Distances are compared with two floors: below `resolution` a vertex counts as sitting on its
// edges, while `exact` is the tolerance that a tightened vertex goes back to.
constexpr double resolution = VORNMILLimits::linearResolution, exact = VORNMILLimits::exactTolerance;
constexpr double tightEdge = 1e-7;
constexpr int vertexTries = 5;

// The fit test of an edge covers both its ends and the vertex named by the fault is not compared,
// so a misfit at the far end of a neighbouring edge also counts.
bool isOffAnEdge(Ps_VertexTag vertex) {
  return std::ranges::any_of(edgesAtVertex(vertex), [](int edge) {
    return edgeFaults(edge, checkOnly(Ps_Tests::Fit)).has(Ps_FaultState::VertexOffEdge);
  });
}

}  // namespace

// A kernel repair comes first, and it is kept only if the edge is still an entity with usable
// geometry. A kept repair that leaves some other fault gives NotDone. Only when the repair is
// rejected is the measured deviation covered with a tolerance.
VORNMILResult Ps_Healer::makeEdgeTolerant(int edge, bool force) {
  Ps_Faults left;
  const bool repaired = Ps_Rollback::guarded([&] {
    if (!ok(VORNMILEdgeRepair({edge}, {.tolerance = _maxEdgeTol}))) return false;
    left = edgeFaults(edge, {.maxFaults = 1});
    // An edge without geometry of its own is accepted except in a wire body, where no face can
    // lend it any.
    return left.result != NotAnEntity && !left.has(Ps_FaultState::InvalidGeometry) &&
           !(_bodyType == Ps_BodyType::Wire && left.has(Ps_FaultState::MissingGeometry));
  });
  if (repaired) return left.empty() ? Ok : NotDone;

  const std::optional<double> deviation = deviationOfEdge(edge);
  if (!deviation) return NotDone;
  // A deviation of 5e-8 lies under `tightEdge` and leaves the edge alone, unless `force` is set,
  // as it is for small edges.
  return *deviation <= tightEdge && !force ? Ok : tolerizeEdge(edge, *deviation, _minEdgeTol, _maxEdgeTol);
}

VORNMILResult Ps_Healer::makeVertexTolerant(int vertex) {
  const double deviation = deviationOfVertex(vertex);
  return deviation < resolution ? Ok : tolerizeVertex(vertex, deviation, _maxVertexTol, vertexTries);
}

// Vertices come before edges. Single failures are dropped, so Ok says only that the edges could be
// listed.
VORNMILResult Ps_Healer::doTolerantModelling() {
  for (int vertex : askOr(VORNMILBodyGetVertices, _body))
    ignore(makeVertexTolerant(vertex), Dropped::JudgedAfter);
  VORNMILTags edges;
  const VORNMILResult result = VORNMILBodyGetEdges(_body, edges);
  for (int edge : edges) ignore(makeEdgeTolerant(edge, false), Dropped::JudgedAfter);
  return result;
}

// The vertex of the face nearest to the fault decides. If it sits at the fault its own tolerance
// is the likely cause and is lowered; otherwise its tolerance is raised to reach the fault.
VORNMILResult Ps_Healer::reComputeVertexTolerance(const VORNMILCheckError& fault) {
  if (!Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Repair_FixSelfIntersectingFaces)) return NotDone;
  VORNMILTags vertices;
  const VORNMILResult result = VORNMILFaceGetVertices(askOr(VORNMILCoedgeGetFace, fault.entity), vertices);
  // The search for the nearest vertex below needs a list that is not empty.
  if (vertices.empty()) return result;
  const auto away = [&](int vertex) { return distance(positionOfVertex(vertex), fault.point); };
  const int nearest = std::ranges::min(vertices, {}, away);
  if (away(nearest) < resolution) return ok(reduceVertexTolerance(nearest)) ? Ok : NotDone;
  ignore(tolerizeVertex(nearest, away(nearest), _maxVertexTol, vertexTries), Dropped::JudgedAfter);
  return Ok;
}

// Looks for a smaller tolerance that still covers the vertex, starting from the least that could
// do and growing tenfold. With 2e-6 needed and 1e-3 present it tries 2e-6, 2e-5 and 2e-4, and
// stops before 2e-3. When nothing smaller can be tried, the vertex stays as it is and the result
// is Ok.
VORNMILResult Ps_Healer::reduceVertexTolerance(int vertexTag) {
  const Ps_VertexTag vertex(vertexTag);
  const double present = toleranceOfVertex(vertex);
  double needed = deviationOfVertex(vertex);
  // The vertex never gets less than the largest tolerance among its edges.
  for (int edge : edgesAtVertex(vertex)) needed = std::max(needed, toleranceOfEdge(edge));
  VORNMILResult result = Ok;
  // A start of zero must not enter the loop, since ten times zero would never reach `present`.
  for (; needed > 0 && needed < present; needed *= 10)
    if (Ps_Rollback::guarded(
            [&] { return ok(result = VORNMILVertexSetTolerance(vertex, needed)) && !isOffAnEdge(vertex); }))
      break;
  return result;
}

bool Ps_Healer::removeSmallEdges(int edge) {
  return collapseSmallEdgesAround(edge, shortEdge, [&] { return ok(makeEdgeTolerant(edge, true)); });
}

bool Ps_Healer::removeSmallEdgesFromVertex(int vertex, double maxLength) {
  bool collapsed = false;
  // The chord alone cannot decide, since a closed edge has a chord of zero however long it is. An
  // edge whose length cannot be had counts as `maxLength` and therefore stays.
  for (int edge : edgesAtVertex(vertex))
    if (chordOfEdge(edge) <= maxLength && lengthOfEdge(edge).value_or(maxLength) < maxLength)
      collapsed = ok(VORNMILEdgeEulerMergeVertices(edge, otherEndOfEdge(edge, vertex)));
  if (collapsed) ignore(makeVertexTolerant(vertex), Dropped::JudgedAfter);
  return collapsed;
}

bool Ps_Healer::fixEdgeBadSPCurves(int edge) {
  const VORNMILTags coedges = askOr(VORNMILEdgeGetCoedges, edge);
  std::array<VORNMILBoundedCurve, 2> sides;
  // Only an edge with exactly two coedges has two sides to compare; for others the gap stays zero.
  for (std::size_t i = 0; i < 2 && coedges.size() == 2; ++i)
    ignore(VORNMILCoedgeGetGeom(coedges[i], true, sides[i]), Dropped::Preset);
  double gap = 0;
  if (sides[0].curveClass == Ps_Class::SPCurve && sides[1].curveClass == Ps_Class::SPCurve)
    ignore(getDistanceOfCurveFromCurve(sides[0].curve, sides[0].interval, sides[1].curve, sides[1].interval,
                                       gap),
           Dropped::Preset);

  // The start is the largest of the three values, which also discards the -1 of a failed
  // measurement. From 3e-5, with a limit of 1e-4, it tries 3e-5 and 6e-5; 1.2e-4 is past the
  // limit.
  for (double tolerance = std::max({gap, toleranceOfEdge(edge), _minEdgeTol}); tolerance < _maxEdgeTol;
       tolerance *= 2)
    if (Ps_Rollback::guarded([&] {
          ignore(VORNMILEdgeSetTolerance(edge, tolerance), Dropped::JudgedAfter);
          return edgeFaults(edge, {.maxFaults = 1}).firstState() != Ps_FaultState::SPCurvesApart;
        }))
      return true;
  return false;
}

VORNMILResult Ps_Healer::getDistanceOfPointFromGeom(const VORNMILVector& point, int geometry,
                                                    double& distance) {
  return distanceOfPointFromGeom(point, geometry, distance);
}

VORNMILResult Ps_Healer::getDistanceOfCurveFromFace(int curve, const VORNMILDomain& domain, int face,
                                                    double& distance) {
  return distanceOfCurveFromGeom(curve, domain, askOr(VORNMILFaceGetSurface, face), distance);
}

VORNMILResult Ps_Healer::getDistanceOfCurveFromCurve(int first, const VORNMILDomain& firstDomain, int second,
                                                     const VORNMILDomain& secondDomain, double& distance) {
  // The distance can depend on the direction: a short curve may lie wholly on a long one whose far
  // end is well away from it. The larger value is taken, and -1 stands for failure in both
  // directions.
  double there = 0, back = 0;
  const VORNMILResult thereResult = distanceOfCurveFromGeom(first, firstDomain, second, there);
  const VORNMILResult backResult = distanceOfCurveFromGeom(second, secondDomain, first, back);
  distance = ok(thereResult) || ok(backResult) ? std::max(there, back) : -1;
  return backResult;
}

// Only neighbours along x can be close, which keeps a face of thousands of vertices quick.
void tightenCloseVertexTolerances(const VORNMILTags& vertices) {
  struct Ball {
    int vertex;
    VORNMILVector centre;
    double radius;
  };
  std::vector<Ball> balls;
  for (int vertex : vertices) balls.push_back({vertex, positionOfVertex(vertex), toleranceOfVertex(vertex)});
  if (balls.empty()) return;
  std::ranges::stable_sort(balls, {}, [](const Ball& ball) { return ball.centre.x; });
  // Two vertices are close when their centres lie within the mean of their tolerances, and that
  // mean is never above `widest`. Since a distance is at least its x part, the inner loop can stop
  // at the first x gap beyond `widest` without losing a pair.
  const double widest = std::ranges::max(balls, {}, &Ball::radius).radius;
  // With tolerances of 2e-5 and 4e-5, centres up to 3e-5 apart are close, and both vertices go to
  // `exact`. A vertex that is listed twice is not compared with itself.
  for (auto a = balls.begin(); a != balls.end(); ++a)
    for (auto b = a + 1; b != balls.end() && b->centre.x - a->centre.x <= widest; ++b)
      if (a->vertex != b->vertex &&
          distance(a->centre, b->centre) <= (a->radius + toleranceOfVertex(b->vertex)) / 2)
        for (int vertex : {a->vertex, b->vertex})
          if (toleranceOfVertex(vertex) > exact)
            ignore(VORNMILVertexSetTolerance(vertex, exact), Dropped::Refinement);
}

bool setFaceTolerances(int face, double tolerance) {
  bool edgeTookIt = true, vertexTookIt = true;
  for (int edge : askOr(VORNMILFaceGetEdges, face)) edgeTookIt = ok(VORNMILEdgeSetTolerance(edge, tolerance));
  for (int vertex : askOr(VORNMILFaceGetVertices, face))
    vertexTookIt = ok(VORNMILVertexSetTolerance(vertex, tolerance));
  return edgeTookIt && vertexTookIt;
}

// Tolerances are only lowered here; an edge already at or below `tightEdge` keeps its own.
void resetFaceEdgeTolerances(int face) {
  tightenCloseVertexTolerances(askOr(VORNMILFaceGetVertices, face));
  for (int edge : askOr(VORNMILFaceGetEdges, face))
    if (toleranceOfEdge(edge) > tightEdge)
      ignore(VORNMILEdgeSetTolerance(edge, tightEdge), Dropped::Refinement);
}

bool findEdgeFaultEntity(int edge, int& entity, Ps_FaultState state) {
  const Ps_Faults faults = edgeFaults(edge, checkOnly(Ps_Tests::Fit));
  const auto found = std::ranges::find(faults, state, &VORNMILCheckError::state);
  // Without a match `entity` keeps the caller's value, so the returned flag has to be tested
  // first.
  if (found != faults.end()) entity = found->entity2;
  return found != faults.end();
}

bool faceHasFaultState(int face, Ps_FaultState state) {
  return faceFaults(face, checkOnly(Ps_Tests::Fit, 10)).has(state);
}
