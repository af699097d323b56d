#include "topology/euler.h"

#include <utility>

#include "geometry/approximate.h"
#include "geometry/spline_net.h"
#include "measure/paths.h"
#include "store/attributes.h"
#include "topology/assemble.h"

namespace mil {
namespace {

CurvePtr basisOf(const CurvePtr& curve) {
  const auto* trimmed = curve->as<TrimmedCurve>();
  return trimmed ? trimmed->basis : curve;
}

// The parts of the path before and after its point nearest to `position`.
std::array<Path, 2> cut(const Path& path, const Vec3& position) {
  const Interval whole = path.interval, inner{whole.at(sameParameter), whole.at(1 - sameParameter)};
  const double t = inner.clamp(path.curve->invertWithin(position, whole));
  const Path low{path.curve, {whole.low, t}, path.forward}, high{path.curve, {t, whole.high}, path.forward};
  return path.forward ? std::array{low, high} : std::array{high, low};
}

Tag addTrimmed(const Path& path, Tag known) {
  return addGeometry(std::make_shared<TrimmedCurve>(basisOf(path.curve), path.interval), {known});
}

// The same curve from t to its end, and on through what was its beginning, a period further.
BCurvePtr startingAt(const BCurve& uv, Interval whole, double t) {
  SplineNet net = SplineNet::of(uv).cut({t, whole.high}), rest = SplineNet::of(uv).cut({whole.low, t});
  const Vec3 period = net.poles.back().position() - rest.poles.front().position();
  for (Pole& pole : rest.poles) pole.weighted += period * pole.weight;
  net.append(rest);
  return net.curve(2);
}

// A ring's SP-curve is usually open in (u, v), so it has to be made again to begin at the new vertex.
void restartRingFin(Tag fin, const Vec3& position) {
  const Path path = finPath(fin);
  const auto* onSurface = untrimmed(*path.curve).as<SPCurve>();
  require(onSurface, Result::CannotDo);
  // A file may trim a closed curve in another period, where its 2D curve does not exist.
  const Interval whole = onSurface->parameter().closed() ? onSurface->parameter().range : path.interval;
  const double t = onSurface->invertWithin(position, whole);
  const bool atEnd = !Interval{whole.at(sameParameter), whole.at(1 - sameParameter)}.contains(t);
  const BCurvePtr turned =
      atEnd ? segment(*onSurface->uvCurve, whole) : startingAt(*onSurface->uvCurve, whole, t);
  const Path made{std::make_shared<SPCurve>(onSurface->surface, turned), turned->knots.range(), path.forward};
  setFinCurve(fin, addTrimmed(made, get<Face>(faceOfFin(fin)).surface), made.forward);
}

void giveRingVertex(Tag edge, Tag vertex) {
  const Edge& ring = get<Edge>(edge);
  if (!ring.curve)
    for (Tag fin : Tags(ring.fins)) restartRingFin(fin, positionOf(vertex));
  else if (curveAt(ring.curve)->as<TrimmedCurve>())
    setEdgeCurve(edge, get<GeometryRecord>(ring.curve).bases.front(), ring.sense);
  setEnds(edge, vertex, vertex);
}

// Puts a fin of `newEdge` beside the fin, on the side of the old edge's end.
Tag insertFinBeside(Tag fin, Tag newEdge) {
  const Fin& old = get<Fin>(fin);
  Tags fins = get<Loop>(old.loop).fins;
  const Tag made = appendFin(old.loop, newEdge, old.sense);
  fins.insert(std::ranges::find(fins, fin) + (old.sense ? 1 : 0), made);
  setFins(old.loop, fins);
  return made;
}

void splitFin(Tag fin, const Path& path, Tag newEdge, const Vec3& position) {
  const Tag made = insertFinBeside(fin, newEdge), curve = get<Fin>(fin).curve;
  if (!curve) return;
  auto [ofOld, ofNew] = cut(path, position);
  if (!get<Fin>(fin).sense) std::swap(ofOld, ofNew);
  setFinCurve(made, addTrimmed(ofNew, curve), ofNew.forward);
  setFinCurve(fin, addTrimmed(ofOld, curve), ofOld.forward);
}

void shareCurve(Tag edge, Tag newEdge, const std::array<Path, 2>& parts) {
  const Tag curve = get<Edge>(edge).curve;
  const bool trimmed = curve && curveAt(curve)->as<TrimmedCurve>();
  setEdgeCurve(newEdge, trimmed ? addTrimmed(parts[1], curve) : curve, get<Edge>(edge).sense);
  setEdgeCurve(edge, trimmed ? addTrimmed(parts[0], curve) : curve, get<Edge>(edge).sense);
}

Tag divide(Tag edge, Tag vertex, const Path& path) {
  const Edge old = get<Edge>(edge);
  std::vector<Path> finPaths;
  for (Tag fin : old.fins) finPaths.push_back(finPath(fin));

  const Tag newEdge = makeEdge(vertex, old.end);
  edit<Edge>(newEdge).tolerance = old.tolerance;
  if (old.shell) {
    edit<Edge>(newEdge).shell = old.shell;
    edit<Shell>(old.shell).wireEdges.push_back(newEdge);
  }
  setEnds(edge, old.start, vertex);
  shareCurve(edge, newEdge, cut(path, positionOf(vertex)));
  for (std::size_t i = 0; i < old.fins.size(); ++i)
    splitFin(old.fins[i], finPaths[i], newEdge, positionOf(vertex));
  inheritAfterSplit(edge, newEdge);
  return newEdge;
}

// A loop that has shrunk to nothing goes, and a face with its last loop.
void destroyEmptyLoops(const Tags& loops) {
  for (Tag loop : loops) {
    const Loop* found = find<Loop>(loop);
    if (!found || !found->fins.empty()) continue;
    destroy(get<Face>(found->face).loops.size() == 1 ? found->face : loop);
  }
}

}  // namespace

EdgeSplit splitEdge(Tag edge, const Vec3& position) {
  const Path path = edgePath(edge);
  const Tag vertex = makeVertex(path.curve->at(path.curve->invertWithin(position, path.interval)));
  // The vertex lies on one fin's curve; the others may be a whole diameter of the tube away.
  double tolerance = get<Edge>(edge).tolerance;
  if (!get<Edge>(edge).curve)
    for (Tag fin : get<Edge>(edge).fins)
      tolerance = std::max(
          tolerance, 1.01 * distance(cut(finPath(fin), positionOf(vertex))[0].at(1), positionOf(vertex)));
  edit<Vertex>(vertex).tolerance = tolerance;

  if (get<Edge>(edge).start) return {vertex, divide(edge, vertex, path)};
  giveRingVertex(edge, vertex);
  return {vertex, 0};
}

void collapseEdge(Tag edge, Tag vertex) {
  const Edge& record = get<Edge>(edge);
  require(vertex && (vertex == record.start || vertex == record.end), Result::VertexOffEdge);
  require(!record.shell || edgesOf(record.shell).size() > 1, Result::CannotDo);
  const Tag kept = vertex == record.start ? record.end : record.start;
  const Tags loops = loopsOf(edge);
  destroy(edge);
  if (kept != vertex) mergeVertices(kept, vertex);
  destroyEmptyLoops(loops);
  destroyUnused({}, {kept});
}

void mergeVertices(Tag kept, Tag gone) {
  if (kept == gone) return;
  const auto successor = [&](Tag vertex) { return vertex == gone ? kept : vertex; };
  for (Tag edge : Tags(get<Vertex>(gone).edges))
    setEnds(edge, successor(get<Edge>(edge).start), successor(get<Edge>(edge).end));
  for (Tag loop : std::exchange(edit<Vertex>(gone).loops, {})) {
    edit<Loop>(loop).vertex = kept;
    edit<Vertex>(kept).loops.push_back(loop);
  }
  destroy(gone);
}

}  // namespace mil
