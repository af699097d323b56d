/*
 * Splits faces along lines of constant u or v, merges the pieces again, and deletes or closes up
 * faces, then compares the topology that results with counts worked out by hand. Most tests build
 * a body, cut it through splitAll, and end in expectSound, which asks for no faults and the area
 * that the body had before, since a cut moves no geometry. Merging has to bring back the counts
 * from before the cuts, which shows that the cuts left nothing behind. Bodies that the sample
 * shapes do not offer are put together by patch or directly from faces, loops and fins.
 */
#include "geometry/surfaces.h"
#include "operations/shells.h"
#include "store/attributes.h"
#include "support/bodies.h"
#include "support/pieces.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "vornmil/vornmil.h"

namespace mil {
namespace {

using namespace samples;
using std::make_shared;
using FaceEdits = KernelTest;
using Counts = std::array<std::size_t, 3>;

// Has to match the default cylinder(), because one test puts a Cylinder of this radius under half
// of its wall and expects the two halves to merge.
constexpr double radius = 0.01;

// In the order faces, edges, vertices, which the expected triples below follow.
Counts countsOf(Tag body) { return {facesOf(body).size(), edgesOf(body).size(), verticesOf(body).size()}; }

// The faces are listed once, before the first cut. Ok is expected as well from a face that the
// line misses, such as a lid when the value is an angle meant for the wall.
void splitAll(Tag body, int direction, double value) {
  for (Tag face : facesOf(body)) {
    Tags made;
    EXPECT_EQ(VORNMILFaceSplitAtParam(face, value, VORNMILParameterSplitDirnEnm(direction), made),
              Result::Ok);
  }
}

// The accuracy is relative: with the default, an area of 4e-4 may be off by 4e-10. Faults are
// reported one by one with their state, so that a failure tells what is wrong.
void expectSound(Tag body, double area, double accuracy = 1e-6) {
  for (const Fault& fault : faultsOf(body)) ADD_FAILURE() << "fault " << int(fault.state);
  EXPECT_NEAR(areaOf(body), area, accuracy * area);
}

// A sheet with tolerant edges whose loops are polygons in (u, v). A loop that ends a period on winds.
Tag patch(const SurfacePtr& surface, const std::vector<std::vector<UV>>& loops) {
  const Tag face = makeFace(), surfaceTag = addGeometry(surface);
  setSurface(face, surfaceTag, true);
  for (const std::vector<UV>& corners : loops) {
    // The last corner closes the loop and gets no vertex of its own: five corners make four edges
    // and four vertices, while two corners a period apart make one ring edge that starts and ends
    // at one vertex.
    const Tag loop = makeLoop(face), first = makeVertex(surface->at(corners[0]));
    Tag start = first;
    for (std::size_t i = 1; i < corners.size(); ++i) {
      const Tag end = i + 1 < corners.size() ? makeVertex(surface->at(corners[i])) : first;
      const std::vector<Vec3> ends{{corners[i - 1].u, corners[i - 1].v}, {corners[i].u, corners[i].v}};
      const auto line = make_shared<BCurve>(Knots{1, {0, 1}, {2, 2}}, ends, std::vector<double>{}, 2);
      // The exchange hands the old start to this edge and leaves its end as the start of the next
      // one.
      const Tag edge = makeEdge(std::exchange(start, end), end);
      // The edge gets no curve of its own, just this trace on the surface through its fin. The
      // trace's record names the surface's tag as what it is built on.
      setFinCurve(appendFin(loop, edge, true), addGeometry(make_shared<SPCurve>(surface, line), {surfaceTag}),
                  true);
      makeTolerant(edge, 1e-7);
    }
  }
  return makeBody({{face}}, Filling::Void);
}

TEST_F(FaceEdits, EverySolidIsSplitAtItsSeamsAndMergedAgain) {
  for (const Solid& solid : solids())
    for (const int first : {0, 1}) {
      SCOPED_TRACE(solid.name + " from direction " + std::to_string(first));
      const Tag body = solid.make();
      const Counts before = countsOf(body);
      // Either direction goes first in turn, so lines in v are cut across faces already split in u
      // and the other way round.
      for (const int direction : {first, 1 - first})
        for (const double value : {0.0, pi, 0.004}) {
          splitAll(body, direction, value);
          expectSound(body, solid.area);
        }
      // Without this the merge below could pass on a body that had not been split at all.
      EXPECT_GT(countsOf(body)[0], before[0]);
      EXPECT_NEAR(volumeOf(body), solid.volume, 1e-6 * solid.volume);

      ASSERT_EQ(VORNMILDeleteRedundantTplgy(body), Result::Ok);
      expectSound(body, solid.area);
      EXPECT_EQ(countsOf(body), before);
    }
}

TEST_F(FaceEdits, ASeamMakesAnEdgeButNoFaceAndOnlyOnce) {
  // The cylinder starts with three faces and two rings without vertices; the seam adds an edge and
  // a vertex on either ring, hence 3, 3, 2. The sphere's seam ends at both poles, and the torus's
  // is a ring that needs no vertex.
  const std::pair<Tag, Counts> cases[] = {
      {cylinder(), {3, 3, 2}}, {cone(), {2, 2, 2}}, {sphere(), {1, 1, 2}}, {torus(), {1, 1, 0}}};
  // The second seam is the first one a period on, so it must find the edge already there and
  // change nothing.
  for (const auto& [body, expected] : cases)
    for (const double seam : {1.0, 1.0 + twoPi}) {
      splitAll(body, 0, seam);
      EXPECT_EQ(countsOf(body), expected);
    }
}

TEST_F(FaceEdits, TheLineMayMeetTheBoundaryInAnyWay) {
  using Loop = std::vector<UV>;
  // Both loops wind once round the cylinder, the top one backwards. Their vertices lie at u = 1
  // and u = 2, away from the seam at 0, so the seam has to add a vertex to each of them.
  const Loop bottom{{1, 0}, {1 + twoPi, 0}}, top{{2 + twoPi, 0.03}, {2, 0.03}};
  const auto diamond = [](double u) {
    return Loop{{u - 0.5, 0.015}, {u, 0.02}, {u + 0.5, 0.015}, {u, 0.01}, {u - 0.5, 0.015}};
  };
  const struct {
    const char* name;
    std::vector<Loop> loops;
    Counts afterSeam;
    std::size_t facesAfterHalving;
  } cases[] = {
      {"hole on either side", {bottom, top, diamond(1.5), diamond(5)}, {1, 13, 12}, 2},
      {"through a hole", {bottom, top, diamond(0.2)}, {1, 12, 10}, 2},
      {"through a hole's vertices", {bottom, top, diamond(0)}, {1, 10, 8}, 2},
      {"grazing a hole's vertices", {bottom, top, diamond(4e-5)}, {1, 10, 8}, 2},
      {"touching a hole on its left", {bottom, top, diamond(0.5)}, {1, 10, 8}, 2},
      {"touching a hole on its right", {bottom, top, diamond(-0.5)}, {1, 10, 8}, 2},
      {"along a hole's edge", {bottom, top, {{0, 0.01}, {0, 0.02}, {1, 0.015}, {0, 0.01}}}, {1, 9, 7}, 2},
      {"along a step", {{{0, 0}, {twoPi, 0.01}, {twoPi, 0}}, top}, {1, 5, 4}, 2},
      {"touching from outside", {{{0, 0.01}, {1, 0}, {1, 0.02}, {0, 0.01}}}, {1, 3, 3}, 1},
      {"all but along the boundary", {{{-4e-5, 0}, {1, 0}, {-4e-5, 0.02}, {-4e-5, 0}}}, {1, 3, 3}, 1},
      {"a thread of two turns", {{{-1, 0}, {12, 0.02}, {12, 0.021}, {-1, 0.001}, {-1, 0}}}, {3, 10, 8}, 5},
  };
  for (const auto& [name, loops, afterSeam, facesAfterHalving] : cases)
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(name);
      const Tag body = patch(make_shared<Cylinder>(Frame{}, radius), loops);
      // Turning the body inside out swaps the senses of its faces, but has to leave the counts the
      // same.
      if (reversed) reverseBody(body);
      const double area = areaOf(body);
      splitAll(body, 0, 0);
      EXPECT_EQ(countsOf(body), afterSeam);
      splitAll(body, 0, pi);
      EXPECT_EQ(countsOf(body)[0], facesAfterHalving);
      splitAll(body, 1, 0.025);
      expectSound(body, area, 1e-4);
    }
}

// Round holes touch the line, or dip over it, between the points of their traces.
TEST_F(FaceEdits, ALineTangentToAnEdgeGetsAVertexThere) {
  for (const double depth : {0.0, 1e-6}) {
    const Tag body = plateWithHoles(4);
    Morph turn;
    // A rotation with cosine 0.96 and sine 0.28, whose squares sum to 1. It slants the plane's u
    // direction, and the lines of constant u with it, while the axis and so the face's sense stay
    // as they were.
    turn.matrix[0] = {0.96, -0.28, 0, 0}, turn.matrix[1] = {0.28, 0.96, 0, 0};
    const Tag face = facesOf(body)[0];
    const Plane plane = *surfaceOf(face)->as<Plane>();
    setSurface(face,
               addGeometry(make_shared<Plane>(Frame{{0.005, 0.005, 0}, plane.frame.axis, turn.column(0)})),
               get<Face>(face).sense);
    const double area = areaOf(body);
    Tags made;
    // The plane's origin was moved to (0.005, 0.005), so the line passes 2.5 mm from that point,
    // or a micrometre nearer when it is to dip over the hole.
    ASSERT_EQ(VORNMILFaceSplitAtParam(face, 0.0025 - depth, VORNMILParameterSplitDirnEnm::ConstantU, made),
              Result::Ok);
    EXPECT_EQ(made.size(), 1);
    expectSound(body, area);
  }
}

TEST_F(FaceEdits, ALineEndsOnAnEdgeThatRunsOverAPole) {
  const Tag face = makeFace(), ring = makeEdge(0, 0);
  setSurface(face, addGeometry(make_shared<Sphere>(Frame{}, radius)), true);
  setEdgeCurve(ring, addGeometry(make_shared<Circle>(Frame{{}, {1, 0, 0}, {0, 1, 0}}, radius)), true);
  appendFin(makeLoop(face), ring, true);
  const Tag body = makeBody({{face}}, Filling::Void);
  // The ring lies in the plane x = 0 and runs over both poles. The line at pi / 2 coincides with
  // it and the one at pi lies on the other half of the sphere, so neither may change anything.
  for (const double beside : {pi, pi / 2}) splitAll(body, 0, beside);
  EXPECT_EQ(countsOf(body), (Counts{1, 1, 0}));
  splitAll(body, 0, 0);
  // The line from pole to pole puts a vertex on either pole, which breaks the ring in two and adds
  // an edge of its own.
  EXPECT_EQ(countsOf(body), (Counts{2, 3, 2}));
  expectSound(body, twoPi * radius * radius);
}

TEST_F(FaceEdits, ATolerantRingMayBeTrimmedInAnotherPeriod) {
  const Tag body = cylinder(), side = std::ranges::max(facesOf(body), {}, areaOf), fin = finsOf(side)[0];
  const double area = areaOf(body);
  makeTolerant(get<Fin>(fin).edge, 1e-6);
  const double v = surfaceOf(side)->invert(finPath(fin).at(0)).v;
  // The middle pole is at 1 rather than pi, so u does not grow evenly with the curve's parameter,
  // and a split cannot place its vertex by simple proportion.
  const std::vector<Vec3> uneven{{0, v}, {1, v}, {twoPi, v}};
  const auto flat = make_shared<BCurve>(Knots{2, {0, 1}, {3, 3}}, uneven, std::vector<double>{}, 2);
  // The curve's knots run from 0 to 1, and this interval is the same ring one period earlier.
  const auto ring = make_shared<TrimmedCurve>(make_shared<SPCurve>(surfaceOf(side), flat), Interval{-1, 0});
  setFinCurve(fin, addGeometry(ring, {get<Face>(side).surface}), get<Fin>(fin).curveSense);
  for (const double u : {1.0, 4.0}) splitAll(body, 0, u);
  expectSound(body, area, 1e-4);
}

// A patch 4 cm square that says it is periodic in v, though its ends lie apart, as a corrupt file may; and
// its edge along the end v = 2 swings a long way off, so that its trace leaps between the two ends.
TEST_F(FaceEdits, ALoopThatLeapsBetweenTheEndsOfASurfaceIsNotSplit) {
  constexpr double far = 1e17;
  std::vector<Vec3> poles;
  std::vector<double> weights;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) {
      poles.push_back({0.01 * i, 0.02 * (j - 1), j == 1 ? 0.003 * i : 0});
      weights.push_back(1 + 0.1 * j);
    }
  // The final flag declares v periodic, although the rows of poles at its two ends lie 4 cm apart
  // in y.
  const Knots along{3, {0, 0.5, 2}, {4, 1, 4}}, closing{2, {0.5, 2}, {3, 3}, true};
  const auto surface = make_shared<BSurface>(std::array{along, closing}, poles, weights);
  const Tag face = makeFace(), loop = makeLoop(face);
  setSurface(face, addGeometry(surface), true);
  const std::vector<Vec3> corners{{0, -0.02, 0}, {0.04, -0.02, 0}, {0.04, 0.02, 0}, {0, 0.02, 0}};
  Tags vertices;
  for (const Vec3& corner : corners) vertices.push_back(makeVertex(corner));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec3 &from = corners[i], &to = corners[(i + 1) % corners.size()];
    const bool astray = i == 2;
    const std::vector<Vec3> edgePoles =
        astray ? std::vector<Vec3>{from, {0.03, 0.02, 0}, {0.02, 0.02, 0}, {far, 0.02, 0}, to}
               : std::vector<Vec3>{from, to};
    const Tag edge = makeEdge(vertices[i], vertices[(i + 1) % corners.size()]);
    setEdgeCurve(edge, addGeometry(make_shared<BCurve>(astray ? along : bezier(1), edgePoles)), true);
    appendFin(loop, edge, true);
  }
  const Tag body = makeBody({{face}}, Filling::Void);
  Tags made;
  // The line is v = 0.5, where the claimed period closes. Refusal has to come before any change,
  // which the counts below confirm.
  EXPECT_EQ(VORNMILFaceSplitAtParam(face, 0.5, VORNMILParameterSplitDirnEnm(1), made), Result::CannotDo);
  EXPECT_EQ(countsOf(body), (Counts{1, 4, 4}));
}

