/*
 * Builds small bodies whose sizes are known and holds the measuring calls to closed formulas, or
 * to an integral worked out here. The small makers put edges and faces together, sheet wraps a
 * face into a body, and the tests ask about it through tags and check both the Result and the
 * value filled in. Later edits to a body go through changed. The table of patches serves two
 * tests, the last of which picks entries by index, so its order matters.
 */
#include "vornmil/measuring.h"

#include "measure/face_domain.h"
#include "measure/measure.h"
#include "measure/trace.h"
#include "support/bodies.h"
#include "support/pieces.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "vornmil/assemblies.h"

namespace {

using namespace samples;
using std::make_shared;
using Measuring = KernelTest;

constexpr double r = 0.01;

// The face is made inside the callback, so that its parts come into being while the body is being
// built.
int sheet(const std::function<Tag()>& makeFace) {
  return built([&] { return Tags{makeFace()}; }, Filling::Void);
}

Tag ball() { return faceOn(make_shared<Sphere>(Frame{}, r)); }
Tag doughnut() { return faceOn(make_shared<Torus>(Frame{}, 3 * r, r)); }

// From the south pole to the north pole.
Tag meridian(double longitude, Tag south, Tag north) {
  // With the axis out x z and the first direction out, the circle starts on the equator and
  // climbs. The south pole is at -pi/2 and the north pole at pi/2, so the edge runs upwards along
  // the circle.
  const Vec3 out{std::cos(longitude), std::sin(longitude), 0};
  return edgeOn(make_shared<Circle>(Frame{{}, cross(out, Vec3{0, 0, 1}), out}, r), south, north);
}

Tag tubeRing(double longitude) {
  // Given no vertices, the edge is the whole circle of the tube at this longitude. It rises on the
  // side away from the axis of the torus.
  const Vec3 out{std::cos(longitude), std::sin(longitude), 0};
  return edgeOn(make_shared<Circle>(Frame{3 * r * out, cross(out, Vec3{0, 0, 1}), out}, r));
}

// One face with its expected measures. The span may run past 2 pi where the face crosses the seam,
// and the loop types stand in the order in which the face lists its loops.
struct Patch {
  const char* name;
  Tag (*make)();
  double area;
  Span span;
  std::vector<LoopType> loops;
};

const Span wholeBall{{0, twoPi}, {-pi / 2, pi / 2}};

const Patch patches[] = {
    {"cap",
     [] {
       // The ring lies at height r/2, latitude pi/6, and the cap above it has the area 2 pi r *
       // r/2. The loop winds once around the axis and the pole is inside the face.
       return bound(ball(), {ring({0, 0, r / 2}, r * std::sqrt(0.75))});
     },
     pi* r* r,
     {{0, twoPi}, {pi / 6, pi / 2}},
     {LoopType::Winding}},
    {"ball with a hole over its seam",
     [] {
       // The circle cuts off a cap of height r/2 and area pi r * r about the point (r, 0, 0),
       // through which the seam runs. Taken backwards, it keeps the rest, 4 pi - pi = 3 pi, which
       // still holds both poles.
       return bound(
           ball(),
           {-edgeOn(make_shared<Circle>(Frame{{r / 2, 0, 0}, {1, 0, 0}, {0, 1, 0}}, r * std::sqrt(0.75)))});
     },
     3 * pi* r* r,
     wholeBall,
     {LoopType::InnerOnClosed}},
    {"half with its rim through both poles",
     [] {
       // The half with x above 0 has longitudes from -pi/2 to pi/2, given as 1.5 pi to 2.5 pi to
       // keep the span in one piece. The circle starts at (0, 0.6, 0.8) r, away from the poles
       // that it passes through.
       return bound(ball(), {edgeOn(make_shared<Circle>(Frame{{}, {1, 0, 0}, {0, 0.6, 0.8}}, r))});
     },
     twoPi* r* r,
     {{1.5 * pi, 2.5 * pi}, wholeBall.v},
     {LoopType::Outer}},
    {"three quarters between the poles",
     [] {
       const Tag south = makeVertex({0, 0, -r}), north = makeVertex({0, 0, r});
       // Up at 90 degrees and down at 180 leaves the 270 degrees that run from 180 through the
       // seam to 450.
       return bound(ball(), {meridian(0.5 * pi, south, north), -meridian(pi, south, north)});
     },
     3 * pi* r* r,
     {{pi, 2.5 * pi}, wholeBall.v},
     {LoopType::Outer}},
    {"ball with a seam",
     [] {
       // One edge used in both directions bounds the whole ball. It stands at longitude 1, yet the
       // span expected is still 0 to 2 pi.
       const Tag seam = meridian(1, makeVertex({0, 0, -r}), makeVertex({0, 0, r}));
       return bound(ball(), {seam, -seam});
     },
     4 * pi* r* r,
     wholeBall,
     {LoopType::Outer}},
    {"cone with a seam",
     [] {
       const Tag foot = makeVertex({r, 0, r}), seam = straightEdge(makeVertex({}), foot);
       const Tag rim = edgeOn(make_shared<Circle>(Frame{{0, 0, r}}, r), foot, foot);
       // A cone of 45 degrees with its apex at the origin: the slant is sqrt(2) r, so the area is
       // pi * r * sqrt(2) r. The loop goes up the seam, round the rim and down the seam again.
       return bound(faceOn(make_shared<Cone>(Frame{}, 0, std::sqrt(0.5), std::sqrt(0.5))),
                    {seam, -rim, -seam});
     },
     std::sqrt(2) * pi* r* r,
     {{0, twoPi}, {0, r}},
     {LoopType::Outer}},
    {"inner half of a torus",
     [] {
       // The rings touch the tube at its top and bottom. Between them on the inner side, the
       // integral of (3 + cos v) over v from pi/2 to 3 pi/2 is 3 pi - 2.
       return bound(bound(doughnut(), {ring({0, 0, r}, 3 * r)}), {-ring({0, 0, -r}, 3 * r)});
     },
     twoPi* r* r*(3 * pi - 2),
     {{0, twoPi}, {0.5 * pi, 1.5 * pi}},
     {LoopType::Winding, LoopType::Winding}},
    {"elbow over the seam",
     [] { return bound(bound(doughnut(), {-tubeRing(6)}), {tubeRing(1)}); },
     (twoPi - 5) * 3 * r* twoPi* r,
     {{6, twoPi + 1}, {-pi, pi}},
     {LoopType::Winding, LoopType::Winding}},
    {"washer",
     [] { return bound(flatFace({ring({}, 2 * r)}), {-ring({}, r)}); },
     3 * pi* r* r,
     {{-2 * r, 2 * r}, {-2 * r, 2 * r}},
     {LoopType::Outer, LoopType::Inner}},
};

TEST_F(Measuring, KnowsFacesThatWrapOrHoldPolesFromEitherSide) {
  for (const Patch& patch : patches)
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(patch.name + std::string(reversed ? ", reversed" : ""));
      const int body = sheet(patch.make), face = facesOf(body)[0];
      // Turning the body over must change neither the area nor its sign, nor the span or the loop
      // types, which are checked against the same entry.
      if (reversed) changed(body, [&] { reverseBody(body); });
      EXPECT_TRUE(faultsOf(body).empty());
      EXPECT_NEAR(areaOf(body), patch.area, 1e-6 * patch.area);

      Span span;
      ASSERT_EQ(VORNMILFaceGetSpan(face, span), Result::Ok);
      for (int d : {0, 1}) {
        EXPECT_NEAR(span[d].low, patch.span[d].low, 1e-8);
        EXPECT_NEAR(span[d].high, patch.span[d].high, 1e-8);
      }
      std::vector<LoopType> types;
      for (Tag loop : loopsOf(face)) EXPECT_EQ(VORNMILLoopGetType(loop, types.emplace_back()), Result::Ok);
      EXPECT_EQ(types, patch.loops);
    }
}

