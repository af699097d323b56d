/*
 * Turns the path of a fin into a chain of points on its face's surface, close enough together that
 * each arc between neighbours is nearly flat, with parameters that run on across seams instead of
 * jumping. A remembered trace is built in three steps: the path is cut where it passes through
 * poles, each stretch is halved until flat, and then the distance between curve and surface is
 * measured from the samples this took. The bounding box comes last because it needs that distance.
 * What follows the building works on the finished points, either refining an arc between two of
 * them or using them as starting guesses for searches on the exact curve.
 */
#include "measure/trace.h"

#include "geometry/surfaces.h"

namespace mil {
namespace {

// An eighth of a circle has a ratio of 0.099 and is halved; a sixteenth has 0.049 and passes.
constexpr double flatness = 0.055;  // sag over chord: sixteen chords to a circle
constexpr int deepest = 14, deepestAtPole = 24;
// Past this count arcs are no longer halved, but the trace still runs to the end of its path, only
// coarser.
constexpr std::size_t mostPoints = 25000;  // real fins take a few thousand at most

UV absolute(UV d) { return {std::abs(d.u), std::abs(d.v)}; }

// Whether the curve is on the surface by its very definition.
bool liesOn(const Curve& curve, const Surface& surface) {
  // Surfaces are compared by address, so an equal surface held in another object does not count.
  const Curve& basis = untrimmed(curve);
  if (const auto* section = basis.as<IntersectionCurve>())
    return section->surfaces[0].get() == &surface || section->surfaces[1].get() == &surface;
  const auto* embedded = basis.as<SPCurve>();
  return embedded && embedded->surface.get() == &surface;
}

// Gives the curve whose own (u, v) can stand in for searching the surface, or null if the path has
// to be projected.
const SPCurve* embeddedCurve(const Path& path, const Surface& surface) {
  const auto* curve = untrimmed(*path.curve).as<SPCurve>();
  if (!curve || curve->surface.get() != &surface) return nullptr;
  // Beyond its range a closed curve starts again, which its (u, v) would show as a jump.
  const Interval range = curve->parameter().range;
  // Ends may overshoot the range by this much; embeddedAt clamps them back.
  const double slack = sameParameter * range.length();
  return range.contains(path.interval.low, slack) && range.contains(path.interval.high, slack) ? curve
                                                                                               : nullptr;
}

UV embeddedAt(const SPCurve& curve, double t) {
  const Vec3 p = curve.uvCurve->at(curve.uvCurve->knots.range().clamp(t));
  return {p.x, p.y};
}

class Tracer {
 public:
  // Keeps references into the trace and fills it in place, so the trace must outlive the tracer
  // and already have its path, surface, layout, onSurface and poleReach.
  Tracer(FinTrace& trace, bool sense)
      : trace_(trace),
        points_(trace.points),
        curve_(*trace.path.curve),
        surface_(*trace.surface),
        layout_(*trace.layout),
        sense_(sense) {}

  void run() {
    const std::vector<double> stops = stopsAtPoles();
    for (std::size_t i = 1; i < stops.size(); ++i) traceStretch(stops[i - 1], stops[i]);
    // Must follow all the stretches: it sorts the samples by parameter, while sample() relies on
    // the last one being the latest.
    findStandOff();
    for (std::size_t i = 0; i < points_.size(); ++i) {
      // A point's sag belongs to the arc that ends there, so the arc that leaves it is covered by
      // the next point's. The last point has no next and uses its own twice.
      const double margin = std::max(points_[i].sag, points_[std::min(i + 1, points_.size() - 1)].sag);
      trace_.box.add(Box{points_[i].position, points_[i].position}.grown(margin + trace_.standOff.size));
    }
  }

 private:
  struct Sample {
    double t, standOff;
  };

  // The path's ends, and between them the places where it passes through a pole.
  std::vector<double> stopsAtPoles() const {
    const Path& path = trace_.path;
    std::vector<double> stops{path.interval.low, path.interval.high};
    // An embedded curve brings its own parameters, which stay meaningful at a pole, so it needs no
    // stops there.
    if (!trace_.onSurface && path.interval.length() > 0)
      for (const SurfaceLayout::Pole& pole : layout_.poles) {
        const auto atPole = [&](double t) {
          return distance(curve_.at(t), pole.position) <= trace_.poleReach;
        };
        // A pole at an end of the path, or at a stop already found, would only add a stretch of
        // almost no length.
        if (std::ranges::any_of(stops, atPole)) continue;
        if (const double t = curve_.invertWithin(pole.position, path.interval); atPole(t)) stops.push_back(t);
      }
    std::ranges::sort(stops);
    // From here on everything runs the way of the fin, so t may fall from point to point.
    if (!path.forward) std::ranges::reverse(stops);
    return stops;
  }

