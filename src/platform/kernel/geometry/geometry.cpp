// What any curve or surface can do, given only its evaluation.
#include "geometry/geometry.h"

#include "geometry/nearest.h"
#include "geometry/parameters.h"

namespace mil {
namespace {

// Five-point Gauss-Legendre quadrature of the speed. The places lie in 0..1 and the weights add up
// to 1, so the weighted sum is a mean speed that still has to be multiplied by the interval's
// length.
double gaussLength(const Curve& curve, Interval interval) {
  constexpr std::array<std::pair<double, double>, 5> rule{{{0.046910077030668004, 0.11846344252809454},
                                                           {0.23076534494715845, 0.23931433524968324},
                                                           {0.5, 0.28444444444444444},
                                                           {0.7692346550528415, 0.23931433524968324},
                                                           {0.953089922969332, 0.11846344252809454}}};
  double sum = 0;
  for (const auto& [place, weight] : rule) sum += weight * length(curve.derivative(interval.at(place)));
  return sum * interval.length();
}

// Adaptive halving. `estimate` must be gaussLength of this same interval; each half's own sum then
// serves as the estimate one level down, so nothing is integrated twice.
double refinedLength(const Curve& curve, Interval interval, double estimate, int depth) {
  const Interval first{interval.low, interval.middle()}, second{interval.middle(), interval.high};
  const double a = gaussLength(curve, first), b = gaussLength(curve, second);
  constexpr double relative = 1e-9, absolute = 1e-12;  // how near the halves' sum must come to the estimate
  // Written as a negation so that a NaN ends the recursion instead of running it to full depth.
  // For an estimate of 10 the halves may differ from it by about 1e-8.
  if (depth == 0 || !(std::abs(a + b - estimate) > relative * estimate + absolute)) return a + b;
  return refinedLength(curve, first, a, depth - 1) + refinedLength(curve, second, b, depth - 1);
}

// The control points of the cubics that match each half of the piece, grown by how far a cubic through
// the whole piece misses its middle.
Box pieceBox(const Curve& curve, Interval piece) {
  constexpr double inside = 1e-10;  // so that the derivatives are this piece's
  std::array<Vec3, 2> start, middle, end;
  curve.evaluate(piece.at(inside), start);
  curve.evaluate(piece.middle(), middle);
  curve.evaluate(piece.at(1 - inside), end);
  // A cubic's inner control points lie a third of its parameter length along the end derivatives.
  // Each cubic here spans half the piece, hence a sixth: 0.1 for a piece 0.6 long.
  const double arm = piece.length() / 6;
  Box box;
  for (const Vec3& p : {start[0], start[0] + arm * start[1], middle[0] - arm * middle[1],
                        middle[0] + arm * middle[1], end[0] - arm * end[1], end[0]})
    box.add(p);
  // The first two terms are the middle of the Hermite cubic through both ends with their
  // derivatives.
  const Vec3 miss = (start[0] + end[0]) / 2 + piece.length() / 8 * (start[1] - end[1]) - middle[0];
  const Vec3 margin = Vec3{std::abs(miss.x), std::abs(miss.y), std::abs(miss.z)} / 2;
  return {box.low - margin, box.high + margin};
}

// One turn already covers every point of a closed shape, so a longer interval would only repeat
// cells.
Interval atMostOnePeriod(const ParamDef& parameter, Interval interval) {
  return parameter.closed() && interval.length() > parameter.range.length() ? parameter.range : interval;
}

// The direction in which `uv` lies at a pole, if it does.
std::optional<int> poleAt(const Surface& surface, UV uv) {
  for (int d : {0, 1}) {
    const ParamDef parameter = surface.parameter(d);
    const bool low = uv[d] < parameter.range.middle();
    if ((low ? parameter.lowLimit : parameter.highLimit) != ParamLimit::Pole) continue;
    UV pole = uv;
    pole[d] = low ? parameter.range.low : parameter.range.high;
    // Being near the end of the range is not enough: the place must also coincide with the pole
    // itself.
    if (std::abs(uv[d] - pole[d]) < 0.01 * parameter.range.length() && surface.at(pole) == surface.at(uv))
      return d;
  }
  return {};
}

}  // namespace

Vec3 Curve::at(double t) const {
  Vec3 point;
  evaluate(t, {&point, 1});
  return point;
}

Vec3 Curve::derivative(double t) const {
  std::array<Vec3, 2> out;
  evaluate(t, out);
  return out[1];
}

double Curve::invert(const Vec3& p, std::optional<double> hint) const {
  if (hint) return descend(*this, p, *hint, boundsOf(*this));
  return nearestOn(*this, seeds_.get([&] { return seedsOf(*this, parameter().range); }), p);
}

double Curve::invertWithin(const Vec3& p, Interval interval) const {
  // The inversion may land on another turn. On a circle over 0..6.283 with the interval 6..7, a
  // result of 0.2 becomes 6.483 and is accepted.
  const double t = nearestPeriod(parameter(), invert(p), interval.middle());
  if (interval.contains(t)) return t;
  // On these two the nearer end is the nearest point once the true foot lies outside. Other curves
  // can have a further local minimum inside, so they are searched again with seeds from the
  // interval alone.
  if (type() == Class::Line || type() == Class::Circle) return interval.clamp(t);
  if (distance(at(interval.clamp(t)), at(t)) < roundingGap) return interval.clamp(t);
  return nearestOn(*this, seedsOf(*this, interval), p);
}

std::vector<double> Curve::pieces(Interval interval) const {
  return inEqualParts({interval.low, interval.high}, 8);
}

Box Curve::box(Interval interval) const {
  const std::vector<double> cuts = pieces(atMostOnePeriod(parameter(), interval));
  Box box;
  // The ends are added by themselves because pieceBox samples slightly inside each piece, and the
  // cuts may come from the base range instead of this interval.
  for (double end : {interval.low, interval.high}) box.add(at(end));
  for (std::size_t i = 1; i < cuts.size(); ++i) box.add(pieceBox(*this, {cuts[i - 1], cuts[i]}));
  return box;
}

// Unlike box, this keeps intervals longer than a period whole, since every turn adds to the
// length.
double Curve::length(Interval interval) const {
  constexpr int deepest = 8;
  const std::vector<double> cuts = pieces(interval);
  double sum = 0;
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    const Interval piece{cuts[i - 1], cuts[i]};
    sum += refinedLength(*this, piece, gaussLength(*this, piece), deepest);
  }
  return sum;
}

