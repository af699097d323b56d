/*
 * Cuts a face along a line of constant surface parameter, and cuts whole bodies where the tangents
 * of their geometry break. splitFace finds the cuts, imprint turns them into vertices, edges and
 * relinked loops, and piecesOf sorts the loops into pieces, of which the first stays with the old
 * face and the others go to new ones. The stations inside Cuts carry state between the steps:
 * makeVertices fills in their vertex and fin, and imprint then links by them. A Savepoint covers
 * all the changes and is kept only at the end.
 */
#include "operations/split_face.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "geometry/approximate.h"
#include "operations/iso_line.h"
#include "store/attributes.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "topology/euler.h"
#include "topology/relink.h"

namespace mil {
namespace {

// On a periodic parameter the distance from the low end is taken round the period: with a span
// from 6 to 7 and a period of 6.28, the value 0.2 gives 0.48 and so meets the span. The slack is
// added before wrapping, or a value a hair below the low end would come out as nearly a whole
// period.
bool missesSpan(const FaceDomain& domain, const IsoLine& line) {
  const Interval span = domain.span[line.direction];
  const double slack = sameParameter * span.length();
  if (line.acrossPeriod == 0) return !span.contains(line.value, -slack);
  return wrapped(line.value - span.low + slack, line.acrossPeriod) > span.length() + 2 * slack;
}

bool isAtEnd(Tag edge, const Vec3& position) {
  return std::ranges::any_of(verticesOf(edge), [&](Tag vertex) {
    return distance(positionOf(vertex), position) <= toleranceOf(vertex) + toleranceOf(edge);
  });
}

// The line ends at a pole, so an edge that runs over one needs a vertex there.
bool splitEdgesAtPoles(Tag face, const FaceDomain& domain, const IsoLine& line) {
  const Interval span = domain.span[1 - line.direction];
  bool changed = false;
  for (const auto& pole : line.poles) {
    if (!pole || !span.contains(pole->along, 0.01 * span.length())) continue;
    for (const Tag edge : edgesOf(face)) {
      if (isAtEnd(edge, pole->position)) continue;
      const Path path = edgePath(edge);
      const Vec3 nearest = path.curve->at(path.curve->invertWithin(pole->position, path.interval));
      if (distance(nearest, pole->position) > toleranceOf(edge)) continue;
      // The new vertex goes on the curve itself, since the pole may be off it by as much as the
      // edge's tolerance.
      splitEdge(edge, nearest);
      changed = true;
    }
  }
  return changed;
}

// Puts a vertex at each station, and makes its fin the one that leaves that vertex.
void makeVertices(const std::vector<Station*>& stations) {
  struct Use {
    Tag edge;
    bool sense;
  };
  // Each station's edge and sense are noted before any split, because a split can leave
  // station->fin on the wrong part of the edge. The second loop finds the right fin from these
  // notes.
  std::vector<Use> uses;
  std::map<Tag, std::vector<std::pair<double, Station*>>> splits;
  for (Station* station : stations) {
    const Fin* fin = find<Fin>(station->fin);
    uses.push_back(fin ? Use{fin->edge, fin->sense} : Use{});
    if (station->vertex) continue;
    if (fin)
      splits[fin->edge].push_back({0, station});
    else
      station->vertex = makeVertex(station->position);
  }

  std::unordered_map<Tag, Tag> cutFrom;
  for (auto& [edge, places] : splits) {
    // From the end backwards, so that what is still to be split stays with the old edge.
    const Path path = edgePath(edge);
    // A single place needs no rank. On a forward edge, places at 2, 5 and 8 get ranks -2, -5 and
    // -8, so the cut at 8 comes first and the old edge still holds 5 and 2.
    if (places.size() > 1)
      for (auto& [rank, station] : places)
        rank = (path.forward ? -1 : 1) * path.curve->invertWithin(station->position, path.interval);
    std::ranges::stable_sort(places, {}, &std::pair<double, Station*>::first);
    for (const auto& [rank, station] : places) {
      // The edge's present ends are looked at anew for each place, so a second station at the same
      // spot takes the vertex that the first one made instead of cutting off a sliver.
      for (const Tag vertex : verticesOf(edge))
        if (distance(positionOf(vertex), station->position) <=
            1.25 * (toleranceOf(vertex) + toleranceOf(edge)))
          station->vertex = vertex;
      if (station->vertex) continue;
      const EdgeSplit split = splitEdge(edge, station->position);
      station->vertex = split.vertex;
      cutFrom[split.newEdge] = edge;
    }
  }

  for (std::size_t i = 0; i < stations.size(); ++i) {
    Station& station = *stations[i];
    // This includes stations that had a vertex from the start, if another station split their
    // edge: their fin may have moved to a new edge too.
    if (!splits.contains(uses[i].edge)) continue;
    const Tag face = faceOfFin(station.fin);
    station.fin = 0;
    for (const Tag edge : get<Vertex>(station.vertex).edges) {
      // Other edges may meet at this vertex, so only the old edge and those cut from it qualify.
      // Where both fins of an edge belong to this face, as on a seam, the sense tells them apart.
      if (edge != uses[i].edge && cutFrom[edge] != uses[i].edge) continue;
      for (const Tag fin : get<Edge>(edge).fins)
        if (get<Fin>(fin).sense == uses[i].sense && faceOfFin(fin) == face &&
            startOfFin(fin) == station.vertex)
          station.fin = fin;
    }
    require(station.fin, Result::CannotDo);
  }
}

// Only ever raises the tolerance. The first test is a cheap way out: when the vertex is within
// half its tolerance of the line's own point, the curve need not be inverted.
void widenToReach(Tag vertex, const Curve& curve, const Vec3& near) {
  const Vec3 position = positionOf(vertex);
  if (distance(position, near) <= toleranceOf(vertex) / 2) return;
  const double needed = toleranceFor(distance(position, curve.at(curve.invert(position))));
  if (needed > get<Vertex>(vertex).tolerance) edit<Vertex>(vertex).tolerance = needed;
}

// A face may reach beyond the knots of its surface, where the exact parameter line ends.
CurvePtr curveOf(const IsoLine& line, const std::vector<Station*>& stations) {
  Interval needed = Interval::none();
  for (const Station* station : stations) needed.add(station->along);
  // Clamping changes nothing inside the line's range. Outside it, the two points differ where the
  // face goes on past the end of the exact line, and then a curve is fitted over the whole stretch
  // that the stations need.
  const auto covered = [&](double along) { return line.at(along) == line.at(line.range.clamp(along)); };
  if (line.alongPeriod > 0 || (covered(needed.low) && covered(needed.high)))
    return isoCurve(line.surface, line.direction, line.value);
  constexpr double onLine = resolution / 4;  // how near the fitted curve keeps to the line
  return fitFunction([&](double t) { return line.at(t); }, line.surface->pieces(1 - line.direction, needed),
                     [&](double t, const Vec3& p) { return distance(p, line.at(t)) <= onLine; });
}

// Makes the edges of the cuts and threads their fins into the boundary. Answers the loops that changed.
Tags imprint(Tag face, const IsoLine& line, Cuts& cuts, Tags& newEdges) {
  // These point into cuts.stretches, so that vector must not grow or move while they are in use.
  // What makeVertices writes through them is read again below, when the spurs are linked.
  std::vector<Station*> stations;
  for (Cut& cut : cuts.stretches) stations.insert(stations.end(), {&cut.from, &cut.to});
  makeVertices(stations);

  const CurvePtr curve = curveOf(line, stations);
  const double probe =
      cuts.ring ? line.range.at(0.4) : Interval{stations[0]->along, stations[1]->along}.at(0.4);
  const SurfacePoint onLine = line.surface->evaluate(line.uv(probe), 1);
  // The edges run towards rising parameter, from cut.from to cut.to. The curve may run the other
  // way, so its tangent is compared with the surface derivative along the line, which is du when v
  // is held and dv when u is.
  const bool sense =
      dot(curve->derivative(curve->invert(onLine.p)), line.direction ? onLine.du : onLine.dv) > 0;

  Relinking boundary;
  const auto addEdge = [&](Tag start, Tag end, const CurvePtr& shape) {
    newEdges.push_back(makeEdge(start, end));
    setEdgeCurve(newEdges.back(), addGeometry(shape, {get<Face>(face).surface}), sense);
    return boundary.addFins(face, newEdges.back());
  };
  // A ring has no ends, so its edge gets no vertices and there are no spurs to link for it.
  if (cuts.ring) addEdge(0, 0, curve);

  // One end of a new edge, seen from its vertex: one fin leaves there and the other arrives. At
  // the far end of the same edge the two swap roles.
  struct Spur {
    const Station* station;
    Tag leaving, arriving;
  };
  std::vector<Spur> spurs;
  for (const Cut& cut : cuts.stretches) {
    // An SP-curve has the line's own parameter, which spares finding the vertices on it.
    const CurvePtr shape = curve->as<SPCurve>()
                               ? std::make_shared<TrimmedCurve>(curve, Interval{cut.from.along, cut.to.along})
                               : curve;
    const auto [upwards, downwards] = addEdge(cut.from.vertex, cut.to.vertex, shape);
    spurs.push_back({&cut.from, upwards, downwards});
    spurs.push_back({&cut.to, downwards, upwards});
  }
  // Several cuts may end at one vertex, and the links below put them in one after another, so they
  // must come in the order in which they turn about it.
  std::ranges::stable_sort(spurs, {}, [](const Spur& spur) { return spur.station->turn; });

  std::unordered_map<Tag, Tag> leavingLoneVertex;
  for (const auto& [station, leaving, arriving] : spurs) {
    widenToReach(station->vertex, *curve, line.at(station->along));
    // Say P runs on into F. The first spur makes it P to leaving1 and arriving1 to F; the second
    // finds arriving1 before F, which gives arriving1 to leaving2 and arriving2 to F. At a vertex
    // with no fin the first leaving fin takes the part of F, and its own arriving fin turns back
    // into it.
    const Tag onward =
        station->fin ? station->fin : leavingLoneVertex.try_emplace(station->vertex, leaving).first->second;
    if (onward != leaving) boundary.link(boundary.previous(onward), leaving);
    boundary.link(arriving, onward);
    // A loop that was only this vertex has no place now that an edge ends there. The list is
    // copied because destroying a loop alters it.
    for (const Tag loop : Tags(get<Vertex>(station->vertex).loops))
      if (get<Loop>(loop).face == face) destroy(loop);
  }
  return boundary.apply();
}

// After the cut, each piece has one leading loop: its outer loop, or the one that winds down its left side.
// Only a cap round a pole has none. From any other loop, the first leading loop to the left is its piece's.
class PieceFinder {
 public:
  PieceFinder(Tag face, const IsoLine& line, const Tags& changed, bool complete) : line_(line) {
    const auto domain = FaceDomain::of(face);
    const std::unordered_set<Tag> isChanged(changed.begin(), changed.end());
    std::vector<const LoopTrace*> others;
    // Winding is counted along the line. A loop that winds negatively leads a piece, one that
    // winds the other way never does, and one that does not wind leads only if it counts as outer.
    for (const LoopTrace& loop : domain->loops) {
      const int winding = loop.winding[1 - line.direction];
      const bool hole = loop.type == LoopType::Inner || loop.type == LoopType::InnerOnClosed;
      const bool outer = isChanged.contains(loop.loop) ? complete || !hole : loop.type == LoopType::Outer;
      if (winding ? winding < 0 : outer)
        addPiece(loop);
      else
        others.push_back(&loop);
    }
    // Loops that wind go first, since only they may open the extra piece for a cap, and a hole in
    // that cap must find it already there.
    std::ranges::stable_partition(others, [&](const LoopTrace* loop) { return winds(*loop); });

    const std::size_t cap = pieces.size();
    for (const LoopTrace* loop : others) {
      // With two leading pieces, cap is 2, and a loop with nothing to its left gets the answer 2.
      // If it winds, it opens a third piece, which later loops with the same answer join. A hole
      // that gets 2 while no such piece exists falls back to piece 0.
      const std::size_t piece = pieceOf(*loop, cap);
      if (piece == pieces.size() && (winds(*loop) || pieces.empty())) pieces.emplace_back();
      pieces[piece < pieces.size() ? piece : 0].push_back(loop->loop);
    }
  }