  // Gives the parameters at which a stretch is sampled before any halving, in the order of travel.
  // A stretch of no length, or a line on a plane, needs just its ends.
  std::vector<double> seeds(double from, double to) const {
    if (from == to || (untrimmed(curve_).type() == Class::Line && surface_.type() == Class::Plane))
      return {from, to};
    // The curve is asked for its pieces in rising order; the result is turned round below if the
    // stretch runs backwards. A single smooth piece from 0 to 1 gives 0, 0.25, 0.5, 0.75 and 1.
    const std::vector<double> pieces = curve_.pieces({std::min(from, to), std::max(from, to)});
    // One test at the middle would miss the two bends of an S.
    const int parts = pieces.size() == 2 && untrimmed(curve_).type() != Class::Line ? 4 : 2;
    std::vector<double> all;
    for (std::size_t i = 1; i < pieces.size(); ++i)
      for (int k = 0; k < parts; ++k) all.push_back(std::lerp(pieces[i - 1], pieces[i], 1.0 * k / parts));
    all.push_back(std::max(from, to));
    if (from > to) std::ranges::reverse(all);
    return all;
  }

  TracePoint sample(double t, std::optional<UV> hint) {
    if (trace_.onSurface) {
      const UV uv = embeddedAt(*trace_.onSurface, t);
      return {t, uv, surface_.at(uv)};
    }
    const Vec3 p = curve_.at(t);
    TracePoint point{t, surface_.invert(p, hint)};
    point.position = surface_.at(point.uv);
    // The last stand-off tells how far off the surface the curve may be expected here. After
    // 0.002, a foot more than about 0.02 away is doubted and searched for afresh, and the new one
    // is taken only if it at least halves the distance.
    const double expected = samples_.empty() ? 0 : samples_.back().standOff;
    if (hint && distance(p, point.position) > 10 * expected + 10 * resolution) {  // led astray?
      const UV anywhere = surface_.invert(p);
      if (const Vec3 foot = surface_.at(anywhere); distance(p, foot) < distance(p, point.position) / 2)
        point = {t, anywhere, foot};
    }
    // One test serves both parameters, since a sum with a NaN or an infinity in it is never
    // finite.
    require(std::isfinite(point.uv.u + point.uv.v), Result::EvaluationFailed);
    // The search may answer a whole period away from the hint, which would look like a leap across
    // the face.
    if (hint) point.uv = point.uv + layout_.shiftTowards(point.uv, *hint);
    samples_.push_back({t, distance(p, point.position)});
    return point;
  }

  // At a pole the free parameter means nothing, so the path is left a little before it. Answers where.
  std::optional<double> shortOfPole(double end, double neighbour) const {
    if (trace_.onSurface || layout_.poles.empty()) return {};
    const Vec3 p = curve_.at(end);
    // The (u, v) given here only chooses between poles within reach, so it does not affect whether
    // one is found.
    const SurfaceLayout::Pole* pole = layout_.poleAt(p, {}, trace_.poleReach);
    if (!pole) return {};
    // Of the way to the neighbour: many times the end's share of it in the pole's distance, within bounds.
    constexpr double perDistance = 30, leastShare = 1e-4, mostShare = 0.25;
    // The added resolution keeps the division below defined when both places coincide. With a
    // chord of 1, an end 0.001 from the pole moves 0.03 of the way, and one exactly at the pole
    // 0.0001.
    const double chord = distance(p, curve_.at(neighbour)) + resolution;
    return std::lerp(end, neighbour,
                     std::clamp(perDistance * distance(p, pole->position) / chord, leastShare, mostShare));
  }

  TracePoint poleBeside(const TracePoint& point, double t) {
    const Vec3 p = curve_.at(t);
    // Called only where shortOfPole found a pole for the same t, so there is one to dereference.
    const SurfaceLayout::Pole& pole = *layout_.poleAt(p, point.uv, trace_.poleReach);
    TracePoint atPole{t, point.uv, pole.position, true};
    // Only the parameter that leads to the pole changes; the free one is taken from the point
    // beside it, so the last bit follows a parameter line.
    atPole.uv[pole.direction] = pole.value;
    samples_.push_back({t, standOffAt(t, point.uv).size});
    return atPole;
  }

