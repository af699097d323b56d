#include "geometry/fitting.h"

#include <map>

#include "geometry/approximate.h"
#include "geometry/flaws.h"
#include "geometry/parameters.h"

namespace mil {
namespace {

constexpr std::size_t mostCurveNodes = 40'000, mostSurfaceNodes = 150'000;
constexpr std::size_t spareNodes = 4000, nodesPerSeed = 100;  // what needs more is smooth nowhere
constexpr double finestSpan = 1e-11;                          // of the whole range
constexpr int stencil = 5;  // nodes that estimate a slope at the end of a stretch
constexpr double cornerAngle = 0.05, speedJump = 1e-3;
constexpr int reachOfChange = 4;  // spans over which a new node alters a cubic spline noticeably
// Halving the spans of a smooth function soon leaves fewer of them missed; real curves take at most five
// rounds to turn. Noise, as where the foot on a folded surface jumps about, is missed ever more often.
constexpr int mostRoundsUnmended = 8;
constexpr double besideAJoint = 1e-7;  // of the span, where a one-sided derivative is taken

// Where a spline is sampled. A seed is a place where the function may be less than smooth.
struct Nodes {
  std::vector<double> at;
  std::vector<bool> seed;

  Nodes(const std::vector<double>& seeds, int leastSpans) {
    require(seeds.size() >= 2 && seeds.back() > seeds.front(), Result::BadInterval);
    const double least = 100 * finestSpan * (seeds.back() - seeds.front());
    std::vector<double> apart{seeds.front()};
    for (double t : seeds)
      if (t - apart.back() > least && seeds.back() - t > least) apart.push_back(t);
    apart.push_back(seeds.back());
    at = subdivided(apart, leastSpans);
    for (double t : at) seed.push_back(std::ranges::binary_search(apart, t));
  }

  int spans() const { return static_cast<int>(at.size()) - 1; }
  double within(int span, double fraction) const { return Interval{at[span], at[span + 1]}.at(fraction); }

  // The ends, and the seeds with enough nodes on both sides to tell how the function leaves them. The
  // spline follows a jump in curvature there at once, where staying C2 would take many more nodes.
  std::vector<int> joints() const {
    std::vector<int> seeds, result{0};
    for (int i = 0; i <= spans(); ++i)
      if (seed[i]) seeds.push_back(i);
    for (std::size_t k = 1; k + 1 < seeds.size(); ++k)
      if (std::min(seeds[k] - seeds[k - 1], seeds[k + 1] - seeds[k]) >= stencil - 1)
        result.push_back(seeds[k]);
    result.push_back(spans());
    return result;
  }

  // Halves the marked spans; answers, for each new span, whether it lies near one of them.
  std::vector<bool> split(const std::vector<bool>& marked) {
    Nodes old = *this;
    at.clear();
    seed.clear();
    std::vector<bool> near;
    for (int i = 0; i < old.spans(); ++i) {
      at.push_back(old.at[i]);
      seed.push_back(old.seed[i]);
      const auto from = marked.begin() + std::max(0, i - reachOfChange);
      const auto to = marked.begin() + std::min(old.spans(), i + reachOfChange + 1);
      near.push_back(std::find(from, to, true) != to);
      if (!marked[i]) continue;
      const double middle = old.within(i, 0.5);
      require(middle - old.at[i] > finestSpan * (old.at.back() - old.at.front()) && middle < old.at[i + 1],
              Result::ToleranceNotMet);
      at.push_back(middle);
      seed.push_back(false);
      near.push_back(true);
    }
    at.push_back(old.at.back());
    seed.push_back(true);
    return near;
  }
};

// Whether the function turns a corner between arriving at one node and leaving another: the same node, or
// the start of a closed row.
using CornerTest = std::function<bool(int arrival, int departure)>;

// A piecewise cubic, held as its value at each node and its slopes on arriving and leaving.
class Cubic {
 public:
  // Without a test of its own, a corner is judged from the slopes that the nodes on either side suggest.
  Cubic(const std::vector<double>& nodes, std::vector<Pole> values, int width, const std::vector<int>& joints,
        bool periodic, const CornerTest& isCorner = {})
      : nodes_(nodes),
        width_(width),
        values_(std::move(values)),
        arriving_(values_.size()),
        leaving_(values_.size()),
        multiplicities_(nodes.size(), 1) {
    for (std::size_t k = 0; k + 1 < joints.size(); ++k) {
      const int count = std::min(stencil, joints[k + 1] - joints[k] + 1);
      estimateSlope(joints[k], 1, count, leaving_);
      estimateSlope(joints[k + 1], -1, count, arriving_);
    }
    for (std::size_t k = 1; k + 1 < joints.size(); ++k)
      multiplicities_[joints[k]] = join(joints[k], joints[k], isCorner);
    if (periodic) join(joints.back(), 0, isCorner);
    multiplicities_.front() = multiplicities_.back() = 4;
    for (std::size_t k = 0; k + 1 < joints.size(); ++k) solveBetween(joints[k], joints[k + 1]);
  }

