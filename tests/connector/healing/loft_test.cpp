/*
 * Checks the lofting that replaces a folded or creased surface by a smooth one drawn through
 * curves of the old. The tests go from the curves themselves, with their number and lifetime, to
 * the lofted or rebuilt surface and then to swapping it into the face of a sheet body, where
 * faults and area decide.
 */
#include "../connector_test.h"
#include "geometry/ps_splineutil.h"
#include "healing/vornsurfaceloftutil.h"
#include "support/damaged.h"

namespace {

using Lofting = ConnectorTest;

int onlyFaceOf(int body) { return ask(VORNMILBodyGetFaces, body).front(); }

// Over u and v from 0 to 1, with a crease across u if asked.
int roof(bool creased) {
  // The heights run 0, 1, 2, 1, 0 when creased and 0, 1, 1, 1, 0 when not. The double knot at 0.5
  // lets the tangent break there, so the peak of 2 makes a ridge while the level middle stays
  // smooth.
  VORNPolygonNetWeight3D rows;
  for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) {
    const double z = creased ? 2 - std::abs(x - 2) : std::min(1.0, 2 - std::abs(x - 2));
    rows.push_back({VORNPoint3D(x, 0, z), VORNPoint3D(x, 3, z)});
  }
  return Ps_SplineUtil::createSplineSurface(
      {{2, {0, 0.5, 1}, {3, 2, 3}}, {1, {0, 1}, {2, 2}}, rows, false, false}, VORNMorph3D(0.01));
}

}  // namespace

TEST_F(Lofting, CurvesNearTheFaultAreLeftOutAndGoWithTheUtility) {
  VORNMILTags curves;
  {
    VORNSurfaceLoftutil loft(roof(false), {0.52, 0}, 20);
    // The same call succeeds further down, once the loft with 20 has been made, so the order of
    // these calls is part of the check.
    EXPECT_FALSE(ok(loft.loftUparam(10)));
    ASSERT_TRUE(ok(loft.loftUparam(20)));
    EXPECT_EQ(loft.getCurves().size(), 17u);
    EXPECT_EQ(loft.getHalfCurves().size(), 7u);
    EXPECT_TRUE(ok(loft.loftUparam(10)));
    loft.DeleteIsoParamsCurves();
    EXPECT_TRUE(loft.getCurves().empty() && loft.getHalfCurves().empty());
    EXPECT_TRUE(ok(loft.loftVparamForSelfIntxCrv()));
    // The tags are copied out because the utility dies at the end of this block and must take its
    // 21 curves with it.
    curves = loft.getCurves();
  }
  EXPECT_TRUE(curves.size() == 21 && std::ranges::none_of(curves, isEntity));

  VORNSurfaceLoftutil every(roof(false), {0.52, 0}, 20);
  every.createCrvsWithoutSkippingErrorCrv();
  EXPECT_EQ(every.getCurves().size(), 11u);
}

TEST_F(Lofting, ALoftAcrossIsJudgedByItsSurface) {
  VORNPsSurfLoftUtil nothing(0, {}, 10, false);
  EXPECT_TRUE(nothing.loftV());
  // Success alone does not mean there is a surface: with none to work on, loftV still returns
  // true, so the tag has to be tested.
  EXPECT_EQ(nothing.getSurface(), 0);
}

TEST_F(Lofting, ALoftPastAFoldMendsTheFace) {
  const samples::Damaged sheet = samples::foldedSheet();
  const int face = onlyFaceOf(sheet.body);
  const VORNMILCheckError fault = samples::faultsOf(sheet.body).front();
  VORNPsSurfLoftUtil loft(ask(VORNMILFaceGetSurface, face), fault.point, 10, false);
  ASSERT_TRUE(loft.loftU());
  // A zero surface is refused and must leave the face fit for the real replacement that follows.
  EXPECT_EQ(VORNSurfaceLoftutil::psFaceReplaceSurf(face, 0), VORNMILResult::NotDone);
  ASSERT_TRUE(ok(VORNSurfaceLoftutil::psFaceReplaceSurf(face, loft.getSurface())));
  EXPECT_TRUE(samples::faultsOf(sheet.body).empty());
  EXPECT_NEAR(samples::areaOf(sheet.body) / sheet.area, 1, 1e-3);
}

TEST_F(Lofting, TolerantEdgesMoveToTheRebuiltSurface) {
  int body = 0;
  const int surface = roof(true);
  asserted(VORNMILSurfaceMakeSheetBody(surface, {{0, 1}, {0, 1}}, body));
  // The edges are made tolerant before the swap, and the area afterwards shows that they followed
  // the new surface to within 0.1 percent.
  for (int edge : ask(VORNMILBodyGetEdges, body)) asserted(VORNMILEdgeSetTolerance(edge, 1e-5));
  const double area = samples::areaOf(body);
  EXPECT_EQ(VORNPsSurfNetRebuilder(surface, false, false).getSurface(), 0);
  const int smooth = VORNPsSurfNetRebuilder(surface, false, true).getSurface();
  EXPECT_FALSE(hasSurfaceG1Discontinuity(smooth));
  ASSERT_TRUE(ok(VORNSurfaceLoftutil::psFaceReplaceSurf(onlyFaceOf(body), smooth)));
  EXPECT_NEAR(samples::areaOf(body) / area, 1, 1e-3);
}