TEST_F(FaceEdits, CreasesAreSplitAndStaySplit) {
  const std::vector<Vec3> roof{{0, 0, 0},          {0, 0.01, 0}, {0.01, 0, 0.01},
                               {0.01, 0.01, 0.01}, {0.02, 0, 0}, {0.02, 0.01, 0}};
  // The middle knot of a curve of degree 1 makes a crease along x = 0.01, which the checker
  // reports until the body is split there.
  const auto surface =
      make_shared<BSurface>(std::array{Knots{1, {0, 0.5, 1}, {2, 1, 2}}, Knots{1, {0, 1}, {2, 2}}}, roof);
  Tag body = 0;
  ASSERT_EQ(VORNMILSurfaceMakeSheetBody(addLooseGeometry(surface), surface->span(), body), Result::Ok);
  ASSERT_FALSE(faultsOf(body).empty());
  ASSERT_EQ(VORNMILBodySplitAtG1Discontinuity(body), Result::Ok);
  ASSERT_EQ(VORNMILDeleteRedundantTplgy(body), Result::Ok);
  // Two four-sided faces share the crease, hence 4 + 4 - 1 edges. The merge that ran before must
  // not join them again.
  EXPECT_EQ(countsOf(body), (Counts{2, 7, 6}));
  expectSound(body, 2e-4 * std::sqrt(2));
}