  std::vector<Tags> pieces;

 private:
  struct Segment {
    UV top, bottom;
    Tag edge;
    std::size_t piece;
  };

  bool winds(const LoopTrace& loop) const { return loop.winding[1 - line_.direction] != 0; }

  // Records the parts of the loop that run down the line's direction, which have their piece on
  // the right. The loop must have fins, and its index is pieces.size() until the push at the end.
  void addPiece(const LoopTrace& loop) {
    // The walk starts from the loop's last point, taken back by the periods that the loop winds
    // through, so that the closing segment is a short step and not one across the whole period.
    UV last = loop.fins.back().points.back().uv;
    last[line_.direction] -= loop.winding[line_.direction] * line_.acrossPeriod;
    last[1 - line_.direction] -= loop.winding[1 - line_.direction] * line_.alongPeriod;
    for (const FinTrace& fin : loop.fins)
      for (const TracePoint& point : fin.points) {
        if (line_.along(point.uv) < line_.along(last))
          leftSides_.push_back({last, point.uv, get<Fin>(fin.fin).edge, pieces.size()});
        last = point.uv;
      }
    pieces.push_back({loop.loop});
  }

  // For a side from across 2, along 0 up to across 4, along 10, a start at across 5, along 5 has
  // the fraction 0.5, meets the side at 3 and gets a gap of 2. The smallest positive gap wins;
  // with no side to the left the answer is none.
  std::size_t firstToTheLeft(UV from, Tag edge, std::size_t none) const {
    std::pair<double, std::size_t> nearest{VORNMILLimits::infinity, none};
    for (const Segment& side : leftSides_) {
      double height = line_.along(from) - line_.along(side.bottom);
      if (line_.alongPeriod > 0) height = wrapped(height, line_.alongPeriod);
      const double fraction = height / (line_.along(side.top) - line_.along(side.bottom));
      if (fraction < 0 || fraction > 1) continue;
      double gap = line_.across(from) - line_.across(side.bottom + fraction * (side.top - side.bottom));
      if (line_.acrossPeriod > 0) gap = wrapped(gap, line_.acrossPeriod);
      // Measured against its own edge the gap is near zero, with a sign left to rounding. A whole
      // period ranks it behind all nearer sides, and without a period the zero rules it out.
      if (side.edge == edge) gap = line_.acrossPeriod;  // the far side of the very same edge
      if (gap > 0) nearest = std::min(nearest, {gap, side.piece});
    }
    return nearest.second;
  }

