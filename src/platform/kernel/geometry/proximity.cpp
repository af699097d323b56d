/*
 * Finds the nearest approach of two points, curve pieces or surface pieces. Both sides are cut
 * into cells, and the gap between two cells' boxes estimates how near their contents can come.
 * Pairs are tried in rising order of that gap: the middles of a pair start a damped descent, and a
 * better result lowers the bar for the pairs after it. The search ends when no listed pair can
 * still gain, or after a fixed number of descents.
 */
#include "geometry/proximity.h"

#include "geometry/fitting.h"

namespace mil {
namespace {

constexpr double flatAngle = 0.3;
constexpr int deepestFlattening = 10, mostDescents = 2000, mostIterations = 100;
constexpr std::size_t mostCells = 1600;

// Halves the piece until both half chords and the middle tangent lie within a third of flatAngle
// of the chord. Only upper ends are appended, low half first, so the cuts rise and the caller must
// supply the first one. A piece whose ends coincide has no chord direction, so it fails the test
// and is split, down to the depth limit.
void flattenBetween(const Curve& curve, Interval piece, const Vec3& from, const Vec3& to, int depth,
                    std::vector<double>& cuts) {
  std::array<Vec3, 2> middle;
  curve.evaluate(piece.middle(), middle);
  const Vec3 chord = unit(to - from);
  const auto alongChord = [&](const Vec3& way) { return dot(unit(way), chord) > std::cos(flatAngle / 3); };
  const bool flat = alongChord(middle[0] - from) && alongChord(to - middle[0]) && alongChord(middle[1]);
  constexpr double tinyPiece = 10 * resolution;
  const bool tiny = distance(from, middle[0]) + distance(middle[0], to) < tinyPiece;
  if (flat || tiny || depth == 0 || !std::isfinite(length(middle[0]))) return cuts.push_back(piece.high);
  flattenBetween(curve, {piece.low, piece.middle()}, from, middle[0], depth - 1, cuts);
  flattenBetween(curve, {piece.middle(), piece.high}, middle[0], to, depth - 1, cuts);
}

std::vector<double> thinned(const std::vector<double>& cuts, std::size_t count) {
  if (cuts.size() <= count) return cuts;
  std::vector<double> result;
  // Even steps that keep both ends: ten cuts thinned to four keep numbers 0, 3, 6 and 9. The count
  // must be at least 2.
  for (std::size_t i = 0; i < count; ++i) result.push_back(cuts[i * (cuts.size() - 1) / (count - 1)]);
  return result;
}

// The damped least-squares step of up to four parameters, each of which moves the gap by its column.
std::array<double, 4> leastSquaresStep(const std::array<Vec3, 4>& columns, const Vec3& gap, double damping) {
  std::array<std::array<double, 5>, 4> rows;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) rows[i][j] = dot(columns[i], columns[j]);
    // Four columns in space are always linearly dependent, so without damping the last pivot would
    // vanish. A zero column gets 1 here and 0 on the right, which makes its step 0.
    rows[i][i] = rows[i][i] > 0 ? rows[i][i] * (1 + damping) : 1;
    rows[i][4] = -dot(columns[i], gap);
  }
  for (int i = 0; i < 4; ++i)
    for (int other = 0; other < 4; ++other) {
      const double factor = other == i ? 0 : rows[other][i] / rows[i][i];
      for (int j = i; j < 5; ++j) rows[other][j] -= factor * rows[i][j];
    }
  return {rows[0][4] / rows[0][0], rows[1][4] / rows[1][1], rows[2][4] / rows[2][2], rows[3][4] / rows[3][3]};
}

double boxGap(const Box& a, const Box& b) {
  Vec3 gap;
  for (int i = 0; i < 3; ++i) gap[i] = std::max({0.0, a.low[i] - b.high[i], b.low[i] - a.high[i]});
  return length(gap);
}

}  // namespace

std::vector<double> flatten(const Curve& curve, Interval interval) {
  if (untrimmed(curve).as<Line>()) return {interval.low, interval.high};
  const std::vector<double> pieces = subdivided(curve.pieces(interval), 4);
  std::vector<double> cuts{interval.low};
  Vec3 from = curve.at(interval.low);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const Vec3 to = curve.at(pieces[i]);
    flattenBetween(curve, {pieces[i - 1], pieces[i]}, from, to, deepestFlattening, cuts);
    from = to;
  }
  return cuts;
}

std::array<std::vector<double>, 2> sampleGrid(const Surface& surface, const Span& span, std::size_t most) {
  std::array<std::vector<double>, 2> grid;
  for (int d : {0, 1}) {
    const std::vector<double> pieces = surface.pieces(d, span[d]);
    grid[d] = subdivided(pieces, std::max(8, 3 * static_cast<int>(pieces.size() - 1)));
  }
  const double excess = std::sqrt(double(grid[0].size()) * double(grid[1].size()) / double(most));
  if (excess <= 1) return grid;
  auto& fewer = grid[0].size() < grid[1].size() ? grid[0] : grid[1];
  auto& more = &fewer == &grid[0] ? grid[1] : grid[0];
  // With 40 by 160 values and a limit of 1600 the excess is 2: the shorter side drops to 20 and
  // the longer to 1600 / 20 = 80.
  fewer = thinned(fewer, std::max<std::size_t>(9, static_cast<std::size_t>(double(fewer.size()) / excess)));
  more = thinned(more, most / fewer.size());
  return grid;
}

SurfacePoint Patch::evaluate(UV uv) const {
  if (surface_) return surface_->evaluate(uv, 1);
  std::array<Vec3, 2> derivatives{point_, {}};
  if (curve_) curve_->evaluate(uv.u, derivatives);
  return {derivatives[0], derivatives[1]};
}