TEST_F(FaceEdits, EqualSurfacesMergeUnlessTheColoursDiffer) {
  const Tag body = cylinder(), colour = findDefinition("ATTRIB_XNORVA_COLOUR");
  const double area = areaOf(body);
  for (const double u : {1.0, 3.0}) splitAll(body, 0, u);
  const Tag half = facesOf(body).back();
  // The same cylinder described otherwise: its origin is slid along the axis, the axis is reversed
  // and the reference direction turned. Merging has to compare where the surfaces lie rather than
  // their records.
  setSurface(half, addGeometry(make_shared<Cylinder>(Frame{{0, 0, 1}, {0, 0, -1}, {0, 1, 0}}, radius)), true);
  addAttribute(half, colour).fields = {std::vector{1.0, 0.0, 0.0}};
  ASSERT_EQ(VORNMILDeleteRedundantTplgy(body), Result::Ok);
  EXPECT_EQ(countsOf(body), (Counts{4, 6, 4}));

  VORNMILEntityDeleteAttribs(half, colour);
  ASSERT_EQ(VORNMILDeleteRedundantTplgy(body), Result::Ok);
  EXPECT_EQ(countsOf(body), (Counts{3, 2, 0}));
  expectSound(body, area);
}

TEST_F(FaceEdits, ASliverIsZippedUp) {
  for (const bool unslit : {false, true}) {
    const Tag body = cylinder();
    const double volume = volumeOf(body);
    splitAll(body, 1, 0.03 - 2e-6);
    Tags faces = facesOf(body);
    // The cut leaves a band 2 micrometres high under the lid, with an area of about 1.3e-7, while
    // the smallest other face has about 3e-4.
    std::erase_if(faces, [](Tag face) { return areaOf(face) > 1e-6; });
    ASSERT_EQ(faces.size(), 1);
    const Tag edge = edgesOf(faces[0]).back();
    // Naming the face twice has to work like naming it once.
    ASSERT_EQ(unslit ? VORNMILFaceUnslit(faces[0], edge) : VORNMILFaceDelete2({faces[0], faces[0]}),
              Result::Ok);
    EXPECT_TRUE(!unslit || is<Edge>(edge));
    EXPECT_EQ(countsOf(body), (Counts{3, 2, 0}));
    EXPECT_TRUE(faultsOf(body).empty());
    // Closing the band may shift the volume by up to 2e-6 / 0.03, about 7e-5 of it, which is why
    // the accuracy is coarser here.
    EXPECT_NEAR(volumeOf(body), volume, 1e-4 * volume);
  }
}

