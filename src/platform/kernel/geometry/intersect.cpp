/*
 * Finds where two whole curves or surfaces meet, and whether they coincide. For curves,
 * overlapping boxes pick the pieces to try, descents collect meetings, and these are sorted and
 * merged into single points or the two ends of a shared stretch. For surfaces, Open CASCADE
 * supplies branches in millimetres, which are scaled back and joined where they were cut. Each is
 * then kept if it is exact, or else serves intersectAlong as a guide.
 */
#include "geometry/intersect.h"

#include <GeomInt_IntSS.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>

#include "geometry/analyse.h"
#include "geometry/approximate.h"
#include "geometry/box_tree.h"
#include "geometry/fitting.h"
#include "geometry/occt.h"

namespace mil {
namespace {

constexpr double millimetres = 1000, guideTolerance = 1e-7;
constexpr double reach = 10;  // of an unlimited shape, where nothing else tells which part matters

bool isUnlimited(Interval range) { return range.length() >= VORNMILLimits::unlimited / 2; }
bool isUnlimited(const Span& span) { return isUnlimited(span.u) || isUnlimited(span.v); }

template <class Shape>
double distanceTo(const Shape& shape, const Vec3& p) {
  return distance(shape.at(shape.invert(p)), p);
}

// ---- curves

// Where the pieces cross or touch, and the ends of either that lie on the other.
void addMeetings(const Curve& first, Interval a, const Curve& second, Interval b,
                 std::vector<Approach>& meetings) {
  const auto tryOn = [&](Interval x, Interval y) {
    const Approach found = descend(Patch(first, x), {x.middle(), 0}, Patch(second, y), {y.middle(), 0});
    if (found.gap() <= resolution) meetings.push_back(found);
  };
  tryOn(a, b);
  // A zero-length interval pins one curve at its end, so an end that lies on the other is found
  // even when the free descent settles elsewhere. The same meeting may be added several times; the
  // caller merges them.
  for (double t : {a.low, a.high}) tryOn({t, t}, b);
  for (double t : {b.low, b.high}) tryOn(a, {t, t});
}

// ---- surfaces

// The part of the surface that can meet the other.
Span spanNear(const Surface& surface, const Surface& other) {
  Span span = surface.span(), near{Interval::none(), Interval::none()};
  if (isUnlimited(other.span())) {
    near = {{-reach, reach}, {-reach, reach}};
  } else {
    // The corners of the other's enlarged box are projected onto this surface to learn which
    // parameters matter; k = 5, for one, is high x, low y, high z.
    const Box tight = other.box(other.span()), box = tight.grown(0.1 * tight.diagonal());
    for (int k = 0; k < 8; ++k)
      near.add(surface.invert(
          {(k & 1 ? box.high : box.low).x, (k & 2 ? box.high : box.low).y, (k & 4 ? box.high : box.low).z}));
    near = {{near.u.low - box.diagonal(), near.u.high + box.diagonal()},
            {near.v.low - box.diagonal(), near.v.high + box.diagonal()}};
  }
  // Only unlimited directions are cut, and clamping keeps a range with one real end from growing
  // past it.
  for (int d : {0, 1})
    if (isUnlimited(span[d])) span[d] = {span[d].clamp(near[d].low), span[d].clamp(near[d].high)};
  return span;
}

Handle(Geom_Surface) imageNear(const Surface& surface, const Surface& other) {
  const Span span = spanNear(surface, other);
  const occt::SurfaceImage image = occt::image(surface, span, guideTolerance, millimetres);
  if (!isUnlimited(surface.span())) return image.surface;
  const gp_Pnt2d low = image.map(span.at(0, 0)), high = image.map(span.at(1, 1));
  return new Geom_RectangularTrimmedSurface(image.surface, low.X(), high.X(), low.Y(), high.Y());
}

Path guideOf(const Handle(Geom_Curve) & branch) {
  // An endless line is cut at 10000 millimetres either way. Its parameter is a length, so the
  // interval becomes -10 to 10; other curves keep theirs unscaled.
  const Interval limit{-reach * millimetres, reach * millimetres};
  const Interval interval{limit.clamp(branch->FirstParameter()), limit.clamp(branch->LastParameter())};
  const CurvePtr curve = occt::curveOf(branch, interval, guideTolerance, millimetres);
  const double factor = curve->as<Line>() ? millimetres : 1;
  return {curve, {interval.low / factor, interval.high / factor}};
}

// Null unless the second spline, one way round or the other, goes on smoothly from the end of the first.
BCurvePtr continued(const BCurve& first, const BCurve& second) {
  const double end = first.knots.range().high;
  // The ends may lie up to 1e-5 apart, and their tangents may differ by about 8 degrees, whose
  // cosine is 0.99.
  for (const BCurvePtr& next : {segment(second, second.knots.range()), reversed(second)}) {
    const double start = next->knots.range().low;
    if (distance(first.at(end), next->at(start)) > 100 * guideTolerance ||
        dot(unit(first.derivative(end)), unit(next->derivative(start))) < 0.99)
      continue;
    const int degree = std::max(first.knots.degree, next->knots.degree);
    SplineNet net = SplineNet::of(first).clamped().raised(degree);
    net.append(SplineNet::of(*next).raised(degree));
    return net.curve();
  }
  return nullptr;
}

// Open CASCADE cuts branches at seams; this joins them again.
void addGuide(Path guide, std::vector<Path>& guides) {
  // A joined spline goes through the list again, since it may now reach another. With AB and CD
  // known, BC first makes AC, which then takes in CD. Each round removes one guide, so the
  // recursion ends. Lines and conics are never joined.
  for (auto known = guides.begin(); known != guides.end(); ++known) {
    const auto *a = known->curve->as<BCurve>(), *b = guide.curve->as<BCurve>();
    if (!a || !b) continue;
    BCurvePtr joined = continued(*a, *b);
    if (!joined) joined = continued(*reversed(*a), *b);
    if (!joined) continue;
    guides.erase(known);
    return addGuide({joined, joined->knots.range()}, guides);
  }
  guides.push_back(std::move(guide));
}

Interval sampled(Interval range) {
  // A range unlimited both ways becomes -1 to 1, and one that starts at 0 becomes 0 to 2.
  return isUnlimited(range) ? Interval{range.clamp(-1), range.clamp(range.clamp(-1) + 2)} : range;
}

bool liesOn(const Curve& curve, const Curve& other) {
  const auto samples = subdivided(flatten(curve, sampled(curve.parameter().range)), 16);
  // The search keeps to the other's range, so points past the end of an open curve do not pass.
  return std::ranges::all_of(samples, [&](double t) {
    const Vec3 p = curve.at(t);
    return other.at(other.invertWithin(p, other.parameter().range)) == p;
  });
}

bool liesOn(const Surface& surface, const Surface& other) {
  const auto [us, vs] = sampleGrid(surface, {sampled(surface.span().u), sampled(surface.span().v)}, 400);
  for (double u : us)
    for (double v : vs)
      if (!(distanceTo(other, surface.at({u, v})) <= resolution)) return false;
  return true;
}

}  // namespace

std::vector<Approach> intersect(const Curve& first, Interval onFirst, const Curve& second,
                                Interval onSecond) {
  const auto these = Patch(first, onFirst).cells(), those = Patch(second, onSecond).cells();
  std::vector<Box> boxes;
  for (const Patch::Cell& cell : those) boxes.push_back(cell.box);
  const BoxTree tree(std::move(boxes));
  std::vector<Approach> meetings;
  for (const Patch::Cell& cell : these)
    for (int k : tree.overlapping(cell.box)) {
      // Two flat pieces can still cross twice.
      const Interval a = cell.span.u, b = those[k].span.u;
      // Each of the four pairs of halves gets five descents: one free, and one for each end.
      for (Interval x : {Interval{a.low, a.middle()}, Interval{a.middle(), a.high}})
        for (Interval y : {Interval{b.low, b.middle()}, Interval{b.middle(), b.high}})
          addMeetings(first, x, second, y, meetings);
    }
  std::ranges::stable_sort(meetings, {}, [](const Approach& meeting) { return meeting.parameters[0].u; });

  // Two meetings belong to one run if the curves also touch halfway between them. For 0.2 and 0.7
  // on the first curve, the point at 0.45 tells a shared stretch from two crossings.
  const auto together = [&](const Approach& a, const Approach& b) {
    const Vec3 p = first.at((a.parameters[0].u + b.parameters[0].u) / 2);
    return second.at(second.invertWithin(p, onSecond)) == p;
  };
  const auto alongside = [&](const Approach& at) {
    return length(cross(unit(first.derivative(at.parameters[0].u)),
                        unit(second.derivative(at.parameters[1].u)))) < parallelSine;
  };
  std::vector<Approach> result;
  for (auto begin = meetings.begin(), end = begin; begin != meetings.end(); begin = end) {
    for (++end; end != meetings.end() && together(end[-1], *end);) ++end;
    constexpr double longContact = 10 * resolution;  // a run of meetings shorter than this is one point
    // A long run gives its two ends only if the tangents are parallel at both; otherwise the
    // meeting with the smallest gap stands for the whole run.
    if (distance(begin->points[0], end[-1].points[0]) > longContact && alongside(*begin) &&
        alongside(end[-1]))
      result.insert(result.end(), {*begin, end[-1]});
    else
      result.push_back(*std::ranges::min_element(begin, end, {}, &Approach::gap));
  }
  // On a closed first curve, a meeting at the seam turns up at both ends of the range, and one is
  // enough.
  if (result.size() > 1 && result.front().points[0] == result.back().points[0]) result.pop_back();
  return result;
}

std::vector<CurvePtr> intersect(const SurfacePtr& first, const SurfacePtr& second) {
  if (coincide(*first, *second)) return {};
  const GeomInt_IntSS meeting(imageNear(*first, *second), imageNear(*second, *first),
                              guideTolerance * millimetres);
  require(meeting.IsDone(), Result::CannotDo);
  std::vector<CurvePtr> curves;
  std::vector<Path> guides;
  for (int i = 1; i <= meeting.NbLines(); ++i) addGuide(guideOf(meeting.Line(i)), guides);
  for (const Path& guide : guides) {
    const auto onBoth = [&](double fraction) {
      return std::max(distanceTo(*first, guide.at(fraction)), distanceTo(*second, guide.at(fraction))) <=
             resolution;
    };
    // What is exact already stays: lines and conics, along which the surfaces may even be tangent.
    CurvePtr curve;
    // The tracing in intersectAlong gives up where the sine of the angle between the surfaces is
    // 0.01 or less, so a line of tangency would be lost there. Splines are traced even if they
    // already fit.
    if (!guide.curve->as<BCurve>() && std::ranges::all_of(std::array{0.1, 0.45, 0.8}, onBoth))
      curve = guide.curve;
    else if (const auto path = intersectAlong(first, second, guide))
      curve = path->curve;
    // Reads the curve, so it may run only after the null check below; a guide that could not be
    // traced adds nothing.
    const auto same = [&](const CurvePtr& known) { return coincide(*known, *curve); };
    if (curve && std::ranges::none_of(curves, same)) curves.push_back(curve);
  }
  return curves;
}

// Both directions are needed: an arc lies on its circle, but the circle does not lie on the arc.
bool coincide(const Curve& first, const Curve& second) {
  return liesOn(first, second) && liesOn(second, first);
}
bool coincide(const Surface& first, const Surface& second) {
  return liesOn(first, second) && liesOn(second, first);
}

}  // namespace mil
