// Rolling-ball blends, and the surfaces that cut out their lines of contact.
#include "geometry/contact.h"
#include "geometry/interpolant.h"
#include "geometry/nearest.h"
#include "geometry/parameters.h"

namespace mil {
namespace {

// What is kept of the arc at each point of the spine, all times the radius so that errors are lengths.
enum ArcPart { Start, Quarter, Angle, arcParts };
using Arc = std::array<Vec3, arcParts>;

// The arc from one direction to another, turning left-handed about the tangent. Its angle falls below
// zero where the two have passed each other.
Arc arcBetween(const Vec3& from, const Vec3& to, const Vec3& tangent, double radius) {
  Vec3 quarter = unit(cross(from, tangent));
  const Vec3 aside = to - dot(to, from) * from;
  constexpr double clearlyAside = 1e-3;  // of unit directions: nearer than this, the tangent says the way
  if (length(aside) > clearlyAside) quarter = std::copysign(1.0, dot(aside, quarter)) * unit(aside);
  const double angle = std::atan2(dot(to, quarter), dot(to, from));
  return {radius * from, radius * quarter, {radius * (angle < -0.9 * pi ? angle + twoPi : angle)}};
}

std::optional<double> limitOn(const Curve& spine, const std::optional<Limit>& limit) {
  if (!limit || limit->points.empty() || !usable(limit->points[0])) return {};
  return spine.invert(limit->points[0]);
}

}  // namespace

BlendSurface::BlendSurface(Data data) : data(std::move(data)) {
  const Data& own = this->data;
  require(own.spine && own.supports[0] && own.supports[1] && usable(own.ranges[0]) && usable(own.ranges[1]));
}

const Interpolant& BlendSurface::arcs() const {
  return arcs_.get([&] {
    const auto probeOf = [&](int side) {
      const int k = sideOf(0) == side ? 0 : 1;
      return Probe(data.supports[k], data.supports[k]->reversedInFile ? -data.ranges[k] : data.ranges[k]);
    };
    std::vector<double> breaks = data.spine->pieces(data.spine->parameter().range);
    if (!data.spine->parameter().closed()) {
      // Edges reach a little beyond the spine.
      breaks.push_back(2 * breaks.back() - breaks.end()[-2]);
      breaks.insert(breaks.begin(), 2 * breaks[0] - breaks[1]);
    }
    auto sampler = [this, fresh = std::array{probeOf(0), probeOf(1)}](std::size_t, auto ts, auto values) {
      std::array<Probe, 2> probes = fresh;
      for (std::size_t i = 0; i < ts.size(); ++i) {
        // The tangent at the last parameter must still be this segment's.
        const Vec3 centre = data.spine->at(ts[i]);
        const Vec3 tangent = data.spine->derivative(ts[i] + sameParameter * (ts[ts.size() / 2] - ts[i]));
        const auto towards = [&](int side) { return unit(probes[side].touch(centre).point - centre); };
        std::ranges::copy(arcBetween(towards(0), towards(1), tangent, radius()), &values[i * arcParts]);
      }
    };
    return Interpolant(std::move(breaks), arcParts, std::move(sampler));
  });
}

ParamDef BlendSurface::parameter(int direction) const {
  if (direction) return {{0, 1}};
  return along_.get([&] {
    ParamDef own = data.spine->parameter();
    if (radius() == 0) return own;
    const auto width = [&](double u) {
      Arc arc;
      arcs().evaluate(reduced(data.spine->parameter(), u), arc);
      return arc[Angle].x;
    };
    const auto low = limitOn(*data.spine, data.start), high = limitOn(*data.spine, data.end);
    if (low && high && *low != *high && own.closed()) {
      // Of the two ways between the limits, the blend takes the one where its arcs turn the right way.
      Interval range{std::min(*low, *high), std::max(*low, *high)};
      if (width(range.middle()) < 0) range = {range.high, range.low + own.range.length()};
      if (range.high > own.range.high + 1e-9)
        range = {range.low - own.range.length(), range.high - own.range.length()};
      own = {range};
    }
    if (own.closed()) return own;
    constexpr double pointed = 10 * resolution;  // a blend this narrow at an end comes to a point there
    if (std::abs(width(own.range.low)) < pointed) own.lowLimit = ParamLimit::Pole;
    if (std::abs(width(own.range.high)) < pointed) own.highLimit = ParamLimit::Pole;
    return own;
  });
}

SurfacePoint BlendSurface::evaluate(UV uv, int order) const {
  const std::size_t count = order + 1;
  std::array<Vec3, 3> centre;
  data.spine->evaluate(uv.u, {centre.data(), count});
  if (radius() == 0) return {centre[0], centre[1], {}, centre[2]};
  std::array<Vec3, 3 * arcParts> arc;
  arcs().evaluate(reduced(data.spine->parameter(), uv.u), {arc.data(), count * arcParts});

  // The arm from the spine, the same turned on by a quarter, and the arc's angle: each derived r times by u.
  const auto angle = [&](int r) { return arc[r * arcParts + Angle].x / radius(); };
  const double cosine = std::cos(uv.v * angle(0)), sine = std::sin(uv.v * angle(0));
  const auto arm = [&](int r) {
    return cosine * arc[r * arcParts + Start] + sine * arc[r * arcParts + Quarter];
  };
  const auto round = [&](int r) {
    return cosine * arc[r * arcParts + Quarter] - sine * arc[r * arcParts + Start];
  };
  SurfacePoint point{centre[0] + arm(0)};
  if (order < 1) return point;
  const double turn = uv.v * angle(1);
  point.du = centre[1] + arm(1) + turn * round(0);
  point.dv = angle(0) * round(0);
  if (order < 2) return point;
  point.duu = centre[2] + arm(2) + 2 * turn * round(1) + uv.v * angle(2) * round(0) - turn * turn * arm(0);
  point.duv = angle(1) * round(0) + angle(0) * (round(1) - turn * arm(0));
  point.dvv = -angle(0) * angle(0) * arm(0);
  return point;
}

// The foot lies on the arc about the nearest point of the spine, unless it is beside that arc.
UV BlendSurface::invert(const Vec3& p, std::optional<UV> hint) const {
  const ParamDef along = parameter(0);
  double u = data.spine->invert(p, hint ? std::optional(hint->u) : std::nullopt);
  if (!along.closed()) u = along.range.clamp(nearestPeriod(data.spine->parameter(), u, along.range.middle()));
  if (radius() == 0) return {u, hint ? hint->v : 0};

  Arc arc;
  arcs().evaluate(reduced(data.spine->parameter(), u), arc);
  const Vec3 arm = p - data.spine->at(u);
  const double whole = arc[Angle].x / radius();
  const double angle =
      nearestPeriod(angleParameter, std::atan2(dot(arm, arc[Quarter]), dot(arm, arc[Start])), whole / 2);
  const bool pole = std::abs(arc[Angle].x) < resolution;
  const UV foot{u, std::clamp(pole ? (hint ? hint->v : 0) : angle / whole, 0.0, 1.0)};

  const double gap = distance(at(foot), p);
  if (gap < roundingGap) return foot;

  const UV beyond{u, angle / whole};
  if (!pole && gap > resolution && overstepped().contains(beyond.v) && at(beyond) == p) return beyond;
  const UV other = gap < 0.01 * radius() ? Surface::invert(p, foot) : Surface::invert(p, hint);
  return distance(at(other), p) < gap ? other : foot;
}

// Each side goes on by a quarter of a turn at most, and never so far that the arcs wrap round the spine.
Interval BlendSurface::overstepped() const {
  return overstepped_.get([&] {
    constexpr int samples = 9;
    const Span own = span();
    if (radius() == 0) return own.v;
    double widest = 0;
    for (int i = 0; i < samples; ++i)
      widest = std::max(widest, length(evaluate({own.u.at(i / (samples - 1.0)), 0.5}, 1).dv) / radius());
    const double turn = std::min(pi / 2, (twoPi - widest) / 2);
    const double most = widest > 0 && turn > 0 ? turn / widest : 0;
    return naturalExtent(*this, own, {{{false, false}, {true, true}}}, {0, most}).v;
  });
}

Vec3 BlendSurface::normal(UV uv) const { return unit(at(uv) - data.spine->at(uv.u)); }

std::vector<double> BlendSurface::pieces(int direction, Interval interval) const {
  return direction ? piecesAt({0, 0.5, 1}, parameter(1), interval) : data.spine->pieces(interval);
}

BlendBoundary::BlendBoundary(std::shared_ptr<const BlendSurface> blend, int boundary)
    : blend(std::move(blend)), boundary(boundary) {
  require(this->blend && (boundary == 0 || boundary == 1));
}

ParamDef BlendBoundary::parameter(int direction) const {
  return direction ? ParamDef{{0, 2}} : blend->parameter(0);
}

SurfacePoint BlendBoundary::evaluate(UV uv, int order) const {
  std::array<Vec3, 3> centre;
  blend->data.spine->evaluate(uv.u, {centre.data(), std::size_t(order + 1)});
  const SurfacePoint contact = blend->evaluate({uv.u, blend->sideOf(1 - boundary)}, order);
  const auto between = [&](const Vec3& a, const Vec3& b) { return a + uv.v * (b - a); };
  return {between(centre[0], contact.p), between(centre[1], contact.du), contact.p - centre[0],
          between(centre[2], contact.duu), contact.du - centre[1]};
}

UV BlendBoundary::invert(const Vec3& p, std::optional<UV> hint) const {
  return descend(*this, p, hint ? *hint : UV{blend->invert(p).u, 1}, {everywhere, everywhere});
}

std::vector<double> BlendBoundary::pieces(int direction, Interval interval) const {
  return direction ? std::vector{interval.low, interval.high} : blend->pieces(0, interval);
}

}  // namespace mil