UV Surface::invert(const Vec3& p, std::optional<UV> hint) const {
  const auto nearest = [&] { return nearestOn(*this, seeds_.get([&] { return seedsOf(*this); }), p); };
  UV uv = hint ? descend(*this, p, *hint, boundsOf(*this)) : nearest();
  uv = justBeyond(*this, p, uv).value_or(uv);
  if (!hint) return uv;
  std::optional<int> pole = poleAt(*this, uv);
  if (pole && !(at(uv) == p)) {
    // The walk may be stuck there, with the way on along another parameter line.
    const UV other = nearest();
    if (distance(at(other), p) < distance(at(uv), p)) {
      uv = other;
      pole = poleAt(*this, other);
    }
  }
  // At a pole the other parameter does not affect the point, so it is taken from the hint, keeping
  // a sequence of inversions continuous.
  if (pole) uv[1 - *pole] = boundsOf(*this)[1 - *pole].clamp((*hint)[1 - *pole]);
  return {nearestPeriod(parameter(0), uv.u, hint->u), nearestPeriod(parameter(1), uv.v, hint->v)};
}

Vec3 Surface::normal(UV uv) const {
  const SurfacePoint here = evaluate(uv, 1);
  if (const std::optional<Vec3> plain = regularNormal(here)) return *plain;
  const Vec3 product = cross(here.du, here.dv);

  const Span range = span();
  const UV extent{length(here.du) * range.u.length(), length(here.dv) * range.v.length()};
  constexpr double collapsedExtent = 4 * resolution;  // a side this short is a point
  const bool collapsed = std::min(extent.u, extent.v) < collapsedExtent;
  if (!collapsed && length(product) > noTangentPlane * length(here.du) * length(here.dv))
    return unit(product);

  // Normals a little way inside, carried on to this point: this far, of the span.
  constexpr double inside = 1e-5;
  UV inward{inside * range.u.length(), inside * range.v.length()};
  // In the upper half of a range the step is reversed, so both samples lie towards the middle.
  for (int d : {0, 1})
    if (uv[d] > range[d].middle()) inward[d] = -inward[d];
  // Leaving a pole, only the parameter that runs into it may change, as the normal sought belongs
  // to this value of the other one.
  if (const std::optional<int> pole = poleAt(*this, uv)) inward[1 - *pole] = 0;
  const auto normalAt = [&](double steps) {
    const SurfacePoint near = evaluate(uv + steps * inward, 1);
    return unit(cross(near.du, near.dv));
  };
  // Linear extrapolation from one and two steps inside back to zero steps.
  return unit(2 * normalAt(1) - normalAt(2));
}

std::vector<double> Surface::pieces(int, Interval interval) const {
  return inEqualParts({interval.low, interval.high}, 8);
}

Box Surface::box(const Span& span) const {
  Box box;
  for (const Cell& cell :
       cellsOf(*this, {atMostOnePeriod(parameter(0), span.u), atMostOnePeriod(parameter(1), span.v)}))
    box.add(cell.box);
  return box;
}

}  // namespace mil