Vec3 Patch::at(UV uv) const { return surface_ ? surface_->at(uv) : curve_ ? curve_->at(uv.u) : point_; }

std::vector<Patch::Cell> Patch::cells() const {
  // Two equal values make the loops below run once in a direction that the patch lacks, so a point
  // still yields one cell.
  std::array<std::vector<double>, 2> grid{{{0, 0}, {0, 0}}};
  if (curve_) grid[0] = flatten(*curve_, span_.u);
  if (surface_) grid = sampleGrid(*surface_, span_, mostCells);
  std::vector<Cell> result;
  for (std::size_t i = 1; i < grid[0].size(); ++i)
    for (std::size_t j = 1; j < grid[1].size(); ++j) {
      Cell cell{{{grid[0][i - 1], grid[0][i]}, {grid[1][j - 1], grid[1][j]}}, {}};
      for (double u : {0.0, 0.5, 1.0})
        for (double v = 0; v <= (surface_ ? 1 : 0); v += 0.5) cell.box.add(at(cell.span.at(u, v)));
      // Room for what bulges between the samples.
      cell.box = cell.box.grown(0.03 * cell.box.diagonal() + resolution);
      result.push_back(cell);
    }
  return result;
}

Approach descend(const Patch& first, UV onFirst, const Patch& second, UV onSecond) {
  const std::array<Interval, 4> bounds{first.span().u, first.span().v, second.span().u, second.span().v};
  std::array<double, 4> x{onFirst.u, onFirst.v, onSecond.u, onSecond.v};
  SurfacePoint a = first.evaluate(onFirst), b = second.evaluate(onSecond);
  // Levenberg-Marquardt damping, which falls by a fifth after a step that brings the points nearer and
  // rises tenfold after one that does not.
  constexpr double firstDamping = 1e-6, leastDamping = 1e-12, mostDamping = 1e8;
  // The points meet, or no parameter that may move would bring them nearer.
  constexpr double met = 1e-13, noPull = 1e-8;
  double damping = firstDamping;
  for (int iteration = 0; iteration < mostIterations && damping < mostDamping; ++iteration) {
    const Vec3 gap = a.p - b.p;
    std::array<Vec3, 4> columns{a.du, a.dv, -b.du, -b.dv};
    double pull = 0;
    for (int i = 0; i < 4; ++i) {
      // A positive slope means that raising this parameter widens the gap, so the step would lower
      // it. If it already stands at its low bound it cannot, and its column is cleared to keep it
      // out of the step. The unit vector makes the slope independent of how fast the parameter
      // runs.
      const double slope = dot(unit(columns[i]), gap);
      if (slope > 0 ? x[i] <= bounds[i].low : x[i] >= bounds[i].high)
        columns[i] = {};
      else
        pull = std::max(pull, std::abs(slope));
    }
    // Written as a negation so that a gap that is not a number ends the loop too.
    if (length(gap) < met || !(pull > noPull * length(gap))) break;

    const std::array<double, 4> step = leastSquaresStep(columns, gap, damping);
    std::array<double, 4> next;
    for (int i = 0; i < 4; ++i) next[i] = bounds[i].clamp(x[i] + step[i]);
    if (!std::isfinite(next[0] + next[1] + next[2] + next[3])) break;
    const SurfacePoint nextA = first.evaluate({next[0], next[1]}),
                       nextB = second.evaluate({next[2], next[3]});
    if (distance(nextA.p, nextB.p) < length(gap)) {
      x = next;
      a = nextA;
      b = nextB;
      damping = std::max(damping / 5, leastDamping);
    } else {
      // The points stay, and the next round tries a shorter step from them. About fourteen
      // refusals in a row take the damping from its first value to its limit and end the descent.
      damping *= 10;
    }
  }
  return {{UV{x[0], x[1]}, UV{x[2], x[3]}}, {a.p, b.p}};
}

Approach nearestApproach(const Patch& first, const Patch& second) {
  const std::vector<Patch::Cell> these = first.cells(), those = second.cells();
  const auto from = [&](const Patch::Cell& a, const Patch::Cell& b) {
    return descend(first, a.span.at(0.5, 0.5), second, b.span.at(0.5, 0.5));
  };
  // This first result is an upper bound that keeps most distant pairs off the list, which could
  // otherwise reach millions.
  Approach best = from(these.front(), those.front());

  struct Candidate {
    double least, centres;
    const Patch::Cell *a, *b;
  };
  std::vector<Candidate> candidates;
  for (const Patch::Cell& a : these)
    for (const Patch::Cell& b : those)
      if (const double least = boxGap(a.box, b.box); least < best.gap())
        candidates.push_back({least, distance(a.box.centre(), b.box.centre()), &a, &b});
  const auto tried = candidates.begin() + std::min<std::ptrdiff_t>(mostDescents, std::ssize(candidates));
  std::partial_sort(candidates.begin(), tried, candidates.end(), [](const Candidate& x, const Candidate& y) {
    // Overlapping boxes tie at 0, so the nearer centres go first. The addresses follow the order
    // of the cells, which keeps the outcome repeatable.
    return std::tie(x.least, x.centres, x.a, x.b) < std::tie(y.least, y.centres, y.a, y.b);
  });
  for (auto candidate = candidates.begin(); candidate != tried; ++candidate) {
    constexpr double noBetter = 0.01 * resolution;  // a candidate that may gain less than this is not tried
    // The candidates are sorted by this value, so those after it can gain no more.
    if (candidate->least + noBetter >= best.gap()) break;
    if (const Approach found = from(*candidate->a, *candidate->b); found.gap() < best.gap()) best = found;
  }
  return best;
}

}  // namespace mil