TEST_F(Measuring, KeepsTheAreaOfAFaceWhoseEdgeJustMissesThePoles) {
  for (double miss : {1e-7, 1e-6, 2e-5, 1e-4}) {
    const int cap = sheet([&] {
      // The plane lies miss away from the centre, so the circle passes each pole at about that
      // distance and its longitude swings through almost half a turn there. The cap kept has the
      // height r - miss, hence the area below.
      const Frame frame{{0, miss, 0}, {0, 1, 0}, {0.6, 0, 0.8}};
      return bound(ball(), {edgeOn(make_shared<Circle>(frame, std::sqrt(r * r - miss * miss)))});
    });
    EXPECT_NEAR(areaOf(cap) / (twoPi * r * (r - miss)), 1, 1e-4) << miss;
  }
}

// A tube whose pieces meet at double knots, where its speed turns a corner: the area of each piece is its own
// integral, which no piece may share with the next.
TEST_F(Measuring, KeepsTheAreaOfASplineOfManyPiecesThatMeetAtCorners) {
  constexpr int pieces = 60;
  Knots along{3, {0}, {4}};
  // The multiplicities add up to 4 + 59 * 2 + 4 = 126, which is what a cubic with the 2 * 60 + 2 =
  // 122 poles of each row needs.
  for (int i = 1; i <= pieces; ++i)
    along.values.push_back(i), along.multiplicities.push_back(i < pieces ? 2 : 4);
  const Knots round = bezier(3);
  std::vector<Vec3> poles;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2 * pieces + 2; ++j) {
      const double turn = i * pi / 3, radius = r * (1 + 0.5 * (j % 3)), height = r * (j + (j % 2) * 0.8);
      poles.push_back({radius * std::cos(turn), radius * std::sin(turn), height});
    }
  const auto tube = make_shared<BSurface>(std::array{round, along}, poles);
  const int patch = sheet([&] { return faceOn(tube); });

  // Worked out piece by piece, each cut in eight.
  constexpr int cuts = 8;
  // Cells never straddle a knot, because v is cut eight times within each unit. The integrand is
  // smooth in every cell, so this sum can serve as the reference.
  double area = 0;
  for (int i = 0; i < cuts; ++i)
    for (int j = 0; j < cuts * pieces; ++j)
      gauss(5, 1.0 * i / cuts, (i + 1.0) / cuts, [&](double u, double wu) {
        gauss(5, 1.0 * j / cuts, (j + 1.0) / cuts, [&](double v, double wv) {
          const SurfacePoint at = tube->evaluate({u, v}, 1);
          area += wu * wv * length(cross(at.du, at.dv));
        });
      });
  EXPECT_NEAR(areaOf(patch), area, 1e-6 * area);
}

