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

TEST(NeutralSpline, TheBoxOfAnArcHoldsThePartAskedForWhicheverWayItIsGiven) {
  const VORNBSCurve2D arc(halfCircle());
  const VORNBox2D quarter({-std::sqrt(0.5), std::sqrt(0.5)}, {std::sqrt(0.5), 1}, 1e-12);
  const VORNBox2D top({0, 1}, {0, 1}, 1e-12);
  for (const auto& [domain, want] :
       {std::pair{Gk_Domain{0.5, 1.5}, quarter}, {Gk_Domain{1.5, 0.5}, quarter}, {Gk_Domain{1, 1}, top}}) {
    VORNBox2D box;
    ASSERT_TRUE(arc.GetBoundingBox(domain, box).IsSuccess()) << domain.low;
    EXPECT_TRUE(box.isEqual(want)) << domain.low;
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

TEST(NeutralSpline, SurplusKnotsAndCoincidentPolesAreMendedAndTheShapeKept) {
  const VORNPolygonWeight3D poles{{{0, 0, 0}}, {{1, 0, 0}}, {{2, 1, 0}}, {{3, 0, 1}}, {{4, 0, 0}}};
  const VORNBSplineDef3D plain({3, {0, 1, 2}, {4, 1, 4}}, poles, false);

  // A first knot once too often adds a pole that has no effect.
  VORNPolygonWeight3D more = poles;
  more.insert(more.begin(), VORNWeightPoint3D{{9, 9, 9}});
  VORNBSplineDef3D surplus({3, {0, 1, 2}, {5, 1, 4}}, more, false);
  VORNBSplineDiscUtil3D(surplus, Gk_Def::FuzzReal).fixKnotsMuliplicityAtEnds();
  EXPECT_EQ(surplus.knots().multiplicities(), plain.knots().multiplicities());
  EXPECT_LT(furthestApart(surplus, plain, plain.domain()), 1e-14);

  // Poles that lie on each other leave the curve without a tangent; they are spread by the tolerance.
  constexpr double tolerance = 1e-3;
  VORNPolygonWeight3D stalled = poles;
  stalled[2] = stalled[1];
  const VORNBSplineDef3D before({3, {0, 1, 2}, {4, 1, 4}}, stalled, false);
  VORNBSplineDef3D spread = before;
  Gk_SplineUtil::correctCrvCoincidentVertices(spread, tolerance);
  const VORNPolygonWeight3D& after = spread.controlPoints();
  EXPECT_EQ(after.front().GetCoords(), stalled.front().GetCoords());
  EXPECT_EQ(after.back().GetCoords(), stalled.back().GetCoords());
  for (std::size_t i = 1; i < after.size(); ++i)
    EXPECT_GT(after[i].GetCoords().DistanceTo(after[i - 1].GetCoords()), tolerance / 2);
  EXPECT_LT(furthestApart(spread, before, before.domain()), tolerance);

  // The same across a net, whose rows and columns both are spread; a doubled row is cut.
  VORNPolygonNetWeight3D rows;
  for (double y : {0.0, 0.0, 1.0, 2.0}) {
    VORNPolygonWeight3D row = stalled;
    for (VORNWeightPoint3D& point : row) point = {point.GetCoords() + VORNPoint3D(0, y, 0), 1};
    rows.push_back(row);
  }
  const VORNBSplineNetDef3D net({3, {0, 1}, {4, 4}}, {3, {0, 1, 2}, {4, 1, 4}}, rows, false, false);
  VORNBSplineNetDef3D spreadNet = net;
  Gk_SplineUtil::correctSrfCoincidentVertices(spreadNet, tolerance);
  double closest = 1;
  for (int i = 0; i < spreadNet.uSize(); ++i)
    for (int j = 0; j < spreadNet.vSize(); ++j) {
      const VORNPoint3D& point = spreadNet.controlPoint(i, j).GetCoords();
      if (i > 0) closest = std::min(closest, point.DistanceTo(spreadNet.controlPoint(i - 1, j).GetCoords()));
      if (j > 0) closest = std::min(closest, point.DistanceTo(spreadNet.controlPoint(i, j - 1).GetCoords()));
    }
  EXPECT_GT(closest, tolerance / 2);
  for (const VORNPoint2D& p : {VORNPoint2D(0.1, 0.2), VORNPoint2D(0.5, 1), VORNPoint2D(0.9, 1.9)})
    EXPECT_LT(spreadNet.eval(p).DistanceTo(net.eval(p)), tolerance);

  VORNPolygonNetWeight3D doubled = {rows[0], rows[2], rows[2], rows[3]};
  VORNBSplineNetDef3D creased({1, {0, 1, 2}, {2, 2, 2}}, {3, {0, 1, 2}, {4, 1, 4}}, doubled, false, false);
  const VORNBSplineNetDef3D original = creased;
  Gk_BSplNetDiscUtil(creased, Gk_Def::FuzzPos).makeG0KnotRemoval();
  EXPECT_EQ(creased.uKnots().multiplicities(), (std::vector{2, 1, 2}));
  EXPECT_EQ(creased.uSize(), 3);
  for (const VORNPoint2D& p : {VORNPoint2D(0.3, 0.2), VORNPoint2D(1, 1), VORNPoint2D(1.7, 1.9)})
    EXPECT_LT(creased.eval(p).DistanceTo(original.eval(p)), 1e-14);
}

}  // namespace
