#include "tolerance/tolerance.h"

#include "check/check.h"
#include "tolerance/vertex_position.h"
#include "topology/assemble.h"

namespace mil {
namespace {

constexpr double margin = 1.2;
constexpr double leastTolerance = 2 * resolution;  // of an edge that has to be tolerant
// Geometry that is rebuilt may move by this many times the gap: further, and the gap was not its cause.
constexpr double reachPerGap = 5;
constexpr int samples = 8;

std::vector<SurfacePtr> surfacesAt(Tag edge) {
  std::vector<SurfacePtr> surfaces;
  for (Tag face : facesOf(edge))
    if (std::ranges::find(surfaces, surfaceOf(face)) == surfaces.end()) surfaces.push_back(surfaceOf(face));
  return surfaces;
}

bool staysNear(const Path& path, const Path& guide, double reach) {
  for (int i = 0; i < samples; ++i) {
    const Vec3 point = path.at((i + 0.5) / samples);
    if (!(distance(guide.curve->at(guide.curve->invertWithin(point, guide.interval)), point) <= reach))
      return false;
  }
  return true;
}

bool tryCurve(Tag edge, const CurvePtr& curve, bool forward, const Path& guide, double reach) {
  return attempt([&] {
    if (!get<Edge>(edge).start && !curve->parameter().closed()) return false;
    Tags known;
    for (Tag face : facesOf(edge)) known.push_back(get<Face>(face).surface);
    setEdgeCurve(edge, addGeometry(curve, known), forward);
    for (Tag fin : Tags(get<Edge>(edge).fins))
      if (get<Fin>(fin).curve) setFinCurve(fin, 0, true);
    edit<Edge>(edge).tolerance = 0;
    return staysNear(edgePath(edge), guide, reach) && edgeGap(edge).size <= resolution;
  });
}

bool tryIntersection(Tag edge, const Path& guide, double reach) {
  const std::vector<SurfacePtr> surfaces = surfacesAt(edge);
  return surfaces.size() > 1 && attempt([&] {
           const auto meeting = intersectAlong(surfaces[0], surfaces[1], guide);
           return meeting && tryCurve(edge, meeting->curve, meeting->forward, guide, reach);
         });
}

// Where surfaces touch, or there is only one, the edge may still be a line or conic that lies on them.
bool tryConic(Tag edge, const Path& guide, double reach) {
  return attempt([&] {
    const CurvePtr conic = recognise(*guide.curve, guide.interval, resolution);
    return conic && tryCurve(edge, conic, runsWith(guide, *conic), guide, reach);
  });
}

Path chordOf(Tag edge) {
  const Vec3 start = positionOf(get<Edge>(edge).start), chord = positionOf(get<Edge>(edge).end) - start;
  return {std::make_shared<Line>(start, unit(chord)), {0, length(chord)}};
}

// An edge without geometry is taken to be about straight.
bool giveCurve(Tag edge) {
  if (get<Edge>(edge).start == get<Edge>(edge).end) return false;
  const Path guide = chordOf(edge);
  const double reach = guide.interval.length() / 2;
  return tryIntersection(edge, guide, reach) || tryCurve(edge, guide.curve, true, guide, reach);
}

std::size_t boundaryFaultsAt(Tag edge) {
  const CheckOptions boundaryAndLoops{
      .geometryLevel = VORNMILGeometryLevelEnm::None, .skipContinuity = true, .skipFit = true};
  std::size_t count = 0;
  for (Tag face : facesOf(edge)) count += check(face, boundaryAndLoops).size();
  return count;
}

// Rounding can put the ends of a tiny edge in the wrong order: it then runs backwards, or the long way round
// a closed curve, which only its faces can tell from what was meant. Such an edge becomes straight, with a
// tolerance that marks it as having no room.
void straightenIfTurnedRound(Tag edge) {
  const Edge& record = get<Edge>(edge);
  if (!record.curve || record.start == record.end) return;
  const double chord = distance(positionOf(record.start), positionOf(record.end));
  if (chord > likelyGap || chord < resolution) return;
  const Path path = edgePath(edge);
  const bool longWay = distance(path.at(0.5), path.at(0)) > 2 * likelyGap;
  if (!longWay && path.forward == record.sense && path.interval.length() > 0) return;

  const std::size_t before = longWay ? boundaryFaultsAt(edge) : 0;
  attempt([&] {
    setEdgeCurve(edge, addGeometry(chordOf(edge).curve), true);
    makeTolerant(edge, std::max(chord, leastTolerance));
    return !longWay || boundaryFaultsAt(edge) < before;
  });
}

double projectionAccuracy(double tolerance) { return std::max(tolerance / 4, resolution / 2); }

void projectBareFins(Tag edge, double accuracy) {
  const Tags fins = get<Edge>(edge).fins;
  if (fins.empty()) return;  // a wire edge keeps its curve
  const Path path = edgePath(edge);
  for (Tag fin : fins)
    if (!get<Fin>(fin).curve) projectFin(fin, get<Fin>(fin).sense ? path : path.reversed(), accuracy);
  if (get<Edge>(edge).curve) setEdgeCurve(edge, 0, true);
}

bool closeGap(Tag edge, double gap, double limit) {
  if (tryIntersection(edge, edgePath(edge), std::min(limit, reachPerGap * gap))) return true;
  const bool wasExact = get<Edge>(edge).curve != 0;
  projectBareFins(edge, projectionAccuracy(gap));
  edit<Edge>(edge).tolerance = std::max(gap, leastTolerance);
  if (wasExact && get<Edge>(edge).fins.size() == 1 && tryConic(edge, edgePath(edge), limit)) return true;
  const double tolerance = leastEdgeTolerance(edge);
  edit<Edge>(edge).tolerance = tolerance;
  return tolerance <= limit;
}

// Moves a vertex that does not fit; false when it does.
bool moveIfOff(Tag vertex, double limit) {
  const double gap = vertexGap(vertex).size;
  if (gap <= toleranceOf(vertex)) return false;
  setPosition(vertex, bestPosition(vertex, std::min(limit, std::max(likelyGap, reachPerGap * gap))));
  return true;
}

bool settleTolerance(Tag vertex, double limit) {
  const double tolerance = leastVertexTolerance(vertex), before = get<Vertex>(vertex).tolerance;
  if (tolerance != before) edit<Vertex>(vertex).tolerance = tolerance;
  return tolerance <= std::max(limit, before);
}

}  // namespace

void makeTolerant(Tag edge, double tolerance) {
  tolerance = std::max(tolerance, resolution);
  projectBareFins(edge, projectionAccuracy(tolerance));
  edit<Edge>(edge).tolerance = tolerance;
  for (Tag vertex : verticesOf(edge))
    if (get<Vertex>(vertex).tolerance < tolerance) edit<Vertex>(vertex).tolerance = tolerance;
}

bool resetTolerance(Tag edge) {
  return attempt([&] {
    const Path guide = edgePath(edge);
    const double reach = reachPerGap * toleranceOf(edge);
    const bool ownCurveFits =
        get<Edge>(edge).curve && tryCurve(edge, guide.curve, guide.forward, guide, reach);
    if (!ownCurveFits && !tryIntersection(edge, guide, reach) && !tryConic(edge, guide, reach)) return false;
    return std::ranges::all_of(verticesOf(edge),
                               [](Tag vertex) { return fitVertex(vertex, toleranceOf(vertex)); });
  });
}

bool runsWith(const Path& path, const Curve& curve) {
  const Vec3 tangent = path.curve->derivative(path.interval.middle());
  return (dot(curve.derivative(curve.invert(path.at(0.5))), tangent) > 0) == path.forward;
}

// The vertices move first, since where they belong depends on the surfaces alone and the edge's new
// geometry should end there. Their tolerances come last, and shrink as their other edges are mended.
bool fitEdge(Tag edge, double limit) {
  return attempt([&] {
    if (!hasGeometry(edge) && !giveCurve(edge)) return false;
    straightenIfTurnedRound(edge);
    const double gap = edgeGap(edge).size;
    if (!(gap <= std::max(limit, toleranceOf(edge)))) return false;
    const bool misfit = gap > toleranceOf(edge);

    Tags changed;
    for (Tag vertex : verticesOf(edge))
      if (moveIfOff(vertex, limit) || misfit) changed.push_back(vertex);
    if (misfit && !closeGap(edge, gap, limit)) return false;
    return std::ranges::all_of(changed, [&](Tag vertex) { return settleTolerance(vertex, limit); });
  });
}

bool fitVertex(Tag vertex, double limit) {
  return attempt([&] { return !moveIfOff(vertex, limit) || settleTolerance(vertex, limit); });
}

double toleranceFor(double gap) { return gap <= resolution ? 0 : margin * gap; }

// Measured as if the vertices were exact, since they excuse what lies within them and may shrink later.
double leastEdgeTolerance(Tag edge) {
  const Savepoint undone;
  for (Tag vertex : verticesOf(edge)) edit<Vertex>(vertex).tolerance = 0;
  const double tolerance = toleranceFor(edgeGap(edge).size);
  return get<Edge>(edge).curve ? tolerance : std::max(tolerance, leastTolerance);
}

double leastVertexTolerance(Tag vertex) {
  double tolerance = toleranceFor(vertexGap(vertex).size);
  for (Tag edge : get<Vertex>(vertex).edges) tolerance = std::max(tolerance, get<Edge>(edge).tolerance);
  return tolerance;
}

bool isSwallowed(Tag edge) {
  const Edge& record = get<Edge>(edge);
  if (!record.start) return false;
  const double covered = toleranceOf(record.start) + toleranceOf(record.end);
  if (distance(positionOf(record.start), positionOf(record.end)) > covered) return false;
  // A long edge may come back to where it began.
  return !hasGeometry(edge) || edgeLength(edge) <= 2 * covered;
}

Tags swallowedEdgesAt(const Tags& vertices) {
  Tags swallowed;
  for (Tag vertex : vertices)
    for (Tag edge : get<Vertex>(vertex).edges)
      if (std::ranges::find(swallowed, edge) == swallowed.end() && isSwallowed(edge))
        swallowed.push_back(edge);
  return swallowed;
}

}  // namespace mil
