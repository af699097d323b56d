/*
 * Answers geometric and topological questions about kernel entities by tag, holding no state
 * between calls. Most queries go through `askOr`, which turns a failed call into an empty value,
 * so a chain such as vertex to point to position runs on without a check at each step. The
 * deviations rest on one point-to-geometry distance: a vertex is measured once against each
 * support, an edge by sampling its curve, and the largest distance is kept.
 */
#include "checks/queries.h"

#include "checks/faults.h"

namespace {

// Compares the two opposite ends of the span, in u for direction 0 and otherwise in v, at three
// places across: both borders and the middle. Position and normal must agree at all three, and a
// failed evaluation counts as not closed.
bool closesSmoothly(int surface, int direction) {
  VORNMILSpan span;
  if (!ok(VORNMILSurfaceGetSpan(surface, span))) return false;
  return std::ranges::all_of(std::array{0.0, 0.5, 1.0}, [&](double across) {
    std::array<VORNMILVector, 2> positions, normals;
    for (int end : {0, 1}) {
      const VORNMILUVPoint uv = direction == 0 ? span.at(end, across) : span.at(across, end);
      if (!ok(VORNMILSurfaceEvalWithNormal(surface, uv, positions[end], normals[end]))) return false;
    }
    return positions[0] == positions[1] && normals[0] == normals[1];
  });
}

}  // namespace

VORNMILTags edgesAtVertex(int vertex) {
  VORNMILTags edges;
  std::vector<bool> leaving;
  VORNMILVertexGetOrientedEdges(vertex, edges, leaving);
  return edges;
}

// A closed edge gives back the same vertex. A vertex that is not on the edge gets the start, so
// pass one that is.
int otherEndOfEdge(int edge, int vertex) {
  const auto [start, end] = endsOfEdge(edge);
  return start == vertex ? end : start;
}

VORNMILVector positionOfVertex(int vertex) {
  return askOr(VORNMILGetPoint, askOr(VORNMILVertexGetPoint, vertex));
}

VORNMILBoundedCurve curveOfEdge(int edge) {
  VORNMILBoundedCurve geometry;
  VORNMILEdgeGetGeometry(edge, true, geometry);
  return geometry;
}

std::optional<double> lengthOfCurve(int curve, const VORNMILDomain& domain) {
  double length = 0;
  return ok(VORNMILGetCurveLength(curve, domain, length)) ? std::optional(length) : std::nullopt;
}

std::optional<double> lengthOfEdge(int edge) {
  const VORNMILBoundedCurve geometry = curveOfEdge(edge);
  return lengthOfCurve(geometry.curve, geometry.interval);
}

// A ring has no vertices, so its start is 0 and it gets infinity, which keeps it from passing for
// a very short edge. A closed edge with one vertex does have a start, and its chord is 0.
double chordOfEdge(int edge) {
  const auto [start, end] = endsOfEdge(edge);
  return start ? distance(positionOfVertex(start), positionOfVertex(end)) : VORNMILLimits::infinity;
}

// On failure `distance` keeps the caller's value, so only a successful result may be read.
VORNMILResult distanceOfPointFromGeom(const VORNMILVector& point, int geometry, double& distance) {
  VORNMILNearestPoint nearest;
  const VORNMILResult result = VORNMILGeomGetMinDistanceFromVector(geometry, point, nearest);
  if (ok(result)) distance = nearest.distance;
  return result;
}

VORNMILResult distanceOfCurveFromGeom(int curve, const VORNMILDomain& domain, int geometry,
                                      double& distance) {
  constexpr int steps = 10;
  distance = 0;
  for (int i = 0; i <= steps; ++i) {
    VORNMILVector point;
    double here = 0;
    // The ends are sampled too: i = 0 gives the fraction 0, i = 5 gives 0.5 and i = 10 gives 1.
    VORNMILResult result = VORNMILEvaluateCurve(curve, domain.at(1.0 * i / steps), point);
    if (ok(result)) result = distanceOfPointFromGeom(point, geometry, here);
    if (!ok(result)) return result;
    distance = std::max(distance, here);
  }
  return VORNMILResult::Ok;
}

