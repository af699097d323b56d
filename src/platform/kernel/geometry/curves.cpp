// Lines, conics, trimmed curves and SP-curves.
#include "geometry/curves.h"

#include "geometry/nearest.h"
#include "geometry/parameters.h"

namespace mil {
namespace {

// Each derivative is the same sum with the angle turned on by a quarter: at t = 0 the results are
// x, then y, then -x. The location is added to the point only.
void evaluateConic(const Frame& frame, double xRadius, double yRadius, double t, std::span<Vec3> out) {
  const Vec3 x = xRadius * frame.reference, y = yRadius * frame.yAxis();
  double cosine = std::cos(t), sine = std::sin(t);
  for (Vec3& vector : out) {
    vector = cosine * x + sine * y;
    std::tie(cosine, sine) = std::pair{-sine, cosine};
  }
  out[0] += frame.location;
}

// The parameter at which the curve passes a recorded end: the recorded one, unless another does better.
double parameterOfEnd(const Curve& curve, double recorded, const Vec3& end) {
  // The recorded parameter is given up only for one that at least halves the miss: a miss of 0.01
  // needs a find below 0.005. Searching from the recorded value keeps the find near it.
  const double miss = distance(curve.at(recorded), end);
  if (miss <= resolution) return recorded;
  const double found = curve.invert(end, recorded);
  return distance(curve.at(found), end) < miss / 2 ? found : recorded;
}

// Adds the parameters at which a piece of a 2D curve crosses into another piece of the surface.
void addCrossings(const BCurve& curve, Interval piece, const Surface& surface, std::vector<double>& cuts) {
  // In fractions of the piece: a crossing this near an end would only cut off a sliver beside a
  // cut that is already there.
  constexpr double margin = 1e-3;
  const Vec3 start = curve.at(piece.low), end = curve.at(piece.high);
  for (int d : {0, 1}) {
    const std::vector<double> lines =
        surface.pieces(d, {std::min(start[d], end[d]), std::max(start[d], end[d])});
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
      // The first guess takes the piece as straight, which is exact for degree 1. Otherwise two
      // corrections follow: going from 0 to 4, the line at 1 gives 0.25, and if the curve is at
      // 0.8 there, 0.2 / 4 is added to make 0.3.
      double fraction = (lines[i] - start[d]) / (end[d] - start[d]);
      for (int step = 0; step < 2 && curve.knots.degree > 1; ++step)
        fraction += (lines[i] - curve.at(piece.at(std::clamp(fraction, 0.0, 1.0)))[d]) / (end[d] - start[d]);
      if (fraction > margin && fraction < 1 - margin) cuts.push_back(piece.at(fraction));
    }
  }
}

}  // namespace

Line::Line(Vec3 origin, Vec3 direction) : origin(origin), direction(checkedDirection(direction)) {
  require(usable(origin));
}

ParamDef Line::parameter() const { return unlimitedParameter; }

void Line::evaluate(double t, std::span<Vec3> out) const {
  out[0] = origin + t * direction;
  for (std::size_t i = 1; i < out.size(); ++i) out[i] = i == 1 ? direction : Vec3{};
}

// Holds for a direction of length 1, which makes the parameter a length along the line; length()
// rests on the same.
double Line::invert(const Vec3& p, std::optional<double>) const { return dot(p - origin, direction); }
std::vector<double> Line::pieces(Interval interval) const { return {interval.low, interval.high}; }
double Line::length(Interval interval) const { return interval.length(); }

Box Line::box(Interval interval) const {
  Box box;
  for (double t : {interval.low, interval.high}) box.add(origin + t * direction);
  return box;
}

Circle::Circle(Frame frame, double radius) : frame(checkedFrame(frame)), radius(radius) {
  require(usable(radius) && radius > 0);
}

ParamDef Circle::parameter() const { return angleParameter; }
void Circle::evaluate(double t, std::span<Vec3> out) const { evaluateConic(frame, radius, radius, t, out); }
std::vector<double> Circle::pieces(Interval interval) const { return anglePieces(interval); }
double Circle::length(Interval interval) const { return radius * interval.length(); }