  Vec3 at(int span, double f) const {
    const double g = 1 - f;
    const auto [a, b, c, d] = bezier(span, 0);
    return (a * (g * g * g) + b * (3 * g * g * f) + c * (3 * g * f * f) + d * (f * f * f)).weighted;
  }

  SplineNet net() const {
    SplineNet result{3, {}, width_};
    const int last = static_cast<int>(nodes_.size()) - 1;
    for (int i = 0; i <= last; ++i) {
      const int multiplicity = multiplicities_[i];
      result.knots.insert(result.knots.end(), multiplicity, nodes_[i]);
      const auto addRow = [&](const auto& pole) {
        for (int column = 0; column < width_; ++column) result.poles.push_back(pole(column));
      };
      if (multiplicity == 1) addRow([&](int column) { return poleOver(i, column); });
      if (multiplicity > 1 && i > 0) addRow([&](int column) { return bezier(i - 1, column)[2]; });
      if (multiplicity > 2) addRow([&](int column) { return values_[index(i, column)]; });
      if (multiplicity > 1 && i < last) addRow([&](int column) { return bezier(i, column)[1]; });
    }
    return result;
  }

 private:
  std::size_t index(int node, int column) const { return static_cast<std::size_t>(node) * width_ + column; }
  double step(int span) const { return nodes_[span + 1] - nodes_[span]; }

  std::array<Pole, 4> bezier(int span, int column) const {
    const std::size_t from = index(span, column), to = index(span + 1, column);
    const double third = step(span) / 3;
    return {values_[from], values_[from] + leaving_[from] * third, values_[to] - arriving_[to] * third,
            values_[to]};
  }

  // Of a simple knot; taken from the longer span beside it, which keeps rounding errors small.
  Pole poleOver(int node, int column) const {
    const bool ahead = step(node) >= step(node - 1);
    const auto span = bezier(ahead ? node : node - 1, column);
    const Pole near = span[ahead ? 1 : 2], far = span[ahead ? 2 : 1];
    return near + (near - far) * (ahead ? step(node - 1) / step(node) : step(node) / step(node - 1));
  }

  // The slope, at a node, of the polynomial through `count` nodes that start there.
  void estimateSlope(int node, int way, int count, std::vector<Pole>& slopes) const {
    for (int column = 0; column < width_; ++column) slopes[index(node, column)] = {{}, 0};
    for (int j = 1; j < count; ++j) {
      const double t = nodes_[node + way * j];
      double factor = 1 / (t - nodes_[node]);
      for (int k = 1; k < count; ++k)
        if (k != j) factor *= (nodes_[node] - nodes_[node + way * k]) / (t - nodes_[node + way * k]);
      for (int column = 0; column < width_; ++column) {
        const std::size_t here = index(node, column);
        slopes[here] = slopes[here] + (values_[index(node + way * j, column)] - values_[here]) * factor;
      }
    }
  }

  // Aligns the slopes that meet, unless they form a corner; answers the knot's multiplicity.
  int join(int arrival, int departure, const CornerTest& isCorner) {
    double before = 0, after = 0, product = 0;
    for (int column = 0; column < width_; ++column) {
      const Vec3 a = arriving_[index(arrival, column)].weighted,
                 b = leaving_[index(departure, column)].weighted;
      before += dot(a, a);
      after += dot(b, b);
      product += dot(a, b);
    }
    const bool corner = isCorner ? isCorner(arrival, departure)
                                 : !(product > std::cos(cornerAngle) * std::sqrt(before * after));
    if (corner) return 3;
    double ratio = std::sqrt(after / before);
    if (std::abs(ratio - 1) < speedJump) ratio = 1;
    for (int column = 0; column < width_; ++column) {
      Pole &a = arriving_[index(arrival, column)], &b = leaving_[index(departure, column)];
      a = (a + b * (1 / ratio)) * 0.5;
      b = a * ratio;
    }
    return ratio == 1 ? 2 : 3;
  }

