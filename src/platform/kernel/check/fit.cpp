// How well vertices, edges and faces lie on each other.
#include <map>

#include "check/faults.h"

namespace mil {
namespace {

// A tolerance set to the very gap it covers may come out short of it by a rounding error.
constexpr double roundingSlack = 1e-6;

// Lets pass what is out by a rounding error.
bool exceeds(double gap, double tolerance) { return !(gap <= tolerance * (1 + roundingSlack)); }

bool hasSurface(Tag fin) { return get<Fin>(fin).loop && get<Face>(faceOfFin(fin)).surface; }

// With all that the edge's faults name.
Stamp fitStamp(const Edge& edge) {
  Stamp stamp(edgeStamp(edge.tag), edge.tag, edge.start, edge.end);
  for (Tag fin : edge.fins)
    if (hasSurface(fin)) stamp.add(Stamp(faceOfFin(fin), *surfaceOf(faceOfFin(fin))));
  return stamp;
}

struct Apart : Gap {
  double atMiddle = 0;
};

// How far the first fin's curve strays from the second's. Within a vertex they may do as they like.
Apart strayOf(const FinTrace& trace, const FinTrace& other, const Edge& edge) {
  const auto gapAt = [&](double t) -> Gap {
    const Vec3 p = trace.path.curve->at(t);
    for (Tag vertex : {edge.start, edge.end})
      if (vertex && toleranceOf(vertex) > resolution &&
          !exceeds(distance(p, positionOf(vertex)), toleranceOf(vertex)))
        return {0, p};
    return {distance(p, other.path.curve->at(other.nearest(p))), p};
  };
  // A trace of few points is sampled finer between them.
  constexpr std::size_t fewPoints = 8;
  constexpr int partsBetweenFew = 4, partsBetweenMany = 2;
  // Below this the samples are near enough, and the worst of them is not searched for a worse one.
  constexpr double searchAbove = resolution / 4;
  const int parts = trace.points.size() < fewPoints ? partsBetweenFew : partsBetweenMany;
  Apart worst{{}, gapAt(trace.path.interval.middle()).size};
  double at = 0, stride = 0;
  for (std::size_t i = 1; i < trace.points.size(); ++i)
    for (int k = i == 1 ? 0 : 1; k <= parts; ++k) {
      const double from = trace.points[i - 1].t, to = trace.points[i].t,
                   t = std::lerp(from, to, 1.0 * k / parts);
      if (const Gap gap = gapAt(t); gap.size > worst.size) {
        worst.widen(gap);
        at = t;
        stride = std::abs(to - from) / parts;
      }
    }
  const Interval& interval = trace.path.interval;
  if (worst.size > searchAbove)
    worst.widen(climb(gapAt, interval.clamp(at - stride), interval.clamp(at + stride)));
  return worst;
}

Apart finsApart(const Edge& edge) {
  if (edge.curve || edge.fins.size() < 2) return {};
  return *remembered<Apart>(edge.memo, fitStamp(edge), [&] {
    Apart apart;
    for (Tag fin : edge.fins)
      for (Tag other : edge.fins)
        if (fin != other && hasSurface(fin) && hasSurface(other)) {
          const Apart stray = strayOf(*FinTrace::of(fin), *FinTrace::of(other), edge);
          apart.widen(stray);
          apart.atMiddle = std::max(apart.atMiddle, stray.atMiddle);
        }
    return apart;
  });
}

// The tolerance is the radius of a tube, and the curves may lie on opposite sides of it. The programs
// that write files find that radius from a few samples, so between these real files fall short of it.
bool keepWithinTube(const Apart& apart, const Edge& edge) {
  constexpr double widest = 3.5;
  if (edge.tolerance == 0) return !exceeds(apart.size, resolution);
  return !exceeds(apart.atMiddle, toleranceDiameter * edge.tolerance) &&
         !exceeds(apart.size, widest * edge.tolerance);
}

double distanceFrom(const Surface& surface, const Vec3& p, std::optional<UV> hint = {}) {
  return distance(p, surface.at(surface.invert(p, hint)));
}

// Of the vertex at one end of the fin, from the fin's surface.
double heightOf(Tag vertex, const FinTrace& trace, bool atEnd) {
  const TracePoint& end = atEnd ? trace.points.back() : trace.points[0];
  // So near the traced end, the surface would answer the same.
  constexpr double atTracedEnd = resolution / 2;
  const double fromEnd = distance(positionOf(vertex), end.position);
  return fromEnd <= atTracedEnd ? fromEnd
                                : std::min(fromEnd, distanceFrom(*trace.surface, positionOf(vertex), end.uv));
}

// The edge's curve, or those of its fins, each from the edge's start to its end.
struct Course {
  Path path;
  bool asRecorded;  // it runs with or against its curve as the edge or fin says
};
std::vector<Course> coursesOf(const Edge& edge) {
  if (edge.curve) return {{edgePath(edge.tag), edgePath(edge.tag).forward == edge.sense}};
  std::vector<Course> courses;
  for (Tag tag : edge.fins) {
    const Fin& fin = get<Fin>(tag);
    if (!fin.curve) continue;
    const Path path = finPath(tag);
    courses.push_back({fin.sense ? path : path.reversed(), path.forward == fin.curveSense});
  }
  return courses;
}

void checkCourse(const Edge& edge, const Course& course, Faults& faults) {
  const Path& path = course.path;
  const double tolerance = toleranceOf(edge.tag);
  if (!edge.start) {
    if (exceeds(distance(path.at(0), path.at(1)), toleranceDiameter * tolerance))
      faults.push_back({edge.tag, 0, {}, FaultState::CurveCannotSpan});
    return;
  }
  if (edge.start == edge.end && (path.at(0.5) == path.at(0) && path.at(0.25) == path.at(0)))
    faults.push_back({edge.tag, 0, {}, FaultState::CurveCannotSpan});
  else if (!course.asRecorded)
    faults.push_back({edge.tag, 0, {}, FaultState::EdgeReversed});
  for (const auto& [vertex, fraction] : {std::pair(edge.start, 0), std::pair(edge.end, 1)})
    if (exceeds(distance(path.at(fraction), positionOf(vertex)), std::max(toleranceOf(vertex), tolerance)))
      faults.push_back({edge.tag, vertex, positionOf(vertex), FaultState::VertexOffEdge});
}

// Each vertex must keep clear of the other's point: the files that real programs write hold to the smaller
// tolerance, and a narrow face whose vertices' tolerances overlap is sound as long as they do.
bool verticesTouch(const Edge& edge) {
  if (edge.start == edge.end) return false;
  const auto radius = [](Tag vertex) {
    return std::max(get<Vertex>(vertex).tolerance, VORNMILLimits::exactTolerance);
  };
  return distance(positionOf(edge.start), positionOf(edge.end)) <
         std::min(radius(edge.start), radius(edge.end));
}

Faults findEdgeFaults(const Edge& edge) {
  Faults faults;
  const double tolerance = toleranceOf(edge.tag);
  for (const Course& course : coursesOf(edge)) checkCourse(edge, course, faults);
  if (const Apart apart = finsApart(edge); !keepWithinTube(apart, edge))
    faults.push_back({edge.tag, 0, apart.place, FaultState::SPCurvesApart});
  if (verticesTouch(edge)) faults.push_back({edge.tag, 0, {}, FaultState::VerticesTouch});

  for (Tag fin : edge.fins) {
    if (!hasSurface(fin)) continue;
    const auto trace = FinTrace::of(fin);
    for (bool atEnd : {false, true})
      if (const Tag vertex = atEnd ? endOfFin(fin) : startOfFin(fin);
          vertex && exceeds(heightOf(vertex, *trace, atEnd), toleranceOf(vertex)))
        faults.push_back({faceOfFin(fin), vertex, positionOf(vertex), FaultState::VertexOffFace});
    if (exceeds(trace->standOff.size, tolerance))
      faults.push_back({faceOfFin(fin), edge.tag, trace->standOff.place, FaultState::EdgeOffFace});
  }
  return faults;
}

// The part of a face between two fins, as the directions in which they leave their vertex.
struct Corner {
  Vec3 out, back;  // the face lies anticlockwise from `out` to `back`
  UV uv;
};

Corner cornerBetween(const FinTrace& before, const FinTrace& after) {
  const auto heading = [](const Path& path) {
    return unit(path.curve->derivative(path.parameterAt(0))) * (path.forward ? 1 : -1);
  };
  return {heading(after.path), heading(before.path.reversed()), after.points[0].uv};
}

// Directions that nearly agree could be in either order, and are given the benefit of the doubt.
bool overlap(const Corner& corner, const Corner& other, const Vec3& normal) {
  constexpr double doubt = 0.05;
  const auto angleTo = [&](const Vec3& direction) {
    return pi - std::atan2(dot(cross(corner.out, direction), normal), -dot(corner.out, direction));
  };
  const double width = angleTo(corner.back);
  const auto isWithin = [&](const Vec3& direction) {
    return length(direction) > 0 && angleTo(direction) > doubt && angleTo(direction) < width - doubt;
  };
  return width < twoPi - doubt && (isWithin(other.out) || isWithin(other.back));
}

// Where a loop comes to a vertex more than once, its corners there must leave each other room.
bool cornersOverlap(const FaceDomain& domain, const LoopTrace& loop) {
  std::map<Tag, std::vector<std::size_t>> leaving;
  for (std::size_t i = 0; i < loop.fins.size(); ++i) leaving[startOfFin(loop.fins[i].fin)].push_back(i);
  for (const auto& [vertex, fins] : leaving) {
    if (fins.size() < 2 || domain.layout->poleAt(positionOf(vertex), {}, loop.fins[fins[0]].poleReach))
      continue;
    std::vector<Corner> corners;
    for (std::size_t i : fins)
      corners.push_back(cornerBetween(loop.fins[(i ? i : loop.fins.size()) - 1], loop.fins[i]));
    const Vec3 normal = domain.surface->normal(corners[0].uv) * (domain.sense ? 1 : -1);
    for (const Corner& corner : corners)
      for (const Corner& other : corners)
        if (&corner != &other && overlap(corner, other, normal)) return true;
  }
  return false;
}

bool hasVertexAt(const FaceDomain& domain, const Vec3& position) {
  return std::ranges::any_of(domain.loops, [&](const LoopTrace& loop) {
    const auto isThere = [&](Tag vertex, double reach) {
      return vertex && distance(positionOf(vertex), position) <=
                           std::max(reach, toleranceDiameter * toleranceOf(vertex));
    };
    // A lone vertex reaches as far as it is off its surface, on either side.
    return isThere(get<Loop>(loop.loop).vertex,
                   distance(loop.end.position, domain.surface->at(loop.end.uv)) * toleranceDiameter) ||
           std::ranges::any_of(
               loop.fins, [&](const FinTrace& fin) { return isThere(startOfFin(fin.fin), fin.poleReach); });
  });
}

}  // namespace

void checkEdgeFit(Tag tag, Faults& faults) {
  const Edge& edge = get<Edge>(tag);
  const auto kept = remembered<Faults>(edge.memo, fitStamp(edge), [&] { return findEdgeFaults(edge); });
  faults.insert(faults.end(), kept->begin(), kept->end());
}

void checkFaceFit(Tag face, Faults& faults) {
  addFaceFaults(face, faults, [&](const FaceDomain& domain) {
    Faults found;
    for (const LoopTrace& loop : domain.loops) {
      const Tag vertex = get<Loop>(loop.loop).vertex;
      if (loop.fins.empty() && exceeds(distanceFrom(*domain.surface, loop.end.position), toleranceOf(vertex)))
        found.push_back({face, vertex, loop.end.position, FaultState::VertexOffFace});
      if (loop.fins.size() > 1 && cornersOverlap(domain, loop))
        found.push_back({face, 0, {}, FaultState::BadEdgeOrder});
    }
    const bool pointed = domain.surface->type() == Class::Cone || domain.surface->type() == Class::Torus;
    for (const SurfaceLayout::Pole& pole : domain.layout->poles)
      if (pointed && domain.holdsEnd[pole.high] && !hasVertexAt(domain, pole.position) &&
          (found.empty() || !(found.back().point == pole.position)))
        found.push_back({face, 0, pole.position, FaultState::MissingVertex});
    return found;
  });
}

Gap edgeGap(Tag tag) {
  const Edge& edge = get<Edge>(tag);
  require(isPlaced(tag), Result::CannotDo);
  const Apart apart = finsApart(edge);
  Gap gap = apart;
  if (keepWithinTube(apart, edge)) gap.size = std::min(gap.size, toleranceOf(tag));
  for (Tag fin : edge.fins)
    if (hasSurface(fin)) gap.widen(FinTrace::of(fin)->standOff);
  if (!edge.start)
    for (const Course& course : coursesOf(edge))
      gap.widen({distance(course.path.at(0), course.path.at(1)) / toleranceDiameter, course.path.at(0)});
  return gap;
}

Gap vertexGap(Tag tag) {
  const Vertex& vertex = get<Vertex>(tag);
  Gap gap{0, positionOf(tag)};
  const auto widen = [&](double size) { gap.size = std::max(gap.size, size); };
  for (Tag edgeTag : vertex.edges) {
    const Edge& edge = get<Edge>(edgeTag);
    if (!isPlaced(edgeTag)) continue;
    for (const Course& course : coursesOf(edge)) {
      if (edge.start == tag) widen(distance(course.path.at(0), gap.place));
      if (edge.end == tag) widen(distance(course.path.at(1), gap.place));
    }
    for (Tag fin : edge.fins)
      if (hasSurface(fin)) widen(heightOf(tag, *FinTrace::of(fin), endOfFin(fin) == tag));
  }
  for (Tag loop : vertex.loops)
    if (const Tag surface = get<Face>(get<Loop>(loop).face).surface)
      widen(distanceFrom(*surfaceAt(surface), gap.place));
  return gap;
}

}  // namespace mil
