/*
 * Cuts, extends, refines, raises, reverses and joins B-splines held as rows of weighted poles over
 * a flat knot list. A curve or surface comes in through `of`, is worked on as a net, and goes out
 * through `curve` or `surface`. New rows for cutting, refining and raising come from `addBlossom`,
 * fed with the knots each new row will stand over. `cut` goes straight to `cutOpen` inside the
 * range, and by way of `withTangents` or `cutClosed` beyond it.
 */
#include "geometry/spline_net.h"

namespace mil {
namespace {

constexpr int mostTurns = 64;

// Knots nearer to a cut than this are dropped, for they would leave a sliver of a span.
double sliver(Interval interval) {
  // The second share matters far from zero: near 1e6 neighbouring doubles lie about 1e-10 apart,
  // so the 1e-11 that a length of 1 gives would be lost in rounding.
  constexpr double ofLength = 1e-11, ofParameter = 1e-14;
  return ofLength * interval.length() +
         ofParameter * std::max(std::abs(interval.low), std::abs(interval.high));
}

template <class Spline>
std::vector<Pole> polesOf(const Spline& spline) {
  std::vector<Pole> poles(spline.poles.size());
  for (std::size_t i = 0; i < poles.size(); ++i) {
    const double weight = spline.weights.empty() ? 1 : spline.weights[i];
    poles[i] = {spline.poles[i] * weight, weight};
  }
  return poles;
}

std::pair<std::vector<Vec3>, std::vector<double>> separate(const std::vector<Pole>& poles, bool rational) {
  std::vector<Vec3> positions;
  std::vector<double> weights;
  positions.reserve(poles.size());
  for (const Pole& pole : poles) {
    positions.push_back(rational ? pole.position() : pole.weighted);
    if (rational) weights.push_back(pole.weight);
  }
  return {std::move(positions), std::move(weights)};
}

// The non-empty span that holds t, or the nearest one.
int spanAt(const SplineNet& net, double t) {
  const auto first = net.knots.begin() + net.degree, last = net.knots.begin() + net.rowCount();
  // At or past the end, the search goes to the first knot equal to the end, so that repeated end
  // knots cannot give an empty span.
  const auto above =
      t >= *last ? std::lower_bound(first, last, *last) : std::upper_bound(first, last, std::max(t, *first));
  return static_cast<int>(above - net.knots.begin()) - 1;
}

// Adds to `row` a share of the polar form of one span's polynomial. Every pole of every spline that has
// this polynomial is the polar form at the knots under it, so one routine cuts, refines and raises.
void addBlossom(const SplineNet& net, int span, const double* arguments, double share, Pole* row) {
  const int degree = net.degree;
  std::vector<double> factors(degree + 1);
  factors[0] = share;
  // Each level feeds in one argument and spreads the share over one more pole, so the factors keep
  // adding up to `share`. For degree 2 over 0 0 0 1 1 1, the arguments 0 and 1 turn the factor 1
  // into 1, 0 and then 0, 1, 0: the middle pole. An empty span could make high - low zero.
  for (int level = 1; level <= degree; ++level) {
    double carried = 0;
    for (int k = 0; k < level; ++k) {
      const double low = net.knots[span - level + 1 + k], high = net.knots[span + 1 + k];
      const double rising = factors[k] * ((arguments[level - 1] - low) / (high - low));
      factors[k] += carried - rising;
      carried = rising;
    }
    factors[level] = carried;
  }
  for (int k = 0; k <= degree; ++k)
    for (int column = 0; column < net.width; ++column)
      row[column] = row[column] + net.at(span - degree + k, column) * factors[k];
}

SplineNet emptyOn(const SplineNet& like, int degree, std::vector<double> knots) {
  // A default Pole weighs 1, so the weight 0 is needed for rows that `addBlossom` adds to.
  const std::size_t count = (knots.size() - degree - 1) * like.width;
  return {degree, std::move(knots), like.width, std::vector<Pole>(count, {{}, 0}), like.rational};
}

SplineNet raisedOnce(const SplineNet& net) {
  std::vector<double> knots;
  // Each distinct knot gains one repeat, which keeps the smoothness there while the degree goes
  // up: 0 0 1 1 becomes 0 0 0 1 1 1.
  for (std::size_t i = 0; i < net.knots.size(); ++i)
    knots.insert(knots.end(), i == 0 || net.knots[i] != net.knots[i - 1] ? 2 : 1, net.knots[i]);
  SplineNet result = emptyOn(net, net.degree + 1, std::move(knots));
  for (int row = 0; row < result.rowCount(); ++row)
    for (int omitted = 0; omitted < result.degree; ++omitted) {
      // A raised pole is the mean of the old polar form over the ways of leaving out one argument.
      // With 0 0 1 1 raised to degree 2, row 1 stands over 0 and 1, and becomes the midpoint of
      // the two old poles.
      const auto first = result.knots.begin() + row + 1;
      std::vector<double> arguments(first, first + result.degree);
      arguments.erase(arguments.begin() + omitted);
      addBlossom(net, spanAt(net, result.knots[row]), arguments.data(), 1.0 / result.degree, &result.at(row));
    }
  return result;
}

SplineNet cutClosed(const SplineNet& net, Interval interval) {
  const Interval range = net.range();
  const double period = range.length(), slack = std::max(sliver(interval), sliver(range));
  require(interval.length() < mostTurns * period, Result::BadInterval);
  // The slack counts a start just short of the seam as being on it, which avoids a sliver as the
  // first piece. Over a range of 0 to 1, the interval 0.75 to 2.25 is joined from 0.75 to 1, 0 to
  // 1 and 0 to 0.25.
  const double firstTurn = std::floor((interval.low + slack - range.low) / period);
  SplineNet result;
  for (int turn = 0; turn <= mostTurns; ++turn) {
    const double shift = (firstTurn + turn) * period;
    const bool last = interval.high - shift <= range.high + slack;
    const SplineNet piece =
        net.cut({turn == 0 ? interval.low - shift : range.low, last ? interval.high - shift : range.high});
    if (turn == 0)
      result = piece;
    else
      result.append(piece);
    if (last) break;
  }
  result.reparametrise(interval);
  return result;
}

// The straight piece that leaves the last row of a clamped net along its tangent.
SplineNet tangentPiece(const SplineNet& net, double length) {
  const int last = net.rowCount() - 1;
  // The end slope is the degree times the last step between rows, divided by the last span. A
  // cubic with a last span of 0.5, carried on by 0.1, takes 3 * 0.1 / 0.5 = 0.6 of that step.
  const double end = net.knots.back(), rate = net.degree * length / (end - net.knots[last]);
  SplineNet piece{1, {end, end, end + length, end + length}, net.width, {}, net.rational};
  for (double share : {0.0, rate})
    for (int column = 0; column < net.width; ++column)
      piece.poles.push_back(net.at(last, column) + (net.at(last, column) - net.at(last - 1, column)) * share);
  return piece.raised(net.degree);
}

// Clamped, and going on along its tangents to the ends of the interval. Over an overhang too small to be a
// span of its own, the end span does that well enough.
SplineNet withTangents(SplineNet net, Interval interval) {
  const Interval own = net.range();
  // Only the high end is ever lengthened. Each pass turns the net round and negates its
  // parameters, so the second meets the low end and restores the direction. Going from 0..1 to
  // -0.5..1.2, the ranges are 0..1.2, -1.2..0, -1.2..0.5 and -0.5..1.2.
  for (double overhang : {interval.high - own.high, own.low - interval.low}) {
    const Interval range = net.range();
    constexpr double leastOverhang = 1e-6;  // of the last span
    if (overhang > leastOverhang * (range.high - net.knots[net.rowCount() - 1]))
      net.append(tangentPiece(net, overhang));
    net.reverse();
    net.reparametrise({-net.range().high, -range.low});
  }
  return net;
}

SplineNet cutOpen(const SplineNet& net, Interval interval) {
  const Interval own = net.range();
  const double slack = sliver(interval);
  std::vector<double> kept(net.degree + 1, interval.low);
  for (auto knot = std::ranges::upper_bound(net.knots, std::max(interval.low + slack, own.low));
       knot != net.knots.end() && *knot < std::min(interval.high - slack, own.high); ++knot)
    kept.push_back(*knot);
  kept.insert(kept.end(), net.degree + 1, interval.high);

  SplineNet result = emptyOn(net, net.degree, std::move(kept));
  // The span is looked up just past the cut, for a knot dropped there would otherwise lead to the
  // polynomial of the sliver before it.
  for (int row = 0; row < result.rowCount(); ++row)
    addBlossom(net, spanAt(net, std::max(result.knots[row], interval.low + slack)), &result.knots[row + 1], 1,
               &result.at(row));
  return result;
}

}  // namespace

std::vector<Pole> transposed(const std::vector<Pole>& poles, int width) {
  std::vector<Pole> result(poles.size());
  const std::size_t rows = poles.size() / width;
  for (std::size_t i = 0; i < poles.size(); ++i) result[i % width * rows + i / width] = poles[i];
  return result;
}

SplineNet SplineNet::of(const BCurve& curve) {
  return {curve.knots.degree, curve.knots.expanded(), 1, polesOf(curve), !curve.weights.empty()};
}

SplineNet SplineNet::of(const BSurface& surface, int direction) {
  const Knots& along = surface.knots[direction];
  SplineNet net{along.degree, along.expanded(), surface.knots[1 - direction].poleCount(), polesOf(surface),
                !surface.weights.empty()};
  // A surface stores its poles with direction 1 running fastest, so only that direction needs the
  // grid turned to make its rows.
  if (direction == 1) net.poles = transposed(net.poles, along.poleCount());
  return net;
}

Knots SplineNet::distinctKnots(bool periodic) const {
  Knots result{degree, {}, {}, periodic};
  for (double knot : knots) {
    // The comparison is exact, so whatever moves knots must give equal knots equal results.
    if (result.values.empty() || knot != result.values.back()) {
      result.values.push_back(knot);
      result.multiplicities.push_back(0);
    }
    ++result.multiplicities.back();
  }
  return result;
}

BCurvePtr SplineNet::curve(int dimension) const {
  auto [positions, weights] = separate(poles, rational);
  return std::make_shared<BCurve>(distinctKnots(), std::move(positions), std::move(weights), dimension);
}

std::shared_ptr<BSurface> SplineNet::surface(int direction, const Knots& along, const Knots& across) const {
  auto [positions, weights] = separate(direction == 0 ? poles : transposed(poles, width), rational);
  return std::make_shared<BSurface>(direction == 0 ? std::array{along, across} : std::array{across, along},
                                    std::move(positions), std::move(weights));
}

std::vector<Pole> SplineNet::rowAt(double t) const {
  if (const Interval own = range(); !own.contains(t))
    return cut({std::min(t, own.low), std::max(t, own.high)}).rowAt(t);
  std::vector<Pole> row(width, {{}, 0});
  addBlossom(*this, spanAt(*this, t), std::vector(degree, t).data(), 1, row.data());
  return row;
}

SplineNet SplineNet::cut(Interval interval, bool closed) const {
  require(interval.length() > 0 && std::isfinite(interval.length()), Result::BadInterval);
  const Interval own = range();
  // The net is clamped first because the tangent is read from its last two rows. `clamped` asks
  // for the net's own range, which does not come into this branch again.
  if (!own.contains(interval.low) || !own.contains(interval.high))
    return closed ? cutClosed(*this, interval) : cutOpen(withTangents(clamped(), interval), interval);
  const bool asItIs = interval == own && knots.front() == own.low && knots.back() == own.high;
  return asItIs ? *this : cutOpen(*this, interval);
}

SplineNet SplineNet::refined(std::vector<double> moreKnots) const {
  SplineNet result = emptyOn(*this, degree, std::move(moreKnots));
  for (int row = 0; row < result.rowCount(); ++row)
    addBlossom(*this, spanAt(*this, result.knots[row]), &result.knots[row + 1], 1, &result.at(row));
  return result;
}

SplineNet SplineNet::raised(int toDegree) const {
  return degree >= toDegree ? *this : raisedOnce(*this).raised(toDegree);
}

void SplineNet::reverse() {
  const Interval own = range();
  std::ranges::reverse(knots);
  // The old low end is set outright, since low + (high - low) may round to something other than
  // high and split the end knot.
  for (double& knot : knots) knot = knot == own.low ? own.high : own.clamp(own.low + (own.high - knot));
  for (int row = 0, other = rowCount() - 1; row < other; ++row, --other)
    std::swap_ranges(&at(row), &at(row) + width, &at(other));
}

void SplineNet::reparametrise(Interval to) {
  const Interval own = range();
  if (own == to) return;
  for (double& knot : knots)
    knot = knot == own.high ? to.high : to.clamp(to.at((knot - own.low) / own.length()));
}

void SplineNet::append(const SplineNet& next) {
  const double shift = knots.back() - next.knots.front();
  // Scaling all weighted poles of a net alike leaves its shape unchanged, so `next` is scaled
  // until its first row agrees with the last row here and can be dropped.
  const double scale = at(rowCount() - 1).weight / next.at(0).weight;
  // One end knot goes, and with it the whole clamped start of `next`: in degree 1, 0 0 1 1 and 0 0
  // 2 2 join to 0 0 1 3 3.
  knots.pop_back();
  for (std::size_t i = degree + 1; i < next.knots.size(); ++i) knots.push_back(next.knots[i] + shift);
  for (std::size_t i = width; i < next.poles.size(); ++i) poles.push_back(next.poles[i] * scale);
  rational = rational || next.rational;
}

}  // namespace mil