  // The slopes that make the second derivative continuous: a tridiagonal system.
  void solveBetween(int first, int last) {
    std::vector<double> upper(last - first, 0.0);
    for (int i = first + 1; i < last; ++i) {
      const double before = step(i - 1), after = step(i);
      const double pivot = 2 * (before + after) - after * upper[i - 1 - first];
      upper[i - first] = before / pivot;
      for (std::size_t k = index(i, 0); k < index(i + 1, 0); ++k) {
        const Pole known = (values_[k] - values_[k - width_]) * (3 * after / before) +
                           (values_[k + width_] - values_[k]) * (3 * before / after);
        leaving_[k] = (known - leaving_[k - width_] * after) * (1 / pivot);
      }
    }
    for (int i = last - 1; i > first; --i)
      for (std::size_t k = index(i, 0); k < index(i + 1, 0); ++k)
        arriving_[k] = leaving_[k] = leaving_[k] - arriving_[k + width_] * upper[i - first];
  }

  const std::vector<double>& nodes_;
  int width_;
  std::vector<Pole> values_, arriving_, leaving_;
  std::vector<int> multiplicities_;
};

Vec3 finite(const Vec3& p) {
  require(std::isfinite(dot(p, p)), Result::ToleranceNotMet);
  return p;
}

// Refinement comes back to the same parameters round after round.
template <class Key, class Function>
auto remembering(Function function) {
  return [function, known = std::map<Key, Vec3>()](const Key& key) mutable {
    const auto [place, added] = known.try_emplace(key);
    if (added) place->second = finite(function(key));
    return place->second;
  };
}

bool any(const std::vector<bool>& marks) { return std::ranges::find(marks, true) != marks.end(); }

class SurfaceFit {
 public:
  SurfaceFit(const Surface& surface, const Span& span)
      : surface_(surface),
        nodes_{Nodes(surface.pieces(0, span.u), 1), Nodes(surface.pieces(1, span.v), 1)},
        periodic_{goesRound(surface.parameter(0), span.u), goesRound(surface.parameter(1), span.v)},
        exact_(remembering<std::pair<double, double>>([&surface](const auto& uv) {
          return surface.at({uv.first, uv.second});
        })),
        mostNodes_(std::min(mostSurfaceNodes, spareNodes + nodesPerSeed * nodeCount())) {}

  BSurfacePtr interpolant() {
    const auto& [u, v] = nodes_;
    require(nodeCount() <= mostNodes_, Result::ToleranceNotMet);
    std::vector<Pole> grid;
    for (double s : u.at)
      for (double t : v.at) grid.push_back({exact_({s, t})});
    const SplineNet alongU =
        Cubic(u.at, std::move(grid), v.spans() + 1, u.joints(), periodic_[0], cornersAlong(0)).net();
    const SplineNet alongV = Cubic(v.at, transposed(alongU.poles, alongU.width), alongU.rowCount(),
                                   v.joints(), periodic_[1], cornersAlong(1))
                                 .net();
    return alongV.surface(1, alongV.distinctKnots(periodic_[1]), alongU.distinctKnots(periodic_[0]));
  }

  // False when nothing needs refining. The error on a line of nodes is the fault of that direction alone;
  // the insides of the cells are looked at only when those are good.
  bool refine(const BSurface& fitted, double tolerance) {
    const auto& [u, v] = nodes_;
    const auto misses = [&](double s, double t, double share) {
      return distance(fitted.at({s, t}), exact_({s, t})) > share * tolerance;
    };
    std::vector<bool> inU(u.spans()), inV(v.spans());
    for (int i = 0; i < u.spans(); ++i)
      inU[i] = std::ranges::any_of(v.at, [&](double t) { return misses(u.within(i, 0.5), t, 0.45); });
    for (double s : u.at)
      for (int j = 0; j < v.spans(); ++j) inV[j] = inV[j] || misses(s, v.within(j, 0.5), 0.45);
    if (!any(inU) && !any(inV))
      for (int i = 0; i < u.spans(); ++i)
        for (int j = 0; j < v.spans(); ++j) {
          const double s = u.within(i, j % 2 ? 0.25 : 0.75), t = v.within(j, i % 2 ? 0.25 : 0.75);
          if (!misses(s, t, 0.8)) continue;
          const bool faultOfU = misses(s, v.at[j], 0.3), faultOfV = misses(u.at[i], t, 0.3);
          if (faultOfU || !faultOfV) inU[i] = true;
          if (faultOfV || !faultOfU) inV[j] = true;
        }
    nodes_[0].split(inU);
    nodes_[1].split(inV);
    return any(inU) || any(inV);
  }

 private:
  std::size_t nodeCount() const { return nodes_[0].at.size() * nodes_[1].at.size(); }

