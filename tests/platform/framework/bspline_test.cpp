#include "vorn/curves.h"

#include <gtest/gtest.h>

namespace {

const double corner = std::sqrt(0.5);

// Half a unit circle in two arcs.
VORNBSplineDef2D halfCircle() {
  return {
      {2, {0, 1, 2}, {3, 2, 3}}, {{{1, 0}}, {{1, 1}, corner}, {{0, 1}}, {{-1, 1}, corner}, {{-1, 0}}}, false};
}

VORNBSplineDef3D periodicLoop() {
  const VORNPolygonWeight3D points{{{1, 0, 0}},  {{0, 1, 0}}, {{-1, 0, 1}},
                                   {{0, -1, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
  return {{2, {-2, -1, 0, 1, 2, 3, 4, 5, 6}, std::vector<int>(9, 1)}, points, true};
}

template <class A, class B>
double furthestApart(const A& a, const B& b, const Gk_Domain& domain) {
  double worst = 0;
  for (int i = 0; i <= 40; ++i)
    worst = std::max(worst, a.eval(domain.locate(i / 40.0)).DistanceTo(b.eval(domain.locate(i / 40.0))));
  return worst;
}

TEST(NeutralSpline, EvaluatesMeasuresAndInvertsARationalArc) {
  const VORNBSCurve2D arc(halfCircle());
  for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
    VORNCurveDerivatives2D derivatives(4);
    EXPECT_NEAR(arc.eval(t, &derivatives).Length(), 1, 1e-14);
    EXPECT_NEAR(derivatives[0].Dot(derivatives[1]), 0, 1e-14);
    EXPECT_NEAR(arc.invert(arc.eval(t) * 1.5), t, 1e-9);
  }
  EXPECT_NEAR(arc.length({0, 2}), Gk_Def::VORNPI, 1e-6);
}

TEST(NeutralSpline, ASubsetKeepsShapeAndParameters) {
  const VORNBSplineDef3D loop = periodicLoop();
  for (const Gk_Domain& domain : {Gk_Domain(0.5, 3.25), Gk_Domain(0, 4), Gk_Domain(1, 2)}) {
    const VORNBSplineDef3D piece = VORNBSplineSplitUtilWeight3D(loop).subset(domain);
    EXPECT_TRUE(piece.domain().isSame(domain) && piece.knots().isClampedEnds());
    EXPECT_LT(furthestApart(piece, loop, domain), 1e-14);
  }
}

TEST(NeutralSpline, MergesAtWhicheverEndsMeet) {
  const VORNBSplineDef2D arc = halfCircle();
  const Gk_Partition straight(1, {5, 6}, {2, 2});
  const auto merged = VORNBSplineMergeUtil2D(arc, {straight, {{{-1, -2}}, {{-1, 0}}}, false}).merge(1e-9);
  ASSERT_TRUE(merged.isValid());
  EXPECT_LT(furthestApart(merged, arc, arc.domain()), 1e-14);
  EXPECT_LT(merged.eval(2.5).DistanceTo({-1, -1}), 1e-14);
  EXPECT_FALSE(VORNBSplineMergeUtil2D(arc, {straight, {{{3, 3}}, {{4, 4}}}, false}).merge(1e-9).isValid());
}

TEST(NeutralSpline, RoundsACornerAndKeepsTheShape) {
  const VORNBSplineDef3D bent({2, {0, 1, 2}, {3, 2, 3}},
                              {{{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}, {{2, 1, 0}}, {{2, 2, 0}}}, false);
  VORNBSplineDef3D smooth = bent;
  VORNBSplineDiscUtil3D(smooth, Gk_Def::FuzzReal).makeG1KnotRemoval();
  EXPECT_EQ(smooth.knots().multiplicities(), bent.knots().multiplicities());
  VORNBSplineDiscUtil3D(smooth, Gk_Def::FuzzReal).makeG1();
  EXPECT_EQ(smooth.knots().multiplicities(), (std::vector{3, 1, 1, 3}));
  EXPECT_LT(furthestApart(smooth, bent, bent.domain()), 1e-5);

  VORNBSplineDef3D loop = periodicLoop();
  VORNBSplineDiscUtil3D(loop, Gk_Def::FuzzReal).makeG1();
  EXPECT_TRUE(loop.isPeriodic());
  EXPECT_EQ(loop.knots().values(), periodicLoop().knots().values());
}

TEST(NeutralSpline, ANetFollowsAMapThatSwapsAndReverses) {
  VORNPolygonNetWeight3D rows;
  for (double z : {0, 1, 3}) {
    VORNBSplineDef3D ring = periodicLoop();
    ring.apply(VORNMorph3D({}, {0, 0, z}, z == 0 ? 1e-9 : z));
    rows.push_back(ring.controlPoints());
  }
  const VORNBSplineNetDef3D net({1, {0, 1, 2}, {2, 1, 2}}, periodicLoop().knots(), rows, false, true);
  const Gk_BiLinMap map{{0, -2, 2}, {0.5, 0, 1}};
  VORNBSplineNetDef3D mapped = net;
  mapped.apply(map);
  mapped.setPoles(true, 1e-6);
  Gk_BSplNetDiscUtil(mapped, Gk_Def::FuzzPos).makeG1();

  EXPECT_EQ(mapped.vDegree(), 2);
  for (const VORNPoint2D& p : {VORNPoint2D(0.3, 0.2), VORNPoint2D(4, 0.9), VORNPoint2D(-1, 0.5)})
    EXPECT_LT(mapped.eval(p).DistanceTo(net.eval(map.apply(p))), 1e-5);
  mapped.setPoles(false, 1e-12);
  EXPECT_EQ(mapped.uPole(), Gk_PoleState::None);
  EXPECT_EQ(mapped.vPole(), Gk_PoleState::End);
}

}  // namespace
