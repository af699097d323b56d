// The chart gives chords; the curve's point for a parameter lies on both surfaces, in the plane at right
// angles to the chord through the chord's point for that parameter.
#include "geometry/box_tree.h"
#include "geometry/contact.h"
#include "geometry/interpolant.h"
#include "geometry/nearest.h"
#include "geometry/parameters.h"

namespace mil {
namespace {

constexpr double converged = 1e-12;
// A normal's cross product or determinant below this means the surfaces touch there, and cross nowhere.
constexpr double touching = 1e-9;
// A point this near both surfaces lies on the curve, and an end pulled no further than this stays.
constexpr double onBoth = resolution / 5;
constexpr int mostSteps = 20;

// Finds the curve's points one after the other, each near the one before.
class Follower {
 public:
  explicit Follower(const std::array<SurfacePtr, 2>& surfaces)
      : probes_{Probe(surfaces[0]), Probe(surfaces[1])} {
    for (const SurfacePtr& surface : surfaces)
      if (const auto* boundary = surface->as<BlendBoundary>()) boundary_ = boundary;
  }

  // Of length 1, either way round; zero where the surfaces touch.
  Vec3 tangentAt(const Vec3& p) {
    if (boundary_) return unit(contactLine(firstAlong(p)).du);
    const Vec3 product = cross(probes_[0].touch(p).normal, probes_[1].touch(p).normal);
    return length(product) > touching ? unit(product) : Vec3{};
  }

  // The point in the plane through the guess. Where there is none within `reach`, the guess.
  Vec3 solve(const Vec3& guess, const Vec3& planeNormal, double reach) {
    const std::array<Probe, 2> probes = probes_;
    const std::optional<double> along = along_;
    const Vec3 found = boundary_ ? solveOnContactLine(guess, planeNormal) : solveOnBranch(guess, planeNormal);
    if (distance(found, guess) <= reach + resolution) return found;
    probes_ = probes;
    along_ = along;
    return guess;
  }

  // Points are to be found where `tangentAt` leans the way that this one does.
  void keepToBranchOf(const Vec3& tangent, const Vec3& planeNormal) { branch_ = dot(tangent, planeNormal); }

  bool liesOnBoth(const Vec3& p, double tolerance) {
    return !boundary_ && std::ranges::all_of(probes_, [&](Probe& probe) {
      return distance(probe.touch(p).point, p) < tolerance;
    });
  }

 private:
  SurfacePoint contactLine(double u) const { return boundary_->evaluate({u, 1}, 1); }
  double firstAlong(const Vec3& p) const { return boundary_->invert(p).u; }

  Vec3 solveOnContactLine(const Vec3& guess, const Vec3& planeNormal) {
    if (!along_) along_ = firstAlong(guess);
    const double longest = boundary_->parameter(0).range.length() / 8;
    SurfacePoint at;
    for (int i = 0; i < mostSteps; ++i) {
      at = contactLine(*along_);
      const double gap = dot(guess - at.p, planeNormal), rate = dot(at.du, planeNormal);
      if (!(std::abs(gap) > converged) || rate == 0) break;
      *along_ += std::clamp(gap / rate, -longest, longest);
    }
    return at.p;
  }

  // Where the surfaces nearly touch, another branch runs close by, the opposite way.
  Vec3 solveOnBranch(const Vec3& guess, const Vec3& planeNormal) {
    const Vec3 first = solveOnBoth(guess, planeNormal);
    const Vec3 stray = guess - first;
    if (lean_ * branch_ < 0)
      for (const Vec3& aside : {lastMiss_, stray, -2 * stray, 4 * stray, -8 * stray}) {
        const Vec3 other = solveOnBoth(guess + aside, planeNormal);
        if (lean_ * branch_ > 0) {
          lastMiss_ = other - guess;
          return other;
        }
      }
    lastMiss_ = -stray;
    return first;
  }

  // Newton's method, which stops when it comes no nearer.
  Vec3 solveOnBoth(Vec3 p, const Vec3& planeNormal) {
    Vec3 best = p;
    double least = VORNMILLimits::infinity;
    for (int i = 0, setbacks = 0; i < mostSteps && setbacks < 3; ++i) {
      const Contact a = probes_[0].touch(p), b = probes_[1].touch(p);
      const double aGap = dot(a.point - p, a.normal), bGap = dot(b.point - p, b.normal);
      const double miss = std::abs(aGap) + std::abs(bGap);
      if (miss < least) {
        best = p;
        least = miss;
      } else {
        ++setbacks;
      }
      const Vec3 alongB = cross(b.normal, planeNormal), alongA = cross(planeNormal, a.normal);
      const double determinant = dot(a.normal, alongB);
      lean_ = std::abs(determinant) > touching ? determinant : 0;
      if (lean_ == 0) return i == 0 ? p + aGap * a.normal : best;
      const Vec3 step = (aGap * alongB + bGap * alongA) / determinant;
      p += step;
      if (length(step) < 100 * converged) return p;
    }
    if (least > roundingGap) lean_ = -branch_;
    return best;
  }

