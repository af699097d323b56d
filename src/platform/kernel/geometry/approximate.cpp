/*
 * Converts curves and surfaces to splines, and draws the lines of constant u or v on a surface.
 * toBCurve and toBSurface look for a form that can be built directly and leave the rest to
 * fitCurve and fitSurface with the tolerance. Both build on SplineNet, which holds weighted poles
 * and full knots and does the cutting and reversing. isoCurve goes from the simplest result to the
 * most general: a row of spline poles, a circle or line, a moved section, and at last a curve tied
 * to the surface.
 */
#include "geometry/approximate.h"

#include "geometry/fitting.h"

namespace mil {
namespace {

// Equal rational arcs of at most a quarter turn, which join with a continuous derivative.
BCurvePtr conicSpline(const Frame& frame, double xRadius, double yRadius, Interval interval) {
  // Keeps the count of arcs bounded, at about four to a turn.
  require(interval.length() < 100 * twoPi, Result::BadInterval);
  constexpr double rounding = 1e-9;  // of a quarter turn, so that a whole number of them is not one more
  // A full turn gives 4 arcs, even if its length divided by a quarter turn comes out slightly
  // above 4.
  const int arcs = std::max(1, static_cast<int>(std::ceil(interval.length() / (pi / 2) - rounding)));
  const double weight = std::cos(interval.length() / arcs / 2);
  SplineNet net{2, {interval.low}, 1, {}, true};
  for (int i = 0; i <= 2 * arcs; ++i) {
    // Even poles lie on the curve and odd ones are the corners between them. The last parameter is
    // taken from the interval itself, so that rounding cannot move the end.
    const double t = i == 2 * arcs ? interval.high : interval.at(0.5 * i / arcs), w = i % 2 ? weight : 1;
    // The radial part is not multiplied by w. A corner lies 1 / weight times as far out as the
    // curve, so its weighted place is just the point on the ellipse at that angle: for a quarter
    // of a unit circle the corner (1, 1) with weight 0.707 is stored as (0.707, 0.707).
    const Vec3 radial = frame.reference * (xRadius * std::cos(t)) + frame.yAxis() * (yRadius * std::sin(t));
    net.poles.push_back({frame.location * w + radial, w});
    // Two knots at each joint, with one more at either end of the whole, make 2 * arcs + 4 knots
    // for 2 * arcs + 1 poles, as degree 2 requires.
    if (i % 2 == 0) net.knots.insert(net.knots.end(), 2, t);
  }
  net.knots.push_back(interval.high);
  return net.curve();
}

// Right for maps that keep straight lines and ratios along them, such as rigid motions. The
// weights can then stay as they are.
BCurvePtr withPolesMapped(const BCurve& curve, const std::function<Vec3(const Vec3&)>& map) {
  std::vector<Vec3> poles;
  for (const Vec3& pole : curve.poles) poles.push_back(map(pole));
  return std::make_shared<BCurve>(curve.knots, std::move(poles), curve.weights);
}

BSurfacePtr cutSurface(const BSurface& surface, const Span& span) {
  std::shared_ptr<BSurface> result;
  for (int direction : {0, 1}) {
    // The second direction works on the result of the first, so both cuts end up in one surface. A
    // direction remains periodic just when the span goes all the way round it.
    const BSurface& source = result ? *result : surface;
    const ParamDef parameter = surface.parameter(direction);
    const SplineNet net = SplineNet::of(source, direction).cut(span[direction], parameter.closed());
    const bool periodic = parameter.periodic() && goesRound(parameter, span[direction]);
    result = net.surface(direction, net.distinctKnots(periodic), source.knots[1 - direction]);
  }
  return result;
}

// The section, which has the surface's u, moved along a straight v.
BSurfacePtr extruded(const BCurve& section, bool periodic, const Vec3& sweep, Interval v) {
  const SplineNet along = SplineNet::of(section);
  SplineNet net{1, {v.low, v.low, v.high, v.high}, along.rowCount(), {}, along.rational};
  for (double t : {v.low, v.high})
    for (const Pole& pole : along.poles)
      net.poles.push_back({pole.weighted + sweep * (t * pole.weight), pole.weight});
  return net.surface(1, net.distinctKnots(), along.distinctKnots(periodic));
}

// The class of the lines on which `direction` is constant: a line, a circle by its angle, or neither.
Class isoClass(const Surface& surface, int direction) {
  switch (surface.type()) {
    case Class::Plane: return Class::Line;
    case Class::Cylinder:
    case Class::Cone: return direction == 0 ? Class::Line : Class::Circle;
    case Class::Sphere:
    case Class::Torus: return Class::Circle;
    // An offset keeps the kind of line that its base has, though not its size.
    case Class::Offset: return isoClass(*surface.as<OffsetSurface>()->base, direction);
    case Class::Swept:
    case Class::Spun: {
      const auto* swept = surface.as<SweptSurface>();
      if (direction == 0) return swept ? Class::Line : Class::Circle;
      // A section that is not straight counts as neither, even a circle: isoCurve then moves it
      // with movedSection.
      const Class section = untrimmed(swept ? *swept->section : *surface.as<SpunSurface>()->profile).type();
      return section == Class::Line ? section : Class::None;
    }
    default: return Class::None;
  }
}

CurvePtr circleThrough(const std::function<Vec3(double)>& at, Interval range) {
  const double t = range.middle(), step = range.length() / 4;
  const Vec3 before = at(t - step), middle = at(t), after = at(t + step);
  // On a circle, twice the middle less its neighbours is the radial vector times 2 - 2 *
  // cos(step). For a unit circle over 0 to 2 * pi the step is pi / 2 and the divisor 2, so the
  // middle (-1, 0) gives (-1, 0).
  const Vec3 radial = (2 * middle - before - after) / (2 - 2 * std::cos(step)),
             tangent = unit(after - before);
  // A line of constant v at a pole shrinks to a point and has no circle.
  require(length(radial) > resolution, Result::Singular);
  // Turns the radial direction back by t to find the direction of angle 0, so the circle keeps the
  // parameter of `at`.
  const Vec3 x = unit(radial) * std::cos(t) - tangent * std::sin(t);
  return std::make_shared<Circle>(Frame{middle - radial, unit(cross(radial, tangent)), unit(x)},
                                  length(radial));
}

// A copy under a rigid motion; null for the classes that rest on surfaces.
CurvePtr moved(const Curve& curve, const std::function<Vec3(const Vec3&)>& map) {
  // Taking off the image of the origin leaves the turn without the shift. Radii are copied
  // unchanged, which is why the map must be rigid.
  const auto turn = [&](const Vec3& direction) { return unit(map(direction) - map({})); };
  const auto place = [&](const Frame& f) { return Frame{map(f.location), turn(f.axis), turn(f.reference)}; };
  if (const auto* circle = curve.as<Circle>())
    return std::make_shared<Circle>(place(circle->frame), circle->radius);
  if (const auto* ellipse = curve.as<Ellipse>())
    return std::make_shared<Ellipse>(place(ellipse->frame), ellipse->xRadius, ellipse->yRadius);
  if (const auto* spline = curve.as<BCurve>()) return withPolesMapped(*spline, map);
  return nullptr;
}

CurvePtr movedSection(const Surface& surface, double v) {
  if (const auto* swept = surface.as<SweptSurface>())
    return moved(untrimmed(*swept->section), [&](const Vec3& p) { return p + swept->sweep * v; });
  const auto* spun = surface.as<SpunSurface>();
  if (!spun) return nullptr;
  return moved(untrimmed(*spun->profile), [&](const Vec3& p) {
    // The nearest point on the axis. What stands out from it is turned by v, so at pi / 2 it
    // becomes the cross product with the axis.
    const Vec3 foot = spun->origin + spun->axis * dot(p - spun->origin, spun->axis);
    return foot + (p - foot) * std::cos(v) + cross(spun->axis, p - foot) * std::sin(v);
  });
}

CurvePtr splineIsoCurve(const BSurface& surface, int direction, double value) {
  const SplineNet net = SplineNet::of(surface, direction);
  std::vector<Vec3> poles;
  std::vector<double> weights;
  // One row across the net, taken at the value, gives the poles of the line; the knots of the
  // other direction carry over unchanged.
  for (const Pole& pole : net.rowAt(reduced(surface.parameter(direction), value))) {
    poles.push_back(pole.position());
    if (net.rational) weights.push_back(pole.weight);
  }
  return std::make_shared<BCurve>(surface.knots[1 - direction], std::move(poles), std::move(weights));
}

}  // namespace

BCurvePtr straightCurve(Interval interval, const Vec3& from, const Vec3& to, int dimension) {
  return std::make_shared<BCurve>(Knots{1, {interval.low, interval.high}, {2, 2}}, std::vector{from, to},
                                  std::vector<double>{}, dimension);
}

// Names the classes that toBCurve converts without using the tolerance, so the two must change
// together.
bool hasExactSpline(const Curve& curve) {
  const Class type = untrimmed(curve).type();
  return type == Class::Line || type == Class::Circle || type == Class::Ellipse || type == Class::BCurve;
}

BCurvePtr toBCurve(const Curve& curve, Interval interval, double tolerance) {
  require(interval.length() > 0, Result::BadInterval);
  // Trimming is stripped first, so the interval is read in the parameter of the basis curve.
  const Curve& basis = untrimmed(curve);
  if (basis.as<Line>()) return straightCurve(interval, basis.at(interval.low), basis.at(interval.high));
  if (const auto* circle = basis.as<Circle>())
    return conicSpline(circle->frame, circle->radius, circle->radius, interval);
  if (const auto* ellipse = basis.as<Ellipse>())
    return conicSpline(ellipse->frame, ellipse->xRadius, ellipse->yRadius, interval);
  if (const auto* spline = basis.as<BCurve>()) return segment(*spline, interval);
  return fitCurve(basis, interval, tolerance);
}

BSurfacePtr toBSurface(const Surface& surface, const Span& span, double tolerance) {
  require(span.u.length() > 0 && span.v.length() > 0, Result::BadSpan);
  if (const auto* spline = surface.as<BSurface>()) return cutSurface(*spline, span);
  if (const auto* plane = surface.as<Plane>())
    return extruded(*straightCurve(span.u, plane->at({span.u.low, 0}), plane->at({span.u.high, 0})), false,
                    plane->frame.yAxis(), span.v);
  if (const auto* swept = surface.as<SweptSurface>()) {
    const Curve& section = untrimmed(*swept->section);
    // The rational arcs of toBCurve follow the angle only at the ends and middle of each arc. A
    // conic section is fitted here instead, even though its shape has an exact form.
    const bool conic = section.as<Circle>() || section.as<Ellipse>();
    return extruded(*(conic ? fitCurve(section, span.u, tolerance) : toBCurve(section, span.u, tolerance)),
                    goesRound(surface.parameter(0), span.u), swept->sweep, span.v);
  }
  return fitSurface(surface, span, tolerance);
}

CurvePtr isoCurve(const SurfacePtr& surface, int direction, double value) {
  if (const auto* spline = surface->as<BSurface>()) return splineIsoCurve(*spline, direction, value);
  const Interval range = surface->parameter(1 - direction).range;
  const auto uvAt = [&](double t) { return direction == 0 ? UV{value, t} : UV{t, value}; };
  const auto at = [&](double t) { return surface->at(uvAt(t)); };

  const Class type = isoClass(*surface, direction);
  if (type == Class::Circle) return circleThrough(at, range);
  if (type == Class::Line) {
    // Sampled clear of an apex, and near the origin, where digits are not lost.
    const double step = std::min(1.0, range.length() / 4);
    // Keeps both samples, t and t + step, at least one step inside the range. For 0 to 2 the step
    // is 0.5, t is clamped to 0.5 and the samples are at 0.5 and 1.
    const double t = Interval{range.low + step, range.high - 2 * step}.clamp(0);
    const Vec3 slope = (at(t + step) - at(t)) / step;
    // The line starts where the parameter would be 0, which may lie outside the surface's range.
    // Its direction is a unit vector, so on a cone it does not advance at the rate of v.
    return std::make_shared<Line>(at(t) - slope * t, unit(slope));
  }
  if (direction == 1)
    if (CurvePtr section = movedSection(*surface, value)) return section;
  // Nothing simpler holds, so the curve is a straight line in u and v that stays bound to the
  // surface.
  const UV from = uvAt(range.low), to = uvAt(range.high);
  return std::make_shared<SPCurve>(surface, straightCurve(range, {from.u, from.v, 0}, {to.u, to.v, 0}, 2));
}

BCurvePtr reversed(const BCurve& curve) {
  // Clamped first, so that the reversal works on an open curve. A periodic one then gets its
  // periodic knots back around the same poles and weights.
  SplineNet net = SplineNet::of(curve).clamped();
  net.reverse();
  const BCurvePtr open = net.curve(curve.dimension);
  if (!curve.knots.periodic) return open;
  return std::make_shared<BCurve>(net.distinctKnots(true), open->poles, open->weights, curve.dimension);
}

BCurvePtr segment(const BCurve& curve, Interval interval) {
  return SplineNet::of(curve).cut(interval, curve.parameter().closed()).curve(curve.dimension);
}

}  // namespace mil
