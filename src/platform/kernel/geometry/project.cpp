// The foot of a curve on a surface, as a curve in the surface's parameters.
#include <map>

#include "geometry/approximate.h"
#include "geometry/fitting.h"
#include "geometry/nearest.h"

namespace mil {
namespace {

// Five halvings split one step of the march into 32 at most. overRim is a length in space, which
// boundsNear turns into parameters.
constexpr int leastSteps = 6, mostHalvings = 5;
constexpr double overRim = 2e-6;
constexpr double straightEnough = 1e-7;  // a loose tolerance is no reason to straighten a bent foot

Vec3 asPoint(UV uv) { return {uv.u, uv.v, 0}; }
UV asUV(const Vec3& p) { return {p.x, p.y}; }

// Whole periods that bring `uv` nearest to `near`.
UV periodsTowards(const std::array<ParamDef, 2>& parameters, UV uv, UV near) {
  UV shift;
  for (int d : {0, 1}) {
    const double period = parameters[d].range.length();
    // For a period of 2 pi, 0.1 near 6.2 gives round(0.97) = 1 period. Open directions get no
    // shift, as their values do not repeat.
    if (parameters[d].closed()) shift[d] = period * std::round((near[d] - uv[d]) / period);
  }
  return shift;
}

std::array<ParamDef, 2> parametersOf(const Surface& surface) {
  return {surface.parameter(0), surface.parameter(1)};
}

BCurvePtr shifted(const BCurvePtr& curve, UV by) {
  if (by.u == 0 && by.v == 0) return curve;
  std::vector<Vec3> poles = curve->poles;
  // Adding the same offset to each pole moves the whole curve by it, with knots and weights
  // unchanged.
  for (Vec3& pole : poles) pole += asPoint(by);
  return std::make_shared<BCurve>(curve->knots, std::move(poles), curve->weights, 2);
}

// Projecting the poles projects the curve exactly, rational or not, and keeps its parameter. The
// component along the frame's axis is dropped, so a curve off the plane lands at its perpendicular
// foot.
BCurvePtr imageInPlane(const BCurve& curve, const Frame& frame) {
  std::vector<Vec3> poles;
  const Vec3 y = frame.yAxis();
  for (const Vec3& pole : curve.poles)
    poles.push_back({dot(pole - frame.location, frame.reference), dot(pole - frame.location, y), 0});
  return std::make_shared<BCurve>(curve.knots, std::move(poles), curve.weights, 2);
}

// Follows the foot along the curve. Each new foot is sought from those beside it, so that it stays on
// their sheet of the surface and in their period.
class Trail {
 public:
  struct Foot {
    UV uv;
    Vec3 onCurve, onSurface;
    double standOff() const { return distance(onCurve, onSurface); }
  };

  Trail(const Curve& curve, const Surface& surface, const std::vector<double>& seeds, double tolerance,
        std::optional<UV> startHint)
      : curve_(curve),
        surface_(surface),
        parameters_(parametersOf(surface)),
        bounds_(boundsWithin(surface, surface.reach())),
        tolerance_(tolerance) {
    const std::vector<double> steps = subdivided(seeds, leastSteps);
    // The march goes outward from the first foot in both directions, since each step needs the
    // foot before it. The ends are settled last, because a pole takes its parameter from feet
    // already found nearby.
    const std::size_t origin = begin(steps, startHint);
    for (std::size_t i = origin; i + 1 < steps.size(); ++i) march(steps[i], steps[i + 1], mostHalvings);
    for (std::size_t i = origin; i > 0; --i) march(steps[i], steps[i - 1], mostHalvings);
    settleAtPole(steps.front(), steps[1]);
    settleAtPole(steps.back(), steps[steps.size() - 2]);
  }

  // Feet are remembered. A parameter beyond the first or last foot gets that foot; one between two
  // is sought from their interpolation and stored. References stay good, as a map does not move
  // its entries when it grows.
  const Foot& at(double t) {
    auto above = feet_.lower_bound(t);
    if (above == feet_.end()) --above;
    if (above->first <= t || above == feet_.begin()) return above->second;
    const auto below = std::prev(above);
    const double fraction = (t - below->first) / (above->first - below->first);
    const UV between = below->second.uv + (above->second.uv - below->second.uv) * fraction;
    return feet_.emplace_hint(above, t, seek(curve_.at(t), between))->second;
  }

