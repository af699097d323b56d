/*
 * Brings parameters into their range or period, classifies how curves and surfaces close or
 * collapse at the ends of a range, cuts intervals into pieces, bounds arcs and measures how far a
 * surface may be extended. The functions share no state and learn about a shape by evaluating it
 * at a few points. Angles rest on nearestPeriod and arc boxes on sinusoidRange. For extents, the
 * sides a caller passes decide where naturalExtent grows a span, and splineExtent widens that
 * result to the licensed span.
 */
#include "geometry/parameters.h"

namespace mil {
namespace {

constexpr double roundOff = 1e-13;

constexpr int samples = 9;  // along each side, and on each line of the grid that sizes the surface

// The points of the side, or of the line that far beyond it.
std::array<Vec3, samples> lineBeside(const Surface& surface, const Span& span, int direction, int high,
                                     double beyond) {
  std::array<Vec3, samples> line;
  for (int i = 0; i < samples; ++i) {
    UV uv;
    uv[direction] = high ? span[direction].high + beyond : span[direction].low - beyond;
    uv[1 - direction] = span[1 - direction].at(i / (samples - 1.0));
    line[i] = surface.at(uv);
  }
  return line;
}

// How far beyond the side the surface stays within `size` of it. A spline goes on as its last piece does,
// which can turn sharply away, so the extension is measured, not foretold.
double stayingNear(const Surface& surface, const Span& span, int direction, int high, double most,
                   double size) {
  constexpr int halvings = 30;
  const std::array<Vec3, samples> side = lineBeside(surface, span, direction, high, 0);
  const auto staysNear = [&](double beyond) {
    // Nearer lines are tested as well as the farthest, since a surface may swing away and come
    // back.
    return std::ranges::all_of(std::array{0.25, 0.5, 0.75, 1.0}, [&](double fraction) {
      const std::array<Vec3, samples> line = lineBeside(surface, span, direction, high, fraction * beyond);
      // The negated comparison makes a distance that is not a number count as too far.
      for (int i = 0; i < samples; ++i)
        if (!(distance(line[i], side[i]) <= size)) return false;
      return true;
    });
  };
  double beyond = most;
  for (int i = 0; i < halvings && !staysNear(beyond); ++i) beyond /= 2;
  // The loop may also end by running out of halvings, so the last value is tested again; failing
  // that, the side stays put.
  return staysNear(beyond) ? beyond : 0;
}

}  // namespace

double reduced(const ParamDef& parameter, double t) {
  const Interval& range = parameter.range;
  if (!parameter.closed() || range.contains(t)) return t;
  // Rounding must not take an end of the range round to the other.
  if (range.contains(t, roundOff * range.length())) return range.clamp(t);
  // With the range 0 to 2 pi, 7 becomes 0.717 and -1 becomes 5.283; the clamp catches what
  // rounding leaves outside.
  return range.clamp(t - range.length() * std::floor((t - range.low) / range.length()));
}

double nearestPeriod(const ParamDef& parameter, double t, double near) {
  const double period = parameter.range.length();
  // With a period of 2 pi, 0.5 near 12 gives round(1.83) = 2 periods, hence 13.07. An open
  // parameter is returned untouched.
  return parameter.closed() ? t + period * std::round((near - t) / period) : t;
}

Vec3 checkedDirection(const Vec3& direction) {
  require(usable(direction) && length(direction) > roundOff);
  // A length already right within rounding is left alone, so checking a direction again does not
  // change it.
  return std::abs(length(direction) - 1) < roundOff ? direction : unit(direction);
}

Frame checkedFrame(const Frame& frame) {
  require(usable(frame.location));
  const Vec3 axis = checkedDirection(frame.axis), reference = checkedDirection(frame.reference);
  // The part of the reference along the axis is taken off and the rest made unit length. A
  // reference parallel to the axis leaves nothing, and checkedDirection then throws.
  const double lean = dot(axis, reference);
  return {frame.location, axis,
          std::abs(lean) < roundOff ? reference : checkedDirection(reference - lean * axis)};
}

ParamDef boundedParameter(const Curve& curve, Interval range) {
  const Vec3 start = curve.at(range.low);
  // Equal ends alone would also fit a curve shrunk to a point. Two inner points are compared, so
  // that a figure of eight that meets its start halfway still counts as closed.
  const bool closed = start == curve.at(range.high) &&
                      !(start == curve.at(range.middle()) && start == curve.at(range.at(0.3)));
  return {.range = range, .form = closed ? ParamForm::Closed : ParamForm::Open};
}

ParamDef boundedParameter(const Surface& surface, int direction, Interval range,
                          const std::vector<double>& across) {
  // Here `t` runs along `direction` and `other` across it; `across` must hold at least one value,
  // as its first is the reference for poles.
  const auto at = [&](double t, double other) { return surface.at(direction ? UV{other, t} : UV{t, other}); };
  const auto limitAt = [&](double t) {
    const Vec3 first = at(t, across.front());
    const bool pole = std::ranges::all_of(across, [&](double other) { return at(t, other) == first; });
    return pole ? ParamLimit::Pole : ParamLimit::Bounded;
  };
  ParamDef parameter{range, limitAt(range.low), limitAt(range.high)};
  const auto meets = [&](double other) { return at(range.low, other) == at(range.high, other); };
  if (parameter.lowLimit != ParamLimit::Pole && std::ranges::all_of(across, meets))
    parameter.form = ParamForm::Closed;
  return parameter;
}

double angleOf(double x, double y, std::optional<double> hint) {
  if (x * x + y * y < resolution * resolution) return hint.value_or(0);
  const double angle = std::atan2(y, x);
  if (hint) return nearestPeriod(angleParameter, angle, *hint);
  // atan2 gives negative angles for the lower half, so (0, -1) becomes 3/2 pi. A negative angle
  // within rounding becomes 0, not almost a whole turn.
  return angle < -roundOff ? angle + twoPi : std::max(angle, 0.0);
}

std::vector<double> anglePieces(Interval interval) {
  constexpr double most = 256;
  constexpr double rounding = 1e-6;  // of an eighth of a turn, so that a whole number of them is not one more
  const double count = std::ceil(interval.length() / (pi / 4) - rounding);
  // The count is limited before the cast, so that a huge interval cannot overflow the int; beyond
  // 256 eighths the pieces just get longer. An empty interval makes one piece.
  return inEqualParts({interval.low, interval.high}, count > 1 ? static_cast<int>(std::min(count, most)) : 1);
}

std::vector<double> piecesAt(const std::vector<double>& cuts, const ParamDef& parameter, Interval interval) {
  constexpr int mostPeriods = 16;
  const double period = parameter.range.length(), margin = sameParameter * interval.length();
  // The period that holds the interval's low end. For cuts 0, 1, 4 of the closed range 0 to 4, the
  // interval 3 to 6 gives 3, 4, 5, 6: the seam turns up as 4 and again as 0 + 4, and the margin
  // drops the second.
  const double first = parameter.closed() ? std::floor((interval.low - parameter.range.low) / period) : 0;
  std::vector<double> pieces{interval.low};
  for (int turn = 0; turn < (parameter.closed() ? mostPeriods : 1); ++turn) {
    const double shift = (first + turn) * period;
    for (auto cut = std::ranges::upper_bound(cuts, interval.low - shift);
         cut != cuts.end() && *cut + shift < interval.high - margin; ++cut)
      if (*cut + shift > pieces.back() + margin) pieces.push_back(*cut + shift);
    if (parameter.range.high + shift >= interval.high) break;
  }
  pieces.push_back(interval.high);
  return pieces;
}

std::vector<double> inEqualParts(const std::vector<double>& cuts, int parts) {
  std::vector<double> finer;
  finer.reserve(cuts.size() * parts);
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
    for (int part = 0; part < parts; ++part)
      finer.push_back(cuts[i] + (cuts[i + 1] - cuts[i]) * part / parts);
  // The last cut is copied, not computed, so the end stays exact. Cuts 0, 1, 3 in two parts give
  // 0, 0.5, 1, 2, 3; an empty list is not allowed.
  finer.push_back(cuts.back());
  return finer;
}

Interval sinusoidRange(double a, double b, Interval angles) {
  const double amplitude = std::sqrt(a * a + b * b);
  if (angles.length() >= twoPi || amplitude == 0) return {-amplitude, amplitude};
  Interval range = Interval::none();
  for (double t : {angles.low, angles.high}) range.add(a * std::cos(t) + b * std::sin(t));
  // The sum equals amplitude * cos(t - peak). For a = b = 1 over 0 to pi/2 both ends give 1, and
  // the peak at pi/4 raises the high end to 1.414. If any period's copy of the peak is inside, the
  // one nearest the middle is.
  const double peak = std::atan2(b, a);
  if (angles.contains(nearestPeriod(angleParameter, peak, angles.middle()))) range.add(amplitude);
  if (angles.contains(nearestPeriod(angleParameter, peak + pi, angles.middle()))) range.add(-amplitude);
  return range;
}

Box arcBox(const Vec3& centre, const Vec3& x, const Vec3& y, Interval angles) {
  Box box;
  for (int k = 0; k < 3; ++k) {
    // Each coordinate is a sinusoid of its own, so x and y need be neither perpendicular nor
    // equally long.
    const Interval range = sinusoidRange(x[k], y[k], angles);
    box.low[k] = centre[k] + range.low;
    box.high[k] = centre[k] + range.high;
  }
  return box;
}

Sides extendableSides(const Surface& surface) {
  Sides sides{};
  for (int d : {0, 1}) {
    const ParamDef parameter = surface.parameter(d);
    if (parameter.closed()) continue;
    // Beyond a pole the surface comes back through it.
    sides[d] = {parameter.lowLimit != ParamLimit::Pole, parameter.highLimit != ParamLimit::Pole};
  }
  return sides;
}

Span naturalExtent(const Surface& surface, const Span& span, const Sides& sides, UV mostBeyond) {
  Box box;
  for (int i = 0; i < samples * samples; ++i)
    box.add(surface.at(span.at(i / samples / (samples - 1.0), i % samples / (samples - 1.0))));
  const double size = length(box.high - box.low);
  Span extent = span;
  for (int d : {0, 1})
    for (int high : {0, 1}) {
      if (!sides[d][high] || !(mostBeyond[d] > 0)) continue;
      // Measured from the original span, not the growing extent, so the order of the sides does
      // not matter.
      const double beyond = stayingNear(surface, span, d, high, mostBeyond[d], size);
      if (high)
        extent[d].high += beyond;
      else
        extent[d].low -= beyond;
    }
  return extent;
}

Span splineExtent(const Surface& surface, const Sides& sides, const Span& licensed) {
  const Span own = surface.span();
  Span extent = naturalExtent(surface, own, sides, {own.u.length() / 2, own.v.length() / 2});
  for (int d : {0, 1}) {
    extent[d].add(licensed[d].low);
    extent[d].add(licensed[d].high);
  }
  return extent;
}

std::optional<Vec3> regularNormal(const SurfacePoint& at) {
  const Vec3 product = cross(at.du, at.dv);
  const double size = length(product);
  constexpr double regular = 1e-5;  // of the first derivatives' sizes squared
  // The ratio is at most a half, for perpendicular derivatives of equal length. It falls as they
  // become parallel or one outgrows the other; two zero derivatives fail the test before any
  // division.
  return size > regular * (dot(at.du, at.du) + dot(at.dv, at.dv)) ? std::optional(product / size)
                                                                  : std::nullopt;
}

void differenceHigherOrders(const Curve& curve, double t, std::span<Vec3> out) {
  if (out.size() <= 3) return;
  constexpr double differenceStep = 1e-3;  // of the range
  const double step = differenceStep * curve.parameter().range.length();
  for (int extra = 1; extra + 2 < std::ssize(out); ++extra) {
    Vec3 sum;
    // The factors are binomials of alternating sign over step^extra: for extra = 2 they are 1, -2,
    // 1 over step squared. This is a central difference of the second derivative.
    double factor = std::pow(step, -extra);
    for (int i = 0; i <= extra; factor *= (i - extra) / (i + 1.0), ++i) {
      // Three entries ask for no more than the second derivative, so a curve whose evaluate calls
      // this function returns at once from the inner call.
      std::array<Vec3, 3> near;
      curve.evaluate(t + (extra / 2.0 - i) * step, near);
      sum += factor * near[2];
    }
    out[extra + 2] = sum;
  }
}

}  // namespace mil
