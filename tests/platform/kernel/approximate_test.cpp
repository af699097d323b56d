/*
 * Builds splines and surfaces of many kinds and checks the geometry code on them, from spline
 * algebra, fitting and conversion to projection, flaw mending, recognition, intersection and
 * lofting. Small builders make the shapes in metres, and a few helpers boil a comparison down to
 * the largest distance found at sampled parameters, which a test then holds against its tolerance.
 * Several tests walk the whole surfaces() list, so a surface added there must satisfy conversion,
 * projection and recognition alike. The FlawCalls fixture repeats the mending through kernel
 * calls, where a tag stands for the shape.
 */
#include "geometry/approximate.h"

#include <gtest/gtest.h>

#include "geometry/fitting.h"
#include "geometry/flaws.h"
#include "geometry/interpolant.h"
#include "geometry/intersect.h"
#include "geometry/occt.h"
#include "geometry/parameters.h"
#include "geometry/reshape.h"
#include "support/bodies.h"
#include "topology/assemble.h"
#include "vornmil/analysis.h"

using namespace mil;
using std::make_shared;

namespace {

// The axes are perpendicular, since 1*2 - 2*1 + 2*0 = 0, as a frame needs. Neither lies along a
// world axis and the location is off the origin, so code that ignored the frame would yield
// different points.
const Frame tilted{{0.1, 0.2, 0.3}, unit(Vec3{1, 2, 2}), unit(Vec3{2, -1, 0})};

// Clamped knots at 0, 1, 2 and so on, with both ends repeated degree + 1 times so that the curve
// starts and ends on its outer poles. Six poles of degree 3 give the values 0 to 3 with
// multiplicities 4, 1, 1, 4, which add up to 10 = poles + degree + 1. There must be more poles
// than the degree, or both ends would be one knot.
Knots evenKnots(int degree, int poles) {
  Knots knots{degree};
  for (int i = 0; i <= poles - degree; ++i) knots.values.push_back(i), knots.multiplicities.push_back(1);
  knots.multiplicities.front() = knots.multiplicities.back() = degree + 1;
  return knots;
}

// Poles in centimetres.
BCurvePtr spline(std::vector<Vec3> poles, int degree = 3, std::vector<double> weights = {}) {
  for (Vec3& pole : poles) pole *= 0.01;
  return make_shared<BCurve>(evenKnots(degree, int(poles.size())), poles, weights);
}

// Rational, over the parameters 0 to 3, and flat in the plane y = 0. Every pole has x of at least
// 1 cm, so the curve can be swept along y or spun about the z axis without touching that axis.
BCurvePtr wave() {
  return spline({{1, 0, 0}, {2, 0, 1}, {1, 0, 2}, {3, 0, 3}, {2, 0, 4}, {2, 0, 5}}, 3, {1, 2, 1, 0.7, 1, 1});
}

// Unclamped and periodic.
BCurvePtr ring() {
  // Already in metres, unlike the poles given to spline(). The last three repeat the first three,
  // which closes a uniform cubic smoothly.
  const std::vector<Vec3> poles{{.01, 0, 0}, {0, .02, 0}, {-.01, 0, .01}, {0, -.01, 0},
                                {.01, 0, 0}, {0, .02, 0}, {-.01, 0, .01}};
  // Seven poles of degree 3 need 7 + 3 + 1 = 11 knots. The curve proper runs from the fourth knot,
  // 0, to the eighth, 4, so its period is 4.
  return make_shared<BCurve>(Knots{3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, std::vector(11, 1), true}, poles);
}

// Keeps the section's parameters as u and goes 2 cm along the sweep as v. The sweep has to leave
// the plane of the section: the default suits sections drawn in x and y, while wave() needs the y
// direction.
BSurfacePtr extrusion(const BCurvePtr& section, Vec3 sweep = {0, 0, 1}) {
  return toBSurface(SweptSurface(section, sweep), {section->knots.range(), {0, 0.02}}, 1e-8);
}

// The profile runs along u from 0 to 3 and the full turn along v.
BSurfacePtr vase() { return toBSurface(SpunSurface(wave(), {}, {0, 0, 1}), {{0, 3}, {0, twoPi}}, 1e-6); }

// The elementary types come first, then the swept, spun, offset and spline ones. The second torus
// has a major radius smaller in size than its minor one, and negative, so its tube reaches over
// the axis. The cone's 0.6 and 0.8 are sine and cosine of its half angle, and their squares add up
// to 1.
std::vector<SurfacePtr> surfaces() {
  return {make_shared<Plane>(tilted),
          make_shared<Cylinder>(tilted, 0.01),
          make_shared<Cone>(tilted, 0.01, 0.6, 0.8),
          make_shared<Sphere>(tilted, 0.01),
          make_shared<Torus>(tilted, 0.03, 0.01),
          make_shared<Torus>(tilted, -0.005, 0.01),
          make_shared<SweptSurface>(wave(), Vec3{0, 1, 0}),
          make_shared<SpunSurface>(wave(), Vec3{}, Vec3{0, 0, 1}),
          make_shared<OffsetSurface>(extrusion(wave(), {0, 1, 0}), 0.0002),
          vase()};
}

// Planes, cylinders and the like have no useful end in some direction, so a direction longer than
// 100 is cut down to 0 to 0.02, which is 2 cm where the parameter is a length. Closed and bounded
// directions keep their full range.
Span modestSpan(const Surface& surface) {
  Span span = surface.span();
  for (int d : {0, 1})
    if (span[d].length() > 100) span[d] = {0, 0.02};
  return span;
}

// Largest error at parameters spread over the interval. It is a sampled figure, so a narrow spike
// between two samples goes unseen. The result starts from 0 and is never negative.
double worst(Interval interval, const std::function<double(double)>& error) {
  double most = 0;
  for (double t : subdivided({interval.low, interval.high}, 97)) most = std::max(most, error(t));
  return most;
}

// Compares at equal parameters, so two curves of the same shape that run at different paces count
// as apart.
double apart(const Curve& a, const Curve& b, Interval interval) {
  return worst(interval, [&](double t) { return distance(a.at(t), b.at(t)); });
}

// Samples u densely but v only at 0.37 and 0.96 of its span, which keeps the cost that of two
// curves.
double apart(const Surface& a, const Surface& b, const Span& span) {
  return worst(span.u, [&](double u) {
    return std::max(distance(a.at({u, span.v.at(0.37)}), b.at({u, span.v.at(0.37)})),
                    distance(a.at({u, span.v.at(0.96)}), b.at({u, span.v.at(0.96)})));
  });
}

// Measures to the surface point at the inverted parameters, so the curve needs no parameters in
// common with the surface.
double offSurface(const Curve& curve, Interval interval, const Surface& surface) {
  return worst(interval,
               [&](double t) { return distance(curve.at(t), surface.at(surface.invert(curve.at(t)))); });
}

}  // namespace

