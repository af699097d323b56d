#include "vornmil/checking.h"

#include <numeric>

#include "check/check.h"
#include "support/damaged.h"
#include "support/faulty.h"
#include "support/pieces.h"
#include "tolerance/tolerance.h"

namespace {

using namespace samples;
using Checking = KernelTest;

Faults faultsWith(int body, const CheckOptions& options) {
  Faults faults;
  EXPECT_EQ(VORNMILCheckBody(body, options, faults), Result::Ok);
  return faults;
}

bool has(const Faults& faults, FaultState state) {
  return std::ranges::count(faults, state, &Fault::state) > 0;
}

TEST_F(Checking, ReportsEachStateUnlessItsGroupIsSkipped) {
  for (const Faulty& faulty : faultyBodies()) {
    SCOPED_TRACE(faulty.name);
    const int body = faulty.make();
    const Faults faults = faultsOf(body);
    EXPECT_FALSE(faults.empty());
    if (faults.empty()) continue;
    EXPECT_EQ(faults[0].state, faulty.state);
    EXPECT_EQ(classOf(faults[0].entity), faulty.entityClass);

    CheckOptions options;
    if (faulty.skippedBy)
      options.*faulty.skippedBy = true;
    else
      options.geometryLevel = VORNMILGeometryLevelEnm::None;
    EXPECT_FALSE(has(faultsWith(body, options), faulty.state));
  }
}

TEST_F(Checking, FindsNothingOnSoundSolidsWhetherExactOrTolerant) {
  for (const Solid& solid : solids()) {
    SCOPED_TRACE(solid.name);
    const int body = solid.make();
    EXPECT_TRUE(faultsOf(body).empty());
    changed(body, [&] {
      for (Tag edge : edgesOf(body)) makeTolerant(edge, 1e-6);
    });
    EXPECT_TRUE(faultsOf(body).empty());
  }
}

// A design sliver is as sound as any face; it is one that its tolerances swallow that is faulty.
TEST_F(Checking, TellsAThinFaceFromOneWithinItsTolerances) {
  const int chamfered = chamferedPrism(4e-7);
  EXPECT_TRUE(faultsOf(chamfered).empty());
  changed(chamfered, [&] {
    for (Tag edge : edgesOf(chamfered)) makeTolerant(edge, 1e-6);
  });
  // Its ends are shorter than their vertices' tolerances too.
  Faults swallowed = faultsOf(chamfered);
  std::erase_if(swallowed, [](const Fault& fault) { return fault.state != FaultState::FaceWithinTolerance; });
  ASSERT_EQ(swallowed.size(), 1u);
  EXPECT_LT(distance(Vec3{swallowed[0].point.x, swallowed[0].point.y, 0}, {0.01, 0.01, 0}), 1e-6);
}

TEST_F(Checking, AcceptsCuspsAndNarrowGaps) {
  const int crescent = built(
      [] {
        const Tag tip = makeVertex({0.01, 0, 0});
        const auto circle = [&](double radius) {
          return edgeOn(std::make_shared<Circle>(Frame{{0.01 - radius, 0, 0}}, radius), tip, tip);
        };
        return Tags{flatFace({circle(0.01), -circle(0.0099)})};
      },
      Filling::Void);
  const int washer = built(
      [] {
        return Tags{bound(flatFace({ring({}, 0.01)}), {-ring({1e-7, 2e-7, 0}, 0.009999)})};
      },
      Filling::Void);
  EXPECT_TRUE(faultsOf(crescent).empty());
  EXPECT_TRUE(faultsOf(washer).empty());
}

// Its arcs all lie over each other, so that every pair of them is near: the search is bounded by the
// face's size rather than its square, and still finds the fault.
TEST_F(Checking, FindsAnEdgeThatFoldsOverItselfThousandsOfTimes) {
  constexpr int folds = 20000;
  std::vector<Vec3> poles;
  for (int i = 0; i <= 2 * folds; ++i) poles.push_back({i % 2 ? 0.01 : 0.0, 0, 0});
  std::vector<double> knots(poles.size());
  std::iota(knots.begin(), knots.end(), 0.0);
  std::vector<int> multiplicities(poles.size(), 1);
  multiplicities.front() = multiplicities.back() = 2;
  const int sheet = built(
      [&] {
        const Tag corner = makeVertex({});
        const auto zigzag = std::make_shared<BCurve>(Knots{1, knots, multiplicities}, poles);
        return Tags{flatFace({edgeOn(zigzag, corner, corner)})};
      },
      Filling::Void);
  EXPECT_TRUE(has(faultsOf(sheet), FaultState::BoundaryCrosses));
}

// Faces of shelled and drafted parts use a spline's offset beyond its knots, and blends run past the lines
// where the ball leaves their supports: there the surfaces go on as they naturally do.
TEST_F(Checking, AcceptsFacesOnTheNaturalExtensionOfTheirSurfaces) {
  constexpr double radius = 0.01, offset = 0.002, ball = 0.002;
  const BSurfacePtr quarter = quarterCylinder(radius, 0.01);
  const Frame alongX{{}, {1, 0, 0}, {0, 1, 0}};
  // A ball between the wall x = 0 and the floor z = 0, rolling along y. Its arcs start on the wall.
  const SurfacePtr wall = std::make_shared<Plane>(Frame{{}, {1, 0, 0}, {0, 1, 0}});
  const SurfacePtr floor = std::make_shared<Plane>(Frame{});
  const auto spine =
      std::make_shared<BCurve>(bezier(1), std::vector<Vec3>{{ball, 0, ball}, {ball, 0.01, ball}});
  const auto fillet = std::make_shared<BlendSurface>(BlendSurface::Data{{floor, wall}, {ball, ball}, spine});
  const Frame aboutSpine{{ball, 0, ball}, {0, -1, 0}, {-1, 0, 0}};

  struct Case {
    std::string name;
    SurfacePtr surface;
    bool sense;  // the way round that the sides run
    Frame frame;
    double radius;
    Interval lengths;
    double angle;
  };
  const std::vector<Case> cases{
      {"offset of a spline, partly beyond its knots",
       std::make_shared<OffsetSurface>(quarter, offset),
       true,
       alongX,
       radius - offset,
       {-0.004, 0.01},
       pi / 2},
      {"offset of a spline, wholly beyond its knots",
       std::make_shared<OffsetSurface>(quarter, offset),
       true,
       alongX,
       radius - offset,
       {0.0105, 0.013},
       pi / 2},
      {"spline, beyond its knots", quarter, true, alongX, radius, {-0.003, 0.005}, pi / 2},
      {"blend, a third past its range", fillet, false, aboutSpine, ball, {-0.008, -0.002}, 1.37 * pi / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sheet = cylindricalSheet(c.surface, c.sense, c.frame, c.radius, c.lengths, c.angle);
    for (const Fault& fault : faultsOf(sheet)) ADD_FAILURE() << "state " << int(fault.state);
    EXPECT_NEAR(areaOf(sheet), c.radius * c.angle * c.lengths.length(), 1e-6 * c.radius * c.lengths.length());
  }
}

// Fitted along a side of a surface that narrows to a point, an edge curve may turn back on itself by a
// fraction of a micrometre and go on. That bounds nothing; a longer fold, or one away from the point, is a
// boundary that crosses itself.
TEST_F(Checking, ExcusesOnlyAHairlineFoldBesideAPole) {
  struct Case {
    std::string name;
    std::vector<double> us;  // of the side's curve, a quadratic whose fourth point steps back
    bool excused;
  };
  const std::vector<Case> cases{
      {"half a micrometre, beside the point", {0, 3e-4, 6e-4, 4.5e-4, 9e-4, 0.3, 1}, true},
      {"half a micrometre, midway", {0, 0.4997, 0.5, 0.49985, 0.5003, 0.7, 1}, false},
      {"four micrometres, beside the point", {0, 3e-4, 6e-4, 0, 9e-4, 0.3, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sheet = built(
        [&] {
          // A flat triangle whose side u = 0 is its apex at the origin.
          const Tags corners = cornersAt({{}, {0.01, -0.005, 0}, {0.01, 0.005, 0}});
          const auto triangle = std::make_shared<BSurface>(
              std::array{bezier(1), bezier(1)},
              std::vector<Vec3>{{}, {}, positionOf(corners[1]), positionOf(corners[2])});
          std::vector<Vec3> uvs;
          for (double u : c.us) uvs.push_back({u, 0, 0});
          const auto side = std::make_shared<BCurve>(Knots{2, {0, 1, 2, 3, 4, 5}, {3, 1, 1, 1, 1, 3}}, uvs,
                                                     std::vector<double>{}, 2);
          return Tags{bound(faceOn(triangle),
                            {edgeOn(std::make_shared<SPCurve>(triangle, side), corners[0], corners[1]),
                             straightEdge(corners[1], corners[2]), straightEdge(corners[2], corners[0])})};
        },
        Filling::Void);
    EXPECT_EQ(has(faultsOf(sheet), FaultState::BoundaryCrosses), !c.excused);
    for (const Fault& fault : faultsOf(sheet)) EXPECT_EQ(fault.state, FaultState::BoundaryCrosses);
  }
}

TEST_F(Checking, SaysWhereAndFollowsEditsAndUndo) {
  const int body = cylinder(0.01, 0.03);
  const Tag lid = facesOf(body).back(), rim = edgesOf(lid)[0];
  ASSERT_TRUE(faultsOf(body).empty());
  {
    Savepoint undone;
    lift(lid, 1e-6);
    const Faults faults = check(body);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(std::pair(faults[0].entity, faults[0].entity2), std::pair(lid, rim));
    EXPECT_NEAR(faults[0].point.z, 0.03, 1e-9);
    EXPECT_NEAR(edgeGap(rim).size, 1e-6, 1e-12);
    EXPECT_EQ(check(rim).size(), 1u);
    EXPECT_TRUE(check(facesOf(body)[0]).empty());
  }
  EXPECT_TRUE(faultsOf(body).empty());
}

// A body that a narrower check found sound is sound for that check alone, and only until the model changes.
TEST_F(Checking, FindsAFaultThatAnEarlierNarrowerCheckLeftOut) {
  for (const Faulty& faulty : faultyBodies()) {
    SCOPED_TRACE(faulty.name);
    const int body = faulty.make();
    CheckOptions narrower{.maxFaults = 0};
    faultsWith(body, narrower);
    narrower = {};
    if (faulty.skippedBy)
      narrower.*faulty.skippedBy = true;
    else
      narrower.geometryLevel = VORNMILGeometryLevelEnm::None;
    faultsWith(body, narrower);
    narrower.geometryLevel = VORNMILGeometryLevelEnm::Validity;
    faultsWith(body, narrower);
    EXPECT_TRUE(has(faultsOf(body), faulty.state));
  }

  const int creased = bodyWith(FaultState::TangentBreak);
  checkSwitches().continuity = false;
  EXPECT_TRUE(faultsOf(creased).empty());
  checkSwitches().continuity = true;
  EXPECT_TRUE(has(faultsOf(creased), FaultState::TangentBreak));

  const int body = cylinder(0.01, 0.03);
  ASSERT_TRUE(faultsOf(body).empty());
  lift(facesOf(body).back(), 1e-6);
  EXPECT_TRUE(has(faultsOf(body), FaultState::EdgeOffFace));
}

TEST_F(Checking, HeedsTheLimitTheLevelAndTheContinuitySwitch) {
  EXPECT_EQ(faultsWith(bodyWith(FaultState::VertexOffFace), {.maxFaults = 3}).size(), 3u);

  const Tag shortEdge = faultsOf(bodyWith(FaultState::VerticesTouch)).at(0).entity;
  Faults faults;
  ASSERT_EQ(VORNMILEdgeCheck(shortEdge, {.geometryLevel = VORNMILGeometryLevelEnm::ShortEdges}, faults),
            Result::Ok);
  EXPECT_TRUE(has(faults, FaultState::SelfIntersecting));
  EXPECT_EQ(VORNMILFaceCheck(shortEdge, {}, faults), Result::BadArgument);

  const Tag looped = faultsOf(bodyWith(FaultState::SelfIntersecting)).at(0).entity;
  ASSERT_EQ(VORNMILGeometryCheck(looped, {.geometryLevel = VORNMILGeometryLevelEnm::Validity}, faults),
            Result::Ok);
  EXPECT_TRUE(faults.empty());

  checkSwitches().continuity = false;
  EXPECT_TRUE(faultsOf(bodyWith(FaultState::TangentBreak)).empty());
}

// A wall 10 um thick: its short edges are sound while either end's tolerance keeps clear of the other end.
TEST_F(Checking, JudgesTouchingVerticesByTheSmallerTolerance) {
  struct Case {
    double wide, narrow;
    bool touch;
  };
  for (const auto& [wide, narrow, touch] :
       {Case{2e-5, 0, false}, Case{2e-5, 9e-6, false}, Case{2e-5, 1.1e-5, true}}) {
    SCOPED_TRACE(testing::Message() << wide << ' ' << narrow);
    const int body = block({}, {0.01, 0.01, 1e-5});
    changed(body, [&] {
      for (Tag vertex : verticesOf(body))
        edit<Vertex>(vertex).tolerance = positionOf(vertex).z > 0 ? wide : narrow;
    });
    EXPECT_EQ(has(faultsOf(body), FaultState::VerticesTouch), touch);
  }
}

TEST_F(Checking, FindsFacesThatLieOnEachOtherButNotThoseThatTouch) {
  const auto lieOnEachOther = [](int first, int second) {
    Faults faults;
    EXPECT_EQ(VORNMILCheckFacePair(first, second, faults), Result::Ok);
    return has(faults, FaultState::FacesCross);
  };
  const auto square = [](double x, double y, double z = 0) {
    return facesOf(block({x, y, z - 0.01}, {x + 0.01, y + 0.01, z})).back();
  };
  const Tag lid = square(0, 0);
  EXPECT_TRUE(lieOnEachOther(lid, square(0, 0)));
  EXPECT_TRUE(lieOnEachOther(lid, square(0.009, 0.009)));
  EXPECT_TRUE(lieOnEachOther(facesOf(cylinder(0.01, 0.03))[0], facesOf(cylinder(0.01, 0.01))[0]));
  EXPECT_FALSE(lieOnEachOther(lid, square(0.01, 0)));
  EXPECT_FALSE(lieOnEachOther(lid, square(0, 0, 1e-7)));
  EXPECT_FALSE(lieOnEachOther(lid, facesOf(block())[0]));  // one rests on the other
  EXPECT_FALSE(lieOnEachOther(square(-0.005, -0.005, 0.01), facesOf(sphere(0.01))[0]));
}

TEST_F(Checking, ChecksOnePairOfFaces) {
  const int body = bodyWith(FaultState::FacesCross);
  const Fault cut = faultsOf(body).at(0);
  Faults faults;
  ASSERT_EQ(VORNMILCheckFacePair(cut.entity2, cut.entity, faults), Result::Ok);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NEAR(faults[0].point.x, 0.03, 1e-8);
  ASSERT_EQ(VORNMILCheckFacePair(facesOf(body)[0], facesOf(body)[1], faults), Result::Ok);
  EXPECT_TRUE(faults.empty());
}

}  // namespace