  // From the surface itself: slopes estimated from the nodes on either side of a knot can disagree where
  // the nodes lie far apart, and a smooth surface would be fitted with a crease.
  CornerTest cornersAlong(int direction) const {
    return [this, direction](int arrival, int departure) {
      const std::vector<double>& at = nodes_[direction].at;
      const auto beside = [&](int node, int way) {
        return at[node] + besideAJoint * (at[node + way] - at[node]);
      };
      const double before = beside(arrival, -1), after = beside(departure, 1);
      return std::ranges::any_of(nodes_[1 - direction].at, [&](double s) {
        const auto slope = [&](double t) {
          const SurfacePoint point = surface_.evaluate(direction == 0 ? UV{t, s} : UV{s, t}, 1);
          return direction == 0 ? point.du : point.dv;
        };
        const Vec3 a = slope(before), b = slope(after);
        return length(a) > 0 && length(b) > 0 && distance(unit(a), unit(b)) > breakAngle;
      });
    };
  }

  const Surface& surface_;
  std::array<Nodes, 2> nodes_;
  std::array<bool, 2> periodic_;
  std::function<Vec3(const std::pair<double, double>&)> exact_;
  std::size_t mostNodes_;
};

}  // namespace

bool goesRound(const ParamDef& parameter, Interval interval) {
  constexpr double wholePeriod = 1e-12;  // how far the interval may miss the period by rounding
  return parameter.closed() && std::abs(interval.length() / parameter.range.length() - 1) < wholePeriod;
}

std::vector<double> subdivided(const std::vector<double>& cuts, int spans) {
  const int present = static_cast<int>(cuts.size()) - 1;
  return inEqualParts(cuts, (spans + present - 1) / present);
}

SplineNet interpolate(const std::vector<double>& nodes, std::vector<Pole> values, int width, bool periodic) {
  return Cubic(nodes, std::move(values), width, {0, static_cast<int>(nodes.size()) - 1}, periodic).net();
}

BCurvePtr fitFunction(const std::function<Vec3(double)>& function, const std::vector<double>& seeds,
                      const std::function<bool(double, const Vec3&)>& closeEnough, int dimension) {
  Nodes nodes(seeds, stencil - 1);
  auto valueAt = remembering<double>(std::cref(function));
  const Vec3 start = valueAt(seeds.front()), end = valueAt(seeds.back());
  const bool closed = dimension == 3 && start == end;
  std::vector<bool> doubtful(nodes.spans(), true);
  const std::size_t mostNodes = std::min(mostCurveNodes, spareNodes + nodesPerSeed * seeds.size());
  std::ptrdiff_t missedBefore = 0;
  for (int unmended = 0; nodes.at.size() <= mostNodes && unmended < mostRoundsUnmended;) {
    std::vector<Pole> values;
    for (double t : nodes.at) values.push_back({valueAt(t)});
    const Cubic cubic(nodes.at, std::move(values), 1, nodes.joints(), closed);

    std::vector<bool> missed(nodes.spans());
    const auto test = [&](bool which) {
      for (int i = 0; i < nodes.spans(); ++i)
        if (doubtful[i] == which)
          missed[i] = !std::ranges::all_of(std::array{0.5, 0.25, 0.75}, [&](double fraction) {
            return closeEnough(nodes.within(i, fraction), cubic.at(i, fraction));
          });
      return !any(missed);
    };
    if (test(true) && test(false)) return cubic.net().curve(dimension);
    const std::ptrdiff_t missedNow = std::ranges::count(missed, true);
    unmended = missedNow < missedBefore ? 0 : unmended + 1;
    missedBefore = missedNow;
    doubtful = nodes.split(missed);
  }
  throw Failure{Result::ToleranceNotMet};
}

BCurvePtr fitCurve(const Curve& curve, Interval interval, double tolerance, bool smooth) {
  auto exact = remembering<double>([&](double t) { return curve.at(t); });
  const auto* spline = untrimmed(curve).as<BCurve>();
  return fitFunction(
      std::ref(exact), smooth ? std::vector{interval.low, interval.high} : curve.pieces(interval),
      [&](double t, const Vec3& p) { return distance(p, exact(t)) <= 0.8 * tolerance; },
      spline ? spline->dimension : 3);
}

BSurfacePtr fitSurface(const Surface& surface, const Span& span, double tolerance) {
  SurfaceFit fit(surface, span);
  for (;;) {
    BSurfacePtr fitted = fit.interpolant();
    if (!fit.refine(*fitted, tolerance)) return fitted;
  }
}

}  // namespace mil