  bool passes(double t, UV uv, double tolerance) {
    const Foot& foot = at(t);
    // Compared in space, so the tolerance is a length, and at a pole any value of the idle
    // parameter passes.
    return distance(surface_.at(uv), foot.onSurface) <= tolerance;
  }

  // Whether the foot runs evenly along the line between its ends.
  bool isStraight(Interval interval, double tolerance) {
    const UV from = at(interval.low).uv, to = at(interval.high).uv;
    const auto onLine = [&](double t) {
      return passes(t, from + (to - from) * ((t - interval.low) / interval.length()), tolerance);
    };
    // Even steps could all fall on the nodes of a wave, so some uneven ones follow.
    return std::ranges::all_of(feet_, [&](const auto& foot) { return onLine(foot.first); }) &&
           std::ranges::all_of(std::array{0.071, 0.382, 0.618, 0.943},
                               [&](double fraction) { return onLine(interval.at(fraction)); });
  }

 private:
  Foot footAt(const Vec3& p, UV uv) const {
    // The sum is finite only if both parameters are, so one test covers infinities and values that
    // are not numbers.
    require(std::isfinite(uv.u + uv.v), Result::NoSPCurve);
    return {uv, p, surface_.at(uv)};
  }

  // The foot of a curve that strays over the rim goes on smoothly on the surface's extension, but only as far
  // as all programs extend a surface alike.
  Span boundsNear(UV uv) const {
    Span bounds = bounds_;
    // The derivatives at the rim turn the length into a parameter margin: with a derivative of
    // 0.5, 2e-6 becomes 4e-6. Where a derivative vanishes the quotient is infinite, and a
    // hundredth of the range limits it.
    const SurfacePoint rim = surface_.evaluate({bounds.u.clamp(uv.u), bounds.v.clamp(uv.v)}, 1);
    for (int d : {0, 1}) {
      const double margin =
          std::min(0.01 * parameters_[d].range.length(), overRim / length(d == 0 ? rim.du : rim.dv));
      if (parameters_[d].lowLimit != VORNMILParamLimitEnm::Pole) bounds[d].low -= margin;
      if (parameters_[d].highLimit != VORNMILParamLimitEnm::Pole) bounds[d].high += margin;
    }
    return bounds;
  }

  Foot seek(const Vec3& p, UV near, bool anywhere = false) const {
    // Without a start the whole surface is searched, which may land on another sheet; even then
    // the foot is moved into the period of `near`.
    UV uv = anywhere ? surface_.invert(p) : surface_.invert(p, near);
    constexpr double inside = 1e-12;  // a foot on the bounds is searched for within them
    if (!bounds_.u.contains(uv.u, -inside) || !bounds_.v.contains(uv.v, -inside))
      uv = descend(surface_, p, uv, boundsNear(uv));
    return footAt(p, uv + periodsTowards(parameters_, uv, near));
  }

  // The direction whose parameter no longer moves the point, at a pole.
  std::optional<int> idleDirection(UV uv) const {
    const SurfacePoint point = surface_.evaluate(uv, 1);
    for (int d : {0, 1})
      if (length(d == 0 ? point.du : point.dv) * parameters_[d].range.length() < twoPi * tolerance_) return d;
    return {};
  }

  // Finds the first foot: at the hint where that is of use, else in the middle, away from poles and seams.
  std::size_t begin(const std::vector<double>& steps, std::optional<UV> startHint) {
    if (startHint) {
      const Foot foot = seek(curve_.at(steps[0]), *startHint);
      // A hint can lead to a foot on the wrong sheet. It is kept if the foot is close to the
      // curve, or at most twice as far as the one found by searching everywhere. At a pole it is
      // refused, since the idle parameter there says nothing about the way on.
      const bool nearest = foot.standOff() <= 10 * tolerance_ ||
                           foot.standOff() <= 2 * seek(foot.onCurve, foot.uv, true).standOff();
      if (nearest && !idleDirection(foot.uv)) {
        feet_[steps[0]] = foot;
        return 0;
      }
    }
    const std::size_t middle = steps.size() / 2;
    const Vec3 p = curve_.at(steps[middle]);
    feet_[steps[middle]] = seek(p, surface_.invert(p));
    return middle;
  }