TEST(SplineAlgebra, CuttingRaisingAndReversingKeepTheCurve) {
  // The intervals cover a cut inside the range, an end a hair past the knot at 2, ends beyond a
  // clamped range, a full period, and a period that starts in the middle and runs over the seam at
  // 4.
  const std::vector<std::pair<BCurvePtr, Interval>> cases{{wave(), {0.3, 2.2}},
                                                          {wave(), {1, 2 + 1e-14}},
                                                          {wave(), {-0.1, 3.1}},
                                                          {ring(), {0, 4}},
                                                          {ring(), {2.5, 6.5}}};
  for (const auto& [curve, interval] : cases) {
    const BCurvePtr piece = segment(*curve, interval), back = reversed(*piece);
    EXPECT_EQ(piece->knots.range(), interval);
    EXPECT_LT(apart(*curve, *piece, interval), 1e-14);
    EXPECT_LT(apart(*curve, *SplineNet::of(*piece).raised(5).curve(), interval), 1e-13);
    // Reversing keeps the range and mirrors the parameter within it, so 0.2 of the way along the
    // reversed piece is 0.8 of the way along the original.
    EXPECT_EQ(back->at(interval.at(0.2)), curve->at(interval.at(0.8)));
  }
}

TEST(Approximation, ConicsConvertExactly) {
  const Ellipse ellipse(tilted, 0.01, 0.03);
  // The interval passes 2 pi, so the arc runs over the start of the ellipse. The tolerance of 1 mm
  // is deliberately far coarser than the 1e-12 demanded below, which only an exact rational
  // conversion meets.
  const BCurvePtr arc = toBCurve(ellipse, {5, 9}, 1e-3);
  EXPECT_EQ(arc->at(5), ellipse.at(5));
  // Parameters agree at the ends and, by symmetry, at the middle, 7. In between a rational arc
  // runs at another pace than the ellipse, so the check that follows goes through invert instead
  // of comparing equal parameters.
  EXPECT_EQ(arc->at(7), ellipse.at(7));
  EXPECT_LT(
      worst({5, 9}, [&](double t) { return distance(arc->at(t), ellipse.at(ellipse.invert(arc->at(t)))); }),
      1e-12);
}

