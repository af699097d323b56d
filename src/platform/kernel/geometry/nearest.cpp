#include "geometry/nearest.h"

#include <utility>

#include "geometry/parameters.h"

namespace mil {
namespace {

constexpr double converged = 1e-10;  // a step this long is taken unchecked, and is the last
constexpr double onShape = 1e-9;     // no other point is worth looking for
constexpr int mostSteps = 60;
// Tries in a row, each a quarter as long as the last, that bring a surface walk no nearer. By the last the
// step is at most a thousandth of what the surface's shape asks for: rounding or a warp holds the walk there.
constexpr int mostMisses = 5;
constexpr double longestStep = 0.125;  // of the range
// Of the diagonal's products and sizes: below these, rounding decides a 2 by 2 system's answer.
constexpr double singular = 1e-14, lopsided = 1e-24;
// Of the first derivatives' terms: Newton's step is taken where the second ones add this much to them, and
// otherwise that of the tangents alone, or of a tenth of them, which cannot overshoot as far.
constexpr double convexEnough = 1e-6, bentEnough = 1e-3, leastBend = 0.1;
// Where one parameter is blocked at its bounds, the other moves alone when it gains this much of what the
// blocked one would.
constexpr double worthAlone = 1e-3;

using Chord = CurveSeeds::Chord;

// What rounding can add to a distance from this point.
double noiseAt(const Vec3& p) { return 1e-15 * (1 + length(p)); }

double fractionAlong(const Chord& chord, const Vec3& p) {
  const Vec3 run = chord.end - chord.start;
  return dot(run, run) > 0 ? std::clamp(dot(p - chord.start, run) / dot(run, run), 0.0, 1.0) : 0.5;
}

double distanceTo(const Chord& chord, const Vec3& p) {
  return distance(p, chord.start + fractionAlong(chord, p) * (chord.end - chord.start));
}

// Halves the chord until it is flat, as far as `spare` allows.
void addChords(const Curve& curve, Chord chord, int depth, int& spare, std::vector<Chord>& chords) {
  constexpr double flat = 0.06;
  const Interval interval = chord.interval;
  for (double fraction : {0.25, 0.75})
    chord.sag = std::max(chord.sag, distanceTo(chord, curve.at(interval.at(fraction))));
  if (chord.sag > flat * distance(chord.start, chord.end) + resolution && depth > 0 && spare-- > 0) {
    const Vec3 middle = curve.at(interval.middle());
    addChords(curve, {{interval.low, interval.middle()}, chord.start, middle}, depth - 1, spare, chords);
    addChords(curve, {{interval.middle(), interval.high}, middle, chord.end}, depth - 1, spare, chords);
    return;
  }
  chord.sag *= 2;
  chords.push_back(chord);
}

// A cell from 4 x 4 of the samples, which lie in rows of `stride`. Second differences bound how far the
// surface bulges between them.
Box boxOfSamples(const Vec3* samples, std::size_t stride) {
  Box box;
  Vec3 bulge;
  for (const auto& [along, across] : {std::pair<std::size_t, std::size_t>{1, stride}, {stride, 1}}) {
    Vec3 most;
    for (std::size_t line = 0; line < 4; ++line)
      for (std::size_t i = 0; i < 2; ++i) {
        const Vec3* first = samples + line * across + i * along;
        const Vec3 second = first[0] - 2 * first[along] + first[2 * along];
        for (int k = 0; k < 3; ++k) most[k] = std::max(most[k], std::abs(second[k]));
      }
    bulge += 0.4 * most;
  }
  for (std::size_t i = 0; i < 16; ++i) box.add(samples[i / 4 * stride + i % 4]);
  return {box.low - bulge, box.high + bulge};
}

// Solves the symmetric system [a b; b c] x = right. Where that is singular, moves one coordinate only.
UV solve(double a, double b, double c, UV right) {
  const double determinant = a * c - b * b;
  if (determinant > singular * a * c && std::min(a, c) > lopsided * std::max(a, c))
    return {(c * right.u - b * right.v) / determinant, (a * right.v - b * right.u) / determinant};
  if (a >= c) return {a > 0 ? right.u / a : 0, 0};
  return {0, right.v / c};
}

// Newton's step where the distance is convex, else the tangent plane's. A parameter that would leave
// its bounds from the very edge stays there.
UV stepTowards(const SurfacePoint& at, const Vec3& p, UV uv, const Span& bounds) {
  const Vec3 gap = p - at.p;
  const UV slope{dot(gap, at.du), dot(gap, at.dv)};
  const double e = dot(at.du, at.du), f = dot(at.du, at.dv), g = dot(at.dv, at.dv);
  const double a = e - dot(gap, at.duu), b = f - dot(gap, at.duv), c = g - dot(gap, at.dvv);
  const bool convex = a > 0 && a * c - b * b > convexEnough * (e * g - f * f);
  const UV step = convex ? solve(a, b, c, slope) : solve(e, f, g, slope);

  const auto blocked = [&](int d, double move) {
    return (uv[d] <= bounds[d].low && move < 0) || (uv[d] >= bounds[d].high && move > 0);
  };
  if (!blocked(0, step.u) && !blocked(1, step.v)) return step;
  const auto alone = [&](double rise, double second, double first) {
    return first > lopsided * (e + g) ? rise / (second > bentEnough * first ? second : first) : 0;
  };
  const UV single{alone(slope.u, a, e), alone(slope.v, c, g)};
  const double uGain = blocked(0, single.u) ? 0 : single.u * slope.u;
  const double vGain = blocked(1, single.v) ? 0 : single.v * slope.v;
  if (blocked(0, step.u) != blocked(1, step.v)) {
    if (blocked(1, step.v) && uGain > worthAlone * vGain) return {single.u, 0};
    if (blocked(0, step.u) && vGain > worthAlone * uGain) return {0, single.v};
  }
  return uGain > vGain ? UV{single.u, 0} : UV{0, vGain > 0 ? single.v : 0};
}

UV clamped(UV uv, const Span& bounds) { return {bounds.u.clamp(uv.u), bounds.v.clamp(uv.v)}; }

}  // namespace

UV tangentStep(const SurfacePoint& at, const Vec3& move) {
  return solve(dot(at.du, at.du), dot(at.du, at.dv), dot(at.dv, at.dv), {dot(move, at.du), dot(move, at.dv)});
}

std::optional<UV> justBeyond(const Surface& surface, const Vec3& p, UV nearest) {
  constexpr double hair = 1e-5;
  const Span bounds = boundsOf(surface);
  const auto atBound = [&](int d) { return nearest[d] == bounds[d].low || nearest[d] == bounds[d].high; };
  if (!atBound(0) && !atBound(1)) return {};
  const SurfacePoint edge = surface.evaluate(nearest, 1);
  if (edge.p == p || !(distance(edge.p, p) < hair)) return {};
  const UV step = tangentStep(edge, p - edge.p);
  for (int d : {0, 1})
    if (std::abs(step[d]) > 0.01 * surface.parameter(d).range.length()) return {};
  return surface.at(nearest + step) == p ? std::optional(nearest + step) : std::nullopt;
}

Interval boundsOf(const Curve& curve) {
  const ParamDef parameter = curve.parameter();
  return parameter.closed() ? everywhere : parameter.range;
}

Span boundsOf(const Surface& surface) { return boundsWithin(surface, surface.extent()); }

Span boundsWithin(const Surface& surface, Span span) {
  for (int d : {0, 1})
    if (surface.parameter(d).closed()) span[d] = everywhere;
  return span;
}

double descend(const Curve& curve, const Vec3& p, double start, Interval bounds) {
  double t = bounds.clamp(start), limit = longestStep * curve.parameter().range.length();
  std::array<Vec3, 3> at, next;
  curve.evaluate(t, at);
  for (int i = 0; i < mostSteps; ++i) {
    const Vec3 gap = p - at[0];
    const double speed = dot(at[1], at[1]), bend = speed - dot(gap, at[2]);
    double step = dot(gap, at[1]) / (bend > bentEnough * speed ? bend : leastBend * speed);
    // Where the curve stands still, its second derivative tells whether moving off brings it nearer.
    const bool still = speed * limit * limit < converged * converged;
    if (still) step = bend >= 0 ? 0 : t + limit > bounds.high ? -limit : limit;
    const double to = bounds.clamp(t + std::clamp(step, -limit, limit));
    if (!(std::abs(to - t) * (still ? 1 : std::sqrt(speed)) > converged)) return std::isnan(to) ? t : to;

    curve.evaluate(to, next);
    if (distance(p, next[0]) <= length(gap) + noiseAt(p)) {
      t = to;
      at = next;
    } else {
      limit = std::abs(to - t) / 3;
    }
  }
  return t;
}

UV descend(const Surface& surface, const Vec3& p, UV start, const Span& bounds) {
  const Span range = surface.span();
  UV uv = clamped(start, bounds);
  SurfacePoint at = surface.evaluate(uv, 2);
  double trust = 1;
  int misses = 0;
  for (int i = 0; i < mostSteps && misses < mostMisses; ++i) {
    UV step = stepTowards(at, p, uv, bounds);
    const double size = std::max(std::abs(step.u) / range.u.length(), std::abs(step.v) / range.v.length());
    if (std::isnan(size)) break;
    step = step * (size > longestStep ? trust * longestStep / size : trust);
    const UV to = clamped(uv + step, bounds);
    if (length(at.du) * std::abs(step.u) + length(at.dv) * std::abs(step.v) <= converged) return to;

    const SurfacePoint next = surface.evaluate(to, 2);
    if (distance(p, next.p) <= distance(p, at.p) + noiseAt(p)) {
      uv = to;
      at = next;
      trust = std::min(1.0, 2 * trust);
      misses = 0;
    } else {
      trust /= 4;
      ++misses;
    }
  }
  return uv;
}

std::vector<Cell> cellsOf(const Surface& surface, const Span& span) {
  const std::vector<double> us = inEqualParts(surface.pieces(0, span.u), 3);
  const std::vector<double> vs = inEqualParts(surface.pieces(1, span.v), 3);
  const std::size_t stride = vs.size();
  std::vector<Vec3> rows(4 * stride);
  std::vector<Cell> cells;
  for (std::size_t i = 0; i + 3 < us.size(); i += 3) {
    std::copy_n(rows.begin() + 3 * stride, stride, rows.begin());
    for (std::size_t k = i ? stride : 0; k < rows.size(); ++k)
      rows[k] = surface.at({us[i + k / stride], vs[k % stride]});
    for (std::size_t j = 0; j + 3 < stride; j += 3)
      cells.push_back({{{us[i], us[i + 3]}, {vs[j], vs[j + 3]}},
                       boxOfSamples(&rows[j], stride),
                       {us[i + 1], vs[j + 1]},
                       rows[stride + j + 1]});
  }
  return cells;
}

CurveSeeds seedsOf(const Curve& curve, Interval interval) {
  constexpr int deepest = 24;
  const std::vector<double> cuts = curve.pieces(interval);
  std::vector<Chord> chords;
  int spare = 256 + 4 * static_cast<int>(cuts.size());
  Vec3 end = curve.at(cuts.front());
  for (std::size_t i = 1; i < cuts.size(); ++i) {
    const Vec3 start = std::exchange(end, curve.at(cuts[i]));
    addChords(curve, {{cuts[i - 1], cuts[i]}, start, end}, deepest, spare, chords);
  }
  std::vector<Box> boxes;
  for (const Chord& chord : chords) {
    Box box{chord.start, chord.start};
    box.add(chord.end);
    boxes.push_back(box.grown(chord.sag));
  }
  return {std::move(chords), BoxTree(std::move(boxes))};
}

// Over the reach only: a walk goes on from there onto the extension where that is nearer, but a search over
// the extension would find places where it folds back over the surface.
SurfaceSeeds seedsOf(const Surface& surface) {
  std::vector<Cell> cells = cellsOf(surface, surface.reach());
  std::vector<Box> boxes;
  for (const Cell& cell : cells) boxes.push_back(cell.box);
  return {std::move(cells), BoxTree(std::move(boxes))};
}

double nearestOn(const Curve& curve, const CurveSeeds& seeds, const Vec3& p) {
  double best = seeds.chords.front().interval.low, least = VORNMILLimits::infinity;
  const auto visit = [&](int index) {
    const Chord& chord = seeds.chords[index];
    if (distanceTo(chord, p) - chord.sag < least) {
      const double t = descend(curve, p, chord.interval.at(fractionAlong(chord, p)), chord.interval);
      const double gap = distance(curve.at(t), p);
      if (gap < least) {
        best = t;
        least = gap;
      }
    }
    return least < converged ? 0 : least;
  };
  seeds.tree.searchNear(p, std::ref(visit));
  return best;
}

// Walks from the cells that could hold the nearest point, the most promising first.
UV nearestOn(const Surface& surface, const SurfaceSeeds& seeds, const Vec3& p) {
  constexpr std::size_t mostStarts = 16;
  std::array<std::pair<double, int>, mostStarts + 1> starts;
  std::size_t count = 0;
  double least = VORNMILLimits::infinity;
  const auto collect = [&](int index) {
    const Cell& cell = seeds.cells[index];
    const double gap = distance(cell.position, p);
    starts[count] = {distanceTo(cell.box, p) + 0.01 * gap, index};
    for (std::size_t i = count; i > 0 && starts[i] < starts[i - 1]; --i) std::swap(starts[i], starts[i - 1]);
    count = std::min(count + 1, mostStarts);
    return least = std::min(least, gap + onShape);
  };
  seeds.tree.searchNear(p, std::ref(collect));

  const Span bounds = boundsOf(surface);
  UV best = seeds.cells.front().sample;
  least = VORNMILLimits::infinity;
  for (std::size_t i = 0; i < count && least > onShape; ++i) {
    const Cell& cell = seeds.cells[starts[i].second];
    if (distanceTo(cell.box, p) >= least) continue;
    const UV uv = descend(surface, p, cell.sample, bounds);
    const double gap = distance(surface.at(uv), p);
    if (gap < least) {
      best = uv;
      least = gap;
    }
  }
  return {reduced(surface.parameter(0), best.u), reduced(surface.parameter(1), best.v)};
}

}  // namespace mil
