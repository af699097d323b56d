/*
 * Checks the kernel calls that project, convert, extend, measure and intersect loose geometry.
 * Each test registers shapes with addLooseGeometry, passes the tags to a call and looks up the
 * results by tag, comparing them with the original shapes or with distances known beforehand.
 * Failures are checked by their result codes. Boolean outputs are set to the wrong answer before
 * the call, so a call that left them untouched would fail the test.
 */
#include "geometry/analyse.h"
#include "geometry/approximate.h"
#include "support/bodies.h"
#include "topology/assemble.h"
#include "vornmil/analysis.h"
#include "vornmil/approximation.h"

using namespace mil;
using ApproximationCalls = samples::KernelTest;

TEST_F(ApproximationCalls, ProjectionAgainstTheSenseStartsAtTheFarEnd) {
  const auto circle = std::make_shared<Circle>(Frame{}, 0.01);
  const Tag curve = addLooseGeometry(circle),
            surface = addLooseGeometry(std::make_shared<Cylinder>(Frame{}, 0.01));
  Tags pieces;
  // The interval passes the cylinder's seam at 2 pi, hence two pieces. They keep the parameters 5
  // to 7 but run the other way, so s on a piece is 12 - s on the circle: 5 gives the circle's 7,
  // and 7 gives its 5.
  ASSERT_TRUE(ok(
      VORNMILCreatePCurveFromCurveAndSurface_2(curve, {5, 7}, surface, 1e-8, {.sameSense = false}, pieces)));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(curveAt(pieces[0])->at(5), circle->at(7));
  EXPECT_EQ(curveAt(pieces[1])->at(7), circle->at(5));
  // Nine is more than the 2 pi of one turn, so the interval is refused.
  EXPECT_EQ(VORNMILCreatePCurveFromCurveAndSurface_2(curve, {0, 9}, surface, 1e-8, {}, pieces),
            Result::IntervalOffCurve);
  // This line leaves the cylinder's axis at right angles, so the foot of each of its points is the
  // same one and there is no curve to make.
  const Tag normal = addLooseGeometry(std::make_shared<Line>(Vec3{}, Vec3{1, 0, 0}));
  EXPECT_EQ(VORNMILCreatePCurveFromCurveAndSurface_2(normal, {1, 2}, surface, 1e-8, {}, pieces),
            Result::NoSPCurve);
}

TEST_F(ApproximationCalls, ConversionsHeedTheirFlagsAndSayWhetherTheyAreExact) {
  const Tag circle = addLooseGeometry(std::make_shared<Circle>(Frame{}, 0.01));
  for (bool nonRational : {false, true}) {
    int made = 0;
    // Starts as the opposite of what is expected after the call.
    bool exact = nonRational;
    ASSERT_TRUE(ok(VORNMILGetBSplineOfCurve(circle, {0, 3}, true, nonRational, 1e-6, made, exact)));
    EXPECT_EQ(exact, !nonRational);
    EXPECT_EQ(curveAt(made)->as<BCurve>()->knots.degree, 3);
    // A circle is exact only as a rational spline. Without weights it can only be approximated, so
    // the missing weights and the inexact answer go together.
    EXPECT_EQ(curveAt(made)->as<BCurve>()->weights.empty(), nonRational);
  }
  int made = 0;
  bool exact = false;
  const Tag sphere = addLooseGeometry(std::make_shared<Sphere>(Frame{}, 0.01));
  // The latitude ends at pi / 2, about 1.57, so a span up to 2 leaves the sphere.
  EXPECT_EQ(VORNMILSurfaceConvertToBSpline(sphere, {{0, 1}, {0, 2}}, false, false, 1e-6, made, exact),
            Result::BadSpan);
}

