/*
 * Checks a geometry kernel's calls on curves, surfaces, bodies and assemblies against closed-form
 * values, finite differences and round trips. Entities are held as integer tags; a call returns a
 * Result and fills its last arguments. ASSERT guards a call whose output the next steps need,
 * while EXPECT compares values or expected refusals and lets the test go on. The tests that move
 * bodies and assemblies share one mirroring, doubling matrix, and two small helpers turn a curve
 * and parameter into a point, or a matrix into a transform tag.
 */
#include "support/bodies.h"
#include "support/loose_shapes.h"
#include "vornmil/vornmil.h"

namespace {

using Result = VORNMILResult;
using Vector = VORNMILVector;
using GeometryCalls = samples::KernelTest;
constexpr double pi = std::numbers::pi;

// Uses EXPECT because ASSERT returns without a value and so can't stand in a function that returns
// one. If evaluation fails, the test is marked failed but the caller still goes on with whatever
// the point holds.
Vector pointAt(int curve, double t) {
  Vector point;
  EXPECT_EQ(VORNMILEvaluateCurve(curve, t, point), Result::Ok);
  return point;
}

// Makes a new transform entity at each call, so the result can be passed straight into another
// call. A failed creation is recorded by EXPECT and does not stop the caller.
int transformOf(const VORNMILMorphDef& morph) {
  int transform = 0;
  EXPECT_EQ(VORNMILCreateTransform(morph, transform), Result::Ok);
  return transform;
}

// The upper 3x3 part has determinant -1, so it mirrors as well as turns. The last entry, 0.5,
// divides the mapped point: lengths double, volumes grow by 8, and the translation comes to (0.2,
// 0, -0.4) rather than (0.1, 0, -0.2).
const VORNMILMorphDef mirrorAndDouble{
    {{{0, 0.6, 0.8, 0.1}, {0, -0.8, 0.6, 0}, {-1, 0, 0, -0.2}, {0, 0, 0, 0.5}}}};
// A quarter of the unit circle, in a surface's parameters.
const VORNMILBSplCrvDef quarter{
    3, true, {1, 0, 1, std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), 0, 1, 1}, {2, {0, 1}, {3, 3}}};

TEST_F(GeometryCalls, SplineRecordsAreWeightedAndComeBack) {
  int curve = 0;
  ASSERT_EQ(VORNMILCreateBSplineCurve(quarter, curve), Result::Ok);
  // A point at distance 1 from the origin shows that the weights were divided out; with the same
  // vertices read as plain coordinates the curve would leave the circle.
  EXPECT_NEAR(length(pointAt(curve, 0.3)), 1, 1e-14);
  VORNMILBSplCrvDef back;
  ASSERT_EQ(VORNMILGetBSplineCurve(curve, back), Result::Ok);
  EXPECT_EQ(back.dimension, 3);
  EXPECT_EQ(back.vertices, quarter.vertices);

  VORNMILVectors here, above;
  ASSERT_EQ(VORNMILEvaluateCurve(curve, 0.3, 5, here), Result::Ok);
  ASSERT_EQ(VORNMILEvaluateCurve(curve, 0.3 + 1e-7, 4, above), Result::Ok);
  // The fifth derivative is compared with a forward difference of the fourth over a step of 1e-7.
  // The bound is relative to the derivative's own length, since a difference quotient is only
  // approximate.
  EXPECT_LT(distance(here[5], (above[4] - here[4]) / 1e-7), 1e-4 * length(here[5]));
}

TEST_F(GeometryCalls, BadSplinesAreRefused) {
  using Def = VORNMILBSplCrvDef;
  // Each entry spoils one thing in a fresh copy of the valid quarter circle, so the result can be
  // put down to that change alone.
  const std::pair<void (*)(Def&), Result> cases[]{
      {[](Def& d) {
         // Knot values that decrease.
         d.knots.values = {1, 0};
       },
       Result::BadArgument},
      {[](Def& d) {
         // The sum is still 6, as the vertex count needs, so the refusal is due to a multiplicity
         // of 4 exceeding degree + 1 = 3.
         d.knots.multiplicities = {4, 2};
       },
       Result::BadArgument},
      {[](Def& d) { d.vertices[2] = 0; }, Result::BadArgument},
      {[](Def& d) { d.vertices[0] = std::nan(""); }, Result::BadArgument},
      {[](Def& d) { d.vertices.resize(6); }, Result::BadArgument},
      {[](Def& d) { d.knots.periodic = true; }, Result::NotPeriodic}};
  for (const auto& [damage, result] : cases) {
    Def def = quarter;
    damage(def);
    // Starting from -1 rather than 0 lets the test see that a refused creation leaves the output
    // tag untouched.
    int curve = -1;
    EXPECT_EQ(VORNMILCreateBSplineCurve(def, curve), result);
    EXPECT_EQ(curve, -1);
  }
}