TEST(Approximation, AFitKeepsCornersStaysSmoothElsewhereAndFailsAtAJump) {
  const auto fit = [](const std::function<Vec3(double)>& f) {
    // The fit starts from the seeds -1, 0 and 1, and the callback decides whether a fitted point p
    // is good enough at t.
    return fitFunction(f, {-1, 0, 1}, [&](double t, const Vec3& p) { return distance(p, f(t)) < 1e-8; });
  };
  // The slope of |t| + t * t jumps from -1 to 1 at the seed 0, so the fit has to keep exactly that
  // corner.
  EXPECT_EQ(tangentBreaks(*fit([](double t) { return Vec3{t, std::abs(t) + t * t}; })), std::vector{0.0});
  // At 0 the derivative goes from (1, 1) to (2, 2): the speed doubles but the direction stays,
  // which is not a tangent break.
  const BCurvePtr speedingUp = fit([](double t) {
    return Vec3{t < 0 ? t : 2 * t, std::sin(t < 0 ? t : 2 * t)};
  });
  EXPECT_TRUE(tangentBreaks(*speedingUp).empty());
  EXPECT_LT(speedingUp->poles.size(), 150u);
  // The jump of 1 mm lies at 0.3, away from the seeds, so no amount of splitting closes it. In the
  // next case the square root of a negative t is not a number, and that must end in a Failure too.
  EXPECT_THROW(fit([](double t) { return Vec3{t, t < 0.3 ? 0 : 1e-3}; }), Failure);
  EXPECT_THROW(fit([](double t) { return Vec3{t, std::sqrt(t)}; }), Failure);
}

