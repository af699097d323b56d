/*
 * Checks the calls that mend bodies: sample bodies, sound or damaged, go through repair of edges,
 * of faces or of the whole body, and the outcome is judged by faultsOf, by area and volume and by
 * the tolerances left behind. Where a call must leave a body alone, revisionsOf is taken before it
 * and compared after it. Each test builds its own bodies, so none relies on another having run.
 * ASSERT guards steps on which later lines rest; EXPECT notes a miss and goes on.
 */
#include "vornmil/repair.h"

#include "support/damaged.h"
#include "support/pieces.h"
#include "vornmil/approximation.h"
#include "vornmil/building.h"
#include "vornmil/face_edits.h"
#include "vornmil/geometry.h"

namespace {

using namespace mil;
using Repair = samples::KernelTest;
using samples::faultsOf;

double largestTolerance(int body) {
  double largest = 0;
  for (Tag vertex : verticesOf(body)) largest = std::max(largest, get<Vertex>(vertex).tolerance);
  for (Tag edge : edgesOf(body)) largest = std::max(largest, get<Edge>(edge).tolerance);
  return largest;
}

// Gathers the revisions of faces, fins, edges and vertices, in that order. Equal lists mean as
// many entities with the same revisions in the same places; shells, loops and geometry are not
// looked at.
std::vector<std::uint64_t> revisionsOf(int body) {
  std::vector<std::uint64_t> revisions;
  for (const Tags& entities : {facesOf(body), finsOf(body), edgesOf(body), verticesOf(body)})
    for (Tag tag : entities) revisions.push_back(entity(tag).revision);
  return revisions;
}

// The accuracy is relative: at the default 1e-3 a volume of 8e-6 may be off by 8e-9.
void expectMended(const samples::Damaged& damaged, double accuracy = 1e-3) {
  EXPECT_TRUE(faultsOf(damaged.body).empty());
  EXPECT_NEAR(samples::areaOf(damaged.body), damaged.area, accuracy * damaged.area);
  EXPECT_NEAR(samples::volumeOf(damaged.body), damaged.volume, accuracy * damaged.volume);
}

Tag pointAt(const Vec3& position) {
  Point& point = create<Point>();
  point.position = position;
  return point.tag;
}

TEST_F(Repair, LeavesSoundBodiesUntouched) {
  for (const samples::Solid& solid : samples::solids()) {
    SCOPED_TRACE(solid.name);
    const int body = solid.make();
    const auto before = revisionsOf(body);
    Tags edges, vertices;
    EXPECT_EQ(VORNMILEdgeRepair(edgesOf(body), {}), Result::Ok);
    EXPECT_EQ(VORNMILMenden(edgesOf(body), edges, vertices), Result::Ok);
    EXPECT_TRUE(edges.empty() && vertices.empty());
    for (Tag face : facesOf(body)) EXPECT_EQ(VORNMILFaceRepair(face), Result::Ok);
    EXPECT_EQ(VORNMILRepairBody(body), Result::Ok);
    EXPECT_EQ(revisionsOf(body), before);
  }
}

TEST_F(Repair, MendsRoughBodiesOfEveryKindWithSmallTolerances) {
  for (const samples::Solid& solid : samples::solids())
    for (bool splines : {false, true}) {
      SCOPED_TRACE(solid.name + (splines ? " with splines" : ""));
      const int body = samples::roughened(solid.make(), 1e-6, splines);
      EXPECT_EQ(VORNMILEdgeRepair(edgesOf(body), {}), Result::Ok);
      EXPECT_EQ(VORNMILRepairBody(body), Result::Ok);
      expectMended({body, solid.volume, solid.area});
      // Repair may widen tolerances to cover the roughness, but not freely: the limit is five
      // times the 1e-6 handed to roughened.
      EXPECT_LT(largestTolerance(body), 5e-6);
    }
}

TEST_F(Repair, TolerantEdgesThatEndBesideAnApexDoNotSwingRoundIt) {
  const int body = samples::cone();
  const double volume = samples::volumeOf(body);
  Tags made;
  // The faces are asked for again at each u, so pieces left by an earlier split go through the
  // later ones too. Lines of constant u on a cone meet at its apex, which gives edges that end
  // there.
  for (double u : {1.0, 2.0, 4.0})
    for (Tag face : facesOf(body))
      if (surfaceOf(face)->as<Cone>()) {
        EXPECT_EQ(VORNMILFaceSplitAtParam(face, u, VORNMILParameterSplitDirnEnm::ConstantU, made),
                  Result::Ok);
      }
  samples::roughened(body);
  EXPECT_EQ(VORNMILEdgeRepair(edgesOf(body), {}), Result::Ok);
  EXPECT_TRUE(faultsOf(body).empty());
  EXPECT_NEAR(samples::volumeOf(body), volume, 1e-3 * volume);
}

TEST_F(Repair, SurfacesThatCrossNeedNoTolerance) {
  for (int body : {samples::roughened(samples::plateWithHoles(2)), samples::blockWithGap().body}) {
    ASSERT_FALSE(faultsOf(body).empty());
    // Edges are mended one call at a time, so the first are done while their neighbours are still
    // rough. The largest tolerance of exactly 0 shows that none was left tolerant.
    for (Tag edge : edgesOf(body)) EXPECT_EQ(VORNMILEdgeRepair({edge}, {}), Result::Ok);
    EXPECT_TRUE(faultsOf(body).empty());
    EXPECT_EQ(largestTolerance(body), 0);
  }
}

TEST_F(Repair, AGapWiderThanAllowedChangesNothing) {
  const samples::Damaged damaged = samples::blockWithGap(5e-5);
  const auto before = revisionsOf(damaged.body);
  // The gap of 5e-5 is more than the default options allow, and the refused call must leave the
  // revisions as they were. Allowing 1e-4, twice the gap, lets the same body through.
  EXPECT_EQ(VORNMILEdgeRepair(edgesOf(damaged.body), {}), Result::ToleranceNotMet);
  EXPECT_EQ(revisionsOf(damaged.body), before);
  EXPECT_EQ(VORNMILEdgeRepair(edgesOf(damaged.body), {.tolerance = 1e-4}), Result::Ok);
  expectMended(damaged, 1e-6);

  // Mending gives up on a gap of millimetres, and says which edges and vertices still miss their faces.
  const samples::Damaged wide = samples::blockWithGap(3e-3);
  Tags edges, vertices;
  // Ok does not mean that everything was mended: what is left over is told through the two lists,
  // and here both must hold something.
  EXPECT_EQ(VORNMILMenden(edgesOf(wide.body), edges, vertices), Result::Ok);
  EXPECT_FALSE(edges.empty() || vertices.empty());
  for (Tag vertex : vertices) EXPECT_EQ(bodyOf(vertex), wide.body);
  EXPECT_FALSE(faultsOf(wide.body).empty());
}

TEST_F(Repair, MendingCollapsesEdgesThatEdgeRepairProtects) {
  for (const samples::Damaged& damaged : {samples::shortEdgePrism(), samples::shortEdgeSheet()}) {
    Tags edges, vertices;
    const std::size_t before = edgesOf(damaged.body).size();
    EXPECT_EQ(VORNMILEdgeRepair(edgesOf(damaged.body), {}), Result::EdgeTooShort);
    // Mending succeeds on the very body that edge repair has just refused. It does so by taking
    // edges out, so a tag read from edgesOf beforehand may no longer stand for an edge.
    EXPECT_EQ(VORNMILMenden(edgesOf(damaged.body), edges, vertices), Result::Ok);
    EXPECT_TRUE(edges.empty() && vertices.empty());
    EXPECT_LT(edgesOf(damaged.body).size(), before);
    expectMended(damaged);
  }
}

TEST_F(Repair, TolerancesAreSetShrunkAndReset) {
  const int body = samples::block();
  const Tag edge = edgesOf(body).front(), vertex = get<Edge>(edge).start;
  EXPECT_EQ(VORNMILEdgeSetTolerance(edge, 0.02), Result::EdgeTooShort);
  EXPECT_EQ(VORNMILVertexSetTolerance(vertex, 0.02), Result::EdgeTooShort);
  ASSERT_EQ(VORNMILEdgeSetTolerance(edge, 1e-4), Result::Ok);
  EXPECT_EQ(get<Edge>(edge).curve, 0);
  EXPECT_EQ(toleranceOf(vertex), 1e-4);
  EXPECT_TRUE(faultsOf(body).empty());

  EXPECT_EQ(VORNMILEdgeOptimise(edge), Result::Ok);
  EXPECT_LT(toleranceOf(edge), 1e-7);
  auto outcome = VORNMILTolerResetResultEnm::NoCurve;
  EXPECT_EQ(VORNMILEdgeResetTolerance(edge, outcome), Result::Ok);
  EXPECT_EQ(outcome, VORNMILTolerResetResultEnm::Exact);
  // Resetting the edge does not settle its vertices: both ends are optimised as well before the
  // largest tolerance is expected to be exactly 0.
  for (Tag end : verticesOf(edge)) EXPECT_EQ(VORNMILVertexOptimise(end, 0), Result::Ok);
  EXPECT_EQ(largestTolerance(body), 0);
  EXPECT_TRUE(faultsOf(body).empty());
}

TEST_F(Repair, EtchingSplitsExactAndTolerantRings) {
  for (bool tolerant : {false, true}) {
    const int body = samples::cylinder();
    const double volume = samples::volumeOf(body);
    const Tag edge = edgesOf(body).front();
    ASSERT_TRUE(!tolerant || ok(VORNMILEdgeSetTolerance(edge, 1e-7)));
    int vertex = 0, newEdge = -1;
    EXPECT_EQ(VORNMILEdgeEtchPoint(edge, pointAt({0, 0.011, 0}), vertex, newEdge), Result::PointOffEdge);
    ASSERT_EQ(VORNMILEdgeEtchPoint(edge, pointAt({0, 0.01, 0}), vertex, newEdge), Result::Ok);
    // The first vertex on a ring leaves one closed edge that starts and ends there, so there is no
    // second edge and newEdge goes from -1 to 0. The next point cuts that closed edge in two, and
    // the new part starts at the new vertex.
    EXPECT_EQ(newEdge, 0);
    EXPECT_TRUE(faultsOf(body).empty());
    EXPECT_EQ(VORNMILEdgeEtchPoint(edge, pointAt({0, 0.01, 0}), vertex, newEdge), Result::PointOnVertex);
    ASSERT_EQ(VORNMILEdgeEtchPoint(edge, pointAt({0.01, 0, 0}), vertex, newEdge), Result::Ok);
    EXPECT_EQ(get<Edge>(newEdge).start, vertex);
    EXPECT_TRUE(faultsOf(body).empty());
    EXPECT_NEAR(samples::volumeOf(body), volume, 1e-5 * volume);
  }
}

TEST_F(Repair, MergingVerticesUndoesAnEtch) {
  const int body = samples::block();
  const Tag edge = edgesOf(body).front();
  const Vec3 middle = (positionOf(get<Edge>(edge).start) + positionOf(get<Edge>(edge).end)) / 2;
  int vertex = 0, newEdge = 0;
  ASSERT_EQ(VORNMILEdgeEtchPoint(edge, pointAt(middle), vertex, newEdge), Result::Ok);
  // newEdge runs from the etched vertex to the old end, so the start of the first edge is not on
  // it and the merge is refused. Merging at the etched vertex joins the halves: 12 edges became 13
  // with the etch and are 12 again.
  EXPECT_EQ(VORNMILEdgeEulerMergeVertices(newEdge, get<Edge>(edge).start), Result::VertexOffEdge);
  EXPECT_EQ(VORNMILEdgeEulerMergeVertices(newEdge, vertex), Result::Ok);
  EXPECT_EQ(edgesOf(body).size(), 12u);
  EXPECT_FALSE(is<Vertex>(vertex));
  EXPECT_TRUE(faultsOf(body).empty());

  // A closed edge that is all there is at its vertex becomes a ring again.
  const int drum = samples::cylinder();
  const double volume = samples::volumeOf(drum);
  const Tag rim = edgesOf(drum).front();
  ASSERT_EQ(VORNMILEdgeEtchPoint(rim, pointAt({0, 0.01, 0}), vertex, newEdge), Result::Ok);
  EXPECT_EQ(VORNMILEdgeEulerMergeVertices(rim, vertex), Result::Ok);
  EXPECT_EQ(get<Edge>(rim).start, 0);
  EXPECT_FALSE(is<Vertex>(vertex));
  EXPECT_TRUE(faultsOf(drum).empty());
  EXPECT_NEAR(samples::volumeOf(drum), volume, 1e-6 * volume);
}

// A flat sheet that runs on into a half cylinder, lifted off it by a hair: its surfaces nearly touch along
// their common edge, where they have no curve in common.
TEST_F(Repair, AnEdgeBetweenNearlyTangentFacesIsSaidToBeSo) {
  int line = 0, arc = 0, wire = 0, sheet = 0;
  // The line starts at x = -0.02 and runs for 0.02, to (0, -0.01, 0). The circle has radius 0.01
  // and the start direction (0, -1, 0), so its half turn begins at that same point and sets out
  // along x, as the line does.
  ASSERT_TRUE(ok(VORNMILCreateLine({{-0.02, -0.01, 0}, {1, 0, 0}}, line)));
  ASSERT_TRUE(ok(VORNMILCreateCircle({{{}, {0, 0, 1}, {0, -1, 0}}, 0.01}, arc)));
  Tags made;
  std::vector<int> indices;
  ASSERT_TRUE(
      ok(VORNMILCreateWireBodyFromCurve_2({line, arc}, {{0, 0.02}, {0, pi}}, {}, wire, made, indices)));
  ASSERT_TRUE(ok(VORNMILExtrudeBody(wire, {0, 0, 1}, 0.01, sheet)));
  Tags inner = edgesOf(sheet);
  std::erase_if(inner, [](Tag edge) { return get<Edge>(edge).fins.size() < 2; });
  ASSERT_EQ(inner.size(), 1u);
  const Tags faces = facesOf(sheet);
  const Tag flat =
      *std::ranges::find(faces, Class::Plane, [](Tag face) { return classOf(get<Face>(face).surface); });
  int lifted = 0;
  VORNMILPlaneDef plane;
  ASSERT_TRUE(ok(VORNMILGetPlane(get<Face>(flat).surface, plane)));
  // The cylinder reaches down to y = -0.01 and the plane moves to y = -0.0100002, so the two miss
  // each other by 2e-7. The tolerance of 1e-6 set below spans that.
  plane.axes.location.y -= 2e-7;
  ASSERT_TRUE(ok(VORNMILCreatePlane(plane, lifted)));
  ASSERT_TRUE(ok(VORNMILFacesAttachSurfaces({flat}, {lifted}, {get<Face>(flat).sense})));
  ASSERT_EQ(VORNMILEdgeSetTolerance(inner[0], 1e-6), Result::Ok);
  const auto before = revisionsOf(sheet);
  auto outcome = VORNMILTolerResetResultEnm::Exact;
  // The call itself succeeds; that no exact curve was found is told by the outcome, which starts
  // as Exact so that a call that wrote nothing would be noticed.
  EXPECT_EQ(VORNMILEdgeResetTolerance(inner[0], outcome), Result::Ok);
  EXPECT_EQ(outcome, VORNMILTolerResetResultEnm::NearlyTangent);
  EXPECT_EQ(revisionsOf(sheet), before);
}

TEST_F(Repair, AConeGetsItsApexBack) {
  const int body = samples::cone();
  ASSERT_EQ(VORNMILLoopDeleteIsolated(get<Vertex>(verticesOf(body).front()).loops.front()), Result::Ok);
  ASSERT_FALSE(faultsOf(body).empty());
  EXPECT_EQ(VORNMILRepairBody(body), Result::Ok);
  EXPECT_TRUE(faultsOf(body).empty());
}

TEST_F(Repair, FaceRepairIronsOutAFoldOnlyWhenAsked) {
  const samples::Damaged damaged = samples::foldedSheet();
  const Tag face = facesOf(damaged.body).front();
  // The refusal has to come first: after a repair with the default options there would be no fold
  // left to refuse.
  EXPECT_EQ(VORNMILFaceRepair(face, {.fixSelfIntersection = false}), Result::SelfIntersecting);
  EXPECT_EQ(VORNMILFaceRepair(face), Result::Ok);
  expectMended(damaged);
}

TEST_F(Repair, SimplifyingFindsTheCirclesAgain) {
  const int body = samples::roughened(samples::cylinder(), 1e-12, true);
  int replaced = 0;
  EXPECT_EQ(VORNMILBodySimplifyGeometry(body, true, replaced), Result::Ok);
  // One for each rim of the cylinder, whose curves roughened had turned into splines.
  EXPECT_EQ(replaced, 2);
  for (Tag edge : edgesOf(body)) EXPECT_EQ(classOf(get<Edge>(edge).curve), Class::Circle);
  EXPECT_TRUE(faultsOf(body).empty());
}

TEST_F(Repair, SimplifyingFindsTheCylinderOfASplineAndDropsEvenWeightsWhenAsked) {
  int cylinder = 0, spline = 0, sheet = 0;
  bool exact = false;
  ASSERT_TRUE(ok(VORNMILCreateCylinder({{}, 0.01}, cylinder)));
  ASSERT_TRUE(
      ok(VORNMILSurfaceConvertToBSpline(cylinder, {{0, 2}, {0, 0.02}}, false, false, 1e-8, spline, exact)));
  ASSERT_TRUE(ok(VORNMILSurfaceMakeSheetBody(spline, {{0, 2}, {0, 0.02}}, sheet)));
  const double area = samples::areaOf(sheet);
  int replaced = 0;
  ASSERT_EQ(VORNMILBodySimplifyGeometry(sheet, false, replaced), Result::Ok);
  EXPECT_GE(replaced, 1);
  EXPECT_EQ(classOf(get<Face>(facesOf(sheet)[0]).surface), Class::Cylinder);
  EXPECT_NEAR(samples::areaOf(sheet), area, 1e-9 * area);
  EXPECT_TRUE(faultsOf(sheet).empty());

  // A wave of even weights is no analytic surface, and only loses its weights (its straight sides become
  // lines).
  const VORNMILKnotList cubic{4, 4, {0, 0, 0, 0, 1, 1, 1, 1}}, linear{2, 2, {0, 0, 1, 1}};
  std::vector<double> vertices;
  // Eight vertices of four numbers, the weight of 2 last. Along i the height goes 0, 0.002, 0,
  // 0.002, which makes the wave. A knot list has as many knots as vertices and order together: 4 +
  // 4 along i, 2 + 2 along j.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) vertices.insert(vertices.end(), {0.01 * i, 0.01 * j, 0.002 * (i % 2), 2});
  ASSERT_TRUE(ok(VORNMILCreateBSplSurface_2(4, vertices, cubic, linear, spline)));
  ASSERT_TRUE(ok(VORNMILSurfaceMakeSheetBody(spline, {{0, 1}, {0, 1}}, sheet)));
  const double waveArea = samples::areaOf(sheet);
  // The order matters: weights once dropped would not be there for the pass that must keep them.
  for (bool dropWeights : {false, true}) {
    ASSERT_EQ(VORNMILBodySimplifyGeometry(sheet, dropWeights, replaced), Result::Ok);
    const auto* surface = surfaceAt(get<Face>(facesOf(sheet)[0]).surface)->as<BSurface>();
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->weights.empty(), dropWeights);
  }
  EXPECT_NEAR(samples::areaOf(sheet), waveArea, 1e-9 * waveArea);
  EXPECT_TRUE(faultsOf(sheet).empty());
}

}  // namespace