double deviationOfVertex(int vertex) {
  VORNMILTags supports;
  for (int edge : edgesAtVertex(vertex)) {
    supports.push_back(askOr(VORNMILEdgeGetCurve, edge));
    // An edge without a curve of its own is measured by the curves of its coedges instead.
    if (supports.back()) continue;
    for (int coedge : askOr(VORNMILEdgeGetCoedges, edge))
      supports.push_back(askOr(VORNMILCoedgeGetCurve, coedge));
  }
  for (int face : askOr(VORNMILVertexGetFaces, vertex))
    supports.push_back(askOr(VORNMILFaceGetSurface, face));

  double deviation = 0;
  // Supports that cannot be measured are left out, so 0 can also mean that none could be.
  for (int support : supports)
    if (double away = 0; ok(distanceOfPointFromGeom(positionOfVertex(vertex), support, away)))
      deviation = std::max(deviation, away);
  return deviation;
}

std::optional<double> deviationOfEdge(int edge) {
  const int curve = askOr(VORNMILEdgeGetCurve, edge);
  if (!curve) return {};
  double deviation = 0;
  for (int face : askOr(VORNMILEdgeGetFaces, edge)) {
    double away = 0;
    // The result is dropped on purpose of the maximum: after a failure `away` still holds the
    // largest distance sampled so far.
    distanceOfCurveFromGeom(curve, askOr(VORNMILEdgeGetDomain, edge), askOr(VORNMILFaceGetSurface, face),
                            away);
    deviation = std::max(deviation, away);
  }
  return deviation;
}

int getNumberOfLoops(int face) {
  VORNMILTags loops = askOr(VORNMILFaceGetLoops, face);
  // A lone loop counts whatever its type. Of three loops with one Unclear, 2 are counted, while a
  // single Unclear loop still gives 1.
  if (loops.size() > 1)
    std::erase_if(loops,
                  [](int loop) { return askOr(VORNMILLoopGetType, loop) == VORNMILLoopTypeEnm::Unclear; });
  return countOf(loops);
}

bool faceCoversSurface(int face, int surface) {
  const VORNMILSpan used = askOr(VORNMILFaceGetSpan, face), whole = askOr(VORNMILSurfaceGetSpan, surface);
  const auto same = [](const VORNMILDomain& a, const VORNMILDomain& b) {
    constexpr double fuzz = 1e-8;
    return std::abs(a.low - b.low) < fuzz && std::abs(a.high - b.high) < fuzz;
  };
  // All four bounds must agree to within 1e-8 in parameter units, so a face trimmed inside the
  // full span also passes.
  return same(used.u, whole.u) && same(used.v, whole.v);
}

bool hasDegenerateSide(int surface) {
  constexpr double shortestSide = 1e-4;
  const VORNMILSpan span = askOr(VORNMILSurfaceGetSpan, surface);
  const auto isShort = [&](VORNMILResult (*isoCurve)(int, double, int&), double value) {
    int curve = 0;
    // A side that has collapsed to a point has no curve to measure; the kernel reports it as
    // Singular, and that counts as short.
    if (isoCurve(surface, value, curve) == VORNMILResult::Singular) return true;
    const std::optional<double> length = lengthOfCurve(curve, askOr(VORNMILGetCurveDomain, curve));
    // The isoparametric curve is made just for this measurement, so it is deleted before the
    // length is judged. A length that could not be measured does not count as short.
    VORNMILDeleteEntity(curve);
    return length && *length < shortestSide;
  };
  return isShort(VORNMILSurfaceUIsoparamCurve, span.u.low) ||
         isShort(VORNMILSurfaceUIsoparamCurve, span.u.high) ||
         isShort(VORNMILSurfaceVIsoparamCurve, span.v.low) ||
         isShort(VORNMILSurfaceVIsoparamCurve, span.v.high);
}

// One fault is enough for a yes or no, so the check may stop at the first. A check that itself
// fails reports nothing and reads as false.
bool faceCheckReportsFaults(int face) { return !faceFaults(face, checkOnly(Ps_Tests::Loops, 1)).empty(); }

bool isSurfaceClosedInU(int surface) { return closesSmoothly(surface, 0); }
bool isSurfaceClosedInV(int surface) { return closesSmoothly(surface, 1); }

bool getMassProps(int entity, double& amount, double& periphery) {
  VORNMILMassProps properties{.amount = -1, .periphery = -1};
  const bool measured = ok(VORNMILGetMassProps({entity}, properties));
  amount = properties.amount;
  periphery = properties.periphery;
  return measured;
}