  void traceStretch(double from, double to) {
    std::vector<double> ts = seeds(from, to);
    // Both ends are worked out before either seed is replaced. As each moves by at most a quarter
    // of the way to its neighbour, they cannot pass each other even when there are only two seeds.
    const std::optional<double> late = shortOfPole(from, ts[1]), early = shortOfPole(to, ts[ts.size() - 2]);
    ts.front() = late.value_or(from);
    ts.back() = early.value_or(to);

    // Near a pole or a seam, the second seed is the surer place to find the surface.
    const bool guided = !layout_.poles.empty() && !trace_.onSurface;
    TracePoint first = sample(ts[0], guided ? std::optional(sample(ts[1], {}).uv) : std::nullopt);
    if (late) {
      TracePoint atPole = poleBeside(first, from);
      if (!points_.empty()) {
        // The previous stretch ended at this pole with some other free parameter. The pole and the
        // first point beyond it are shifted alike, so the turn happens between two points at the
        // pole itself.
        const UV shift = shiftToFollow(layout_, points_.back(), atPole, trace_.poleReach, sense_, false);
        atPole.uv = atPole.uv + shift;
        first.uv = first.uv + shift;
      }
      points_.push_back(atPole);
      first.straight = true;
    }
    points_.push_back(first);
    // Each seed is searched for from the last point stored, which carries the parameters on
    // without a jump.
    for (std::size_t i = 1; i < ts.size(); ++i) extendTo(sample(ts[i], points_.back().uv), 0);
    if (early) points_.push_back(poleBeside(points_.back(), to));
  }

  // Appends the arc from the last stored point to this one, halved as often as needed. The bow,
  // bulge and sag describe the arc that ends at the point they are stored in.
  void extendTo(TracePoint to, int depth) {
    const TracePoint from = points_.back();
    if (!trace_.onSurface) to.uv = to.uv + layout_.shiftTowards(to.uv, from.uv);
    const UV chordMiddle = 0.5 * (from.uv + to.uv);
    const TracePoint middle = sample((from.t + to.t) / 2, chordMiddle);
    to.bow = middle.uv - chordMiddle;
    // Bulge and sag are twice what was measured at the middle, as the arc may stray further
    // elsewhere.
    to.bulge = 2 * absolute(to.bow);
    to.sag = 2 * distanceToChord(middle.position, from.position, to.position);
    // An arc that swings round a pole is halved whether it looks flat or not, until it is short
    // enough or at the greater depth.
    const bool settled =
        swingsRoundPole(from, to) ? depth >= deepestAtPole : depth >= deepest || isFlat(from, middle, to);
    if (settled || points_.size() > mostPoints) return points_.push_back(to);
    // The first call leaves the middle as the last stored point, so the second starts there.
    // Swapping them would break the chain.
    extendTo(middle, depth + 1);
    extendTo(to, depth + 1);
  }

  // A path that narrowly misses a pole does all its turning there, which an integral over a long arc would
  // overlook. So arcs get shorter as they come closer.
  bool swingsRoundPole(const TracePoint& from, const TracePoint& to) const {
    if (trace_.onSurface) return false;
    return std::ranges::any_of(layout_.poles, [&](const SurfaceLayout::Pole& pole) {
      const int free = 1 - pole.direction;
      const double period = layout_.period[free];
      // Arcs are halved until they are about twice as long as their distance from the pole: a miss
      // of 0.01 allows chords of 0.02.
      const double miss = distanceToChord(pole.position, from.position, to.position);
      constexpr double aroundPole = 1e-6;  // of the period: a chord that turns this far may pass the pole
      return period > 0 && std::abs(to.uv[free] - from.uv[free]) > aroundPole * period &&
             distance(from.position, to.position) > 2 * miss + resolution;
    });
  }

  // Both in space and in the parameters.
  bool isFlat(const TracePoint& from, const TracePoint& middle, const TracePoint& to) const {
    const UV step = to.uv - from.uv;
    const double chord = distance(from.position, to.position);
    // A closed arc can have ends that nearly meet and so a tiny chord; limiting the turn to a
    // seventh of a period catches it.
    for (int d : {0, 1})
      if (layout_.period[d] > 0 && std::abs(step[d]) > layout_.period[d] / 7) return false;
    if (to.sag / 2 > flatness * chord + resolution) return false;
    // On a plane flatness in space is enough, and a chord within resolution has no direction to
    // compare with.
    if (surface_.type() == Class::Plane || chord <= resolution) return true;
    const SurfacePoint at = surface_.evaluate(middle.uv, 1);
    // Turns parameter steps into lengths, so that an angle and a distance can be weighed against
    // each other.
    const auto scaled = [&](UV d) { return Vec3{d.u * length(at.du), d.v * length(at.dv), 0}; };
    // Where the scale overflows, no shorter chord would tell more.
    return !(distanceToChord(scaled(middle.uv - from.uv), {}, scaled(step)) > flatness * chord + resolution);
  }