// A profile whose parameter runs over almost nothing has a derivative whose length overflows, though the
// area's does not. Halving the chords cannot make it finite, so the trace settles as it would without it.
TEST_F(Measuring, TracesCoarselyWhereTheSurfaceScaleOverflows) {
  // The derivative has length 1e155 and its square, 1e310, exceeds the largest double of about
  // 1.8e308. Multiplied by the 0.01 of the other direction it is 1e153, whose square still fits.
  constexpr double height = 2 * r, tiny = height / 1e155;
  const auto profile =
      make_shared<BCurve>(Knots{1, {0, tiny}, {2, 2}}, std::vector<Vec3>{{r, 0, 0}, {r, 0, height}});
  const int band = sheet([&] {
    const Tag tube = faceOn(make_shared<SpunSurface>(profile, Vec3{}, Vec3{0, 0, 1}));
    return bound(bound(tube, {ring({0, 0, 0.75 * height}, r)}), {-ring({0, 0, 0.25 * height}, r)});
  });
  EXPECT_NEAR(areaOf(band), twoPi * r * height / 2, 1e-6 * r * r);
  // A trace that went on halving in search of a finite value would pile up points, so their number
  // is capped here.
  for (Tag fin : finsOf(band)) EXPECT_LT(FinTrace::of(fin)->points.size(), 1000u);
}