// A bend and a change of pace in a polyline: the second route smooths what it is asked to, within the
// tolerance, and leaves the rest exact.
TEST_F(ApproximationCalls, TheSecondConversionIsAsSmoothAsAsked) {
  using enum VORNMILContinuityEnm;
  // Three poles at the parameters 0, 1 and 2, joined by straight segments.
  const auto polyline = [](std::vector<Vec3> poles) {
    return std::make_shared<BCurve>(Knots{1, {0, 1, 2}, {2, 1, 2}}, std::move(poles));
  };
  // The first turns by a right angle at 1. The second goes straight on but covers 1 cm and then 2
  // cm in equal parameter steps, so its derivative doubles at 1 without turning.
  const auto bent = polyline({{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}});
  const auto pacing = polyline({{0, 0, 0}, {0.01, 0, 0}, {0.03, 0, 0}});
  const struct {
    BCurvePtr source;
    VORNMILContinuityEnm continuity;
    // The pacing line already satisfies G1, which asks only for a steady direction, so it stays
    // exact there; C1 also asks for a steady speed and forces a fit.
    bool exact, bends, jumps;  // the spline made, and where its first derivative turns or changes length
  } cases[] = {{bent, Any, true, true, true},   {bent, G1, false, false, false},
               {bent, C1, false, false, false}, {pacing, Any, true, false, true},
               {pacing, G1, true, false, true}, {pacing, C1, false, false, false}};
  constexpr double tolerance = 1e-6;
  for (const auto& [source, continuity, same, bends, jumps] : cases) {
    SCOPED_TRACE(testing::Message() << (source == bent ? "bent " : "pacing ") << int(continuity));
    int made = 0;
    bool exact = !same;
    ASSERT_TRUE(ok(VORNMILGetBSplineOfCurve2(addLooseGeometry(source), {0, 2}, false, false, continuity,
                                             tolerance, made, exact)));
    EXPECT_EQ(exact, same);
    const Curve& spline = *curveAt(made);
    EXPECT_EQ(!tangentBreaks(spline).empty(), bends);
    EXPECT_EQ(!derivativeBreaks(spline).empty(), jumps);
    // Compared at equal parameters from 0 to 2, so a smoothed spline must keep the pace as well as
    // the shape.
    for (int i = 0; i <= 200; ++i)
      EXPECT_LE(distance(spline.at(i / 100.0), source->at(i / 100.0)), tolerance);
  }
  // A corner cannot be rounded to within a hair's breadth; the first route keeps it exactly all the same.
  int made = 0;
  bool exact = false;
  EXPECT_EQ(VORNMILGetBSplineOfCurve2(addLooseGeometry(bent), {0, 2}, false, false, G1, 1e-15, made, exact),
            Result::ConversionFailed);
  EXPECT_TRUE(ok(VORNMILGetBSplineOfCurve(addLooseGeometry(bent), {0, 2}, false, false, 1e-15, made, exact)));
}

TEST_F(ApproximationCalls, AnExtendedSurfaceKeepsItsTagAndItsSPCurves) {
  // The patch reaches up to the pole at v = pi / 2.
  const SurfacePtr dome = toBSurface(Sphere(Frame{}, 0.01), {{0, 1}, {1, pi / 2}}, 1e-7);
  const Tag surface = addLooseGeometry(dome);
  // The curve is given the surface's tag, which ties it to that surface in the kernel.
  const Tag curve =
      addLooseGeometry(std::make_shared<SPCurve>(dome, straightCurve({0, 1}, {0, 1}, {1, 1}, 2)), {surface});
  VORNMILExtendStatusEnm status{};
  ASSERT_TRUE(ok(VORNMILSurfaceExtend(surface, {.box = {{0, 1.1}, {1, 2}}}, status)));
  // The box can be met in u, from 1 to 1.1, but v cannot go on past the pole to 2.
  EXPECT_EQ(status, VORNMILExtendStatusEnm::Partly);
  EXPECT_EQ(surfaceAt(surface)->span().u.high, 1.1);
  // The curve must point at the extended surface, not at the one it was made with.
  EXPECT_EQ(curveAt(curve)->as<SPCurve>()->surface, surfaceAt(surface));
}

TEST_F(ApproximationCalls, DistancesCoincidenceAndCrossingsOfLooseGeometry) {
  const auto loose = [](auto shape) { return addLooseGeometry(std::make_shared<decltype(shape)>(shape)); };
  const Tag circle = loose(Circle(Frame{}, 0.01)), ball = loose(Sphere(Frame{}, 0.01)),
            plane = loose(Plane(Frame{}));
  const Tag through = loose(Line({}, {1, 0, 0})), beside = loose(Line({0, 0.03, 0}, {1, 0, 0}));
  // The line beside runs 3 cm from the origin, so circle and ball of radius 1 cm are 3 - 1 = 2 cm
  // from it. Shapes that cross have a distance of 0.
  for (const auto& [first, second, gap] : {std::tuple{circle, beside, 0.02},
                                           {ball, beside, 0.02},
                                           {through, beside, 0.03},
                                           {circle, through, 0.0}}) {
    VORNMILRange range;
    ASSERT_TRUE(ok(VORNMILGetMinDistance(first, second, range)));
    EXPECT_NEAR(range.distance, gap, 1e-8);
  }

  Tags section;
  // The plane z = 0 cuts the ball along its equator, which is the circle made above.
  ASSERT_TRUE(ok(VORNMILSurfaceIntersectSurface(ball, plane, {}, section)) && section.size() == 1);
  for (const auto& [first, second, same] :
       {std::tuple{circle, section[0], true}, {through, beside, false}, {ball, plane, false}}) {
    bool coincident = !same;
    EXPECT_TRUE(ok(VORNMILGeometryIsCoincident(first, second, coincident)) && coincident == same);
  }

  std::vector<VORNMILCurveCrossing> crossings;
  ASSERT_TRUE(ok(VORNMILCurveIntersectCurve(through, {-1, 1}, circle, {1, 7}, {}, crossings)) &&
              crossings.size() == 2);
  // Between 1 and 7 the circle meets the x axis at pi and at 2 pi. The crossings come in the order
  // of the line's parameter: first -1 cm, at pi, then 1 cm, at 2 pi.
  EXPECT_NEAR(crossings[0].first, -0.01, 1e-8);
  EXPECT_NEAR(crossings[1].second, 2 * pi, 1e-6);
}
