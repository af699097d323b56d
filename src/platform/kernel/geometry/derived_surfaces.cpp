// Offset, swept and spun surfaces.
#include "geometry/nearest.h"
#include "geometry/parameters.h"
#include "geometry/surfaces.h"

namespace mil {
namespace {

// Derives surfaces from others: a base moved along its normal, a curve swept along a direction, or
// a curve turned about an axis. An offset first looks for a plain surface that equals it and hands
// most questions to that; failing this, it works from the base's normal and derivatives. Swept and
// spun surfaces invert a point through a flattened curve, Shadow or Meridian, which gives u; v
// then follows from a projection or an angle. Helpers and derived parameters are kept in Lazy
// members, so the fields behind them must not change after use. Axes must have unit length,
// because across does not divide by it.
Vec3 across(const Vec3& v, const Vec3& axis) { return v - dot(v, axis) * axis; }

// A curve as a surface made from it sees it, so that inversion on the surface is inversion on a curve.
class View : public Curve {
 public:
  // The parameter is passed in apart from the curve because a spun surface may use only a part of
  // its profile.
  View(CurvePtr curve, ParamDef parameter) : curve_(std::move(curve)), parameter_(parameter) {}
  Class type() const final { return Class::Curve; }
  ParamDef parameter() const final { return parameter_; }
  std::vector<double> pieces(Interval interval) const final { return curve_->pieces(interval); }

 protected:
  CurvePtr curve_;
  ParamDef parameter_;
};

// Looking along a direction.
class Shadow : public View {
 public:
  Shadow(const CurvePtr& curve, Vec3 direction) : View(curve, curve->parameter()), direction_(direction) {}
  void evaluate(double t, std::span<Vec3> out) const override {
    curve_->evaluate(t, out);
    // The projection is linear, so the same step is right for the point and for its derivatives.
    for (Vec3& vector : out) vector = across(vector, direction_);
  }

 private:
  Vec3 direction_;
};

// As (distance from an axis, height along it, 0), to the second derivative.
class Meridian : public View {
 public:
  explicit Meridian(const SpunSurface& spun)
      : View(spun.profile, spun.parameter(0)), origin_(spun.origin), axis_(spun.axis) {}
  Vec3 place(const Vec3& p) const {
    return {distance(across(p - origin_, axis_), Vec3{}), dot(p - origin_, axis_)};
  }

  void evaluate(double t, std::span<Vec3> out) const override {
    curve_->evaluate(t, out);
    // Taken before out[0] is overwritten with its flattened form, since the direction away from
    // the axis is needed below.
    const Vec3 arm = across(out[0] - origin_, axis_);
    out[0] = place(out[0]);
    if (out.size() < 2) return;
    const Vec3 velocity = across(out[1], axis_);
    constexpr double axisReach = resolution / 100;
    const bool onAxis = out[0].x < axisReach;
    // On the axis the arm has no direction, so the velocity supplies it: in the first half of the
    // range the curve is taken to be leaving the axis, in the second half to be arriving, hence
    // the change of sign.
    const Vec3 outward =
        !onAxis ? arm / out[0].x : unit(t < parameter_.range.middle() ? velocity : -velocity);
    out[1] = {dot(velocity, outward), dot(out[1], axis_)};
    if (out.size() < 3) return;
    const Vec3 round = across(velocity, outward);
    // Motion around the axis also increases the distance: with an arm of 2, a velocity of 3 square
    // to it and no acceleration, the second derivative is 9 / 2 = 4.5. On the axis that term would
    // divide by almost nothing, so it is dropped.
    out[2] = {dot(out[2], outward) + (onAxis ? 0 : dot(round, round) / out[0].x), dot(out[2], axis_)};
  }