TEST_F(Measuring, GivesVolumeAndAreaOfEverySolid) {
  for (const Solid& solid : solids()) {
    SCOPED_TRACE(solid.name);
    VORNMILMassProps mass;
    ASSERT_EQ(VORNMILGetMassProps({solid.make()}, mass), Result::Ok);
    // For a solid, amount is the volume and periphery the area. For a face, in the next test, they
    // are the area and the perimeter.
    EXPECT_NEAR(mass.amount, solid.volume, 1e-6 * solid.volume);
    EXPECT_NEAR(mass.periphery, solid.area, 1e-6 * solid.area);
  }
}

TEST_F(Measuring, GivesPerimeterAndCentreOfAFace) {
  VORNMILMassProps mass;
  ASSERT_EQ(VORNMILGetMassProps({facesOf(cylinder(r, 3 * r))[0]}, mass), Result::Ok);
  EXPECT_NEAR(mass.amount, twoPi * r * 3 * r, 1e-12);
  EXPECT_NEAR(mass.periphery, 2 * twoPi * r, 1e-12);
  // The centre of a tube lies on its axis at half the height, not on the face itself.
  EXPECT_EQ(mass.centreOfArea, (Vec3{0, 0, 1.5 * r}));

  // Edges, of a solid or of a wire, have a length.
  Tag wire = 0;
  const Tag line = addLooseGeometry(std::make_shared<Line>(Vec3{}, Vec3{1, 0, 0}));
  ASSERT_EQ(VORNMILCreateWireBodyFromCurve(line, {0, 3 * r}, wire), Result::Ok);
  // Several tags in one call are summed, even from different bodies: a rim of 2 pi r and a wire of
  // 3 r.
  ASSERT_EQ(VORNMILGetMassProps({edgesOf(cylinder(r, 3 * r))[0], edgesOf(wire)[0]}, mass), Result::Ok);
  EXPECT_NEAR(mass.amount, twoPi * r + 3 * r, 1e-12);
  ASSERT_EQ(VORNMILGetMassProps({wire}, mass), Result::Ok);
  EXPECT_NEAR(mass.amount, 3 * r, 1e-12);
}

TEST_F(Measuring, FindsIntervalsOverTheSeamAndOnTolerantEdges) {
  const auto at = [](double angle) { return Vec3{r * std::cos(angle), r * std::sin(angle), 0}; };
  const int body = sheet([&] {
    const Tag a = makeVertex(at(1)), b = makeVertex(at(5));
    // On the circle the arc runs from 5 over the seam to 2 pi + 1. Reversing the edge makes it run
    // against its curve, and the loop then takes it backwards, so the fin runs with the curve
    // again. Hence the opposite senses expected below.
    const Tag arc = edgeOn(make_shared<Circle>(Frame{}, r), b, a);
    reverseEdge(arc);
    return flatFace({-arc, straightEdge(a, b)});
  });
  const Tag fin = finsOf(facesOf(body)[0])[0], edge = get<Fin>(fin).edge;
  VORNMILBoundedCurve curve;
  ASSERT_EQ(VORNMILEdgeGetGeometry(edge, true, curve), Result::Ok);
  EXPECT_FALSE(curve.sense);
  EXPECT_NEAR(curve.interval.low, 5, 1e-12);
  EXPECT_NEAR(curve.interval.high, twoPi + 1, 1e-12);
  ASSERT_EQ(VORNMILCoedgeGetGeom(fin, true, curve), Result::Ok);
  EXPECT_TRUE(curve.sense);

  changed(body, [&] { makeTolerant(edge, 1e-6); });
  ASSERT_EQ(VORNMILEdgeGetGeometry(edge, true, curve), Result::Ok);
  // A tolerant edge answers with the curve under its fin's curve. The ends follow the direction of
  // that curve, so the sense decides which of them is the vertex at angle 1.
  EXPECT_EQ(curve.curve, get<GeometryRecord>(get<Fin>(fin).curve).bases[0]);
  EXPECT_LT(distance(curve.ends[curve.sense ? 0 : 1], at(1)), 1e-6);
}