double Circle::invert(const Vec3& p, std::optional<double> hint) const {
  return angleOf(dot(p - frame.location, frame.reference), dot(p - frame.location, frame.yAxis()), hint);
}

Box Circle::box(Interval interval) const {
  return arcBox(frame.location, radius * frame.reference, radius * frame.yAxis(), interval);
}

Ellipse::Ellipse(Frame frame, double xRadius, double yRadius)
    : frame(checkedFrame(frame)), xRadius(xRadius), yRadius(yRadius) {
  // invert divides by both radii, so zero is refused here.
  require(usable(xRadius) && usable(yRadius) && xRadius > 0 && yRadius > 0);
}

ParamDef Ellipse::parameter() const { return angleParameter; }
void Ellipse::evaluate(double t, std::span<Vec3> out) const {
  evaluateConic(frame, xRadius, yRadius, t, out);
}
std::vector<double> Ellipse::pieces(Interval interval) const { return anglePieces(interval); }

// The nearest point lies in the point's own quadrant, where the distance has no other minimum.
double Ellipse::invert(const Vec3& p, std::optional<double> hint) const {
  // Scaled so that the ellipse becomes the unit circle, where the angle is the parameter. With
  // radii 4 and 2, the point (2.83, 1.41) becomes (0.71, 0.71), hence 45 degrees, though it is
  // seen from the centre at 27.
  const double x = dot(p - frame.location, frame.reference) / xRadius;
  const double y = dot(p - frame.location, frame.yAxis()) / yRadius;
  double t = angleOf(x, y, {});
  constexpr double onEllipse = 1e-12;  // how far off the ellipse the point may be to take its angle as it is
  if (std::abs(x * x + y * y - 1) * std::max(xRadius, yRadius) > onEllipse) {
    const double corner = pi / 2 * std::floor(t / (pi / 2));
    const Interval quadrant{corner, corner + pi / 2};
    // The start is kept off the quadrant's ends because the distance can be stationary there
    // without being least. With radii 4 and 2 and p at (1, 0), t = 0 is 3 away and a local
    // maximum, while the nearest point, at t = 1.23, is 1.92 away.
    t = descend(*this, p, std::clamp(t, quadrant.at(0.02), quadrant.at(0.98)), quadrant);
  }
  // The hint picks the period only, never another point.
  return hint ? nearestPeriod(angleParameter, t, *hint) : t;
}

Box Ellipse::box(Interval interval) const {
  return arcBox(frame.location, xRadius * frame.reference, yRadius * frame.yAxis(), interval);
}

SPCurve::SPCurve(SurfacePtr surface, BCurvePtr uvCurve)
    : surface(std::move(surface)), uvCurve(std::move(uvCurve)) {
  require(this->surface && this->uvCurve);
}

ParamDef SPCurve::parameter() const {
  return parameter_.get([&] {
    const ParamDef own = uvCurve->parameter();
    return own.periodic() ? own : boundedParameter(*this, own.range);
  });
}

// Beyond the range, the laps left out are added back as whole periods of the surface. If t from 0
// to 1 goes once round a cylinder, t = 2.25 is evaluated at 0.25 and u is then raised by two full
// turns. A curve closed in uv gains nothing by a lap.
UV SPCurve::uv(double t) const {
  const Interval range = uvCurve->parameter().range;
  const double within = range.contains(t) ? t : reduced(parameter(), t);
  const Vec3 point = uvCurve->at(within);
  UV uv{point.x, point.y};
  if (within == t) return uv;
  const Vec3 gain =
      std::round((t - within) / range.length()) * (uvCurve->at(range.high) - uvCurve->at(range.low));
  for (int d : {0, 1}) uv[d] = nearestPeriod(surface->parameter(d), uv[d], uv[d] + gain[d]);
  return uv;
}