TEST_F(FaceEdits, ABoreIsFilledButAnOpenWoundIsRefused) {
  const Tag body = plateWithHoles(1);
  EXPECT_EQ(VORNMILFaceDelete2({facesOf(body)[1]}), Result::CannotDo);
  EXPECT_EQ(VORNMILFaceDelete2({facesOf(cylinder())[0]}), Result::CannotDo);
  // The last face is the bore. Its neighbours close over it and leave a plain block of 6 faces, 12
  // edges and 8 vertices.
  ASSERT_EQ(VORNMILFaceDelete2({facesOf(body).back()}), Result::Ok);
  EXPECT_EQ(countsOf(body), (Counts{6, 12, 8}));
  expectSound(body, 4e-4);
}

TEST_F(FaceEdits, ASolidThatLosesABareFaceIsASheet) {
  const Tag body = block();
  // Surface 0 leaves the face bare. Once it is deleted, its edges and vertices stay, since the
  // neighbouring faces still use them.
  setSurface(facesOf(body)[0], 0, true);
  ASSERT_EQ(VORNMILBodyDeleteRubberFaces(body), Result::Ok);
  EXPECT_EQ(get<Body>(body).type, BodyType::Sheet);
  EXPECT_EQ(countsOf(body), (Counts{5, 12, 8}));
  EXPECT_TRUE(faultsOf(body).empty());
}

}  // namespace
}  // namespace mil