TEST_F(Measuring, KeepsATinyArcTinyWhenItsRoughVerticesHaveChangedPlaces) {
  Tag arc = 0;
  changed(0, [&] {
    // The vertices stand at angles 5e-5 and -5e-5, in falling order, though the circle runs the
    // other way. Taken literally the edge would be 2 pi - 1e-4 long; the vertices being rough, the
    // tiny arc of 1e-4 is expected.
    arc = edgeOn(make_shared<Circle>(Frame{}, r), makeVertex({r, 5e-7, 1e-6}), makeVertex({r, -5e-7, 0}));
  });
  Interval interval;
  ASSERT_EQ(VORNMILEdgeGetDomain(arc, interval), Result::Ok);
  EXPECT_NEAR(interval.length(), 1e-4, 1e-8);
}

// What is remembered of edges and faces is kept under stamps that are themselves kept while nothing changes:
// a vertex that moves, and its move undone, must show through them.
TEST_F(Measuring, StampsFollowAMovedVertexAndItsUndo) {
  const int body = block();
  const Tag corner = verticesOf(body)[0], edge = get<Vertex>(corner).edges[0];
  const Tag face = faceOfFin(get<Edge>(edge).fins[0]);
  const Stamp edgeBefore = edgeStamp(edge), faceBefore = faceStamp(face);
  const Box boxBefore = boxOf(face);
  const auto boxMoved = [&] {
    return distance(boxOf(face).low, boxBefore.low) + distance(boxOf(face).high, boxBefore.high);
  };
  // Faults and box are asked for before the move too, so an old answer that was wrongly kept would
  // show afterwards.
  ASSERT_TRUE(faultsOf(body).empty());
  {
    // The move is undone when this goes out of scope, so everything that expects the old state
    // must come after the closing brace.
    Savepoint undone;
    setPosition(corner, positionOf(corner) + Vec3{1e-5, 1e-5, 1e-5});
    EXPECT_NE(edgeStamp(edge), edgeBefore);
    EXPECT_NE(faceStamp(face), faceBefore);
    EXPECT_GT(boxMoved(), 0);
    EXPECT_FALSE(faultsOf(body).empty());
  }
  EXPECT_EQ(edgeStamp(edge), edgeBefore);
  EXPECT_EQ(faceStamp(face), faceBefore);
  EXPECT_EQ(boxMoved(), 0);
  EXPECT_TRUE(faultsOf(body).empty());
}

// From the longest stretch that a parameter line keeps between the loops: beside the wide hole that the
// middle line crosses, not on a line that misses it.
TEST_F(Measuring, TakesAnInteriorPointBesideTheHoleThatTheMiddleLineCrosses) {
  // The middle line keeps two stretches from 1.6 r to 2 r, whose middles are at 1.8 r. A line at
  // 1.7 r misses the hole and keeps about 2.1 r, longer than either, but its middle is not wanted.
  const int body = sheet([] { return bound(flatFace({ring({}, 2 * r)}), {-ring({}, 1.6 * r)}); });
  const auto domain = FaceDomain::of(facesOf(body)[0]);
  const Vec3 inside = domain->surface->at(domain->interiorPoint());
  // Smaller and larger coordinate are told apart so that the test holds whichever direction the
  // line takes and on whichever side the point lies.
  EXPECT_LT(std::min(std::abs(inside.x), std::abs(inside.y)), 0.05 * r);
  EXPECT_NEAR(std::max(std::abs(inside.x), std::abs(inside.y)), 1.8 * r, 0.01 * r);
}