 private:
  Vec3 origin_, axis_;
};

std::optional<double> hintFor(int direction, std::optional<UV> hint) {
  return hint ? std::optional((*hint)[direction]) : std::nullopt;
}

// Null where the offset would turn the surface inside out, or has no simpler form.
SurfacePtr simplerOffset(const Surface& base, double by) {
  if (const auto* plane = base.as<Plane>()) {
    Frame frame = plane->frame;
    frame.location += by * frame.axis;
    return std::make_shared<Plane>(frame);
  }
  if (const auto* cone = base.as<Cone>()) {
    Frame frame = cone->frame;
    // The cone's normal leans back along the axis, so the reference circle moves as well as grows:
    // with sine 0.6, cosine 0.8 and radius 5, an offset of 10 shifts it by -6 and makes the radius
    // 13. Parameters thus keep their meaning.
    frame.location -= by * cone->sinHalfAngle * frame.axis;
    return std::make_shared<Cone>(frame, cone->radius + by * cone->cosHalfAngle, cone->sinHalfAngle,
                                  cone->cosHalfAngle);
  }
  if (const auto* cylinder = base.as<Cylinder>(); cylinder && cylinder->radius + by > 0)
    return std::make_shared<Cylinder>(cylinder->frame, cylinder->radius + by);
  if (const auto* sphere = base.as<Sphere>(); sphere && sphere->radius + by > 0)
    return std::make_shared<Sphere>(sphere->frame, sphere->radius + by);
  // With a negative major radius the minor one must stay larger than its size: for -2 and 3, an
  // offset of -0.5 leaves 2.5 and passes, while -1.5 leaves 1.5 and is refused.
  if (const auto* torus = base.as<Torus>();
      torus && torus->minorRadius + by > std::max(0.0, -torus->majorRadius))
    return std::make_shared<Torus>(torus->frame, torus->majorRadius, torus->minorRadius + by);
  // Nested offsets add up, so that 3 followed by 2 becomes a single offset of 5 from the innermost
  // base.
  if (const auto* offset = base.as<OffsetSurface>())
    return std::make_shared<OffsetSurface>(offset->base, offset->distance + by);
  return nullptr;
}

// The offset's point and first derivatives; nothing where the base has no tangent plane.
std::optional<SurfacePoint> offsetOf(const SurfacePoint& s, double distance) {
  const Vec3 product = cross(s.du, s.dv);
  const double size = length(product);
  // The test is relative to the derivatives' size, so scale does not matter, and its negated form
  // also turns away NaN.
  if (!(size > noTangentPlane * (dot(s.du, s.du) + dot(s.dv, s.dv)))) return {};
  const Vec3 normal = product / size;
  // Derivatives of the unnormalised normal by the product rule, which is why the base must be
  // evaluated to order 2. Only their part across the normal turns the unit normal.
  const Vec3 byU = cross(s.duu, s.dv) + cross(s.du, s.duv), byV = cross(s.duv, s.dv) + cross(s.du, s.dvv);
  return SurfacePoint{s.p + distance * normal, s.du + distance / size * across(byU, normal),
                      s.dv + distance / size * across(byV, normal)};
}

}  // namespace

OffsetSurface::OffsetSurface(SurfacePtr base, double distance) : base(std::move(base)), distance(distance) {
  // The parameter of the same name has been moved from, so the member has to be named through
  // this.
  require(this->base && usable(distance));
}

const SurfacePtr& OffsetSurface::simplified() const {
  return simplified_.get([&] { return simplerOffset(*base, distance); });
}

ParamDef OffsetSurface::parameter(int direction) const {
  if (simplified()) return simplified()->parameter(direction);
  // A pointed pole opens out when it is offset.
  const auto describe = [&](int d) {
    ParamDef own = base->parameter(d);
    if (own.lowLimit != ParamLimit::Pole && own.highLimit != ParamLimit::Pole) return own;
    const Interval other = base->parameter(1 - d).range;
    // Samples the collapsed side at several places along the other parameter, on the offset
    // itself. Only limits that are poles on the base are replaced; range and form stay the base's.
    const ParamDef found = boundedParameter(*this, d, own.range, inEqualParts({other.low, other.high}, 5));
    if (own.lowLimit == ParamLimit::Pole) own.lowLimit = found.lowLimit;
    if (own.highLimit == ParamLimit::Pole) own.highLimit = found.highLimit;
    return own;
  };
  return parameters_.get([&] { return std::array{describe(0), describe(1)}; })[direction];
}

SurfacePoint OffsetSurface::evaluate(UV uv, int order) const {
  if (simplified()) return simplified()->evaluate(uv, order);
  if (order == 0) {
    const SurfacePoint below = base->evaluate(uv, 1);
    const std::optional<Vec3> plain = regularNormal(below);
    return {below.p + distance * (plain ? *plain : base->normal(uv))};
  }
  // Towards the middle, by a share of the span, of at most this much of it.
  constexpr double differenceStep = 1e-7, longestRange = 100.0;
  // The range is the base's, not this surface's own parameter, which may itself be worked out by
  // evaluating this surface.
  const Span range = base->span();
  UV step;
  // Stepping towards the middle keeps the second sample inside the range, even at its ends. For a
  // range of 0 to 20 the step at 15 is -2e-6, and at 0 it is 2e-6.
  for (int d : {0, 1})
    step[d] =
        std::copysign(differenceStep * std::min(range[d].length(), longestRange), range[d].middle() - uv[d]);
  const auto firstOrder = [&](UV where) {
    if (const auto point = offsetOf(base->evaluate(where, 2), distance)) return *point;
    // Without a tangent plane here, the derivatives are borrowed from ten steps further in, while
    // the point is still the one asked for.
    const SurfacePoint near = base->evaluate(where + 10 * step, 2);
    SurfacePoint point = offsetOf(near, distance).value_or(near);
    point.p = at(where);
    return point;
  };
  SurfacePoint point = firstOrder(uv);
  if (order == 1) return point;
  // The base would have to give third derivatives; differences do instead.
  const SurfacePoint inU = firstOrder({uv.u + step.u, uv.v}), inV = firstOrder({uv.u, uv.v + step.v});
  // The steps are signed, so dividing by them gives the right sign whichever way they went.
  point.duu = (inU.du - point.du) / step.u;
  point.duv = (inU.dv - point.dv) / step.u;
  point.dvv = (inV.dv - point.dv) / step.v;
  return point;
}

// A point has the same foot on the base, unless another part of the base is nearer to it.
UV OffsetSurface::invert(const Vec3& p, std::optional<UV> hint) const {
  if (simplified()) return simplified()->invert(p, hint);
  const UV foot = base->invert(p, hint);
  const double gap = length(at(foot) - p);
  if (gap < roundingGap) return foot;
  // Surface::invert is named outright to search on the offset itself, starting from the foot.
  // Without a hint and with a larger gap, such as 0.05 or more at a distance of 5, a search
  // without a start follows and the nearer result wins.
  if (hint || gap < 0.01 * std::abs(distance)) return Surface::invert(p, foot);
  const UV other = Surface::invert(p);
  return length(at(other) - p) < gap ? other : foot;
}

Vec3 OffsetSurface::normal(UV uv) const { return base->normal(uv); }
Span OffsetSurface::reach() const { return simplified() ? span() : base->reach(); }
// Where a side of the base collapses the offset opens out, so that a step of the parameter goes further on
// the offset than on its base: the offset measures its own extension. Beyond the base's pole it has none.
Span OffsetSurface::extent() const {
  if (simplified()) return simplified()->extent();
  if (!base->as<BSurface>()) return base->extent();
  return extent_.get([&] { return splineExtent(*this, extendableSides(*base), base->extent()); });
}
Box OffsetSurface::box(const Span& span) const {
  return simplified() ? simplified()->box(span) : Surface::box(span);
}

std::vector<double> OffsetSurface::pieces(int direction, Interval interval) const {
  return base->pieces(direction, interval);
}

SweptSurface::SweptSurface(CurvePtr section, Vec3 sweep)
    : section(std::move(section)), sweep(checkedDirection(sweep)) {
  require(this->section != nullptr);
}

ParamDef SweptSurface::parameter(int direction) const {
  return direction ? unlimitedParameter : section->parameter();
}

SurfacePoint SweptSurface::evaluate(UV uv, int order) const {
  std::array<Vec3, 3> c;
  section->evaluate(uv.u, {c.data(), std::size_t(order + 1)});
  // The surface is straight along v, so the derivatives left out are zero.
  return {c[0] + uv.v * sweep, c[1], sweep, c[2]};
}

UV SweptSurface::invert(const Vec3& p, std::optional<UV> hint) const {
  const CurvePtr& shadow = shadow_.get([&] { return std::make_shared<Shadow>(section, sweep); });
  // Points on one line along the sweep share a shadow, so u is found without knowing v. Then v is
  // the height above the section's point: 5 for p at height 7 over a point at height 2.
  const double u = shadow->invert(across(p, sweep), hintFor(0, hint));
  return {u, dot(p - section->at(u), sweep)};
}

std::vector<double> SweptSurface::pieces(int direction, Interval interval) const {
  return direction ? std::vector{interval.low, interval.high} : section->pieces(interval);
}

Box SweptSurface::box(const Span& span) const {
  const Box around = section->box(span.u);
  Box box;
  // The shift is linear in v, so the boxes at the two ends enclose everything between them.
  for (double v : {span.v.low, span.v.high}) box.add(Box{around.low + v * sweep, around.high + v * sweep});
  return box;
}

SpunSurface::SpunSurface(CurvePtr profile, Vec3 origin, Vec3 axis, std::optional<double> startParameter,
                         std::optional<double> endParameter)
    : profile(std::move(profile)),
      origin(origin),
      axis(checkedDirection(axis)),
      startParameter(startParameter),
      endParameter(endParameter) {
  require(this->profile && usable(origin) && usable(startParameter.value_or(0)) &&
          usable(endParameter.value_or(0)));
}

ParamDef SpunSurface::parameter(int direction) const {
  if (direction) return angleParameter;
  return along_.get([&] {
    ParamDef own = profile->parameter();
    const double period = own.range.length();
    if (startParameter || endParameter) {
      // On a closed profile a missing end lies one period from the given one. With period 10, a
      // start of 7 alone gives 7 to 17, and a start of 7 with an end of 3 gives 7 to 13.
      Interval range{
          startParameter.value_or(own.closed() ? endParameter.value_or(0) - period : own.range.low),
          endParameter.value_or(own.closed() ? startParameter.value_or(0) + period : own.range.high)};
      // Equal ends on a closed profile mean the whole period. On an open one they leave an empty
      // range, which is ignored below.
      if (own.closed() && range.length() < sameParameter * period) range.high += period;
      if (range.length() < 0) std::swap(range.low, range.high);
      if (range.length() > 0) {
        own.range = range;
        own.form = ParamForm::Open;
      }
    }
    const auto onAxis = [&](double u) { return across(profile->at(u) - origin, axis) == Vec3{}; };
    // A given start counts as a pole without a test. A closed profile has one point at both ends,
    // so this check also opens one that meets the axis at its seam.
    if (startParameter || onAxis(own.range.low)) {
      own.lowLimit = ParamLimit::Pole;
      own.form = ParamForm::Open;
    }
    if (endParameter || onAxis(own.range.high)) own.highLimit = ParamLimit::Pole;
    return own;
  });
}

SurfacePoint SpunSurface::evaluate(UV uv, int order) const {
  std::array<Vec3, 3> c;
  profile->evaluate(uv.u, {c.data(), std::size_t(order + 1)});
  const double cosine = std::cos(uv.v), sine = std::sin(uv.v);
  const auto turned = [&](const Vec3& v) {
    // Rotation about the axis: a quarter turn about z takes (2, 0, 5) to (0, 2, 5). The part along
    // the axis is untouched, and at angle zero the vector comes back unchanged.
    return v + (cosine - 1) * across(v, axis) + sine * cross(axis, v);
  };
  const Vec3 arm = turned(c[0] - origin);
  if (order == 0) return {origin + arm};
  const Vec3 du = turned(c[1]);
  return {origin + arm, du, cross(axis, arm), turned(c[2]), cross(axis, du), -across(arm, axis)};
}

UV SpunSurface::invert(const Vec3& p, std::optional<UV> hint) const {
  // The cast holds because meridian_ is filled here with a Meridian.
  const auto& meridian =
      static_cast<const Meridian&>(*meridian_.get([&] { return std::make_shared<Meridian>(*this); }));
  const double u = meridian.invert(meridian.place(p), hintFor(0, hint));
  const Vec3 arm = across(profile->at(u) - origin, axis);
  // On the axis any angle gives the same point, so the hint's is kept.
  if (arm == Vec3{}) return {u, hint ? hint->v : 0};
  // The angle is measured from the profile's own point at u, so the profile need not lie in a
  // plane with the axis.
  return {u, angleOf(dot(p - origin, unit(arm)), dot(p - origin, cross(axis, unit(arm))), hintFor(1, hint))};
}

std::vector<double> SpunSurface::pieces(int direction, Interval interval) const {
  return direction ? anglePieces(interval) : profile->pieces(interval);
}

}  // namespace mil