  std::array<Probe, 2> probes_;
  double branch_ = 0, lean_ = 0;             // only their signs count: the one wanted, and the last point's
  Vec3 lastMiss_;                            // from the last guess to its point
  const BlendBoundary* boundary_ = nullptr;  // with one, the curve is a blend's line of contact
  std::optional<double> along_;              // where on that blend
};

struct Chord {
  Vec3 start, end;
  Interval interval;
  Vec3 startTangent, endTangent;  // zero where there is none
  bool toTerminator = false;
  Vec3 startPull, endPull;  // from the true curve to the end of the chart

  Vec3 direction() const { return unit(end - start); }

  // On the cubic that leaves the ends along their tangents; a parabola where only one is known.
  Vec3 guess(double fraction) const {
    const Vec3 run = end - start;
    const auto lean = [&](const Vec3& tangent) -> std::optional<Vec3> {
      const double rise = dot(tangent, direction());
      if (std::abs(rise) < 0.2) return {};
      return length(run) / rise * tangent - run;
    };
    const std::optional<Vec3> first = lean(startTangent), last = lean(endTangent);
    const Vec3 leaving = first.value_or(-last.value_or(Vec3{})), arriving = last.value_or(-leaving);
    const double rest = 1 - fraction;
    if (fraction < 0) return start + fraction * (run + leaving);
    if (fraction > 1) return end - rest * (run + arriving);
    return start + fraction * run + fraction * rest * (rest * leaving - fraction * arriving);
  }
};

std::vector<Chord> chordsOfChart(const IntersectionCurve& curve) {
  std::vector<Chord> chords;
  const auto tangentAt = [&](const Vec3& p) { return Follower(curve.surfaces).tangentAt(p); };
  Vec3 start = curve.chart.points.front(), tangent = tangentAt(start);
  double t = curve.chart.baseParameter, scale = curve.chart.baseScale > 0 ? curve.chart.baseScale : 1;
  for (const Vec3& end : curve.chart.points) {
    if (!chords.empty() && !(start == end)) {
      // The scale changes so that the curve's derivative does not jump.
      const double ratio = dot(tangent, chords.back().direction()) / dot(tangent, unit(end - start));
      if (ratio > 0.1 && ratio < 10) scale *= ratio;
    }
    const Interval interval{t, t + scale * distance(start, end)};
    if (!(interval.length() > 0) || distance(start, end) < converged) continue;
    chords.push_back({start, end, interval, tangent, tangentAt(end)});
    start = end;
    tangent = chords.back().endTangent;
    t = interval.high;
  }
  return chords;
}

// Where surfaces meet at a shallow angle, a point can lie on both and yet well off their intersection.
// Vertices sit at the ends of charts, so the curve is drawn to them.
Vec3 pullTo(const Vec3& end, const Chord& chord, const IntersectionCurve& curve) {
  Follower follower(curve.surfaces);
  if (!follower.liesOnBoth(end, resolution)) return {};
  const Vec3 pull = end - follower.solve(end, chord.direction(), distance(chord.start, chord.end) / 8);
  return length(pull) > onBoth ? pull : Vec3{};
}

// What a surface within its range cannot leave, grown by any offset: the box of an elementary one, as far
// as its unlimited directions go, and the hull of a spline's poles. Null where that is not known.
std::optional<Box> hullOf(const Surface& surface) {
  double offset = 0;
  const Surface* base = &surface;
  while (const auto* offsetSurface = base->as<OffsetSurface>()) {
    offset += offsetSurface->distance;
    base = offsetSurface->base.get();
  }
  if (base->type() >= Class::Plane && base->type() <= Class::Torus)
    return base->box(base->span()).grown(std::abs(offset));
  const auto* spline = base->as<BSurface>();
  if (!spline || spline->extended || std::ranges::any_of(spline->weights, [](double w) { return !(w > 0); }))
    return {};
  Box hull;
  for (const Vec3& pole : spline->poles) hull.add(pole);
  return hull.grown(std::abs(offset));
}

// Whether the point lies within reach of both surfaces, so far as that is known. One far beyond either is
// corrupt, and marching there would walk the surfaces' extensions with no end in sight.
bool liesByBoth(const IntersectionCurve& curve, const Vec3& p) {
  constexpr double reachOverHull = 16;  // the natural extension may carry the curve a little beyond
  return std::ranges::all_of(curve.surfaces, [&](const SurfacePtr& surface) {
    const std::optional<Box> hull = hullOf(*surface);
    return !hull || distanceTo(*hull, p) <= reachOverHull * hull->diagonal() + resolution;
  });
}

// Without one that lies by both surfaces, the curve ends with its chart.
std::optional<Vec3> singularPoint(const IntersectionCurve& curve, const Limit& limit, const Vec3& chartEnd) {
  if (limit.type != Limit::Type::Terminator || limit.points.empty() || !liesByBoth(curve, limit.points[0]))
    return {};
  return distance(limit.points[0], chartEnd) > converged ? std::optional(limit.points[0]) : std::nullopt;
}

std::vector<Chord> chordsOf(const IntersectionCurve& curve) {
  std::vector<Chord> chords = chordsOfChart(curve);
  const Vec3 first = curve.chart.points.front(), last = curve.chart.points.back();
  if (!chords.empty()) {
    if (curve.start.type == Limit::Type::Open)
      chords.front().startPull = pullTo(first, chords.front(), curve);
    if (curve.end.type == Limit::Type::Open) chords.back().endPull = pullTo(last, chords.back(), curve);
  }
  const double base = curve.chart.baseParameter;
  const Chord whole = chords.empty() ? Chord{first, last, {base, base}}
                                     : Chord{first,
                                             last,
                                             {base, chords.back().interval.high},
                                             chords.front().startTangent,
                                             chords.back().endTangent};
  if (const auto point = singularPoint(curve, curve.start, first))
    chords.insert(chords.begin(),
                  {*point, first, {base - distance(*point, first), base}, {}, whole.startTangent, true});
  if (const auto point = singularPoint(curve, curve.end, last)) {
    const double t = whole.interval.high;
    chords.push_back({last, *point, {t, t + distance(last, *point)}, whole.endTangent, {}, true});
  }
  return chords;
}

void sample(const std::array<SurfacePtr, 2>& surfaces, const Chord& chord, std::span<const double> ts,
            std::span<Vec3> points) {
  Follower follower(surfaces);
  follower.keepToBranchOf(chord.startTangent + chord.endTangent, chord.direction());
  const double size = distance(chord.start, chord.end);
  // Near a terminator the surfaces fix the curve so poorly that a parabola which fits them is better.
  const bool guessHolds = chord.toTerminator && follower.liesOnBoth(chord.guess(0.5), onBoth);
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const double fraction = (ts[i] - chord.interval.low) / chord.interval.length();
    const double toSingular = chord.startTangent == Vec3{} ? fraction : 1 - fraction;
    points[i] = chord.guess(fraction);
    if (!guessHolds)
      points[i] =
          follower.solve(points[i], chord.direction(), chord.toTerminator ? toSingular * size / 4 : size);
    const double within = std::clamp(fraction, 0.0, 1.0), share = within * within * (3 - 2 * within);
    points[i] += (1 - share) * chord.startPull + share * chord.endPull;
  }
}

}  // namespace