  // The gap is placed on the curve, not at its foot on the surface.
  Gap standOffAt(double t, UV hint) const {
    const Vec3 p = curve_.at(t);
    return {distance(p, surface_.at(surface_.invert(p, hint))), p};
  }

  UV traceNear(double t) const {
    // With the sign the parameters rise along the points whichever way the path runs. The last
    // point is left out of the search, so a t beyond it yields that point rather than the end
    // iterator.
    const double sign = trace_.path.forward ? 1 : -1;
    return std::ranges::lower_bound(points_.begin(), points_.end() - 1, sign * t, {},
                                    [&](const TracePoint& point) { return sign * point.t; })
        ->uv;
  }

  // The samples may all have missed the worst place, so the highest few peaks among them are climbed.
  void findStandOff() {
    constexpr std::size_t mostPeaks = 4;
    if (samples_.empty() || liesOn(curve_, surface_)) return;
    std::ranges::stable_sort(samples_, {}, &Sample::t);
    // A seed beside a pole can be sampled twice. Left in, the twin would be its own neighbour and
    // leave climb() an interval of no width.
    samples_.erase(std::ranges::unique(samples_, {}, &Sample::t).begin(), samples_.end());
    const auto beside = [&](int i) { return samples_[std::clamp<int>(i, 0, std::ssize(samples_) - 1)]; };
    std::vector<int> peaks;
    for (int i = 0; i < std::ssize(samples_); ++i)
      if (beside(i).standOff >= std::max(beside(i - 1).standOff, beside(i + 1).standOff)) peaks.push_back(i);
    // Highest first, so the worst is known early and lower peaks can be passed over against it.
    std::ranges::stable_sort(peaks, std::greater{}, [&](int i) { return samples_[i].standOff; });
    peaks.resize(std::min(peaks.size(), mostPeaks));

    // The distance from a line to a plane is greatest at an end of the stretch, and the ends are
    // already sampled.
    const bool linear = untrimmed(curve_).type() == Class::Line && surface_.type() == Class::Plane;
    for (int i : peaks) {
      const Sample& peak = samples_[i];
      trace_.standOff.widen({peak.standOff, curve_.at(peak.t)});
      constexpr double worthRefining =
          resolution / 4;  // a peak lower than this, or than half the worst, stays
      if (linear || peak.standOff < std::max(worthRefining, trace_.standOff.size / 2)) continue;
      const UV hint = traceNear(peak.t);
      trace_.standOff.widen(
          climb([&](double t) { return standOffAt(t, hint); }, beside(i - 1).t, beside(i + 1).t));
    }
  }

