#include "measure/paths.h"

#include "geometry/curves.h"

namespace mil {
namespace {

// A trimmed curve's end is taken for the vertex when the vertex's own foot is hardly nearer.
constexpr double trimSlack = 2;

bool endsMeet(const Curve& curve, double within) {
  const Interval range = curve.parameter().range;
  return distance(curve.at(range.low), curve.at(range.high)) <= within;
}

// The two vertices of a tiny arc may be so roughly placed that their feet pass each other, which must not
// send the edge right round its curve.
bool haveChangedPlaces(const Vec3& first, const Vec3& firstFoot, const Vec3& second, const Vec3& secondFoot) {
  constexpr double tiny = 1e-5;
  const double roughness = distance(first, firstFoot) + distance(second, secondFoot);
  return roughness > 2 * resolution && distance(firstFoot, secondFoot) < std::min(3 * roughness, tiny);
}

Path onClosedCurve(const CurvePtr& curve, const Vec3& atLow, const Vec3& atHigh, bool forward, bool whole) {
  const Interval range = curve->parameter().range;
  const double period = range.length();
  const auto footOf = [&](const Vec3& p, double seam) {
    const double t = curve->invert(p);
    return distance(curve->at(t), curve->at(seam)) <= roundingGap ? seam : t;
  };
  const double low = footOf(atLow, range.low);
  double high = whole ? low + period : footOf(atHigh, range.high);
  if (high <= low) high += period;
  if (!whole && high - low > period / 2 && haveChangedPlaces(atLow, curve->at(low), atHigh, curve->at(high)))
    return {curve, {high - period, low}, !forward};
  return {curve, {low, high}, forward};
}

// Where an open curve all but closes, a point near the gap belongs to the end that is expected there.
double footOnOpenCurve(const Curve& curve, const Vec3& p, double expectedEnd, double reach) {
  if (curve.type() == Class::Line) return curve.invert(p);
  const Interval range = curve.parameter().range;
  const double offEnd = distance(curve.at(expectedEnd), p);
  if (offEnd <= roundingGap) return expectedEnd;
  if (offEnd <= reach) return range.clamp(curve.invert(p, expectedEnd));
  const double t = range.clamp(curve.invert(p));
  const bool atOtherEnd = std::abs(t - expectedEnd) > 0.99 * range.length();
  if (atOtherEnd && endsMeet(curve, 4 * distance(curve.at(t), p) + resolution))
    return range.clamp(curve.invert(p, expectedEnd));
  return t;
}

Path between(const CurvePtr& curve, const Vec3& start, const Vec3& end, bool forward, bool closedEdge,
             double reach) {
  const Vec3& atLow = forward ? start : end;
  const Vec3& atHigh = forward ? end : start;
  const ParamDef parameter = curve->parameter();
  if (parameter.closed()) return onClosedCurve(curve, atLow, atHigh, forward, closedEdge);

  const double low = footOnOpenCurve(*curve, atLow, parameter.range.low, reach);
  const double high = footOnOpenCurve(*curve, atHigh, parameter.range.high, reach);
  return low <= high ? Path{curve, {low, high}, forward} : Path{curve, {high, low}, !forward};
}

// Whether a bounded curve is made to measure. Of a curve so short that either end fits either vertex,
// the recorded sense is believed.
bool spansAsItIs(const Curve& curve, Tag atLow, Tag atHigh, double slack) {
  const Interval range = curve.parameter().range;
  const auto fits = [&](double t, Tag vertex) {
    constexpr double rounding = 1e-9;  // of the tolerance
    return distance(curve.at(t), positionOf(vertex)) <= std::max(toleranceOf(vertex), slack) * (1 + rounding);
  };
  return fits(range.low, atLow) && fits(range.high, atHigh);
}

Path pathOn(const CurvePtr& curve, Tag start, Tag end, bool forward, double edgeTolerance) {
  if (!start || !end) return {curve, curve->parameter().range, forward};
  const bool bounded = curve->type() == Class::TrimmedCurve || curve->type() == Class::SPCurve;
  const double reach = trimSlack * std::max({toleranceOf(start), toleranceOf(end), edgeTolerance});
  if (bounded && spansAsItIs(*curve, forward ? start : end, forward ? end : start, edgeTolerance))
    return {curve, curve->parameter().range, forward};
  return between(curve, positionOf(start), positionOf(end), forward, start == end, reach);
}

void stampVertex(Stamp& stamp, Tag tag) {
  if (!tag) return;
  const Vertex& vertex = get<Vertex>(tag);
  stamp.add(vertex.tolerance);
  if (vertex.point) stamp.add(get<Point>(vertex.point).position);
}

void stampCurve(Stamp& stamp, Tag curve, bool sense) {
  stamp.add(sense);
  if (curve) stamp.add(*get<GeometryRecord>(curve).shape);
}

Stamp stampOf(const Edge& edge) {
  Stamp stamp(edge.tolerance, edge.start == edge.end);
  stampVertex(stamp, edge.start);
  stampVertex(stamp, edge.end);
  stampCurve(stamp, edge.curve, edge.sense);
  for (Tag finTag : edge.fins) {
    const Fin& fin = get<Fin>(finTag);
    if (!fin.curve) continue;
    stamp.add(fin.sense);
    stampCurve(stamp, fin.curve, fin.curveSense);
  }
  return stamp;
}

}  // namespace

// Each query of what is remembered of an edge asks for its stamp; while nothing at all has changed, the
// vertices, points and curves need not be visited again.
Stamp edgeStamp(Tag tag) {
  const Edge& edge = get<Edge>(tag);
  return *remembered<Stamp>(edge.memo, Stamp(modelEpoch()), [&] { return stampOf(edge); });
}

Path edgePath(Tag tag) {
  const Edge& edge = get<Edge>(tag);
  if (edge.curve)
    return *remembered<Path>(edge.memo, edgeStamp(tag), [&] {
      return pathOn(curveAt(edge.curve), edge.start, edge.end, edge.sense, edge.tolerance);
    });
  for (Tag fin : edge.fins)
    if (get<Fin>(fin).curve) return get<Fin>(fin).sense ? finPath(fin) : finPath(fin).reversed();
  throw Failure{Result::CannotDo};
}

Path finPath(Tag tag) {
  const Fin& fin = get<Fin>(tag);
  const Edge& edge = get<Edge>(fin.edge);
  if (!fin.curve) {
    require(edge.curve != 0, Result::CannotDo);
    return fin.sense ? edgePath(fin.edge) : edgePath(fin.edge).reversed();
  }
  return *remembered<Path>(fin.memo, edgeStamp(fin.edge), [&] {
    return pathOn(curveAt(fin.curve), startOfFin(tag), endOfFin(tag), fin.curveSense, edge.tolerance);
  });
}

bool hasGeometry(Tag tag) {
  const Edge& edge = get<Edge>(tag);
  return edge.curve || (!edge.fins.empty() &&
                        std::ranges::all_of(edge.fins, [](Tag fin) { return get<Fin>(fin).curve != 0; }));
}

double edgeLength(Tag edge) {
  const Path path = edgePath(edge);
  return path.interval.length() > 0 ? path.curve->length(path.interval) : 0;
}

}  // namespace mil