struct IntersectionCurve::Branch {
  std::vector<double> cuts;
  Interpolant points;
  ParamDef parameter;
};

IntersectionCurve::IntersectionCurve(std::array<SurfacePtr, 2> surfaces, Chart chart, Limit start, Limit end)
    : surfaces(std::move(surfaces)), chart(std::move(chart)), start(std::move(start)), end(std::move(end)) {
  require(this->surfaces[0] && this->surfaces[1] && !this->chart.points.empty());
  require(usable(this->chart.baseParameter) && usable(this->chart.baseScale));
  for (const auto* points : {&this->chart.points, &this->start.points, &this->end.points})
    require(std::ranges::all_of(*points, [](const Vec3& p) { return usable(p); }));
}

const IntersectionCurve::Branch& IntersectionCurve::branch() const {
  return branch_.get([&] {
    require(std::ranges::all_of(chart.points, [&](const Vec3& p) { return liesByBoth(*this, p); }),
            Result::EvaluationFailed);
    std::vector<Chord> chords = chordsOf(*this);
    require(!chords.empty(), Result::EvaluationFailed);
    std::vector<double> breaks{chords.front().interval.low};
    for (const Chord& chord : chords) breaks.push_back(chord.interval.high);

    ParamDef parameter{{breaks.front(), breaks.back()}};
    if (chords.size() > 1 && chords.front().start == chords.back().end)
      parameter.form = start.type == Limit::Type::Closed ? ParamForm::Periodic : ParamForm::Closed;
    // Where the chart is merely cut off, the curve goes on for one more length of its last chord: blends
    // and their edges reach beyond the charts of their spines.
    const std::vector<double> cuts = breaks;
    if (!parameter.closed() && start.type == Limit::Type::Open) {
      breaks.insert(breaks.begin(), chords.front().interval.at(-1));
      chords.insert(chords.begin(), Chord(chords.front()));
    }
    if (!parameter.closed() && end.type == Limit::Type::Open) {
      breaks.push_back(chords.back().interval.at(2));
      chords.push_back(Chord(chords.back()));
    }
    auto sampler = [this, chords = std::move(chords)](std::size_t segment, auto ts, auto points) {
      sample(surfaces, chords[segment], ts, points);
    };
    return Branch{cuts, Interpolant(std::move(breaks), 1, std::move(sampler)), parameter};
  });
}

ParamDef IntersectionCurve::parameter() const { return branch().parameter; }

void IntersectionCurve::evaluate(double t, std::span<Vec3> out) const {
  const Branch& own = branch();
  own.points.evaluate(reduced(own.parameter, t), out.first(std::min<std::size_t>(out.size(), 3)));
  differenceHigherOrders(*this, t, out);
}

std::vector<double> IntersectionCurve::pieces(Interval interval) const {
  return piecesAt(branch().cuts, parameter(), interval);
}

}  // namespace mil
