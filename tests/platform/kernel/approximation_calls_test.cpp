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
  ASSERT_TRUE(ok(
      VORNMILCreatePCurveFromCurveAndSurface_2(curve, {5, 7}, surface, 1e-8, {.sameSense = false}, pieces)));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(curveAt(pieces[0])->at(5), circle->at(7));
  EXPECT_EQ(curveAt(pieces[1])->at(7), circle->at(5));
  EXPECT_EQ(VORNMILCreatePCurveFromCurveAndSurface_2(curve, {0, 9}, surface, 1e-8, {}, pieces),
            Result::IntervalOffCurve);
  const Tag normal = addLooseGeometry(std::make_shared<Line>(Vec3{}, Vec3{1, 0, 0}));
  EXPECT_EQ(VORNMILCreatePCurveFromCurveAndSurface_2(normal, {1, 2}, surface, 1e-8, {}, pieces),
            Result::NoSPCurve);
}

TEST_F(ApproximationCalls, ConversionsHeedTheirFlagsAndSayWhetherTheyAreExact) {
  const Tag circle = addLooseGeometry(std::make_shared<Circle>(Frame{}, 0.01));
  for (bool nonRational : {false, true}) {
    int made = 0;
    bool exact = nonRational;
    ASSERT_TRUE(ok(VORNMILGetBSplineOfCurve(circle, {0, 3}, true, nonRational, 1e-6, made, exact)));
    EXPECT_EQ(exact, !nonRational);
    EXPECT_EQ(curveAt(made)->as<BCurve>()->knots.degree, 3);
    EXPECT_EQ(curveAt(made)->as<BCurve>()->weights.empty(), nonRational);
  }
  int made = 0;
  bool exact = false;
  const Tag sphere = addLooseGeometry(std::make_shared<Sphere>(Frame{}, 0.01));
  EXPECT_EQ(VORNMILSurfaceConvertToBSpline(sphere, {{0, 1}, {0, 2}}, false, false, 1e-6, made, exact),
            Result::BadSpan);
}

TEST_F(ApproximationCalls, AnExtendedSurfaceKeepsItsTagAndItsSPCurves) {
  const SurfacePtr dome = toBSurface(Sphere(Frame{}, 0.01), {{0, 1}, {1, pi / 2}}, 1e-7);
  const Tag surface = addLooseGeometry(dome);
  const Tag curve =
      addLooseGeometry(std::make_shared<SPCurve>(dome, straightCurve({0, 1}, {0, 1}, {1, 1}, 2)), {surface});
  VORNMILExtendStatusEnm status{};
  ASSERT_TRUE(ok(VORNMILSurfaceExtend(surface, {.box = {{0, 1.1}, {1, 2}}}, status)));
  EXPECT_EQ(status, VORNMILExtendStatusEnm::Partly);
  EXPECT_EQ(surfaceAt(surface)->span().u.high, 1.1);
  EXPECT_EQ(curveAt(curve)->as<SPCurve>()->surface, surfaceAt(surface));
}
