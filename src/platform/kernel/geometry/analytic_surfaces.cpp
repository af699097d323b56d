// Planes, cylinders, cones, spheres and tori.
#include "geometry/parameters.h"
#include "geometry/surfaces.h"

namespace mil {
namespace {

// A place in the half plane through the axis.
struct Meridian {
  // Also holds derivatives by v, as displacements in the half plane rather than places.
  double radius = 0, height = 0;
};

Vec3 radial(const Frame& frame, double u) {
  return std::cos(u) * frame.reference + std::sin(u) * frame.yAxis();
}

// From the meridian's point and its two derivatives by v.
SurfacePoint revolve(const Frame& frame, double u, int order, Meridian at, Meridian first, Meridian second) {
  // By u, `out` turns into `round` and `round` into -out, while the height stays put. That gives
  // the derivatives in the order returned: by u, by v, then by uu, uv and vv. Any order above 0
  // gets them all.
  const Vec3 out = radial(frame, u);
  const auto place = [&](Meridian m) { return m.radius * out + m.height * frame.axis; };
  if (order == 0) return {frame.location + place(at)};
  const Vec3 round = cross(frame.axis, out);
  return {frame.location + place(at), at.radius * round,    place(first),
          -at.radius * out,           first.radius * round, place(second)};
}

// The point's angle about the axis, and its place in that half plane.
std::pair<double, Meridian> unrevolve(const Frame& frame, const Vec3& p, std::optional<UV> hint) {
  // The radius is a square root and so never negative: a point across the axis shows up as another
  // angle. The hint goes to angleOf, since an angle is known only up to whole turns.
  const Vec3 local = p - frame.location;
  const double x = dot(local, frame.reference), y = dot(local, frame.yAxis());
  return {angleOf(x, y, hint ? std::optional(hint->u) : std::nullopt),
          {std::sqrt(x * x + y * y), dot(local, frame.axis)}};
}

// The tube's centre lies at `major` from the axis, a constant that drops out of both derivatives.
// A major radius of 0 gives a sphere, with v as the latitude.
SurfacePoint revolveCircle(const Frame& frame, double major, double minor, UV uv, int order) {
  const double c = minor * std::cos(uv.v), s = minor * std::sin(uv.v);
  return revolve(frame, uv.u, order, {major + c, s}, {-s, c}, {-c, -s});
}

// Points from the centre of the tube outwards and needs neither radius, so it also holds at a
// pole, where the derivative by u vanishes.
Vec3 circleNormal(const Frame& frame, UV uv) {
  return std::cos(uv.v) * radial(frame, uv.u) + std::sin(uv.v) * frame.axis;
}

// Each coordinate is linear in the radial direction, so its extremes lie on two meridians.
Box revolvedCircleBox(const Frame& frame, double major, double minor, const Span& span) {
  // The corners of this box need not be real radial directions; each merely holds the extremes of
  // x, y and z together. For a full turn about the z axis they are (-1, -1, 0) and (1, 1, 0). With
  // radii 3 and 1 the second gives x from 2 to 4 and the first -4 to -2, so the box spans -4 to 4.
  const Box directions = arcBox({}, frame.reference, frame.yAxis(), span.u);
  Box box;
  for (const Vec3& out : {directions.low, directions.high})
    box.add(arcBox(frame.location + major * out, minor * out, minor * frame.axis, span.v));
  return box;
}

Box revolvedLineBox(const Frame& frame, double radius, double slope, const Span& span) {
  // Between the two end arcs the surface is made of straight lines, which cannot leave a box that
  // holds their ends. `slope` is the growth of the radius per unit of height.
  Box box;
  for (double v : {span.v.low, span.v.high}) {
    const double r = radius + v * slope;
    box.add(arcBox(frame.location + v * frame.axis, r * frame.reference, r * frame.yAxis(), span.u));
  }
  return box;
}

std::vector<double> onePiece(Interval interval) { return {interval.low, interval.high}; }

}  // namespace

Plane::Plane(Frame frame) : frame(checkedFrame(frame)) {}

ParamDef Plane::parameter(int) const { return unlimitedParameter; }
Vec3 Plane::normal(UV) const { return frame.axis; }
std::vector<double> Plane::pieces(int, Interval interval) const { return onePiece(interval); }

SurfacePoint Plane::evaluate(UV uv, int) const {
  const Vec3 y = frame.yAxis();
  return {frame.location + uv.u * frame.reference + uv.v * y, frame.reference, y};
}

// Drops the distance from the plane, so this is the foot of the perpendicular.
UV Plane::invert(const Vec3& p, std::optional<UV>) const {
  return {dot(p - frame.location, frame.reference), dot(p - frame.location, frame.yAxis())};
}

// A span maps to a parallelogram, whose extremes are at its corners.
Box Plane::box(const Span& span) const {
  Box box;
  for (double u : {span.u.low, span.u.high})
    for (double v : {span.v.low, span.v.high}) box.add(at({u, v}));
  return box;
}

Cylinder::Cylinder(Frame frame, double radius) : frame(checkedFrame(frame)), radius(radius) {
  require(usable(radius) && radius > 0);
}

ParamDef Cylinder::parameter(int direction) const { return direction ? unlimitedParameter : angleParameter; }
Vec3 Cylinder::normal(UV uv) const { return radial(frame, uv.u); }
Box Cylinder::box(const Span& span) const { return revolvedLineBox(frame, radius, 0, span); }

SurfacePoint Cylinder::evaluate(UV uv, int order) const {
  return revolve(frame, uv.u, order, {radius, uv.v}, {0, 1}, {});
}

UV Cylinder::invert(const Vec3& p, std::optional<UV> hint) const {
  const auto [u, place] = unrevolve(frame, p, hint);
  return {u, place.height};
}

std::vector<double> Cylinder::pieces(int direction, Interval interval) const {
  return direction ? onePiece(interval) : anglePieces(interval);
}

Cone::Cone(Frame frame, double radius, double sinHalfAngle, double cosHalfAngle)
    : frame(checkedFrame(frame)), radius(radius), sinHalfAngle(sinHalfAngle), cosHalfAngle(cosHalfAngle) {
  constexpr double flattest = 1e-14;  // the sine or cosine of a cone that is not a plane or a cylinder
  constexpr double unitSlack = 1e-6;  // how far the sine and cosine may miss a unit circle
  // Both values must be positive, so the radius grows along the axis and neither the slope nor the
  // height of the apex divides by zero. Unlike a cylinder, a cone need not have a positive radius
  // at its frame.
  require(usable(radius) && std::min(sinHalfAngle, cosHalfAngle) > flattest);
  require(std::abs(sinHalfAngle * sinHalfAngle + cosHalfAngle * cosHalfAngle - 1) < unitSlack);
}

ParamDef Cone::parameter(int direction) const {
  if (direction == 0) return angleParameter;
  // The range starts at the apex, where radius + v * sin / cos is 0. With radius 3, sine 0.6 and
  // cosine 0.8 that is v = -4.
  return {{-radius * cosHalfAngle / sinHalfAngle, VORNMILLimits::unlimited},
          ParamLimit::Pole,
          ParamLimit::Unlimited};
}

// v is the height along the axis, not the length along the slant, so the derivative by v is longer
// than a unit.
SurfacePoint Cone::evaluate(UV uv, int order) const {
  const double slope = sinHalfAngle / cosHalfAngle;
  return revolve(frame, uv.u, order, {radius + uv.v * slope, uv.v}, {slope, 1}, {});
}

UV Cone::invert(const Vec3& p, std::optional<UV> hint) const {
  const auto [u, place] = unrevolve(frame, p, hint);
  // Projects the point onto the slanted line in its half plane, then turns that length back into a
  // height. With radius 0, sine 0.6 and cosine 0.8, a point at radius 5 and height 0 has slant 3
  // and v = 2.4. Anything that would fall beyond the apex goes to the apex, where the angle means
  // nothing and the hint's is kept if there is one.
  const double slant = (place.radius - radius) * sinHalfAngle + place.height * cosHalfAngle;
  const double apex = -radius * cosHalfAngle / sinHalfAngle;
  return slant * cosHalfAngle > apex ? UV{u, slant * cosHalfAngle} : UV{hint ? hint->u : u, apex};
}

// At right angles to the slanted line, whose direction is sine outwards and cosine along the axis.
// It does not depend on v, so each u has its own normal even at the apex.
Vec3 Cone::normal(UV uv) const { return cosHalfAngle * radial(frame, uv.u) - sinHalfAngle * frame.axis; }
Box Cone::box(const Span& span) const {
  return revolvedLineBox(frame, radius, sinHalfAngle / cosHalfAngle, span);
}

std::vector<double> Cone::pieces(int direction, Interval interval) const {
  return direction ? onePiece(interval) : anglePieces(interval);
}

Sphere::Sphere(Frame frame, double radius) : frame(checkedFrame(frame)), radius(radius) {
  require(usable(radius) && radius > 0);
}

ParamDef Sphere::parameter(int direction) const {
  return direction ? ParamDef{{-pi / 2, pi / 2}, ParamLimit::Pole, ParamLimit::Pole} : angleParameter;
}

SurfacePoint Sphere::evaluate(UV uv, int order) const { return revolveCircle(frame, 0, radius, uv, order); }
Vec3 Sphere::normal(UV uv) const { return circleNormal(frame, uv); }
std::vector<double> Sphere::pieces(int, Interval interval) const { return anglePieces(interval); }
Box Sphere::box(const Span& span) const { return revolvedCircleBox(frame, 0, radius, span); }

UV Sphere::invert(const Vec3& p, std::optional<UV> hint) const {
  const auto [u, place] = unrevolve(frame, p, hint);
  // The radius is not negative, so the result already lies within the range from -pi / 2 to pi / 2
  // without clamping.
  return {u, std::atan2(place.height, place.radius)};
}

Torus::Torus(Frame frame, double majorRadius, double minorRadius)
    : frame(checkedFrame(frame)), majorRadius(majorRadius), minorRadius(minorRadius) {
  // The major radius may be negative, as long as some of the tube still reaches across to positive
  // radii.
  require(usable(majorRadius) && usable(minorRadius) && minorRadius > 0 && majorRadius > -minorRadius);
}

ParamDef Torus::parameter(int direction) const {
  if (direction == 0) return angleParameter;
  // Radii that agree to within rounding mean a tube that touches the axis.
  if (majorRadius > minorRadius + roundingGap) return {.range = {-pi, pi}, .form = ParamForm::Periodic};
  // Also keeps acos within its domain: a major radius a hair above the minor one would otherwise
  // give a ratio below -1.
  constexpr double sameRadius = 1e-13;  // of the minor radius, where the tube only touches the axis
  // v ends where the tube meets the axis, at major + minor * cos(v) = 0. Radii 1 and 2 give
  // acos(-0.5), or 2 * pi / 3; a major radius of -1 gives pi / 3.
  const double end =
      majorRadius > minorRadius * (1 - sameRadius) ? pi : std::acos(-majorRadius / minorRadius);
  return {{-end, end}, ParamLimit::Pole, ParamLimit::Pole};
}

SurfacePoint Torus::evaluate(UV uv, int order) const {
  return revolveCircle(frame, majorRadius, minorRadius, uv, order);
}

UV Torus::invert(const Vec3& p, std::optional<UV> hint) const {
  const auto [u, place] = unrevolve(frame, p, hint);
  const ParamDef round = parameter(1);
  // Measured about the tube's centre, hence the major radius taken off first.
  const double v = std::atan2(place.height, place.radius - majorRadius);
  if (round.closed()) return {u, hint ? nearestPeriod(round, v, hint->v) : v};
  // Where the two poles are one point, the hint tells which is meant.
  if (hint && p == frame.location && majorRadius > 0) return {u, std::copysign(round.range.high, hint->v)};
  // Angles past a pole belong to the part of the tube that the range leaves out, and go to the end
  // they passed.
  return {u, round.range.clamp(v)};
}

Vec3 Torus::normal(UV uv) const { return circleNormal(frame, uv); }
std::vector<double> Torus::pieces(int, Interval interval) const { return anglePieces(interval); }
Box Torus::box(const Span& span) const { return revolvedCircleBox(frame, majorRadius, minorRadius, span); }

}  // namespace mil