  FinTrace& trace_;
  std::vector<TracePoint>& points_;
  const Curve& curve_;
  const Surface& surface_;
  const SurfaceLayout& layout_;
  bool sense_;
  std::vector<Sample> samples_;
};

// Wide enough for a vertex that has not been given its tolerance yet. An edge that fits exactly may well
// end just beside a pole.
double poleReachOf(const Edge& edge, const Path& path, const Surface& surface) {
  constexpr double likelyGap = 1e-5;
  double tolerance = std::max(edge.tolerance, resolution);
  bool fits = true;
  for (Tag vertex : {edge.start, edge.end}) {
    // A ring edge has no vertices to measure.
    if (!vertex) continue;
    const Vec3 p = positionOf(vertex);
    tolerance = std::max(tolerance, toleranceOf(vertex));
    // The comparison is exact on purpose: the slightest gap makes the wider reach below apply.
    fits &= (p == path.at(0) || p == path.at(1)) && p == surface.at(surface.invert(p));
  }
  // Half the path at most, so that a short edge is not swallowed by its own tolerance: with a
  // tolerance of 0.001 and a size of 0.0004 the reach is 0.0001, not 0.002.
  const double size = distance(path.at(0), path.at(0.5));
  return std::max(std::min(2 * tolerance, size / 4),
                  fits && edge.start ? 0 : std::min(likelyGap, size / 100));
}

}  // namespace

std::shared_ptr<const SurfaceLayout> SurfaceLayout::of(const Surface& surface) {
  return remembered<SurfaceLayout>(surface, [&] {
    SurfaceLayout layout{{surface.parameter(0), surface.parameter(1)}};
    for (int d : {0, 1}) {
      const ParamDef& parameter = layout.parameters[d];
      // A period of 0 stands for a direction that is not closed, and the code that shifts
      // parameters tests for it.
      if (parameter.closed()) layout.period[d] = parameter.range.length();
      for (bool high : {false, true}) {
        if ((high ? parameter.highLimit : parameter.lowLimit) != VORNMILParamLimitEnm::Pole) continue;
        // At a pole the other parameter does not alter the position, so the middle of the span
        // will do.
        UV uv = surface.span().at(0.5, 0.5);
        uv[d] = high ? parameter.range.high : parameter.range.low;
        layout.poles.push_back({d, high, uv[d], surface.at(uv)});
      }
    }
    return layout;
  });
}

UV SurfaceLayout::shiftTowards(UV uv, UV target) const {
  UV shift;
  // With a period of 360, a value of 10 and a target of 350, the quotient 0.94 rounds to 1 and the
  // value moves to 370.
  for (int d : {0, 1})
    if (period[d] > 0) shift[d] = period[d] * std::round((target[d] - uv[d]) / period[d]);
  return shift;
}

const SurfaceLayout::Pole* SurfaceLayout::poleAt(const Vec3& position, UV uv, double reach) const {
  // Two poles can both be within reach in space; the one nearer in the parameter that leads to it
  // wins.
  const auto remoteness = [&](const Pole& pole) { return std::abs(uv[pole.direction] - pole.value); };
  const Pole* best = nullptr;
  for (const Pole& pole : poles)
    if (distance(pole.position, position) <= reach && (!best || remoteness(pole) < remoteness(*best)))
      best = &pole;
  return best;
}

// Gives the whole periods to add to `to` so that it continues from `from`. Away from a pole that
// is the nearest copy; at a pole the side on which the face lies decides which way the free
// parameter turns.
UV shiftToFollow(const SurfaceLayout& layout, const TracePoint& from, const TracePoint& to, double poleReach,
                 bool sense, bool turnsBack) {
  constexpr double sameWay = 0.003;  // of a turn
  UV shift = layout.shiftTowards(to.uv, from.uv);
  const SurfaceLayout::Pole* pole = layout.poleAt(from.position, from.uv, poleReach);
  if (!pole) return shift;
  const int free = 1 - pole->direction;
  const double period = layout.period[free];
  const double way = ((pole->direction == 0) == pole->high) == sense ? 1 : -1;
  // With a period of 360 and a way of 1, going from 90 to 30 is an advance of -60, so a period is
  // added and the path turns by 300 instead. Below 1.08 either way the sign is mere noise, and the
  // caller says whether it is a full turn or none.
  const double advance = way * (to.uv[free] + shift[free] - from.uv[free]);
  if (std::abs(advance) < sameWay * period ? turnsBack : advance < 0) shift[free] += way * period;
  return shift;
}

std::shared_ptr<const FinTrace> FinTrace::of(Tag tag) {
  const Fin& fin = get<Fin>(tag);
  const Face& face = get<Face>(faceOfFin(tag));
  const SurfacePtr surface = surfaceAt(face.surface);
  // The stamp names everything the trace is built from, the face's sense included, because that
  // sets the direction of turning at poles. Any new input must be added to it.
  return remembered<FinTrace>(fin.memo, Stamp(edgeStamp(fin.edge), fin.sense, *surface, face.sense), [&] {
    FinTrace trace{.path = finPath(tag), .surface = surface, .layout = SurfaceLayout::of(*surface)};
    trace.onSurface = embeddedCurve(trace.path, *surface);
    if (!trace.layout->poles.empty())
      trace.poleReach = poleReachOf(get<Edge>(fin.edge), trace.path, *surface);
    Tracer(trace, face.sense).run();
    trace.points.shrink_to_fit();
    return trace;
  });
}

TracePoint FinTrace::pointAt(double t, const TracePoint& from, const TracePoint& to) const {
  TracePoint point{t};
  if (onSurface) {
    // The curve knows nothing of shifts given to the trace, so they are added here. In the other
    // branch the hint already carries them.
    point.uv = embeddedAt(*onSurface, t) + moved;
  } else {
    const double f = to.t == from.t ? 0 : (t - from.t) / (to.t - from.t);
    // The middle's deviation is spread as a parabola: none at the ends, all of it at f = 0.5 and
    // three quarters at f = 0.25.
    const UV hint = from.uv + f * (to.uv - from.uv) + 4 * f * (1 - f) * to.bow;
    point.uv = surface->invert(path.curve->at(t), hint);
    point.uv = point.uv + layout->shiftTowards(point.uv, hint);
  }
  point.position = surface->at(point.uv);
  return point;
}

// Halving a smooth arc quarters its sag; a third leaves room for one that bends unevenly.
std::array<TracePoint, 2> FinTrace::halve(const TracePoint& from, const TracePoint& to) const {
  std::array<TracePoint, 2> halves{pointAt((from.t + to.t) / 2, from, to), to};
  for (TracePoint& half : halves) {
    // The bow serves only as a hint, so the plain quarter of a parabola will do, while bulge and
    // sag keep some margin.
    half.bow = to.bow * 0.25;
    half.bulge = to.bulge * (1.0 / 3);
    half.sag = to.sag / 3;
  }
  return halves;
}

UV FinTrace::velocity(const TracePoint& point) const {
  if (onSurface) {
    const Vec3 d = onSurface->uvCurve->derivative(point.t);
    return {d.x, d.y};
  }
  // Solves d = u' du + v' dv by cross products, which drops any part of d along the normal. Where
  // du and dv are parallel or vanish, as at a pole, the answer is zero.
  const Vec3 d = path.curve->derivative(point.t);
  const SurfacePoint at = surface->evaluate(point.uv, 1);
  const Vec3 normal = cross(at.du, at.dv);
  const double squared = dot(normal, normal);
  if (!(squared > 0)) return {};
  return {dot(cross(d, at.dv), normal) / squared, dot(cross(at.du, d), normal) / squared};
}

double FinTrace::nearest(const Vec3& position) const {
  constexpr int mostSteps = 12;
  // The chords first give a rough place; the stride, the width of the winning chord in t, then
  // limits each step on the curve.
  double t = points[0].t, least = VORNMILLimits::infinity, stride = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const TracePoint &from = points[i - 1], &to = points[i];
    const double f = fractionAlong(position, from.position, to.position);
    const double off = distance(position, from.position + f * (to.position - from.position));
    if (off < least) {
      least = off;
      t = std::lerp(from.t, to.t, f);
      stride = std::abs(to.t - from.t);
    }
  }