  // Three points vote, since polygons that pass close by each other may overlap.
  std::size_t pieceOf(const LoopTrace& loop, std::size_t none) const {
    if (loop.fins.empty())
      return firstToTheLeft(line_.surface->invert(positionOf(get<Loop>(loop.loop).vertex)), 0, none);
    const auto vote = [&](double fraction) {
      // With 4 fins, 0.17 gives 0.68: the first fin, and of its 11 points the middle between
      // points 6 and 7. Midpoints keep the probe away from the corners.
      const double place = fraction * loop.fins.size();
      const FinTrace& fin = loop.fins[std::size_t(place)];
      const auto step = std::size_t(wrapped(place, 1) * (fin.points.size() - 1));
      return firstToTheLeft(0.5 * (fin.points[step].uv + fin.points[step + 1].uv), get<Fin>(fin.fin).edge,
                            none);
    };
    // The third vote is only cast when the first two differ, and then it decides alone.
    const std::size_t first = vote(0.17), second = vote(0.51);
    return first == second ? first : vote(0.83);
  }

  const IsoLine& line_;
  std::vector<Segment> leftSides_;
};

// The loops of the cut face, by the piece that they bound.
std::vector<Tags> piecesOf(Tag face, const IsoLine& line, const Tags& changed, bool complete) {
  const Tags& loops = get<Face>(face).loops;
  // Without a period along the line, a single changed loop means that the cut did not part the
  // face. If the cuts are complete and every loop has changed, each loop bounds its own piece;
  // otherwise the loops must be placed by geometry.
  if (line.alongPeriod == 0 && changed.size() == 1) return {loops};
  if (line.alongPeriod > 0 || !complete || changed.size() < loops.size())
    return PieceFinder(face, line, changed, complete).pieces;
  std::vector<Tags> pieces;
  for (const Tag loop : loops) pieces.push_back({loop});
  return pieces;
}

void splitEdgeAtBreaks(Tag edge) {
  if (!get<Edge>(edge).curve) return;
  const Path path = edgePath(edge);
  const ParamDef parameter = untrimmed(*path.curve).parameter();
  std::vector<double> breaks = tangentBreaks(untrimmed(*path.curve));
  // On a closed curve the breaks are moved into the period that starts at the path's low end. With
  // a period of 6 and a path from 5 to 8, a break at 1 becomes 7 and is found.
  if (parameter.closed())
    for (double& t : breaks) t = path.interval.low + wrapped(t - path.interval.low, parameter.range.length());
  std::ranges::sort(breaks);
  // Splits go from the edge's end backwards, because the old edge keeps its first part and the
  // remaining breaks lie there.
  if (path.forward) std::ranges::reverse(breaks);
  for (const double t : breaks)
    if (path.interval.contains(t) && !isAtEnd(edge, path.curve->at(t))) splitEdge(edge, path.curve->at(t));
}

void splitFaceAtBreaks(Tag face) {
  if (!get<Face>(face).surface) return;
  // The list grows as pieces are made, so each value also cuts the pieces from earlier values and
  // from the other direction. The loop walks a copy, since adding to the list would upset it.
  Tags pieces{face};
  for (const int direction : {0, 1})
    for (const double value : tangentBreaks(*surfaceOf(face), direction))
      for (const Tag piece : Tags(pieces))
        std::ranges::copy(splitFace(piece, direction, value).newFaces, std::back_inserter(pieces));
}

}  // namespace

Tag splitOffFace(Tag face, const Tags& loops) {
  const Face& original = get<Face>(face);
  const Tag made = makeFace();
  setSurface(made, original.surface, original.sense);
  setShells(made, original.backShell, original.frontShell);
  // The loops are moved, not copied, so the old face is left with only those that are not named
  // here.
  for (const Tag loop : loops) moveLoop(loop, made);
  inheritAfterSplit(face, made);
  return made;
}

FaceSplit splitFace(Tag face, int direction, double value) {
  require(std::isfinite(value));
  auto domain = FaceDomain::of(face);
  const IsoLine line(*domain, direction, value);
  if (missesSpan(*domain, line)) return {};

  Savepoint before;
  // The splits replace edges and fins that the first domain's traces name, so the cuts must be
  // found on a fresh one.
  if (splitEdgesAtPoles(face, *domain, line)) domain = FaceDomain::of(face);
  Cuts cuts = findCuts(*domain, line);
  // Returning before keep() also takes back any splits at poles, which is how a line that cuts
  // nothing leaves the face unchanged.
  if (cuts.stretches.empty() && !cuts.ring) return {};

  FaceSplit split;
  const Tags changed = imprint(face, line, cuts, split.newEdges);
  const std::vector<Tags> pieces = piecesOf(face, line, changed, cuts.complete);
  for (std::size_t i = 1; i < pieces.size(); ++i) split.newFaces.push_back(splitOffFace(face, pieces[i]));
  before.keep();
  return split;
}

void splitAtTangentBreaks(Tag body) {
  for (const Tag face : facesOf(body)) splitFaceAtBreaks(face);
  // Edges come second, so that the ones made by cutting the faces are listed and split as well.
  for (const Tag edge : edgesOf(body)) splitEdgeAtBreaks(edge);
}

}  // namespace mil
