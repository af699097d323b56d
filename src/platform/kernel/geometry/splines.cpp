// B-curves and B-surfaces.
#include <numeric>

#include "geometry/parameters.h"
#include "geometry/surfaces.h"

namespace mil {
namespace {

// This also sizes the fixed arrays below, so `check` has to turn away higher degrees before
// anything is evaluated.
constexpr int highestDegree = 25;

// Row r holds the r-th derivatives of the degree + 1 basis functions that count at a parameter.
using BasisRow = std::array<double, highestDegree + 1>;

// Fills the rows, and answers the index of the first pole that counts.
int basisWithin(const std::vector<double>& knots, int degree, double t, std::span<BasisRow> rows) {
  const auto low = knots.begin() + degree, high = knots.end() - degree - 1;
  // At the end of the range the last non-empty span is taken, not the empty one after it, because
  // the differences across the span are divided by below.
  const auto above = t >= *high ? std::lower_bound(low, high, *high) : std::upper_bound(low, high, t);
  const double* span = &*(above - 1);

  // Each level raises the degree by one; row r follows row 0 until r levels are left, and then
  // differentiates.
  const int order = static_cast<int>(rows.size()) - 1;
  for (BasisRow& row : rows) row[0] = 1;
  for (int level = 1; level <= degree; ++level) {
    BasisRow inverse;
    for (int i = 0; i < level; ++i) inverse[i] = 1 / (span[i + 1] - span[i + 1 - level]);
    // These rows must go before row 0 is raised, since row r starts from row 0 as the level below
    // left it. For degree 1 over 0 0 1 1 at t = 0.25, row 1 becomes -1, 1 from the old value 1,
    // and only then does row 0 become 0.75, 0.25.
    for (int r = order; r > degree - level; --r) {
      const BasisRow& from = rows[r == degree - level + 1 ? 0 : r];
      double carried = 0;
      for (int i = 0; i < level; ++i) {
        const double share = level * from[i] * inverse[i];
        rows[r][i] = carried - share;
        carried = share;
      }
      rows[r][level] = carried;
    }
    double carried = 0;
    for (int i = 0; i < level; ++i) {
      const double share = rows[0][i] * inverse[i];
      rows[0][i] = carried + (span[i + 1] - t) * share;
      carried = (t - span[i + 1 - level]) * share;
    }
    rows[0][level] = carried;
  }
  // A polynomial has no derivatives above its degree, and what the loop left in these rows means
  // nothing.
  for (int r = degree + 1; r <= order; ++r) std::fill_n(rows[r].begin(), degree + 1, 0.0);
  return static_cast<int>(above - low) - 1;
}

bool withinKnots(const std::vector<double>& flat, int degree, double t) {
  return t >= flat[degree] && t <= flat[flat.size() - degree - 1];
}

// Beyond its range a spline goes on along its tangent, as the charts in real files expect.
int evaluateBasis(const std::vector<double>& knots, int degree, double t, std::span<BasisRow> rows) {
  if (withinKnots(knots, degree, t)) return basisWithin(knots, degree, t, rows);
  const double end = t < knots[degree] ? knots[degree] : knots[knots.size() - degree - 1];
  std::array<BasisRow, 2> atEnd;
  const int first = basisWithin(knots, degree, end, atEnd);
  // The end values plus (t - end) times the end slopes give the tangent; higher derivatives are
  // zero. For degree 1 over 0 0 1 1 at t = 1.5, the values 0, 1 and slopes -1, 1 give -0.5, 1.5.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int i = 0; i <= degree; ++i)
      rows[r][i] = r == 0 ? atEnd[0][i] + (t - end) * atEnd[1][i] : r == 1 ? atEnd[1][i] : 0;
  return first;
}

// A point times its weight, and the weight.
struct Weighted {
  Vec3 p;
  double w = 0;
  void add(double factor, const Weighted& other) {
    p += factor * other.p;
    w += factor * other.w;
  }
};

Weighted combine(const BasisRow& row, int degree, const std::vector<Vec3>& poles,
                 const std::vector<double>& weights, std::size_t first) {
  Weighted sum;
  // Without weights the sum's w stays 0, so callers must look at `weights` before they divide by
  // it.
  if (weights.empty())
    for (int i = 0; i <= degree; ++i) sum.p += row[i] * poles[first + i];
  else
    for (int i = 0; i <= degree; ++i) sum.add(row[i] * weights[first + i], {poles[first + i], 1});
  return sum;
}

void check(const Knots& knots) {
  require(knots.degree >= 1 && knots.degree <= highestDegree);
  require(knots.values.size() >= 2 && knots.values.size() == knots.multiplicities.size());
  for (std::size_t i = 0; i < knots.values.size(); ++i) {
    // Values must rise strictly, so a repeated knot has to be given by its multiplicity and not by
    // a second entry.
    require(usable(knots.values[i]) && (i == 0 || knots.values[i] > knots.values[i - 1]));
    require(knots.multiplicities[i] >= 1 && knots.multiplicities[i] <= knots.degree + 1);
  }
  require(knots.poleCount() > knots.degree && knots.range().length() > 0);
}

void check(const std::vector<Vec3>& poles, const std::vector<double>& weights, std::size_t count) {
  require(poles.size() == count && (weights.empty() || weights.size() == count));
  require(std::ranges::all_of(poles, [](const Vec3& pole) { return usable(pole); }));
  // Inside the range basis values are never negative and add up to 1, so positive weights keep the
  // divisor above zero.
  require(std::ranges::all_of(weights, [](double weight) { return usable(weight) && weight > 0; }));
}

// About the angle through which a polygon of `count` poles, `stride` apart, turns.
double turning(const Vec3* poles, std::size_t stride, int count) {
  double sum = 0;
  std::optional<Vec3> before;
  for (int i = 1; i < count; ++i) {
    const Vec3 leg = poles[i * stride] - poles[(i - 1) * stride];
    // Poles that coincide give no direction. Skipping them keeps the last real leg, so a corner
    // with a doubled pole still counts.
    if (length(leg) < resolution) continue;
    // The distance between unit vectors stands in for the angle: a right angle adds about 1.41
    // instead of 1.57, and a full reversal adds 2.
    if (before) sum += distance(*before, unit(leg));
    before = unit(leg);
  }
  return sum;
}

// The knots, with spans that turn far cut further. `turn` gives the angle from a span's first pole.
template <class Turn>
std::vector<double> cutsOf(const Knots& knots, Turn turn) {
  constexpr double mostTurn = 1.0;
  const std::vector<double> flat = knots.expanded();
  std::vector<double> cuts;
  for (std::size_t i = knots.degree; i + knots.degree + 1 < flat.size(); ++i) {
    if (flat[i] == flat[i + 1]) continue;
    // A cubic span that turns by 2.5 is cut into 1 + 2 = 3 parts. The cap, 6 for a cubic, keeps a
    // wildly turning polygon from flooding the list.
    const int parts = std::min(1 + static_cast<int>(turn(i - knots.degree) / mostTurn), 2 * knots.degree);
    for (int part = 0; part < parts; ++part) cuts.push_back(flat[i] + (flat[i + 1] - flat[i]) * part / parts);
  }
  cuts.push_back(knots.range().high);
  return cuts;
}

ParamDef periodicParameter(const Knots& knots) {
  return {.range = knots.range(), .form = ParamForm::Periodic};
}

void divideByWeight(SurfacePoint& s, const std::array<Weighted, 6>& h, int order) {
  const double inverse = 1 / h[0].w;
  // The order matters: on entry `s` holds derivatives of the point times its weight, and each line
  // takes off terms made of results already divided. The slopes need the finished point, and the
  // second derivatives need the finished slopes.
  s.p *= inverse;
  if (order < 1) return;
  s.du = (s.du - h[1].w * s.p) * inverse;
  s.dv = (s.dv - h[2].w * s.p) * inverse;
  if (order < 2) return;
  s.duu = (s.duu - 2 * h[1].w * s.du - h[3].w * s.p) * inverse;
  s.duv = (s.duv - h[1].w * s.dv - h[2].w * s.du - h[4].w * s.p) * inverse;
  s.dvv = (s.dvv - 2 * h[2].w * s.dv - h[5].w * s.p) * inverse;
}

}  // namespace

int Knots::poleCount() const {
  // Degree 3 with multiplicities 4, 1, 4 gives 9 - 3 - 1 = 5 poles.
  return std::accumulate(multiplicities.begin(), multiplicities.end(), 0) - degree - 1;
}

std::vector<double> Knots::expanded() const {
  std::vector<double> flat;
  for (std::size_t i = 0; i < values.size(); ++i) flat.insert(flat.end(), multiplicities[i], values[i]);
  return flat;
}

Interval Knots::range() const {
  std::size_t low = 0, high = values.size() - 1;
  // Walks inwards until more than `degree` knots are passed, which finds the same knot as index
  // `degree` of the expanded list. With degree 2 and single knots 0 to 5, the range is 2 to 3. The
  // size test stops the walk when there are too few knots.
  for (int passed = multiplicities[low]; passed <= degree && low + 1 < values.size();)
    passed += multiplicities[++low];
  for (int passed = multiplicities[high]; passed <= degree && high > 0;) passed += multiplicities[--high];
  return {values[low], values[high]};
}

BCurve::BCurve(Knots knots, std::vector<Vec3> poles, std::vector<double> weights, int dimension)
    : knots(std::move(knots)), poles(std::move(poles)), weights(std::move(weights)), dimension(dimension) {
  require(dimension == 2 || dimension == 3);
  // The arguments of the same names have been moved from by now, so the members must be named
  // through `this`.
  check(this->knots);
  check(this->poles, this->weights, this->knots.poleCount());
}

ParamDef BCurve::parameter() const {
  return parameter_.get(
      [&] { return knots.periodic ? periodicParameter(knots) : boundedParameter(*this, knots.range()); });
}

void BCurve::evaluate(double t, std::span<Vec3> out) const {
  const std::vector<double>& flat = flatKnots_.get([&] { return knots.expanded(); });
  // The parameter's description is asked for only when t lies outside the knots; evaluation inside
  // them does without it.
  if (!withinKnots(flat, knots.degree, t)) t = reduced(parameter(), t);
  // Derivatives above the degree are zero for the weighted sums, so they are not computed but
  // filled in below. A rational curve still gets its higher derivatives from the loop at the end.
  const std::size_t count = std::min<std::size_t>(out.size(), knots.degree + 1);
  std::array<BasisRow, highestDegree + 1> rows;
  const int first = evaluateBasis(flat, knots.degree, t, {rows.data(), count});

  BasisRow weight;
  for (std::size_t r = 0; r < count; ++r) {
    const Weighted sum = combine(rows[r], knots.degree, poles, weights, first);
    out[r] = sum.p;
    weight[r] = sum.w;
  }
  std::fill(out.begin() + count, out.end(), Vec3{});
  if (weights.empty()) return;
  // Leibniz's rule, solved for the point's derivatives.
  for (std::size_t r = 0; r < out.size(); ++r) {
    // The binomial is built up factor by factor: for r = 3 it runs 3, 3, 1. Since out[r - i] must
    // already be the point's own derivative, r has to rise, and the division by the weight comes
    // last in each round.
    double binomial = 1;
    for (std::size_t i = 1; i <= r && i < count; ++i) {
      binomial = binomial * static_cast<double>(r - i + 1) / static_cast<double>(i);
      out[r] -= binomial * weight[i] * out[r - i];
    }
    out[r] *= 1 / weight[0];
  }
}

std::vector<double> BCurve::pieces(Interval interval) const {
  const auto turn = [&](std::size_t first) { return turning(&poles[first], 1, knots.degree + 1); };
  return piecesAt(cuts_.get([&] { return cutsOf(knots, turn); }), parameter(), interval);
}

BSurface::BSurface(std::array<Knots, 2> knots, std::vector<Vec3> poles, std::vector<double> weights)
    : knots(std::move(knots)), poles(std::move(poles)), weights(std::move(weights)) {
  for (const Knots& direction : this->knots) check(direction);
  // One factor is widened first, so that the product of two large pole counts is not taken in int.
  check(this->poles, this->weights, std::size_t(this->knots[0].poleCount()) * this->knots[1].poleCount());
}

ParamDef BSurface::parameter(int direction) const {
  const auto describe = [&](int d) {
    if (knots[d].periodic) return periodicParameter(knots[d]);
    const Knots& other = knots[1 - d];
    std::vector<double> across = inEqualParts(other.values, other.degree + 1);
    // The outer knots of an unclamped direction lie outside its range, and no line across the
    // surface should be sampled there.
    std::erase_if(across, [range = other.range()](double t) { return !range.contains(t); });
    return boundedParameter(*this, d, knots[d].range(), across);
  };
  return parameters_.get([&] { return std::array{describe(0), describe(1)}; })[direction];
}

Span BSurface::reach() const {
  Span reach = span();
  for (int d = 0; d < 2 && extended; ++d) {
    const ParamDef own = parameter(d);
    const Interval wanted = (*extended)[d];
    if (own.closed() || !usable(wanted.length())) continue;
    // An end may move outwards by at most the range's own length, and never inwards. With a range
    // of 0 to 10 and -50 to 12 wanted, the reach is -10 to 12. An end that is a pole stays where
    // it is.
    if (own.lowLimit != ParamLimit::Pole)
      reach[d].low = std::clamp(wanted.low, own.range.at(-1), own.range.low);
    if (own.highLimit != ParamLimit::Pole)
      reach[d].high = std::clamp(wanted.high, own.range.high, own.range.at(2));
  }
  return reach;
}

Span BSurface::extent() const {
  return extent_.get([&] { return splineExtent(*this, extendableSides(*this), reach()); });
}

SurfacePoint BSurface::evaluate(UV uv, int order) const {
  const auto& flat = flatKnots_.get([&] { return std::array{knots[0].expanded(), knots[1].expanded()}; });
  // There is room for three rows in each direction, so `order` must be from 0 to 2.
  std::array<std::array<BasisRow, 3>, 2> rows;
  std::array<std::size_t, 2> first;
  for (int d : {0, 1}) {
    const double t = withinKnots(flat[d], knots[d].degree, uv[d]) ? uv[d] : reduced(parameter(d), uv[d]);
    first[d] = evaluateBasis(flat[d], knots[d].degree, t, {rows[d].data(), std::size_t(order + 1)});
  }

  const std::size_t stride = flat[1].size() - knots[1].degree - 1;
  std::array<Weighted, 6> h;  // in the order of a SurfacePoint
  // Each round sums one line of poles along direction 1 and then weighs it by the basis of
  // direction 0. `value` and `slope` serve several derivatives, so a line is summed at most three
  // times. With first = 1, 2 and a stride of 5, the first line starts at pole 7.
  for (int i = 0; i <= knots[0].degree; ++i) {
    const auto along = [&](int r) {
      return combine(rows[1][r], knots[1].degree, poles, weights, (first[0] + i) * stride + first[1]);
    };
    const Weighted value = along(0);
    h[0].add(rows[0][0][i], value);
    if (order < 1) continue;
    const Weighted slope = along(1);
    h[1].add(rows[0][1][i], value);
    h[2].add(rows[0][0][i], slope);
    if (order < 2) continue;
    h[3].add(rows[0][2][i], value);
    h[4].add(rows[0][1][i], slope);
    h[5].add(rows[0][0][i], along(2));
  }
  SurfacePoint point{h[0].p, h[1].p, h[2].p, h[3].p, h[4].p, h[5].p};
  if (!weights.empty()) divideByWeight(point, h, order);
  return point;
}

std::vector<double> BSurface::pieces(int direction, Interval interval) const {
  const auto cutsIn = [&](int d) {
    const std::array<std::size_t, 2> stride{std::size_t(knots[1].poleCount()), 1};
    const std::size_t lines = knots[1 - d].poleCount();
    return cutsOf(knots[d], [&](std::size_t first) {
      // The line of poles that turns most decides, because the same cuts must serve the surface's
      // whole width.
      double most = 0;
      for (std::size_t line = 0; line < lines; ++line)
        most = std::max(
            most, turning(&poles[first * stride[d] + line * stride[1 - d]], stride[d], knots[d].degree + 1));
      return most;
    });
  };
  const auto& cuts = cuts_.get([&] { return std::array{cutsIn(0), cutsIn(1)}; });
  return piecesAt(cuts[direction], parameter(direction), interval);
}

bool meetsItself(const BCurve& curve) {
  const Interval range = curve.knots.range();
  // A curve not marked periodic has nothing to prove and passes. A periodic one must give exactly
  // the same point at both ends, with no tolerance.
  return !curve.knots.periodic || curve.at(range.low) == curve.at(range.high);
}

bool meetsItself(const BSurface& surface, int direction) {
  if (!surface.knots[direction].periodic) return true;
  const Knots& other = surface.knots[1 - direction];
  const std::vector<double> across =
      inEqualParts(surface.pieces(1 - direction, other.range()), other.degree + 1);
  // The ends are measured afresh across the surface, since `parameter` answers periodic from the
  // knots' flag alone and would prove nothing here.
  return boundedParameter(surface, direction, surface.knots[direction].range(), across).closed();
}

}  // namespace mil
