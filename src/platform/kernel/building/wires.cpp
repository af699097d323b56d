/*
 * Turns paths into wire edges and joins them by distance alone. When a set of paths is made into
 * edges, ends that lie near enough are grouped, each group gets one vertex at its centre, and the
 * vertex's tolerance is widened to take in the ends it serves. Imprinting a path on a region
 * instead looks for vertices the body already has, cuts the path at them, and rearranges the
 * body's shells once the new edges exist.
 */
#include "building/building.h"
#include "geometry/box_tree.h"
#include "measure/paths.h"
#include "store/attributes.h"
#include "store/disjoint_sets.h"
#include "topology/assemble.h"

namespace mil {
namespace {

constexpr double gapMargin = 1.05;

double lengthOf(const Path& path) { return path.curve->length(path.interval); }

// How near another end must be to meet one of this path's; never so far as to swallow it.
double reachOf(const Path& path) { return std::clamp(lengthOf(path) / 4, resolution, wireJoinTolerance); }

bool isRing(const Path& path) {
  // The middle must differ from the ends, or an interval of no length on a periodic curve would
  // pass for a ring.
  return untrimmed(*path.curve).parameter().periodic() && path.at(0) == path.at(1) &&
         !(path.at(0) == path.at(0.5));
}

// The vertices tell the interval, so no trimmed curve is needed.
Tag makeWireEdge(const Path& path, Tag start, Tag end) {
  const Tag edge = makeEdge(start, end);
  const auto* trimmed = path.curve->as<TrimmedCurve>();
  setEdgeCurve(edge, addGeometry(trimmed ? trimmed->basis : path.curve), path.forward);
  return edge;
}

void cover(Tag vertex, const Vec3& point) {
  // The tolerance is only ever raised, so a vertex can be fitted to several points in any order.
  const double gap = distance(positionOf(vertex), point);
  if (gap > toleranceOf(vertex)) edit<Vertex>(vertex).tolerance = gapMargin * gap;
}

// Vertex 2 i lies at the start of path i, 2 i + 1 at its end; none for a ring that nothing else meets.
Tags makeEnds(const std::vector<Path>& paths) {
  std::vector<Vec3> points;
  std::vector<double> reaches;
  std::vector<Box> boxes;
  for (const Path& path : paths) {
    const bool present = lengthOf(path) > resolution;
    for (int end : {0, 1}) {
      const Vec3 point = points.emplace_back(path.at(end));
      const double reach = reaches.emplace_back(reachOf(path));
      // Boxes grown by half the reach overlap for any pair that may meet: with reaches 2 and 6
      // they overlap up to 4 apart along an axis, and the distance test below then allows 2. A
      // path too short to keep gets an empty box, which leaves its ends without vertices.
      boxes.push_back(present ? Box{point, point}.grown(reach / 2) : Box{});
    }
  }
  DisjointSets meeting(points.size());
  for (const auto& [a, b] : BoxTree(boxes).overlappingPairs())
    if (distance(points[a], points[b]) <= std::min(reaches[a], reaches[b])) meeting.unite(a, b);

  Tags vertices(points.size());
  for (const std::vector<int>& set : meeting.sets()) {
    // Ends 2 i and 2 i + 1 differ in the last bit, so 6 pairs with 7. A ring whose two ends meet
    // only each other stays without a vertex, but a third end in the set gives it one.
    if (boxes[set[0]].empty() || (set.size() == 2 && set[1] == (set[0] ^ 1) && isRing(paths[set[0] / 2])))
      continue;
    Box places;
    for (int i : set) places.add(points[i]);
    const Tag vertex = makeVertex(places.centre());
    for (int i : set) cover(vertices[i] = vertex, points[i]);
  }
  return vertices;
}

struct Stop {
  double t;
  Tag vertex;
};

// The path's ends, and between them the body's vertices that lie on it; none for a ring that meets none.
std::vector<Stop> stopsAlong(const Path& path, Tag body) {
  const double reach = reachOf(path);
  const Box box = path.curve->box(path.interval).grown(reach);
  std::vector<Stop> stops{{path.interval.low, 0}, {path.interval.high, 0}};
  for (Tag vertex : verticesOf(body)) {
    const Vec3 position = positionOf(vertex);
    if (!box.contains(position)) continue;
    bool atEnd = false;
    for (int end : {0, 1})
      if (distance(path.at(end), position) <= reach) {
        stops[end].vertex = vertex;
        atEnd = true;
      }
    const double t = path.curve->invertWithin(position, path.interval);
    // Between the ends a vertex counts only if the path passes within that vertex's own tolerance;
    // the wider reach is for the ends.
    if (!atEnd && distance(path.curve->at(t), position) <= toleranceOf(vertex)) stops.push_back({t, vertex});
  }
  if (stops.size() == 2 && !stops[0].vertex && isRing(path)) return {};
  if (!stops[0].vertex) stops[0].vertex = makeVertex(path.at(0));
  if (!stops[1].vertex)
    stops[1].vertex = distance(path.at(0), path.at(1)) <= reach ? stops[0].vertex : makeVertex(path.at(1));
  std::ranges::sort(stops, {}, &Stop::t);
  return stops;
}

bool isThereAlready(const Path& path, Tag start, Tag end) {
  return std::ranges::any_of(get<Vertex>(start).edges, [&](Tag edge) {
    // The same two vertices are not enough, since two arcs of a circle can join them; the other
    // edge must also pass through the middle of this path.
    if (std::minmax(get<Edge>(edge).start, get<Edge>(edge).end) != std::minmax(start, end)) return false;
    const Path other = edgePath(edge);
    return other.curve->at(other.curve->invertWithin(path.at(0.5), other.interval)) == path.at(0.5);
  });
}

}  // namespace

Path pathOver(Tag curve, Interval interval) {
  const CurvePtr shape = curveAt(curve);
  require(std::isfinite(interval.length()) && interval.low <= interval.high, Result::BadInterval);
  const ParamDef parameter = untrimmed(*shape).parameter();
  // At most one period is kept, counted from the low end: with a period of 360, an interval from
  // 90 to 500 becomes 90 to 450.
  if (parameter.closed()) interval.high = std::min(interval.high, interval.low + parameter.range.length());
  return {shape, interval};
}

Tags makeWireEdges(const std::vector<Path>& paths) {
  const Tags ends = makeEnds(paths);
  Tags edges;
  // The result has one entry for each path, in the same order, so callers can match by index; a
  // path no longer than the resolution gives 0.
  for (std::size_t i = 0; i < paths.size(); ++i)
    edges.push_back(ends[2 * i] || lengthOf(paths[i]) > resolution
                        ? makeWireEdge(paths[i], ends[2 * i], ends[2 * i + 1])
                        : 0);
  return edges;
}

Tags copyAsWireEdges(const Tags& edges) {
  std::vector<Path> paths;
  for (Tag edge : edges) paths.push_back(edgePath(edge));
  const Tags copies = makeWireEdges(paths);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (!copies[i]) continue;
    copyAttributes(edges[i], copies[i]);
    for (Tag Edge::*end : {&Edge::start, &Edge::end}) {
      const Tag from = get<Edge>(edges[i]).*end, to = get<Edge>(copies[i]).*end;
      // Edges share vertices, so attributes are copied only while the new vertex has none;
      // otherwise each further edge would add to them.
      if (from && to && get<Vertex>(to).attributes.empty()) copyAttributes(from, to);
    }
  }
  return copies;
}

Tags imprintOnRegion(Tag region, const Path& path) {
  const Tag body = get<Region>(region).body;
  require(lengthOf(path) > resolution, Result::CannotDo);
  BodyContent content = contentOf(body);
  const std::vector<Stop> stops = stopsAlong(path, body);
  Tags made;
  if (stops.empty()) made.push_back(makeWireEdge(path, 0, 0));
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const Path piece{path.curve, {stops[i - 1].t, stops[i].t}};
    const Tag start = stops[i - 1].vertex, end = stops[i].vertex;
    if (isThereAlready(piece, start, end)) continue;
    // The vertex was accepted within the path's reach, which may exceed its tolerance, so it is
    // widened to touch the piece.
    cover(start, piece.at(0));
    cover(end, piece.at(1));
    made.push_back(makeWireEdge(piece, start, end));
  }
  content.wireEdges.insert(content.wireEdges.end(), made.begin(), made.end());
  // A vertex that stood alone may now end one of the new edges and must leave the list before the
  // shells are arranged.
  std::erase_if(content.loneVertices, [](Tag vertex) { return !get<Vertex>(vertex).edges.empty(); });
  arrangeShells(body, content, fillingOf(body));
  return made;
}

}  // namespace mil