  void march(double from, double to, int halvings) {
    const Foot last = feet_.at(from);
    Foot next = seek(curve_.at(to), last.uv);
    // The gap may grow by a hundredth of the way travelled, plus the tolerance, before the foot
    // counts as lost.
    const bool strayed =
        next.standOff() > last.standOff() + 0.01 * distance(next.onCurve, last.onCurve) + tolerance_;
    const bool leapt = std::ranges::any_of(std::array{0, 1}, [&](int d) {
      return parameters_[d].closed() &&
             std::abs(next.uv[d] - last.uv[d]) > 0.3 * parameters_[d].range.length();
    });
    if (strayed) {
      // If searching everywhere at least halves the gap, that foot replaces the lost one. If not,
      // the curve itself is leaving the surface, and shorter steps would not help unless the
      // parameter also leapt.
      const Foot nearest = seek(next.onCurve, last.uv, true);
      if (nearest.standOff() < 0.5 * next.standOff())
        next = nearest;
      else if (!leapt)
        halvings = 0;
    }
    if ((strayed || leapt) && halvings > 0) {
      // The first half must come first: it stores the foot at the midpoint, from which the second
      // half starts. The foot found for `to` is thrown away and sought again.
      march(from, (from + to) / 2, halvings - 1);
      march((from + to) / 2, to, halvings - 1);
    } else {
      // With no halvings left the foot is stored even if it strayed or leapt, so each march ends
      // with an entry at `to`.
      feet_[to] = next;
    }
  }

  // At a pole the idle parameter is the one with which the curve arrives.
  void settleAtPole(double end, double inner) {
    // A copy, because the entry is erased below.
    const Foot foot = feet_.at(end);
    const std::optional<int> idle = idleDirection(foot.uv);
    if (!idle) return;
    feet_.erase(end);
    const auto neighbour = [&] { return end < inner ? feet_.begin()->first : feet_.rbegin()->first; };
    // Signed, so it points inward from either end. Feet within two and a half of these steps of
    // the pole are discarded and sought again from farther in; the inner foot, eight steps away,
    // remains to start from.
    const double step = (inner - end) / 8;
    std::erase_if(feet_,
                  [&](const auto& entry) { return std::abs(entry.first - end) < 2.5 * std::abs(step); });
    march(neighbour(), end + 2 * step, 0);
    march(end + 2 * step, end + step, 0);
    const UV near = feet_.at(end + step).uv, far = feet_.at(end + 2 * step).uv;
    UV uv = foot.uv + periodsTowards(parameters_, foot.uv, near);
    // Carried on in a straight line: 1.1 at two steps and 1.2 at one give 1.3 at the pole. A
    // closed parameter may leave its range here, an open one is clamped.
    uv[*idle] = 2 * near[*idle] - far[*idle];
    if (!parameters_[*idle].closed()) uv[*idle] = parameters_[*idle].range.clamp(uv[*idle]);
    feet_[end] = footAt(foot.onCurve, uv);
  }