TEST_F(GeometryCalls, PeriodicKnotListsAreRestored) {
  const std::vector<double> corners{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  // The lists give an order, a vertex count and knots without the wrapped ones. In the first, the
  // period is 6, so 3 and 4 reappear as -3 and -2, and 3 again as 9. In the second, the period is
  // 3: the double knot at 3 makes 0 double too, and 2 and 1 reappear as -1 and 4. The third has
  // the same knots but 5 vertices, and comes back with triple end knots and nothing outside 0 to
  // 3.
  const struct {
    VORNMILKnotList list;
    std::vector<double> values;
    std::vector<int> multiplicities;
  } cases[]{{{3, 4, {0, 1, 3, 4, 6, 7}, true}, {-3, -2, 0, 1, 3, 4, 6, 7, 9}, std::vector(9, 1)},
            {{3, 4, {0, 1, 2, 3, 3}, true}, {-1, 0, 1, 2, 3, 4}, {1, 2, 1, 1, 2, 1}},
            {{3, 5, {0, 1, 2, 3, 3}, true}, {0, 1, 2, 3}, {3, 1, 1, 3}}};
  for (const auto& [list, values, multiplicities] : cases) {
    int curve = 0;
    VORNMILBSplCrvDef def;
    ASSERT_EQ(VORNMILCreateBSplineCurve_2(3, corners, list, curve), Result::Ok);
    ASSERT_EQ(VORNMILGetBSplineCurve(curve, def), Result::Ok);
    EXPECT_EQ(def.knots.values, values);
    EXPECT_EQ(def.knots.multiplicities, multiplicities);
    EXPECT_TRUE(def.knots.periodic && def.knots.closed);
  }
}

TEST_F(GeometryCalls, SurfaceVerticesAndDerivativesComeInTheirOrders) {
  const VORNMILKnotList linear{2, 2, {0, 0, 1, 1}};
  int surface = 0;
  ASSERT_EQ(VORNMILCreateBSplSurface_2(3, {0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 2, 3}, linear, linear, surface),
            Result::Ok);
  VORNMILBSplSrfDef def;
  ASSERT_EQ(VORNMILGetBSplineSurface(surface, def), Result::Ok);
  // The second and third vertices have changed places: the list passed in runs along u first,
  // while the definition read back runs along v first.
  EXPECT_EQ(def.vertices, (std::vector<double>{0, 0, 0, 0, 2, 0, 1, 0, 0, 1, 2, 3}));

  VORNMILVectors vectors;
  ASSERT_EQ(VORNMILEvaluateSurface(surface, {}, 1, 1, false, vectors), Result::Ok);
  // The order is position, u, v, then the mixed derivative, which for this bilinear patch is (1,
  // 2, 3) - (1, 0, 0) - (0, 2, 0) = (0, 0, 3).
  EXPECT_EQ(vectors, (VORNMILVectors{{}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));
  ASSERT_EQ(VORNMILEvaluateSurface(surface, {}, 1, 1, true, vectors), Result::Ok);
  // The flag keeps only derivatives whose total order is within the limit, so the mixed one, of
  // order 2, drops out.
  EXPECT_EQ(vectors.size(), 3u);

  // Third derivatives of a sphere of radius r at (u, v): r (sin u cos v, -cos u cos v, 0) along u, and
  // r (cos u sin v, sin u sin v, -cos v) along v.
  constexpr double r = 0.01, u = 0.3, v = 0.2;
  int sphere = 0;
  ASSERT_EQ(VORNMILCreateSphere({{}, r}, sphere), Result::Ok);
  ASSERT_EQ(VORNMILEvaluateSurface(sphere, {u, v}, 3, 3, true, vectors), Result::Ok);
  // Orders up to 3 in total give 4 + 3 + 2 + 1 = 10 vectors. The u order runs fastest, which puts
  // the third u derivative at index 3 and the third v derivative last, at 9.
  ASSERT_EQ(vectors.size(), 10u);
  const Vector alongU{r * std::sin(u) * std::cos(v), -r * std::cos(u) * std::cos(v), 0},
      alongV{r * std::cos(u) * std::sin(v), r * std::sin(u) * std::sin(v), -r * std::cos(v)};
  EXPECT_LT(length(vectors[3] - alongU), 1e-6 * r);
  EXPECT_LT(length(vectors[9] - alongV), 1e-6 * r);
}

TEST_F(GeometryCalls, ASpanOfASurfaceHasTheBoxOfWhatItCovers) {
  int sphere = 0, plane = 0;
  ASSERT_EQ(VORNMILCreateSphere({{}, 0.01}, sphere), Result::Ok);
  ASSERT_EQ(VORNMILCreatePlane({}, plane), Result::Ok);
  struct Case {
    int surface;
    VORNMILSpan span;
    Vector centre, half;
  };
  // The upper half of the sphere keeps its full width but spans z from 0 to 0.01, hence centre
  // 0.005 and half height 0.005. The plane's box has no thickness. Half extents are compared as x,
  // y, z, so the box axes must match the coordinate axes.
  const Case cases[] = {{sphere, {{0, 2 * pi}, {-pi / 2, pi / 2}}, {}, {0.01, 0.01, 0.01}},
                        {sphere, {{0, 2 * pi}, {0, pi / 2}}, {0, 0, 0.005}, {0.01, 0.01, 0.005}},
                        {plane, {{0, 0.01}, {-0.02, 0.02}}, {0.005, 0, 0}, {0.005, 0.02, 0}}};
  for (const auto& [surface, span, centre, half] : cases) {
    VORNMILOrientedBox box;
    ASSERT_EQ(VORNMILSurfaceGetBoxWithinParamSpan(surface, span, box), Result::Ok);
    EXPECT_LT(length(box.centre - centre), 1e-7);
    EXPECT_LT(length(Vector{box.halfExtents[0], box.halfExtents[1], box.halfExtents[2]} - half), 1e-7);
  }
  VORNMILOrientedBox box;
  EXPECT_EQ(VORNMILSurfaceGetBoxWithinParamSpan(plane, {{1, 0}, {0, 1}}, box), Result::BadInterval);
}

TEST_F(GeometryCalls, CurvatureOfATorus) {
  int torus = 0;
  VORNMILCurvature curvature;
  ASSERT_EQ(VORNMILCreateTorus({{}, 0.02, 0.005}, torus), Result::Ok);
  // At v = pi the point lies on the inner equator, 0.02 - 0.005 = 0.015 from the axis. The surface
  // is a saddle there, so the two curvatures have opposite signs.
  ASSERT_EQ(VORNMILSurfaceEvalCurvature(torus, {0, pi}, curvature), Result::Ok);
  EXPECT_NEAR(curvature.curvatures[0], 1 / 0.015, 1e-9);
  EXPECT_NEAR(curvature.curvatures[1], -1 / 0.005, 1e-9);
  // At u = 0 the inner circle runs along y. The absolute value accepts either sense of the
  // direction.
  EXPECT_NEAR(std::abs(curvature.directions[0].y), 1, 1e-9);

  // At a pole, where the parameters give no tangent plane, as a little way off it.
  int sphere = 0;
  ASSERT_EQ(VORNMILCreateSphere({{}, 0.01}, sphere), Result::Ok);
  ASSERT_EQ(VORNMILSurfaceEvalCurvature(sphere, {1, pi / 2}, curvature), Result::Ok);
  EXPECT_NEAR(curvature.normal.z, 1, 1e-9);
  for (double k : curvature.curvatures) EXPECT_NEAR(std::abs(k), 100, 1e-4);
}

TEST_F(GeometryCalls, TrimmedCurvesMayCrossTheSeamAndFlatCurvesLieOnSurfaces) {
  int circle = 0, trimmed = 0;
  ASSERT_EQ(VORNMILCreateCircle({{}, 0.01}, circle), Result::Ok);
  // The interval passes the seam at 2 pi, about 6.283, but is only 2 long. The refused one, 0 to
  // 7, is longer than a whole turn.
  ASSERT_EQ(VORNMILCreateTrimCurve(circle, {5, 7}, trimmed), Result::Ok);
  EXPECT_EQ(pointAt(trimmed, 6.5), pointAt(circle, 6.5 - 2 * pi));
  EXPECT_EQ(VORNMILCreateTrimCurve(circle, {0, 7}, trimmed), Result::IntervalOffCurve);

  int plane = 0, flat = 0, raised = 0, pcurve = 0;
  ASSERT_EQ(VORNMILCreatePlane({{{}, {0, 0, 1}, {0, 1, 0}}}, plane), Result::Ok);
  ASSERT_EQ(VORNMILCreateLine({{0.01, 0, 0}, {0, 1, 0}}, flat), Result::Ok);
  ASSERT_EQ(VORNMILCreateLine({{0.01, 0, 0.01}, {0, 1, 0}}, raised), Result::Ok);
  ASSERT_EQ(VORNMILPCurveCreate({flat, plane}, pcurve), Result::Ok);
  // With z as normal and y as reference direction, u runs along y and v along -x. The line's (u,
  // v) at 0.5 is (0.01, 0.5), which lands on (-0.5, 0.01, 0).
  EXPECT_LT(length(pointAt(pcurve, 0.5) - Vector{-0.5, 0.01, 0}), 1e-12);
  VORNMILPCurveDef data;
  ASSERT_EQ(VORNMILPCurveGetData(pcurve, data), Result::Ok);
  EXPECT_EQ(data.surface, plane);
  // A curve in parameter space must have zero z, and this line lies at z = 0.01.
  EXPECT_EQ(VORNMILPCurveCreate({raised, plane}, pcurve), Result::BadArgument);
}

TEST_F(GeometryCalls, HandedTangentsTellTheSidesOfACorner) {
  int curve = 0;
  // Two straight pieces, (0, 0) to (1, 0) to (1, 1), that meet in a right angle at parameter 1.
  ASSERT_EQ(VORNMILCreateBSplineCurve({2, false, {0, 0, 1, 0, 1, 1}, {1, {0, 1, 2}, {2, 1, 2}}}, curve),
            Result::Ok);
  Vector position, left, right;
  ASSERT_EQ(VORNMILEvaluateCurveWithHandedTangent(curve, 1, VORNMILHandEnm::Left, position, left),
            Result::Ok);
  ASSERT_EQ(VORNMILEvaluateCurveWithHandedTangent(curve, 1, VORNMILHandEnm::Right, position, right),
            Result::Ok);
  EXPECT_EQ(left, (Vector{1, 0, 0}));
  EXPECT_EQ(right, (Vector{0, 1, 0}));

  // A trimmed curve has the corners of its basis that it reaches.
  for (const auto& [interval, breaks] : {std::pair{VORNMILDomain{0.5, 1.5}, std::vector{1.0}},
                                         {VORNMILDomain{0.5, 0.9}, std::vector<double>{}}}) {
    int trimmed = 0;
    // The leftover -1 shows that the call replaces the list, even when there is nothing to report.
    std::vector<double> found{-1};
    ASSERT_EQ(VORNMILCreateTrimCurve(curve, interval, trimmed), Result::Ok);
    ASSERT_EQ(VORNMILFindCurveDiscontinuity(trimmed, {}, found), Result::Ok);
    EXPECT_EQ(found, breaks);
  }
}

TEST_F(GeometryCalls, EmbeddedCurvesOutliveTheirSourceAndAreNeverAPoint) {
  int sphere = 0, meridian = 0, pole = 0;
  ASSERT_EQ(VORNMILCreateSphere({{}, 0.01}, sphere), Result::Ok);
  ASSERT_EQ(VORNMILCreateLine({{}, {0, 1, 0}}, meridian), Result::Ok);
  ASSERT_EQ(VORNMILCreateLine({{0, pi / 2, 0}, {1, 0, 0}}, pole), Result::Ok);
  VORNMILTags made;
  // This line holds v at pi / 2, so every point of it maps to the sphere's pole and the image
  // would have no length.
  EXPECT_EQ(VORNMILCurveEmbedOnSurface(pole, {0, 1}, sphere, made), Result::NoSPCurve);
  ASSERT_EQ(VORNMILCurveEmbedOnSurface(meridian, {0, pi / 2}, sphere, made), Result::Ok);
  // The source line goes before the embedded curve is read, so the checks below fail if that curve
  // still leans on it.
  ASSERT_EQ(VORNMILDeleteEntity(meridian), Result::Ok);
  VORNMILPCurveDef def;
  ASSERT_EQ(VORNMILPCurveGetData(made.at(0), def), Result::Ok);
  EXPECT_EQ(def.surface, sphere);
  EXPECT_EQ(pointAt(made[0], pi / 2), (Vector{0, 0, 0.01}));
}

TEST_F(GeometryCalls, AProfileThroughTheAxisMustBeConfined) {
  int circle = 0, surface = 0;
  ASSERT_EQ(VORNMILCreateCircle({{}, 0.01}, circle), Result::Ok);
  const VORNMILAxisDef axis{{}, {1, 0, 0}};
  // The circle is centred on the x axis and crosses it at parameters 0 and pi, so the whole of it
  // cannot be spun. The half from 0 to pi only touches the axis at its ends, which become the two
  // poles in u.
  EXPECT_EQ(VORNMILCreateSpunSurface({circle, axis}, surface), Result::BadArgument);
  ASSERT_EQ(VORNMILSpinCurveWithOptions(circle, axis, {true, {0, pi}}, surface), Result::Ok);
  VORNMILParamDef u, v;
  ASSERT_EQ(VORNMILSurfaceGetParametrization(surface, u, v), Result::Ok);
  EXPECT_TRUE(u.lowLimit == VORNMILParamLimitEnm::Pole && u.highLimit == VORNMILParamLimitEnm::Pole);
}

TEST_F(GeometryCalls, MirroredAndScaledSolidsStaySound) {
  for (const samples::Solid& solid : samples::solids())
    for (bool tolerant : {false, true}) {
      SCOPED_TRACE(solid.name + (tolerant ? ", tolerant" : ""));
      const int body = solid.make();
      VORNMILTags edges;
      ASSERT_EQ(VORNMILBodyGetEdges(body, edges), Result::Ok);
      // The tolerant pass gives each edge a tolerance before the transform; the other pass loops
      // over an empty list.
      for (int edge : tolerant ? edges : VORNMILTags{})
        ASSERT_EQ(VORNMILEdgeSetTolerance(edge, 1e-6), Result::Ok);
      ASSERT_EQ(VORNMILBodyTransform(body, transformOf(mirrorAndDouble), 1e-8), Result::Ok);
      EXPECT_TRUE(samples::faultsOf(body).empty());
      EXPECT_NEAR(samples::volumeOf(body), 8 * solid.volume, 1e-3 * solid.volume);
    }
}

// The two surfaces of an intersection curve change places in a mirror, so that it keeps its direction.
TEST_F(GeometryCalls, MirroredIntersectionCurvesStayOnTheirSurfaces) {
  // Returns the greatest distance from the point to its foot on either surface. Without exactly
  // two surfaces it starts from 1, far above the caller's bound, so a curve that lost its surfaces
  // fails too.
  const auto onSurfaces = [](int curve, const Vector& point) {
    VORNMILTags surfaces;
    EXPECT_EQ(VORNMILGetCurveCommonSurfs(curve, surfaces), Result::Ok);
    double furthest = surfaces.size() == 2 ? 0 : 1;
    for (int surface : surfaces) {
      VORNMILUVPoint uv;
      Vector foot;
      EXPECT_EQ(VORNMILInvertOnSurface(surface, point, uv), Result::Ok);
      EXPECT_EQ(VORNMILEvaluateSurface(surface, uv, foot), Result::Ok);
      furthest = std::max(furthest, length(foot - point));
    }
    return furthest;
  };
  int tested = 0;
  for (const auto& [name, tag, range] : samples::looseCurves()) {
    VORNMILEntityClassEnm type{};
    ASSERT_EQ(VORNMILEntityGetClass(tag, type), Result::Ok);
    if (type != VORNMILEntityClassEnm::IntersectionCurve) continue;
    SCOPED_TRACE(name);
    ++tested;
    int wire = 0;
    ASSERT_EQ(VORNMILCreateWireBodyFromCurve(tag, range, wire), Result::Ok);
    ASSERT_EQ(VORNMILBodyTransform(wire, transformOf(mirrorAndDouble), 1e-8), Result::Ok);
    VORNMILTags edges;
    VORNMILBoundedCurve geometry;
    ASSERT_EQ(VORNMILBodyGetEdges(wire, edges), Result::Ok);
    ASSERT_EQ(VORNMILEdgeGetGeometry(edges.at(0), true, geometry), Result::Ok);
    const VORNMILDomain& along = geometry.interval;  // its ends may run beyond a surface
    for (double t : {along.low + 0.4 * (along.high - along.low), along.low + 0.6 * (along.high - along.low)})
      EXPECT_LT(onSurfaces(geometry.curve, pointAt(geometry.curve, t)), 1e-8);
    EXPECT_TRUE(samples::faultsOf(wire).empty());

    // A file describes the curve by its surfaces, in their order.
    const samples::TemporaryFolder folder;
    VORNMILTags parts;
    ASSERT_EQ(VORNMILSave({wire}, folder / "wire.x_t", {.format = VORNMILFileFormatEnm::Text}), Result::Ok);
    ASSERT_EQ(VORNMILRead(folder / "wire.x_t", {.format = VORNMILFileFormatEnm::Text}, parts), Result::Ok);
    VORNMILBoundedCurve read;
    ASSERT_EQ(VORNMILBodyGetEdges(parts.at(0), edges), Result::Ok);
    ASSERT_EQ(VORNMILEdgeGetGeometry(edges.at(0), true, read), Result::Ok);
    // Ends are compared in order, so an open curve that came back reversed would show up as
    // exchanged ends.
    for (int end : {0, 1}) EXPECT_LT(length(read.ends[end] - geometry.ends[end]), 1e-8);
    EXPECT_TRUE(samples::faultsOf(parts[0]).empty());
  }
  // Without this, the test would pass having checked nothing if the samples held no intersection
  // curve.
  EXPECT_GT(tested, 0);
}

TEST_F(GeometryCalls, AShearIsRefused) {
  VORNMILMorphDef shear;
  // The image of the y axis becomes (0.01, 1, 0), no longer square to that of x. The transform
  // itself is created without complaint; the refusal comes when it is applied to a body.
  shear.matrix[0][1] = 0.01;
  EXPECT_EQ(VORNMILBodyTransform(samples::block(), transformOf(shear), 1e-6), Result::CannotDo);
}

TEST_F(GeometryCalls, ScalingAnAssemblySparesThePartsOfOthers) {
  const int block = samples::block();
  int inner = 0, outer = 0, instance = 0;
  VORNMILMorphDef shift;
  shift.matrix[0][3] = 0.1;
  ASSERT_EQ(VORNMILCreateEmptyAssembly(inner), Result::Ok);
  ASSERT_EQ(VORNMILCreateEmptyAssembly(outer), Result::Ok);
  ASSERT_EQ(VORNMILInstanceCreate({block, transformOf(shift), inner}, instance), Result::Ok);
  // A transform of 0 places the inner assembly unmoved, so before scaling both assemblies have the
  // same bounds. The first instance tag is overwritten because neither is used again.
  ASSERT_EQ(VORNMILInstanceCreate({inner, 0, outer}, instance), Result::Ok);
  ASSERT_EQ(VORNMILTransformAssembly(outer, transformOf(mirrorAndDouble)), Result::Ok);
  VORNMILBox moved, spared;
  ASSERT_EQ(VORNMILBounds(outer, moved), Result::Ok);
  ASSERT_EQ(VORNMILBounds(inner, spared), Result::Ok);
  // The inner assembly keeps only its own shift of 0.1 in x, though the outer one that holds it
  // was transformed.
  EXPECT_EQ(spared.centre(), (Vector{0.105, 0.01, 0.015}));
  // Mapping (0.105, 0.01, 0.015) gives (0.118, 0.001, -0.305) / 0.5 = (0.236, 0.002, -0.61).
  EXPECT_EQ(moved.centre(), mirrorAndDouble.mapPoint(spared.centre()));
}

}  // namespace