void SPCurve::evaluate(double t, std::span<Vec3> out) const {
  // The range is asked of uvCurve, not of parameter(), so points within it can be evaluated while
  // parameter() is still being worked out.
  if (!uvCurve->parameter().range.contains(t)) t = reduced(parameter(), t);
  const std::size_t count = std::min<std::size_t>(out.size(), 3);
  std::array<Vec3, 3> c;
  uvCurve->evaluate(t, {c.data(), count});
  const SurfacePoint s = surface->evaluate({c[0].x, c[0].y}, static_cast<int>(count) - 1);
  const double du = c[1].x, dv = c[1].y;
  out[0] = s.p;
  if (count > 1) out[1] = du * s.du + dv * s.dv;
  // The chain rule. The last two terms carry the bending of the uv curve itself, which counts even
  // on a plane, where the surface's second derivatives vanish.
  if (count > 2)
    out[2] = du * du * s.duu + 2 * du * dv * s.duv + dv * dv * s.dvv + c[2].x * s.du + c[2].y * s.dv;
  // A SurfacePoint ends at second derivatives, so higher orders are left to differences.
  differenceHigherOrders(*this, t, out);
}

std::vector<double> SPCurve::pieces(Interval interval) const {
  // Cut at the knots of the uv curve and wherever it crosses into another piece of the surface,
  // since either can break smoothness. Worked out once over the whole range; piecesAt then serves
  // the interval asked for.
  const std::vector<double>& cuts = cuts_.get([&] {
    const std::vector<double> own = uvCurve->pieces(uvCurve->parameter().range);
    std::vector<double> all = own;
    for (std::size_t i = 1; i < own.size(); ++i) addCrossings(*uvCurve, {own[i - 1], own[i]}, *surface, all);
    std::ranges::sort(all);
    return all;
  });
  return piecesAt(cuts, parameter(), interval);
}

TrimmedCurve::TrimmedCurve(CurvePtr basis, Interval interval) : basis(std::move(basis)), recorded(interval) {
  require(this->basis && usable(interval.low) && usable(interval.high));
  // One step is enough, as a trimmed basis has been through this constructor itself. The interval
  // needs no conversion, because trimming keeps the parameters of the basis.
  if (const auto* trimmed = this->basis->as<TrimmedCurve>()) this->basis = CurvePtr(trimmed->basis);
}

TrimmedCurve::TrimmedCurve(CurvePtr basis, Interval recorded, std::array<Vec3, 2> recordedEnds)
    : TrimmedCurve(std::move(basis), recorded) {
  if (usable(recordedEnds[0]) && usable(recordedEnds[1])) this->recordedEnds = recordedEnds;
}

ParamDef TrimmedCurve::parameter() const {
  return parameter_.get([&] {
    Interval range = recorded;
    if (recordedEnds) {
      const Interval found{parameterOfEnd(*basis, recorded.low, (*recordedEnds)[0]),
                           parameterOfEnd(*basis, recorded.high, (*recordedEnds)[1])};
      // Ends that come out equal or in the wrong order are dropped in favour of the recorded
      // range.
      if (found.length() > 0) range = found;
    }
    const ParamDef whole = basis->parameter();
    // A range as long as the period stays closed wherever it starts, so a circle trimmed from 1 to
    // 1 + 2 pi is closed and half of it is open.
    const bool round = whole.closed() && std::abs(range.length() / whole.range.length() - 1) < sameParameter;
    return ParamDef{.range = range, .form = round ? whole.form : ParamForm::Open};
  });
}

// Nothing is clamped to the range: a parameter outside it gives the point of the basis there.
void TrimmedCurve::evaluate(double t, std::span<Vec3> out) const { basis->evaluate(t, out); }
std::vector<double> TrimmedCurve::pieces(Interval interval) const { return basis->pieces(interval); }
Box TrimmedCurve::box(Interval interval) const { return basis->box(interval); }
double TrimmedCurve::length(Interval interval) const { return basis->length(interval); }

double TrimmedCurve::invert(const Vec3& p, std::optional<double> hint) const {
  const ParamDef own = parameter();
  // A closed curve may answer in the hint's period, outside the range. On an open one a foot
  // beyond an end is moved to that end.
  if (hint) return own.closed() ? basis->invert(p, hint) : own.range.clamp(basis->invert(p, hint));
  if (basis->as<Line>() || basis->as<Circle>()) return basis->invertWithin(p, own.range);
  // Qualified, as a plain call would come straight back to this method.
  return Curve::invert(p);
}

}  // namespace mil
