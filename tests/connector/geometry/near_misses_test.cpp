/*
 * Builds shapes that fall short of closing smoothly or of touching an axis, by 2e-6 in one pass
 * and 1e-4 in the next, and checks that the small miss is absorbed while the large one is kept as
 * real shape.
 */
#include "geometry/near_misses.h"

#include "connector/connector_test.h"
#include "geometry/kernel_geometry.h"
#include "geometry/ps_splineutil.h"

namespace {

using NearMisses = ConnectorTest;

// A tube whose seam stands out by `crease`.
int tube(double crease) {
  VORNMILBSplSrfDef spline{.u = {2, {0, 1, 2, 3, 4}, {3, 1, 1, 1, 3}}, .v = {1, {0, 1}, {2, 2}}};
  constexpr double r = 1e-3;
  // The first and last points coincide, so the tube closes. Its end tangents meet at about 2 *
  // crease / r: 0.004 radians for 2e-6, 0.2 for 1e-4.
  for (auto [x, y] : {std::pair{r + crease, 0.0}, {r, r}, {-r, r}, {-r, -r}, {r, -r}, {r + crease, 0.0}})
    appendAll(spline.vertices, std::array{x, y, 0.0, x, y, r});
  return ask(VORNMILCreateBSplSurface, spline);
}

TEST_F(NearMisses, ASeamIsSmoothedOnlyWhenItIsCreasedByRounding) {
  for (double crease : {2e-6, 1e-4}) {
    int surface = tube(crease);
    asserted(makeClosedSurfacePeriodic(surface));
    EXPECT_EQ(ask(VORNMILGetBSplineSurface, surface).u.periodic, crease < 1e-5);
    EXPECT_FALSE(hasSurfaceG1Discontinuity(surface));
  }
}

TEST_F(NearMisses, AProfileThatAllButTouchesTheAxisGetsAPole) {
  for (double miss : {2e-6, 1e-4}) {
    const VORNMILBSplCrvDef dome{.vertices = {miss, 0, 0.01, 0.01, 0, 0.01, 0.01, 0, 0},
                                 .knots = {2, {0, 1}, {3, 3}}};
    VORNMILParamDef u, v;
    asserted(VORNMILSurfaceGetParametrization(makeSpun(ask(VORNMILCreateBSplineCurve, dome), {}, {}), u, v));
    EXPECT_EQ(u.lowLimit == VORNMILParamLimitEnm::Pole, miss < 1e-5);
  }
}

}  // namespace