  const Curve& curve_;
  const Surface& surface_;
  std::array<ParamDef, 2> parameters_;
  Span bounds_;
  double tolerance_;
  // By the curve's parameter. Besides the marched steps it gains a foot for each new parameter
  // asked of at().
  std::map<double, Foot> feet_;
};

// Null unless the curve is given in the surface's parameters: on that very surface, or on one that it was
// cut from.
BCurvePtr ownImage(const Curve& curve, Interval interval, const Surface& surface) {
  const auto* onSurface = curve.as<SPCurve>();
  if (!onSurface || onSurface->surface->type() != surface.type()) return nullptr;
  const ParamDef own = onSurface->uvCurve->parameter();
  const double slack = sameParameter * own.range.length();
  const bool within = own.range.contains(interval.low, slack) && own.range.contains(interval.high, slack);
  // An interval outside the parameter curve's own range makes sense only if that curve is closed.
  if (!within && !own.closed()) return nullptr;
  const BCurvePtr piece = segment(*onSurface->uvCurve, interval);
  // On the very same surface object the parameters already fit, so nothing is compared.
  if (onSurface->surface.get() == &surface) return piece;

  // On another surface of the same type, the piece is moved by whole periods towards the middle of
  // this one's span, then checked in space at its piece ends and one uneven point. Any
  // disagreement gives null, and the caller follows the foot instead.
  const BCurvePtr image =
      shifted(piece, periodsTowards(parametersOf(*onSurface->surface), asUV(piece->at(interval.middle())),
                                    surface.span().at(0.5, 0.5)));
  const auto agrees = [&](double t) {
    return distance(surface.at(asUV(image->at(t))), curve.at(t)) <= roundingGap;
  };
  return agrees(interval.at(0.37)) && std::ranges::all_of(image->pieces(interval), agrees) ? image : nullptr;
}

BCurvePtr followFoot(const Curve& curve, Interval interval, const Surface& surface, double tolerance,
                     std::optional<UV> startHint) {
  const std::vector<double> seeds = curve.pieces(interval);
  Trail trail(curve, surface, seeds, tolerance, startHint);
  // Straightness is held to the stricter limit: with a tolerance of 1e-3 the foot must still keep
  // within 1e-7 of the line.
  if (trail.isStraight(interval, std::min(tolerance / 2, straightEnough)))
    return straightCurve(interval, asPoint(trail.at(interval.low).uv), asPoint(trail.at(interval.high).uv),
                         2);
  return fitFunction([&](double t) { return asPoint(trail.at(t).uv); }, seeds,
                     [&](double t, const Vec3& p) { return trail.passes(t, asUV(p), 0.8 * tolerance); }, 2);
}

// The ends of the interval, and between them where the foot runs through a pole.
std::vector<double> cutsAtPoles(const Curve& curve, Interval interval, const Surface& surface,
                                double tolerance) {
  std::vector<double> cuts{interval.low, interval.high};
  for (int d : {0, 1})
    for (bool high : {false, true}) {
      const ParamDef parameter = surface.parameter(d);
      if ((high ? parameter.highLimit : parameter.lowLimit) != VORNMILParamLimitEnm::Pole) continue;
      // The other parameter is free, as the whole side is one point.
      UV uv = surface.span().at(0.5, 0.5);
      uv[d] = high ? parameter.range.high : parameter.range.low;
      const Vec3 pole = surface.at(uv);
      const double t = curve.invertWithin(pole, interval);
      // Looks halfway towards an end of the interval. A curve that merely starts or ends at the
      // pole stays close to it there and needs no cut.
      const auto apart = [&](double end) {
        return distance(curve.at((t + end) / 2), curve.at(t)) > 5 * tolerance;
      };
      // The point nearest the pole may still be far from it, so the curve's foot there must land
      // on the pole. The curve itself may stand off the surface.
      if (apart(interval.low) && apart(interval.high) &&
          distance(surface.at(surface.invert(curve.at(t))), pole) <= tolerance)
        cuts.push_back(t);
    }
  std::ranges::sort(cuts);
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

// Where the image passes from one period into another. Straying over a seam by no more than the
// tolerance does not count.
void addSeamCrossings(const BCurve& image, const Surface& surface, int direction, double tolerance,
                      std::vector<double>& cuts) {
  const Interval period = surface.parameter(direction).range;
  // Position in periods, whole numbers being seams: with a period of 2 pi, 6.2 is 0.987 and 6.4 is
  // 1.019, so the floor goes from 0 to 1 between them.
  const auto turnsAt = [&](double t) { return (image.at(t)[direction] - period.low) / period.length(); };
  const std::vector<double> pieces = image.pieces(image.knots.range());
  const auto samples = subdivided(pieces, std::max(64, 4 * static_cast<int>(pieces.size() - 1)));
  std::optional<double> lastClear;
  for (double t : samples) {
    const double turns = turnsAt(t), offSeam = std::abs(turns - std::round(turns));
    if (offSeam < 0.1) {
      UV uv = asUV(image.at(t));
      const Vec3 p = surface.at(uv);
      uv[direction] = period.low;
      // Too close to the seam to tell the side. Such samples leave lastClear as it was, so a curve
      // that wavers along the seam and returns to the same side gets no cut.
      if (distance(p, surface.at(uv)) <= 2 * tolerance) continue;
    }
    if (lastClear && std::floor(turnsAt(*lastClear)) != std::floor(turns)) {
      // The larger floor names the seam whichever way the curve crosses it. The bisection then
      // keeps the end that is on the side of `t` as the high one.
      const double seam = std::floor(std::max(turns, turnsAt(*lastClear)));
      Interval bracket{*lastClear, t};
      for (int i = 0; i < 60; ++i)
        ((turnsAt(bracket.middle()) < seam) == (turns < seam) ? bracket.high : bracket.low) =
            bracket.middle();
      cuts.push_back(bracket.middle());
    }
    lastClear = t;
  }
}

void appendCutAtSeams(const BCurvePtr& image, const Surface& surface, double tolerance,
                      std::vector<BCurvePtr>& pieces) {
  const auto parameters = parametersOf(surface);
  const Interval range = image->knots.range();
  std::vector<double> cuts{range.low, range.high};
  for (int d : {0, 1})
    if (parameters[d].closed()) addSeamCrossings(*image, surface, d, tolerance, cuts);
  std::ranges::sort(cuts);
  const auto same = [&](double a, double b) { return b - a < sameParameter * range.length(); };
  cuts.erase(std::unique(cuts.begin(), cuts.end(), same), cuts.end());

  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const Interval interval{cuts[i], cuts[i + 1]};
    // The average of three uneven points chooses the period for the whole piece, as its ends may
    // lie on a seam. A mean of 7 with a period of 2 pi moves the piece down by one period, to
    // 0.717.
    const UV mean =
        asUV(image->at(interval.at(0.2)) + image->at(interval.at(0.5)) + image->at(interval.at(0.9))) *
        (1.0 / 3);
    // A hair below the middle of the range, so that a piece along the seam lies at the low end.
    const UV home = surface.span().at(0.5 - sameParameter, 0.5 - sameParameter);
    pieces.push_back(shifted(cuts.size() == 2 ? image : segment(*image, interval),
                             periodsTowards(parameters, mean, home)));
  }
}

}  // namespace

BCurvePtr projectToSurface(const Curve& given, Interval interval, const Surface& surface, double tolerance,
                           std::optional<UV> startHint) {
  require(interval.length() > 0 && tolerance > 0, Result::BadInterval);
  const Curve& curve = untrimmed(given);
  // A plane has no periods or poles, so neither the trail nor the start hint is needed.
  if (const auto* plane = surface.as<Plane>(); plane && (curve.as<Line>() || curve.as<BCurve>()))
    return imageInPlane(*toBCurve(curve, interval, tolerance), plane->frame);

  // An image the curve already carries is taken before a fitted one.
  BCurvePtr image = ownImage(curve, interval, surface);
  if (!image) image = followFoot(curve, interval, surface, tolerance, startHint);
  if (!startHint) return image;
  // The trail may have begun in the middle, in another period than the hint's. The first pole
  // stands for the start, and the whole image moves with it.
  return shifted(image, periodsTowards(parametersOf(surface), asUV(image->poles.front()), *startHint));
}

std::vector<BCurvePtr> projectInPieces(const Curve& curve, Interval interval, const Surface& surface,
                                       double tolerance) {
  if (const auto* plane = surface.as<Plane>(); plane && hasExactSpline(curve))
    return {imageInPlane(*toBCurve(curve, interval, tolerance), plane->frame)};
  std::vector<BCurvePtr> pieces;
  // Poles come before seams: through a pole the idle parameter may jump, which no single smooth
  // image could follow. The pieces keep the curve's order, but each is moved to its own home
  // period, so neighbours may differ by whole periods where they meet.
  const std::vector<double> cuts = cutsAtPoles(curve, interval, surface, tolerance);
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
    appendCutAtSeams(projectToSurface(curve, {cuts[i], cuts[i + 1]}, surface, tolerance), surface, tolerance,
                     pieces);
  return pieces;
}

}  // namespace mil