TEST_F(Measuring, TellsWhatHoldsAPointEvenBetweenAChordAndItsArc) {
  const int face = facesOf(cylinder(r, r)).back(), rim = edgesOf(face)[0];
  const Vec3 out{std::cos(0.2), std::sin(0.2), 0}, centre{0, 0, r};
  // A tenth of a micron inside the rim is the face, on the rim the edge, and as far outside
  // nothing. The last point is over the middle but 1e-5 above the plane.
  const std::pair<Vec3, Tag> cases[] = {{centre + (r - 1e-7) * out, face},
                                        {centre + r * out, rim},
                                        {centre + (r + 1e-7) * out, 0},
                                        {centre * 1.001, 0}};
  for (const auto& [position, expected] : cases) {
    // No tag is negative, so an answer that was never filled in cannot pass for "nothing", which
    // is 0.
    int holder = -1;
    ASSERT_EQ(VORNMILFaceContainsVector(face, position, holder), Result::Ok);
    EXPECT_EQ(holder, expected);
    ASSERT_EQ(VORNMILEdgeContainsVector(rim, position, holder), Result::Ok);
    EXPECT_EQ(holder, expected == rim ? rim : 0);
  }
}

TEST_F(Measuring, FindsWhereEdgesLieFurthestApart) {
  const int body = sheet([] {
    const Tag a = makeVertex({r, 0, 0}), b = makeVertex({-r, 0, 0});
    return flatFace({edgeOn(make_shared<Circle>(Frame{}, r), a, b), straightEdge(b, a)});
  });
  std::vector<VORNMILDeviation> found;
  ASSERT_EQ(VORNMILEdgeGetDeviation(edgesOf(body)[0], edgesOf(body)[1], VORNMILDeviationEnm::Worst, found),
            Result::Ok);
  ASSERT_EQ(found.size(), 1u);
  // The top of the half circle, (0, r, 0), is the point furthest from the diameter, and its foot
  // there is the origin.
  EXPECT_NEAR(found[0].distance, r, 1e-9);
  EXPECT_EQ(found[0].onSecond, Vec3{});
}

TEST_F(Measuring, BoundsBodiesAndAssemblies) {
  Box box;
  ASSERT_EQ(VORNMILBounds(cone(r, 3 * r), box), Result::Ok);
  EXPECT_TRUE(box.low == (Vec3{-r, -r, 0}) && box.high == (Vec3{r, r, 3 * r}));

  Morph morph;
  // Moves the second instance by 1 along x, so that the common box ends at 1 + r there and is
  // unchanged in y and z.
  morph.matrix[0][3] = 1;
  const int part = sphere(r);
  Tag assembly = 0;
  changed(0, [&] { assembly = create<Assembly>().tag; });
  // Without instances there is nothing to bound, and the call must say so rather than hand back an
  // empty box.
  EXPECT_EQ(VORNMILBounds(assembly, box), Result::CannotDo);
  changed(0, [&] { makeInstance(assembly, part, 0), makeInstance(assembly, part, makeTransform(morph)); });
  ASSERT_EQ(VORNMILBounds(assembly, box), Result::Ok);
  EXPECT_TRUE(box.low == (Vec3{-r, -r, -r}) && box.high == (Vec3{1 + r, r, r}));
  EXPECT_EQ(VORNMILBounds(sphere(600), box), Result::TooLarge);
}

TEST_F(Measuring, EstimatesLieOnBothSidesOfTheBounds) {
  for (const Solid& solid : solids()) {
    Box box, inner, outer;
    const int body = solid.make();
    ASSERT_EQ(VORNMILBounds(body, box), Result::Ok);
    ASSERT_EQ(VORNMILEstimateBounds(body, inner, outer), Result::Ok);
    // Both corners of one box inside another put the whole of it inside, so inner, exact and outer
    // are nested.
    EXPECT_TRUE(box.contains(inner.low) && box.contains(inner.high)) << solid.name;
    EXPECT_TRUE(outer.contains(box.low) && outer.contains(box.high)) << solid.name;
  }
}