  double best = t;
  // The distance to a chord can be less than any to the curve itself, and kept here it could
  // reject every step.
  least = VORNMILLimits::infinity;
  for (int i = 0; i < mostSteps; ++i) {
    std::array<Vec3, 2> at;
    path.curve->evaluate(t, at);
    const double off = distance(position, at[0]), speed = length(at[1]);
    // Goes halfway back to the best place so far. Written this way round, a NaN also counts as no
    // improvement.
    if (!(off < least)) {  // overshot
      t = (t + best) / 2;
      continue;
    }
    least = off;
    best = t;
    if (!(speed > 0)) break;
    // Steps to where the tangent comes closest to the position, without leaving the path.
    t = path.interval.clamp(t + std::clamp(dot(position - at[0], at[1]) / (speed * speed), -stride, stride));
    if (std::abs(t - best) * speed < convergedStep * (off + resolution)) break;
  }
  return best;
}

void FinTrace::move(UV by) {
  // Both have to change together, or points made later by pointAt on an embedded curve would lie
  // apart from the stored ones.
  moved = moved + by;
  for (TracePoint& point : points) point.uv = point.uv + by;
}

// A golden section search for the largest gap, which assumes a single peak between the ends. Each
// step costs one evaluation and keeps 0.618 of the interval, so seven leave about 3 percent.
Gap climb(const std::function<Gap(double)>& gapAt, double from, double to) {
  constexpr int steps = 7;
  constexpr double golden = std::numbers::phi - 1;
  double inner = std::lerp(from, to, golden);
  Gap best = gapAt(inner);
  for (int i = 0; i < steps; ++i) {
    const double other = std::lerp(to, from, golden);
    if (const Gap gap = gapAt(other); gap.size > best.size) {
      best = gap;
      to = inner;
      inner = other;
    } else {
      // The interval is turned round so that `inner` again lies 0.618 of the way from `from`.
      // Starting with 0 and 1, inner is 0.618 and other 0.382; the interval becomes 1 to 0.382,
      // and the next try is at 0.764.
      from = to;
      to = other;
    }
  }
  return best;
}

}  // namespace mil
