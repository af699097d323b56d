/*
 * Replaces a costly function of one parameter with Chebyshev polynomials of degree 10, fitted
 * piece by piece on demand. Each segment between breaks is the root of a binary tree, and evaluate
 * walks down it to the part that holds the parameter, calling fit for parts not met before. A part
 * with coefficients is a leaf; one without sends the walk on to its halves. Though const, evaluate
 * grows this tree and spends the split budgets that later fits draw on.
 */
#include "geometry/interpolant.h"

namespace mil {
namespace {

constexpr int degree = 10;
constexpr int deepest = 24;  // only corners go so far
constexpr double accuracy = 1e-11;
constexpr double noise = 1e-10;  // an error below this that halving does not lessen is the sampler's own
constexpr double gross = 1e-6;   // and one above this is a jump, as where a curve's surfaces do not meet
constexpr int splitsAtJumps = 2 * deepest;

// cos(pi k / degree), for a whole turn.
const std::array<double, 2 * degree> cosines = [] {
  std::array<double, 2 * degree> values;
  for (int k = 0; k < 2 * degree; ++k) values[k] = std::cos(pi * k / degree);
  return values;
}();

}  // namespace

Interpolant::Interpolant(std::vector<double> breaks, std::size_t width, Sampler sampler)
    : breaks_(std::move(breaks)), width_(width), sampler_(std::move(sampler)) {
  require(breaks_.size() >= 2, Result::EvaluationFailed);
  segments_.resize(breaks_.size() - 1);
  spareJumpSplits_.assign(segments_.size(), splitsAtJumps);
  spareSplits_ = 4000 + 200 * segments_.size();
}

std::unique_ptr<Interpolant::Part> Interpolant::fit(std::size_t segment, Interval interval, int depth,
                                                    double errorBefore) const {
  std::array<double, degree + 1> ts;
  // The samples crowd towards the ends and include both, so neighbouring halves share a sample and
  // join there.
  for (int i = 0; i <= degree; ++i) ts[i] = interval.at((1 - cosines[i]) / 2);
  std::vector<Vec3> values(ts.size() * width_);
  sampler_(segment, ts, values);

  auto part = std::make_unique<Part>();
  part->coefficients.resize(values.size());
  // A discrete cosine transform, with the end samples and end coefficients at half weight. The
  // first sample is subtracted before summing and put back in coefficient 0, which keeps rounding
  // small for values far from the origin.
  const auto share = [](int i) { return i == 0 || i == degree ? 0.5 : 1.0; };
  for (int n = 0; n <= degree; ++n)
    for (std::size_t k = 0; k < width_; ++k) {
      Vec3& coefficient = part->coefficients[n * width_ + k];
      for (int i = 0; i <= degree; ++i)
        coefficient +=
            share(i) * cosines[n * (degree - i) % (2 * degree)] * (values[i * width_ + k] - values[k]);
      coefficient *= 2 * share(n) / degree;
      if (n == 0) coefficient += values[k];
      // The last three coefficients serve as the estimate of what the series leaves out.
      if (n >= degree - 2) part->error = std::max(part->error, length(coefficient));
    }
  const bool stalled = part->error > errorBefore / 2;
  // An error of 9e-4 after 1e-3 has not halved, so it takes one from the segment's 48; once the
  // count is negative, gross errors there are accepted.
  const bool hopeless = part->error > gross && (spareJumpSplits_[segment] -= stalled) < 0;
  const bool settled = part->error < accuracy || (part->error < noise && stalled) || hopeless;
  if (!settled && depth < deepest && spareSplits_ > 0) {
    // Empty coefficients tell evaluate to descend; the error stays, for the halves to compare
    // theirs with.
    part->coefficients = std::vector<Vec3>();
    --spareSplits_;
  }
  return part;
}

void Interpolant::evaluate(double t, std::span<Vec3> out) const {
  const double within = Interval{breaks_.front(), breaks_.back()}.clamp(t);
  // With breaks 0, 1, 2, both 1 and 2 fall in the second segment, as the last break is left out of
  // the search.
  const std::size_t segment =
      std::upper_bound(breaks_.begin() + 1, breaks_.end() - 1, within) - breaks_.begin() - 1;
  Interval interval{breaks_[segment], breaks_[segment + 1]};
  if (!segments_[segment]) segments_[segment] = fit(segment, interval, 0, VORNMILLimits::infinity);
  Part* part = segments_[segment].get();
  for (int depth = 1; part->coefficients.empty(); ++depth) {
    const bool upper = within >= interval.middle();
    (upper ? interval.low : interval.high) = interval.middle();
    if (!part->halves[upper]) part->halves[upper] = fit(segment, interval, depth, part->error);
    part = part->halves[upper].get();
  }

  // Chebyshev's polynomials and their derivatives by t.
  const double rate = 2 / interval.length(), s = (within - interval.middle()) * rate;
  // Beyond the breaks the tangent is needed even when only the point is asked for.
  const std::size_t orders = out.size() / width_,
                    needed = within == t ? orders : std::max<std::size_t>(orders, 2);
  std::array<std::array<double, degree + 1>, 3> basis;
  for (std::size_t r = 0; r < needed; ++r) {
    basis[r][0] = r == 0 ? 1 : 0;
    basis[r][1] = r == 0 ? s : r == 1 ? rate : 0;
    for (int n = 1; n < degree; ++n)
      basis[r][n + 1] = 2 * s * basis[r][n] - basis[r][n - 1] + (r ? 2.0 * r * rate * basis[r - 1][n] : 0);
  }
  if (within != t) {
    for (int n = 0; n <= degree; ++n) basis[0][n] += (t - within) * basis[1][n];
    if (std::abs(t - within) > sameParameter * interval.length()) basis[2].fill(0);
  }
  for (std::size_t r = 0; r < orders; ++r)
    for (std::size_t k = 0; k < width_; ++k) {
      Vec3 sum;
      for (int n = degree; n >= 0; --n) sum += basis[r][n] * part->coefficients[n * width_ + k];
      out[r * width_ + k] = sum;
    }
}

}  // namespace mil