TEST_F(Measuring, SignsShells) {
  using enum VORNMILShellSignEnm;
  const auto signsOf = [](int body) {
    std::vector<VORNMILShellSignEnm> signs;
    for (Tag region : get<Body>(body).regions)
      for (Tag shell : get<Region>(region).shells)
        EXPECT_EQ(VORNMILShellGetSign(shell, signs.emplace_back()), Result::Ok);
    return signs;
  };
  EXPECT_EQ(signsOf(openBox()), std::vector{Open});
  // The block has two closed boundaries, the outside and the cavity, and each counts twice, once
  // for the region on either side. The order is that of the regions and their shells.
  EXPECT_EQ(signsOf(hollowBlock()), (std::vector{Negative, Positive, Negative, Positive}));
}

TEST_F(Measuring, FindsClashes) {
  using enum VORNMILClashTypeEnm;
  const auto clashes = [](int a, int b) {
    std::vector<VORNMILClashTypeEnm> found;
    EXPECT_EQ(VORNMILFindTplgyClash(a, b, found), Result::Ok);
    return found;
  };
  // The tube fills radii from 2 r to 4 r, so the block lies wholly in its material and the sphere
  // of 2.5 r cuts through it. The sphere of radius r sits in the hole and touches nothing.
  const int tube = torus(3 * r, r), inTube = block({2.8 * r, 0, 0}, {3.2 * r, r / 4, r / 4});
  EXPECT_EQ(clashes(inTube, tube), std::vector{FirstInsideSecond});
  // Turning the torus over must not change which body holds which. It stays turned over for the
  // two calls that follow.
  EXPECT_EQ(clashes(changed(tube, [&] { reverseBody(tube); }), inTube), std::vector{SecondInsideFirst});
  EXPECT_EQ(clashes(tube, sphere(2.5 * r)), std::vector{Other});
  EXPECT_TRUE(clashes(tube, sphere(r)).empty());
}

TEST_F(Measuring, DescribesAFaceSoThatItCanBeMadeAgain) {
  for (const Patch* patch : {&patches[0], &patches[2], &patches[8]})
    for (const auto& [ownSurface, nonRational] : {std::pair{true, false}, {false, false}, {false, true}}) {
      SCOPED_TRACE(patch->name + std::string(ownSurface ? "" : ", as a spline") +
                   (nonRational ? ", plain" : ""));
      const int face = facesOf(sheet(patch->make))[0];
      // The face is reversed first, so the description has to report a sense of false and the new
      // body is made from that.
      changed(0, [&] { reverseFace(face); });
      VORNMILTrimmedSurface trimmed;
      ASSERT_EQ(
          VORNMILFaceSubsetSurface(face, {.ownSurface = ownSurface, .nonRational = nonRational}, trimmed),
          Result::Ok);
      EXPECT_FALSE(trimmed.sense);
      const auto* spline = surfaceAt(trimmed.surface)->as<BSurface>();
      // A spline comes back when the face's own surface is not asked for, or when that surface is
      // a spline already.
      EXPECT_EQ(spline != nullptr, !ownSurface || classOf(get<Face>(face).surface) == Class::BSurface);
      EXPECT_TRUE(!spline || !nonRational || spline->weights.empty());
      int body = 0;
      FaultState outcome{};
      ASSERT_EQ(
          VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves(trimmed.surface, trimmed.trim, 1e-5, body, outcome),
          Result::Ok);
      EXPECT_EQ(outcome, FaultState::SheetGood);
      // The area is held only to a thousandth here, against a millionth for the patches as first
      // built.
      EXPECT_NEAR(areaOf(body), patch->area, 1e-3 * patch->area);
    }
}

}  // namespace