// As the intersection of surfaces that do not meet is, or the foot of a curve that is far from its surface.
TEST(Approximation, WhatIsSmoothNowhereIsGivenUpSoon) {
  int samples = 0;
  // The sine turns so fast that neighbouring samples have nothing to do with each other, which
  // leaves a millimetre of noise. The counter is captured by reference, so copies of the lambda
  // still add to the same count.
  const auto noise = [&](double t) { return ++samples, Vec3{t, 1e-3 * std::sin(1e12 * t)}; };
  EXPECT_THROW(fitFunction(noise, {0, 1}, [](double, const Vec3&) { return false; }), Failure);
  EXPECT_LT(samples, 10'000);

  samples = 0;
  const Interpolant interpolant({0, 1}, 1, [&](std::size_t, auto ts, auto values) {
    std::ranges::transform(ts, values.begin(), noise);
  });
  Vec3 point;
  // A thousand evaluations may cost fewer than five thousand samples, so the interpolant must stop
  // refining at some point even though the noise never settles.
  for (int i = 0; i < 1000; ++i) interpolant.evaluate(i / 1000.0, {&point, 1});
  EXPECT_LT(samples, 5000);

  // As a blend between surfaces that do not meet is.
  struct Rough : OfClass<Class::Surface, Surface> {
    explicit Rough(int& samples) : samples(samples) {}
    ParamDef parameter(int) const override { return unlimitedParameter; }
    SurfacePoint evaluate(UV uv, int) const override {
      return ++samples, SurfacePoint{{uv.u, uv.v, 1e-3 * std::sin(1e12 * uv.u * uv.v)}};
    }
    // Being a reference, it can be counted up from the const evaluate, and the total outlives the
    // temporary surface.
    int& samples;
  };
  samples = 0;
  EXPECT_THROW(fitSurface(Rough(samples), {{0, 1}, {0, 1}}, 1e-6), Failure);
  EXPECT_LT(samples, 10'000);

  // Missed here and there, ever more often as the spans get shorter, as the foot on a folded surface is.
  samples = 0;
  const auto smooth = [&](double t) { return ++samples, Vec3{t, t * t}; };
  // The answer depends only on t, so a parameter once turned down stays turned down. The function
  // itself is a parabola, which a cubic matches exactly; what keeps the fit from ending is this
  // callback alone.
  const auto nowAndThen = [](double t, const Vec3&) { return std::hash<double>{}(t) % 5 != 0; };
  std::vector<double> seeds(47);
  for (std::size_t i = 0; i < seeds.size(); ++i) seeds[i] = double(i);
  EXPECT_THROW(fitFunction(smooth, seeds, nowAndThen), Failure);
  EXPECT_LT(samples, 4000);
}

// A flat patch 1 cm across, cut by the plane x = 5 mm along its middle.
IntersectionCurve middleOfPatch(std::vector<Vec3> chartPoints, Limit end) {
  // evenKnots(1, 2) gives the knots 0 and 1, each doubled, so the patch is bilinear over the unit
  // square and ends at its edges.
  const auto patch =
      make_shared<BSurface>(std::array{evenKnots(1, 2), evenKnots(1, 2)},
                            std::vector<Vec3>{{0, 0, 0}, {0, 0.01, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}});
  const auto plane = make_shared<Plane>(Frame{{0.005, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  Chart chart;
  chart.points = std::move(chartPoints);
  return IntersectionCurve({patch, plane}, chart, Limit{}, std::move(end));
}

// What the file says of an intersection and what its surfaces allow disagree by kilometres.
TEST(Intersection, PointsFarBeyondItsSurfacesAreNotMarchedTo) {
  const std::vector<Vec3> chart{{0.005, 0.002, 0}, {0.005, 0.005, 0}, {0.005, 0.008, 0}};
  const Vec3 far{1e6, 0.01, 0};
  // The terminator names a point 1000 km away next to the last chart point. The curve must end at
  // the chart point: its parameter is length along the chart, 8 mm - 2 mm = 6 mm.
  const IntersectionCurve ending = middleOfPatch(chart, Limit{Limit::Type::Terminator, {far, chart.back()}});
  EXPECT_NEAR(ending.parameter().range.length(), 0.006, 1e-12);
  EXPECT_LT(distance(ending.at(ending.parameter().range.high), chart.back()), 1e-9);

  const IntersectionCurve astray = middleOfPatch({chart[0], chart[1], far}, Limit{});
  // Building the curve does not throw. The Failure comes on evaluation, and even at parameter 0,
  // where the chart point itself is good.
  EXPECT_THROW(astray.at(0), Failure);
}

// Elementary surfaces go on without end, but their parameters run only so far: a chart point a million
// kilometres along the line where two planes meet is as corrupt as one off a spline.
TEST(Intersection, PointsFarBeyondTheRangeOfElementarySurfacesAreNotMarchedTo) {
  const auto wall = make_shared<Plane>(Frame{{0.005, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const auto floor = make_shared<Plane>(Frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  Chart chart;
  chart.points = {{0.005, 0.002, 0}, {0.005, 0.005, 0}, {0.005, 0.008, 0}};
  // The same planes with a sound chart work, so the Failure below is down to the added point.
  EXPECT_LT(distance(IntersectionCurve({wall, floor}, chart, Limit{}, Limit{}).at(0), chart.points[0]), 1e-9);

  chart.points.push_back({0.005, 1e9, 0});
  EXPECT_THROW(IntersectionCurve({wall, floor}, chart, Limit{}, Limit{}).at(0), Failure);
}

// A wall that goes on from a wide bend into a tight one of 10 um, smoothly, with its parameter slowing down
// where the two meet. The nodes lie much closer on the tight side, and the slopes they suggest on either side
// disagree, as they do where a rolling ball's spine turns sharply.
TEST(Approximation, ASurfaceSmoothAcrossAJointIsFittedWithoutACrease) {
  struct Bend : OfClass<Class::Surface, Surface> {
    ParamDef parameter(int) const override { return {{-1, 1}}; }
    std::vector<double> pieces(int direction, Interval interval) const override {
      // Names the joint at u = 0 as a break between pieces along u, while v is one piece.
      return direction ? std::vector{interval.low, interval.high}
                       : std::vector{interval.low, 0.0, interval.high};
    }
    SurfacePoint evaluate(UV uv, int) const override {
      constexpr double wide = 0.01, tight = 1e-5, height = 0.002, tightTurn = 300;
      const bool isWide = uv.u < 0;
      const double radius = isWide ? wide : tight, speed = isWide ? 1 : tightTurn, angle = speed * uv.u;
      // Both arcs pass through x = 1 cm at u = 0, since 0 + 0.01 = (0.01 - 1e-5) + 1e-5, and both
      // head along y there. Only the speed differs: 1 * 0.01 on the wide side and 300 * 1e-5 =
      // 0.003 on the tight one.
      const Vec3 centre{isWide ? 0 : wide - tight, 0, 0}, out{std::cos(angle), std::sin(angle), 0};
      return {centre + radius * out + Vec3{0, 0, height * uv.v},
              speed * radius * Vec3{-out.y, out.x, 0},
              {0, 0, height}};
    }
  };
  // Up to u = 0.1 the tight side turns through 300 * 0.1 = 30 radians, nearly five times round.
  // The tolerance is a tenth of its radius.
  const BSurfacePtr fitted = fitSurface(Bend(), {{-1, 0.1}, {0, 1}}, 1e-6);
  EXPECT_TRUE(tangentBreaks(*fitted, 0).empty());
}

TEST(Approximation, EverySurfaceConvertsCutsAndCrossesToOpenCascadeWithItsParameters) {
  for (const SurfacePtr& surface : surfaces()) {
    SCOPED_TRACE(int(surface->type()));
    const Span span = modestSpan(*surface);
    const BSurfacePtr converted = toBSurface(*surface, span, 1e-6);
    EXPECT_LT(apart(*surface, *converted, span), 1e-6);
    EXPECT_EQ(converted->knots[0].periodic, surface->parameter(0).periodic());
    EXPECT_FALSE(findSelfIntersection(*converted) || findDegeneracy(*converted));
    EXPECT_TRUE(tangentBreaks(*converted, 0).empty() && tangentBreaks(*converted, 1).empty());

    const UV uv = span.at(0.3, 0.6);
    for (int d : {0, 1}) {
      // The iso curve holds direction d at uv[d] and runs along the other one, with that
      // direction's parameter.
      const CurvePtr line = isoCurve(surface, d, uv[d]);
      // A cone's straight lines are measured along the slant while v is measured along the axis.
      // The slant length is therefore v divided by the cosine 0.8: v = 0.008 lies at 0.01 on the
      // line.
      const bool slanted = surface->as<Cone>() && d == 0;
      EXPECT_EQ(line->at(slanted ? uv.v / 0.8 : uv[1 - d]), surface->at(uv));
    }
    // Open CASCADE gets the surface scaled by 1000, and the point is scaled back by the same
    // factor. Its parameters need not be ours, so uv goes through map first.
    const occt::SurfaceImage image = occt::image(*surface, span, 1e-6, 1000);
    const gp_Pnt2d mapped = image.map(uv);
    EXPECT_LT(
        distance(occt::vector(image.surface->Value(mapped.X(), mapped.Y()).XYZ(), 1000), surface->at(uv)),
        1e-6);
  }
  // At latitude pi / 2 the parallel shrinks to the pole, and a point is no curve.
  EXPECT_THROW(isoCurve(make_shared<Sphere>(tilted, 0.01), 1, pi / 2), Failure);
}

TEST(Projection, FollowsTheFootOverSeamsAndStraightensIsoLines) {
  for (const SurfacePtr& surface : surfaces()) {
    SCOPED_TRACE(int(surface->type()));
    const Span span = modestSpan(*surface);
    const auto place = [&](double t) {
      // In a closed direction the path goes from 0.8 to 1.3 of the span and so crosses the seam.
      // In an open one it stays between 0.2 and 0.8.
      const auto along = [&](int d) {
        return surface->parameter(d).closed() ? 0.8 + 0.5 * t : 0.2 + 0.6 * t * t;
      };
      return span.at(along(0), along(1));
    };
    // Raised 20 um off the surface along the normal, so that the foot must be found but is known
    // to be place(t).
    const auto lifted = [&](double t) { return surface->at(place(t)) + 2e-5 * surface->normal(place(t)); };
    const BCurvePtr curve =
        fitFunction(lifted, {0, 1}, [&](double t, const Vec3& p) { return distance(p, lifted(t)) < 1e-8; });
    const SPCurve foot(surface, projectToSurface(*curve, {0, 1}, *surface, 1e-7, place(0)));
    EXPECT_LT(worst({0, 1}, [&](double t) { return distance(foot.at(t), surface->at(place(t))); }), 1.2e-7);
    // Past a seam the parameters run on beyond the range instead of jumping back, or they would
    // miss place(1) by a whole period.
    EXPECT_LT(length(foot.uv(1) - place(1)), 1e-5);

    const std::size_t seams = surface->parameter(0).closed() + surface->parameter(1).closed();
    const auto pieces = projectInPieces(*curve, {0, 1}, *surface, 1e-7);
    // Here the path is cut at the seams, so a surface with a closed direction gives several
    // pieces, each brought back into the surface's own span.
    EXPECT_EQ(pieces.size() > 1, seams > 0);
    for (const BCurvePtr& piece : pieces) {
      const Vec3 middle = piece->at(piece->knots.range().middle());
      EXPECT_TRUE(surface->span().u.contains(middle.x) && surface->span().v.contains(middle.y));
    }
    const CurvePtr iso = isoCurve(surface, 1, span.v.at(0.4));
    // Two poles mean a single straight segment in the parameter plane.
    EXPECT_EQ(projectToSurface(*iso, span.u, *surface, 1e-8)->poles.size(), 2u);
  }
}

TEST(Projection, ArrivesAtPolesAlongTheCurveAndIsCutThere) {
  const auto sphere = make_shared<Sphere>(tilted, 0.01);
  const CurvePtr meridian = isoCurve(sphere, 0, 2);
  const BCurvePtr poleToPole = projectToSurface(*meridian, {-pi / 2, pi / 2}, *sphere, 1e-8);
  ASSERT_EQ(poleToPole->poles.size(), 2u);
  // At the poles u is undefined, so it has to be taken from the way the curve arrives, which is
  // along u = 2.
  EXPECT_EQ(poleToPole->poles[0], (Vec3{2, -pi / 2}));
  EXPECT_EQ(poleToPole->poles[1], (Vec3{2, pi / 2}));
  // From 0 round to 2 pi the meridian passes the poles at pi / 2 and 3 pi / 2, which leaves three
  // pieces. The curve on the next line runs along the seam without crossing it, so it stays whole.
  EXPECT_EQ(projectInPieces(*meridian, {0, twoPi}, *sphere, 1e-8).size(), 3u);
  EXPECT_EQ(projectInPieces(*isoCurve(sphere, 0, 0), {-1, 1}, *sphere, 1e-8).size(), 1u);

  // The circle has the chord from the pole to an equator point as its diameter and stands square
  // to the radius through the chord's middle, so it lies on the sphere. It starts and ends at the
  // pole.
  const Vec3 pole = sphere->at({0, pi / 2}), centre = (pole + sphere->at({2, 0})) / 2;
  const Circle small({centre, unit(centre - tilted.location), unit(pole - centre)}, distance(pole, centre));
  EXPECT_LT(apart(SPCurve(sphere, projectToSurface(small, {0, twoPi}, *sphere, 1e-8)), small, {0, twoPi}),
            1e-8);
}

TEST(Flaws, LoopsCuspsAndFoldsAreFoundAndSoundShapesPass) {
  // The two differ only in how far the middle poles overlap. Halfway along, the derivative in x
  // goes as 4/4 - 5/2 + 4/4 = -0.5 for the loop, which runs backwards there, and as 3/4 - 3/2 +
  // 3/4 = 0 for the cusp, which stops.
  const BCurvePtr loop = spline({{0, 0}, {4, 3}, {-1, 3}, {3, 0}}),
                  cusp = spline({{0, 0}, {3, 3}, {0, 3}, {3, 0}});
  const BCurvePtr backTrack = spline({{0, 0}, {1, 0}, {3, 0}, {1, 0}, {4, 0}, {5, 0}});
  // The loop again, with its end raised by 0.1 mm so that the branches pass over each other. Swept
  // along z in the cases below, the branches do cross.
  const BCurvePtr overpass = spline({{0, 0, 0}, {4, 3, 0}, {-1, 3, 0}, {3, 0, 0.01}});
  // Offset by 2 cm, a hundred times as far as in surfaces(), the bends of the wave fold over.
  const SurfacePtr tight = make_shared<OffsetSurface>(extrusion(wave(), {0, 1, 0}), 0.02);
  struct Case {
    GeometryPtr shape;
    bool crosses, degenerate;
  };
  // The doubled first pole makes a curve start with no speed, which leaves a whole edge of its
  // extrusion degenerate. The spun wave has its axis at x = 1.8 cm, between the ends of the
  // profile at 1 cm and 2 cm, so the profile crosses it.
  const Case cases[] = {{loop, true, false},
                        {cusp, false, true},
                        {backTrack, true, true},
                        {overpass, false, false},
                        {ring(), false, false},
                        {extrusion(loop), true, false},
                        {extrusion(cusp), false, true},
                        {extrusion(spline({{0, 0}, {0, 0}, {1, 1}, {2, 0}})), false, true},
                        {make_shared<SweptSurface>(overpass, Vec3{0, 0, 1}), true, false},
                        {make_shared<SpunSurface>(wave(), Vec3{0.018}, Vec3{0, 0, 1}), true, false},
                        {tight, true, true}};
  for (const auto& [shape, crosses, degenerate] : cases) {
    SCOPED_TRACE(&shape - &cases[0].shape);
    EXPECT_EQ(findSelfIntersection(*shape).has_value(), crosses);
    EXPECT_EQ(findDegeneracy(*shape).has_value(), degenerate);
  }
  // With degree 1 the poles sit at the parameters 0 to 3. The first three are in line, so only the
  // pole at 2 is a corner.
  const BCurvePtr bent = spline({{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 1);
  EXPECT_EQ(tangentBreaks(*bent), std::vector{2.0});
  EXPECT_EQ(tangentBreaks(*extrusion(bent), 0), std::vector{2.0});
}

TEST(Flaws, SmallOnesAreMendedInPlaceAndLargeOnesRefused) {
  // The poles near the origin double back over a fraction of a millimetre, in a curve 10 cm long.
  const BCurvePtr curl =
      spline({{-5, 0}, {-1, 0}, {-.02, 0}, {.03, .02}, {-.03, .02}, {.02, 0}, {1, 0}, {5, 0}}, 2);
  ASSERT_TRUE(findLoop(*curl));
  const BCurvePtr straightened = withoutLoops(*curl);
  ASSERT_TRUE(straightened);
  EXPECT_FALSE(findLoop(*straightened) || findStop(*straightened) || !tangentBreaks(*straightened).empty());
  // The first span depends on the first three poles only, and the curl starts after them, so
  // mending must leave this part as it was.
  EXPECT_LT(apart(*curl, *straightened, {0, 1}), 1e-12);

  const BSurfacePtr stalledRim = extrusion(spline({{0, 0}, {0, 0}, {1, 1}, {2, 0}}));
  const BSurfacePtr spread = withoutDegeneracy(*stalledRim);
  ASSERT_TRUE(spread);
  EXPECT_LT(apart(*spread, *stalledRim, stalledRim->span()), 1e-6);
  const BSurfacePtr flat = withoutCrossings(*extrusion(curl), 0.01);
  ASSERT_TRUE(flat);
  EXPECT_FALSE(findSelfIntersection(*flat) || findDegeneracy(*flat));

  // This loop is as large as the curve itself. Taking it out would change the shape, so the result
  // is null.
  const BCurvePtr noose = spline({{0, 0}, {4, 3}, {-1, 3}, {3, 0}});
  EXPECT_FALSE(withoutLoops(*noose));
  EXPECT_FALSE(withoutCrossings(*extrusion(noose), 0.01));
}

// The same flaws through the kernel's calls, which mend a shape under its own tag or leave it be.
using FlawCalls = samples::KernelTest;

TEST_F(FlawCalls, AreMendedUnderTheirTagsOrRefusedAndLeftAsTheyWere) {
  const BCurvePtr curl =
      spline({{-5, 0}, {-1, 0}, {-.02, 0}, {.03, .02}, {-.03, .02}, {.02, 0}, {1, 0}, {5, 0}}, 2);
  const BCurvePtr noose = spline({{0, 0}, {4, 3}, {-1, 3}, {3, 0}});
  const auto curveCall = [](int tag) { return VORNMILFindCurveSelfIntsAndFix(tag); };
  const auto degeneracyCall = [](int tag) { return VORNMILFindSurfDegenAndFix(tag); };
  const auto foldCall = [](int tag) { return VORNMILFindSurfSelfIntAndFix(tag, true); };
  struct Case {
    std::function<Result(int)> call;
    GeometryPtr shape;
    Result result;
  };
  const Case cases[] = {
      {curveCall, curl, Result::Ok},
      {curveCall, noose, Result::CannotDo},
      {curveCall, ring(), Result::Ok},
      {degeneracyCall, extrusion(spline({{0, 0}, {0, 0}, {1, 1}, {2, 0}})), Result::Ok},
      {degeneracyCall, vase(), Result::Ok},
      {foldCall, extrusion(curl), Result::Ok},
      {foldCall, extrusion(noose), Result::CannotDo},
      {foldCall, make_shared<SpunSurface>(wave(), Vec3{0.018}, Vec3{0, 0, 1}), Result::CannotDo}};
  for (const auto& [call, shape, result] : cases) {
    SCOPED_TRACE(&shape - &cases[0].shape);
    const Tag tag = addLooseGeometry(shape);
    // Taken from the original before the call, to know whether there was anything to mend.
    const bool flawed = findSelfIntersection(*shape) || findDegeneracy(*shape);
    EXPECT_EQ(call(tag), result);
    const GeometryPtr after = get<GeometryRecord>(tag).shape;
    // Mending puts a new shape under the tag. A flawless shape or a refusal must leave the very
    // same object there.
    EXPECT_EQ(after == shape, !flawed || result != Result::Ok);
    if (ok(result)) {
      EXPECT_FALSE(findSelfIntersection(*after) || findDegeneracy(*after));
    }
  }
}

TEST(Recognition, FindsTheAnalyticShapeOfAPatchOrAnArc) {
  for (const SurfacePtr& surface : surfaces()) {
    const Span span = modestSpan(*surface);
    const SurfacePtr found =
        recognise(*surface, {{span.u.at(0.1), span.u.at(0.4)}, {span.v.at(0.3), span.v.at(0.8)}}, 5e-9);
    // Relies on the order of the Class values, in which the elementary surfaces come no later than
    // Torus. For the others nothing may be recognised.
    EXPECT_EQ(found ? found->type() : Class::None,
              surface->type() <= Class::Torus ? surface->type() : Class::None);
  }
  const Ellipse ellipse(tilted, 0.01, 0.03);
  const CurvePtr found = recognise(*toBCurve(ellipse, {1, 3}, 0), {1, 3}, 5e-9);
  ASSERT_TRUE(found);
  EXPECT_TRUE(coincide(*found, ellipse));
  // Coinciding says nothing of direction, so the tangents are compared at one point, looked up by
  // invert because the found ellipse may have parameters of its own.
  EXPECT_GT(dot(found->derivative(found->invert(ellipse.at(2))), ellipse.derivative(2)), 0);
  EXPECT_FALSE(recognise(*wave(), {0, 3}, 1e-6));
}

TEST(Intersection, SurfacesMeetInConicsOrIntersectionCurves) {
  const SurfacePtr pipe = make_shared<Cylinder>(Frame{}, 0.01);
  const auto across = [](double radius) {
    return make_shared<Cylinder>(Frame{{}, {1, 0, 0}, {0, 1, 0}}, radius);
  };
  // The pipe has a radius of 1 cm about z. The 4 mm cylinder along x pierces it twice, a coaxial
  // cylinder never meets it, and the pipe with itself yields no curves although they coincide
  // everywhere.
  const std::tuple<SurfacePtr, std::size_t, Class> cases[] = {
      {make_shared<Plane>(Frame{}), 1, Class::Circle},
      {make_shared<Plane>(tilted), 1, Class::Ellipse},
      {make_shared<Plane>(Frame{{0.005}, {1, 0, 0}, {0, 1, 0}}), 2, Class::Line},
      {across(0.004), 2, Class::IntersectionCurve},
      {make_shared<Cylinder>(Frame{}, 0.02), 0, Class::None},
      {pipe, 0, Class::None}};
  for (const auto& [other, count, type] : cases) {
    const std::vector<CurvePtr> curves = intersect(pipe, other);
    EXPECT_EQ(curves.size(), count) << int(type);
    for (const CurvePtr& curve : curves) {
      EXPECT_EQ(curve->type(), type);
      // A line has no useful end, so a metre of it is sampled.
      const Interval interval = type == Class::Line ? Interval{0, 1} : curve->parameter().range;
      EXPECT_LT(offSurface(*curve, interval, *pipe) + offSurface(*curve, interval, *other), 1e-8);
    }
  }

  // The true curve runs between x = 9.17 mm and 10 mm, so a circle at 9.5 mm stays within about
  // half a millimetre of it and picks out one of the two branches.
  const Path guide{make_shared<Circle>(Frame{{0.0095}, {1, 0, 0}, {0, 1, 0}}, 0.004), {1, 3}, false};
  const auto path = intersectAlong(pipe, across(0.004), guide);
  ASSERT_TRUE(path);
  EXPECT_LT(distance(path->at(0), guide.at(0)), 1e-3);
  // Cylinders of equal radius meet in two ellipses that cross at y = 1 cm, the circle's point at
  // pi / 2. The guide from 1.5 to 1.6 passes right over that crossing, so there is no single
  // branch to follow.
  EXPECT_FALSE(intersectAlong(pipe, across(0.01), {make_shared<Circle>(Frame{}, 0.01), {1.5, 1.6}}));
}

TEST(Intersection, CurvesCrossTouchOverlapOrMiss) {
  const Circle circle({}, 0.01);
  const auto count = [&](const Curve& other, Interval interval) {
    return intersect(circle, {0, twoPi}, other, interval).size();
  };
  EXPECT_EQ(count(Line({}, {1, 0, 0}), {-1e4, 1e4}), 2u);
  EXPECT_EQ(count(Line({0, 0.01}, {1, 0, 0}), {-1, 1}), 1u);
  EXPECT_EQ(count(Line({0, 0, 1e-7}, {1, 0, 0}), {-1, 1}), 0u);
  // An overlap is reported by its two ends.
  EXPECT_EQ(count(circle, {1, 2}), 2u);
  const Torus torus({{0, 0, 0.05}}, 0.03, 0.01);
  // The nearest points are 2 cm apart in radius and 5 cm in height from the middle of the tube,
  // less its radius: 0.05385 - 0.01 = 0.04385.
  EXPECT_NEAR(nearestApproach({circle, {0, twoPi}}, {torus, torus.span()}).gap(),
              std::hypot(0.02, 0.05) - 0.01, 1e-9);
}

TEST(Reshaping, ALoftThroughRibsKeepsTheParametersOfTheirSurface) {
  const BSurfacePtr surface = toBSurface(Torus(tilted, 0.03, 0.01), {{0, 1}, {0, 1}}, 1e-7);
  for (int d : {0, 1}) {
    std::vector<Rib> ribs;
    for (double t : {0.05, 0.1, 0.2, 0.3, 0.6, 0.7, 0.8, 0.9, 1.0})
      ribs.emplace_back(*isoCurve(surface, d, t)->as<BCurve>(), d, t, surface->parameter(d));
    std::vector<const BCurve*> curves;
    // The addresses are taken only after the last rib is in, because a growing vector may move its
    // elements.
    for (const Rib& rib : ribs) curves.push_back(&rib);
    // The ribs begin at 0.05 but the span at 0, so for d = 0 the comparison also reaches before
    // the first rib.
    EXPECT_LT(apart(*loft(curves), *surface, surface->span()), 1e-4);
  }
  const BCurvePtr rail = straightCurve({0, 1}, {0, 0.02, 0}, {0, 0.02, 0.05}), edge = wave();
  const BSurfacePtr skin = loft({edge.get(), rail.get()});
  EXPECT_EQ(skin->at({1.3, 0}), edge->at(1.3));
  // The skin takes the range 0 to 3 of the edge, and the rail is stretched to it: 1.5 / 3 = 0.5.
  EXPECT_EQ(skin->at({1.5, 1}), rail->at(0.5));
}

TEST(Reshaping, SurfacesGrowAndChainsAreFittedEitherWayRound) {
  const BSurfacePtr surface = extrusion(wave(), {0, 1, 0});
  const SurfacePtr grown = extended(surface, {{-0.05, 2}, {0, 0.05}});
  // The box asks for u up to 2 only, but growing never cuts, so the old end at 3 stays.
  EXPECT_EQ(grown->span().u, (Interval{-0.05, 3}));
  // Beyond its own span the old surface is evaluated by continuation, which the grown one has to
  // follow.
  EXPECT_LT(apart(*grown, *surface, grown->span()), 1e-12);

  const BCurvePtr curve = wave();
  const BCurvePtr backwards =
      fitChain({{curve, {2, 3}}, {curve, {1, 2}}, {curve, {0, 1}}}, {0, 1, 2, 3}, 1e-7);
  EXPECT_LT(apart(*backwards, *reversed(*curve), {0, 3}), 1.2e-7);
  EXPECT_THROW(fitChain({{curve, {0, 1}}, {curve, {2, 3}}}, {0, 1, 2}, 1e-7), Failure);
}
