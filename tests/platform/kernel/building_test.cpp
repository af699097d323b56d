/*
 * Builds solids, sheets and wires through the VORNMIL calls and judges them by type, volume or
 * area, counts of edges and faults found. Many tests take a known solid apart, into lists of
 * topology or into loose sheets, put it together again and expect the size it began with. The
 * small makers at the top return tags, which the sewing helpers and the two expect functions take
 * on. Calls often change or use up the bodies they are given, so the steps within a test depend on
 * their order and on which tag survives.
 */
#include "building/building.h"

#include <map>

#include "measure/paths.h"
#include "store/links.h"
#include "store/partitions.h"
#include "support/bodies.h"
#include "support/damaged.h"
#include "support/sheets.h"
#include "topology/assemble.h"
#include "topology/euler.h"
#include "vornmil/vornmil.h"

namespace {

using namespace mil;
using namespace samples;
using std::make_shared;
using Building = KernelTest;
using Sewing = KernelTest;

// Lengths are in metres: a block of 1 by 2 by 3 cm has the volume 6e-6, a figure that recurs
// below.
constexpr double cm = 0.01;

Tag loose(GeometryPtr shape) { return addLooseGeometry(std::move(shape)); }
BodyType typeOf(Tag body) { return get<Body>(body).type; }

// The accuracy is relative, because volumes here run from about 1e-9 to over 100 and no absolute
// bound would fit them all; the expected volume must not be zero. A failed ASSERT leaves only this
// helper, and the calling test goes on. Every fault is reported as a failure of its own, with the
// number of its state.
void expectSolid(Tag body, double volume, double accuracy = 1e-4) {
  ASSERT_TRUE(is<Body>(body));
  EXPECT_EQ(typeOf(body), BodyType::Solid);
  EXPECT_NEAR(volumeOf(body) / volume, 1, accuracy);
  for (const Fault& fault : faultsOf(body)) ADD_FAILURE() << "fault " << static_cast<int>(fault.state);
}

// Like expectSolid, but for the area of an open or unfilled body, again as a ratio, so the
// expected area must not be zero.
void expectSheet(Tag body, double area) {
  ASSERT_TRUE(is<Body>(body));
  EXPECT_EQ(typeOf(body), BodyType::Sheet);
  EXPECT_NEAR(areaOf(body) / area, 1, 1e-4);
  for (const Fault& fault : faultsOf(body)) ADD_FAILURE() << "fault " << static_cast<int>(fault.state);
}

// The widths rise from 1e-6 to the limit of 1e-3. That is more than the thickness of some of the
// bodies sewn below, which is what makes those tests hard. The result is handed back even when the
// call fails, so callers check its contents.
VORNMILSewResult sewAll(const Tags& sheets, bool keepAsSheet = false) {
  VORNMILSewResult result;
  EXPECT_EQ(VORNMILStitchBodies(sheets, 1e-3, {keepAsSheet, {1e-6, 1e-5, 1e-4, 1e-3}}, result), Result::Ok);
  return result;
}

// For input that must leave nothing over. The sewn body has to carry the tag of the first sheet,
// so callers can go on using sheets[0]; the tags of the other sheets should not be used as bodies
// afterwards.
Tag sewIntoOne(const Tags& sheets) {
  const VORNMILSewResult result = sewAll(sheets);
  EXPECT_EQ(result.sewn, Tags{sheets[0]});
  EXPECT_TRUE(result.unsewn.empty() && result.problems.empty());
  return sheets[0];
}

// The span gives the range of u first, then that of v. The caller gets the new sheet's tag.
Tag sheetOver(GeometryPtr surface, Span span) {
  Tag body = 0;
  EXPECT_EQ(VORNMILSurfaceMakeSheetBody(loose(std::move(surface)), span, body), Result::Ok);
  return body;
}

// The two sides must be perpendicular and not zero. The first gives the plane's x axis and the
// range of u, the second the range of v, and their cross product the normal: sides along +x and +y
// give a sheet that faces +z.
Tag rectangle(Vec3 corner, Vec3 first, Vec3 second) {
  return sheetOver(make_shared<Plane>(Frame{corner, unit(cross(first, second)), unit(first)}),
                   {{0, length(first)}, {0, length(second)}});
}

// ---- lists

struct Listed {
  VORNMILTplgyDef lists;
  Tags sources;
};

// Writes a body down as classes and parent-child pairs that refer to each other by position,
// starting from the shells behind its faces. The body and its regions are not listed. The sources
// stay parallel to the classes, so the tag at position i is the entity that class i was taken
// from.
Listed listsOf(Tag body) {
  Listed listed;
  std::map<Tag, int> indices;
  const auto index = [&](Tag tag) {
    // The size before the push is the next free position. A tag seen before is not inserted again
    // and keeps its first number, which is how two faces come to share one edge in the lists.
    if (indices.emplace(tag, listed.sources.size()).second)
      listed.sources.push_back(tag), listed.lists.classes.push_back(classOf(tag));
    return indices[tag];
  };
  // A braced list is evaluated from left to right, so the parent gets its number before the child.
  // The first shell is thus 0 and the first face 1.
  const auto relate = [&](Tag parent, Tag child, VORNMILTplgySenseEnm sense = VORNMILTplgySenseEnm::None) {
    listed.lists.relations.push_back({index(parent), index(child), sense});
  };
  for (Tag face : facesOf(body)) {
    relate(get<Face>(face).backShell, face);
    for (Tag loop : loopsOf(face)) {
      relate(face, loop);
      if (get<Loop>(loop).vertex) relate(loop, get<Loop>(loop).vertex);
      // The negation turns a true sense into enumerator value 0 and a false one into 1. Fins are
      // written in the order of the loop, and the receiving call relies on that order.
      for (Tag fin : finsOf(loop))
        relate(loop, get<Fin>(fin).edge, VORNMILTplgySenseEnm(!get<Fin>(fin).sense));
    }
  }
  // An edge that closes on itself without a vertex has no start and gets no relation. For the
  // others the start is written before the end.
  for (Tag edge : edgesOf(body))
    if (get<Edge>(edge).start) relate(edge, get<Edge>(edge).start), relate(edge, get<Edge>(edge).end);
  return listed;
}

// The lists carry no geometry, so the made topology borrows it from the sources, matched by
// position; both lists must be of the same length and order. Shells and loops match none of the
// three cases and leave the result at Ok.
void attachLike(const Tags& sources, const Tags& made) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    Result result = Result::Ok;
    if (const auto* face = find<Face>(sources[i]))
      result = VORNMILFacesAttachSurfaces({made[i]}, {face->surface}, {face->sense});
    if (const auto* edge = find<Edge>(sources[i])) result = VORNMILEdgeAttachCurves({made[i]}, {edge->curve});
    if (const auto* vertex = find<Vertex>(sources[i]))
      result = VORNMILVertexAttachPoint({made[i]}, {vertex->point});
    EXPECT_EQ(result, Result::Ok);
  }
}

TEST_F(Building, EverySolidComesBackFromItsLists) {
  for (const Solid& solid : solids()) {
    SCOPED_TRACE(solid.name);
    const Listed listed = listsOf(solid.make());
    VORNMILCreatedTplgy created;
    ASSERT_EQ(VORNMILCreateSolidTplgy(listed.lists, created), Result::Ok);
    ASSERT_EQ(created.state, VORNMILTplgyStateEnm::Accepted);
    attachLike(listed.sources, created.tags);
    // Repairing has to wait until attachLike has run, because before that nothing says where the
    // two lumps lie.
    if (solid.name == "twoLumps") {
      EXPECT_EQ(VORNMILBodyRepairShells(created.body), Result::Ok);
    }
    expectSolid(created.body, solid.volume);
  }
}

// Of every kind in the current partition.
std::size_t recordCount() {
  // The loop stops short of Kind::Definition, so that kind and those after it are not counted.
  std::size_t count = 0;
  for (int kind = 0; kind < static_cast<int>(Kind::Definition); ++kind)
    count += entitiesIn(currentPartition(), static_cast<Kind>(kind)).size();
  return count;
}

TEST_F(Building, ListsThatDescribeNoSolidAreRefused) {
  VORNMILTplgyDef open = listsOf(openBox()).lists, unchained = listsOf(block()).lists, wild = unchained;
  // For the block, relation 0 is shell to face, 1 is face to loop, and 2 and 3 are the first two
  // edges of that loop. Swapping them leaves every pair valid but the edges no longer follow on
  // from each other. The copy in wild was taken before this and is still in order.
  std::swap(unchained.relations[2], unchained.relations[3]);
  VORNMILCreatedTplgy created;
  // Counted after the source bodies are made, so that any rise comes from a refused attempt that
  // left records behind.
  const std::size_t before = recordCount();
  for (const VORNMILTplgyDef& lists : {open, unchained}) {
    // A description that is well formed but makes no solid is an outcome, not an error: the call
    // returns Ok and the state says Refused.
    EXPECT_EQ(VORNMILCreateSolidTplgy(lists, created), Result::Ok);
    EXPECT_EQ(created.state, VORNMILTplgyStateEnm::Refused);
    EXPECT_EQ(created.body, 0);
    EXPECT_EQ(recordCount(), before);
  }
  // Position 1000 lies beyond the list of classes, so here the argument itself is wrong and the
  // call fails.
  wild.relations[0].child = 1000;
  EXPECT_EQ(VORNMILCreateSolidTplgy(wild, created), Result::BadArgument);

  // A body with one region and nothing in it is accepted by the general call, as an empty body.
  ASSERT_EQ(VORNMILBodyCreateTopology2({{Class::Body, Class::Region}, {{0, 1}}}, {}, created), Result::Ok);
  EXPECT_EQ(typeOf(created.body), BodyType::Empty);
}

// Edges without fins and vertices that nothing ends are sorted out of the lists themselves.
TEST_F(Building, ListsWithoutFacesGiveAcornsAndWires) {
  // Each pair holds the positions of parent and child in the list of classes. In the wire, {2, 3}
  // and {2, 4} give the edge at position 2 its two end vertices.
  const struct {
    const char* name;
    VORNMILTplgyDef lists;
    BodyType type;
    std::size_t edges, vertices;
  } cases[] = {
      {"minimum", {{Class::Body, Class::Shell, Class::Vertex}, {{0, 1}, {1, 2}}}, BodyType::Minimum, 0, 1},
      {"acorn",
       {{Class::Body, Class::Shell, Class::Vertex, Class::Vertex}, {{0, 1}, {1, 2}, {1, 3}}},
       BodyType::Acorn,
       0,
       2},
      {"wire",
       {{Class::Body, Class::Shell, Class::Edge, Class::Vertex, Class::Vertex},
        {{0, 1}, {1, 2}, {2, 3}, {2, 4}}},
       BodyType::Wire,
       1,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VORNMILCreatedTplgy created;
    ASSERT_EQ(VORNMILBodyCreateTopology2(c.lists, {}, created), Result::Ok);
    ASSERT_EQ(created.state, VORNMILTplgyStateEnm::Accepted);
    EXPECT_EQ(typeOf(created.body), c.type);
    EXPECT_EQ(edgesOf(created.body).size(), c.edges);
    EXPECT_EQ(verticesOf(created.body).size(), c.vertices);
  }
}

// The cylinder has radius 1 cm and height 3 cm, so its wall measures 6 pi and its two ends 2 pi
// square centimetres, 8 pi together. A face cannot be deleted while the body is solid, hence the
// inner region is made void first. Without the wall the two discs are separate shells, and inside
// and outside have run together into one region.
TEST_F(Building, DeletingFacesOpensASheetAndMayPartIt) {
  const Tag body = cylinder();
  const Tags faces = facesOf(body);
  EXPECT_EQ(VORNMILFaceDeleteFromSheetBody(faces[0]), Result::CannotDo);
  ASSERT_EQ(VORNMILRegionMakeVoid(get<Body>(body).regions[1]), Result::Ok);
  expectSheet(body, 8 * pi * cm * cm);
  ASSERT_EQ(VORNMILFaceDeleteFromSheetBody(faces[0]), Result::Ok);
  expectSheet(body, 2 * pi * cm * cm);
  EXPECT_EQ(get<Body>(body).regions.size(), 1u);
  EXPECT_EQ(shellsOf(body).size(), 2u);
}

// ---- sheets

TEST_F(Building, SheetsOverSpansOfClosedAndPolarSurfaces) {
  // The expected counts show that seams leave no edge and that poles give vertices only where
  // something ends there.
  struct Case {
    SurfacePtr surface;
    Span span;
    double area;
    std::size_t edges, vertices;
  };
  const auto ball = make_shared<Sphere>(Frame{}, 1);
  const auto cone = make_shared<Cone>(Frame{}, 0, 0.6, 0.8);
  const auto torus = make_shared<Torus>(Frame{}, 2, 1);
  // The slice of the ball from 5 to 7 runs across the seam at 2 pi; its area is 2 times the height
  // 2, and its two edges meet at both poles. On the cone, v is the height: at 4 the radius is 3
  // and the slant 5, so a full turn has 15 pi and one radian 7.5. One radian of the torus is a
  // tube of 2 pi by 2 with a ring at each end.
  for (const Case& c : std::vector<Case>{{ball, {{0, twoPi}, {-pi / 2, pi / 2}}, 4 * pi, 0, 0},
                                         {ball, {{0, twoPi}, {0, pi / 2}}, twoPi, 1, 0},
                                         {ball, {{5, 7}, {-pi / 2, pi / 2}}, 4, 2, 2},
                                         {cone, {{0, twoPi}, {0, 4}}, 15 * pi, 1, 1},
                                         {cone, {{0, 1}, {0, 4}}, 7.5, 3, 3},
                                         {torus, {{0, 1}, {-pi, pi}}, 4 * pi, 2, 0}}) {
    SCOPED_TRACE(c.area);
    const Tag body = sheetOver(c.surface, c.span);
    expectSheet(body, c.area);
    EXPECT_EQ(std::pair(edgesOf(body).size(), verticesOf(body).size()), std::pair(c.edges, c.vertices));
  }
  Tag body = 0;
  const auto plane = make_shared<Plane>(Frame{});
  // Neither a default span nor the plane's own full one bounds a sheet.
  for (const Span& span : {Span{}, plane->span()})
    EXPECT_EQ(VORNMILSurfaceMakeSheetBody(loose(plane), span, body), Result::UnsuitableSurface);
}

// One loop of straight lines in (u, v), from each point to the next.
std::pair<Tag, FaultState> trimmed(const SurfacePtr& surface, const std::vector<Vec3>& points,
                                   double tolerance = 1e-6, bool listBackwards = false,
                                   const std::vector<std::size_t>& leftOut = {}) {
  const Tag tag = loose(surface);
  VORNMILSurfaceTrimDataDef trim;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (std::ranges::count(leftOut, i)) continue;
    // A curve of degree 1 with a double knot at each end, which is the straight segment itself
    // over 0 to 1. The last argument makes its points two-dimensional.
    const auto line = make_shared<BCurve>(Knots{1, {0, 1}, {2, 2}}, std::vector{points[i - 1], points[i]},
                                          std::vector<double>{}, 2);
    trim.curves.push_back(addLooseGeometry(make_shared<SPCurve>(surface, line), {tag}));
    trim.domains.push_back({0, 1}), trim.loopNumbers.push_back(1);
  }
  // Only the order of listing changes, not the direction of any curve. Domains and loop numbers
  // are the same for every curve and need no reversing.
  if (listBackwards) std::ranges::reverse(trim.curves);
  std::pair<Tag, FaultState> made;
  EXPECT_EQ(VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves(tag, trim, tolerance, made.first, made.second),
            Result::Ok);
  return made;
}

TEST_F(Building, TrimmedSheetOutcomes) {
  const auto plane = make_shared<Plane>(Frame{});
  // Going up the v axis first takes the loop round clockwise, with the face on the wrong side.
  // Listing the same curves from last to first is accepted, though each still runs as before.
  const std::vector<Vec3> clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // The last point stops 5e-5 short of the first: too far for the usual 1e-6, near enough for
  // 1e-4.
  const std::vector<Vec3> gaping{{0, 0}, {1, 0}, {1, 1}, {0, 5e-5}};
  EXPECT_EQ(trimmed(plane, clockwise).second, FaultState::SheetLoopsReversed);
  EXPECT_EQ(trimmed(plane, clockwise, 1e-6, true).second, FaultState::SheetGood);
  EXPECT_EQ(trimmed(plane, gaping).second, FaultState::SheetBad);
  EXPECT_EQ(trimmed(plane, gaping, 1e-4).second, FaultState::SheetGood);
  // The segment from (3, 0) to (1, 2) and the one back to the origin cross at (1.5, 1.5).
  EXPECT_EQ(trimmed(plane, {{0, 0}, {3, 0}, {1, 2}, {2, 2}, {0, 0}}).second, FaultState::BoundaryCrosses);
  // One side is 5e-7 long, below the tolerance of 1e-6. It may vanish, since a proper triangle
  // remains.
  const std::vector<Vec3> chipped{{0, 0}, {1, 0}, {1, 5e-7}, {0, 1}, {0, 0}};
  EXPECT_EQ(trimmed(plane, chipped).second, FaultState::SheetGood);
  // Here the whole strip is 5e-7 wide, so at 1e-6 its long sides fall together and no face is
  // left. At 1e-7 the same strip is a good sheet.
  const std::vector<Vec3> sliver{{0, 0}, {1, 0}, {1, 5e-7}, {0, 5e-7}, {0, 0}};
  EXPECT_EQ(trimmed(plane, sliver).second, FaultState::SheetCurveSwallowed);
  EXPECT_EQ(trimmed(plane, sliver, 1e-7).second, FaultState::SheetGood);
}

TEST_F(Building, AShortCurveBetweenWiderGapsDoesNotCostTheFace) {
  const auto plane = make_shared<Plane>(Frame{});
  // With segments 2 and 4 left out, a curve 2e-6 long stands between gaps of 4e-6 and 3e-6. All
  // three together span 9e-6, within the tolerance of 1e-5, and the triangle of area 0.5 must
  // survive.
  const std::vector<Vec3> corners{{0, 0}, {1, 0}, {1, 4e-6}, {1, 6e-6}, {1, 9e-6}, {0, 1}, {0, 0}};
  const auto [body, outcome] = trimmed(plane, corners, 1e-5, false, {2, 4});
  EXPECT_EQ(outcome, FaultState::SheetGood);
  expectSheet(body, 0.5);
}

// The boundary is a full rectangle in (u, v), so its sides at u = 0 and u = 2 pi fall on the same
// curve, and a side along a pole shrinks to a point. The cylinder keeps two rings. The cone keeps
// one ring but two loops, the second at its apex. Sphere and torus close up and keep nothing.
TEST_F(Building, SeamsAndCurvesAlongPolesAreLeftOut) {
  struct Case {
    SurfacePtr surface;
    Interval v;
    double area;
    std::size_t edges, loops;
  };
  for (const auto& [surface, v, area, edges, loops] :
       std::vector<Case>{{make_shared<Cylinder>(Frame{}, 1), {0, 1}, twoPi, 2, 2},
                         {make_shared<Cone>(Frame{}, 0, 0.6, 0.8), {0, 4}, 15 * pi, 1, 2},
                         {make_shared<Sphere>(Frame{}, 1), {-pi / 2, pi / 2}, 4 * pi, 0, 0},
                         {make_shared<Torus>(Frame{}, 2, 1), {-pi, pi}, 8 * pi * pi, 0, 0}}) {
    SCOPED_TRACE(area);
    const auto [body, outcome] =
        trimmed(surface, {{0, v.low}, {twoPi, v.low}, {twoPi, v.high}, {0, v.high}, {0, v.low}});
    EXPECT_EQ(outcome, FaultState::SheetGood);
    expectSheet(body, area);
    EXPECT_EQ(std::pair(edgesOf(body).size(), loopsOf(body).size()), std::pair(edges, loops));
  }
}

TEST_F(Building, AHoleInASheetIsFilled) {
  // The first face carries the hole. Its outer loop must stay, as the sheet would have no boundary
  // without it; removing the other loop gives back the full square centimetre.
  const Tag sheet = looseFaces(plateWithHoles(1))[0];
  const Tags loops = loopsOf(sheet);
  EXPECT_EQ(VORNMILLoopRemoveFromSheet({loops[0]}), Result::CannotDo);
  ASSERT_EQ(VORNMILLoopRemoveFromSheet({loops[1]}), Result::Ok);
  expectSheet(sheet, cm * cm);
}

// ---- sewing

TEST_F(Sewing, EverySolidComesBackFromTrimmedSheetsAndFromFacesWithGaps) {
  for (const Solid& solid : solids()) {
    // sewIntoOne accepts a single body only, and two lumps would come out as two.
    if (solid.name == "twoLumps") continue;
    SCOPED_TRACE(solid.name);
    const Tag body = solid.make();
    expectSolid(sewIntoOne(trimmedSheets(body)), solid.volume);
    // The faces no longer meet, by gaps of about 5e-6, so the volume is held to 5e-3 only. The
    // count of edges shows that each pair of sides was joined, and the bound on vertices that
    // tolerances did not grow far beyond the gaps.
    const Tag mended = sewIntoOne(looseFaces(body, 5e-6));
    expectSolid(mended, solid.volume, 5e-3);
    EXPECT_EQ(edgesOf(mended).size(), edgesOf(body).size());
    for (Tag vertex : verticesOf(mended)) EXPECT_LT(toleranceOf(vertex), 2e-5);
  }
}

// The first sheet is among the four reversed, so it gives no guide to which way is outwards. Face
// tags are noted before sewing and must come back in the same order, and edges that met exactly
// must not be given a tolerance.
TEST_F(Sewing, FacesAreTurnedOutwardsKeepTheirTagsAndStayExact) {
  const Tags sheets = looseFaces(block());
  Tags faces;
  for (Tag sheet : sheets) appendTags(faces, facesOf(sheet));
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(VORNMILReverseBodyOrientation(sheets[i]), Result::Ok);
  const Tag body = sewIntoOne(sheets);
  expectSolid(body, 6e-6);
  EXPECT_EQ(facesOf(body), faces);
  for (Tag edge : edgesOf(body)) EXPECT_EQ(get<Edge>(edge).tolerance, 0);
  EXPECT_FALSE(is<Body>(sheets[1]));
}

TEST_F(Sewing, EdgesThatMatchInPartAreSplit) {
  Tags box = looseFaces(openBox());
  // The lid comes in two pieces, 0.03 and 0.97 cm wide, and the narrow one is thinner than the
  // largest sewing width. Two rim edges are split where the pieces meet and one edge runs between
  // them, which makes 12 + 2 + 1 = 15.
  box.push_back(rectangle({0, 0, 3 * cm}, {0.03 * cm, 0, 0}, {0, 2 * cm, 0}));
  box.push_back(rectangle({0.03 * cm, 0, 3 * cm}, {0.97 * cm, 0, 0}, {0, 2 * cm, 0}));
  expectSolid(sewIntoOne(box), 6e-6);
  EXPECT_EQ(edgesOf(box[0]).size(), 15u);

  Tags can = trimmedSheets(cylinder());
  // The wall is replaced by two pieces that meet at the angles 1 and 3, so the ring round each end
  // has to be split there. The first sheet is the old wall and is dropped.
  for (const Interval& turn : {Interval{1, 3}, Interval{3, 1 + twoPi}})
    can.push_back(sheetOver(make_shared<Cylinder>(Frame{}, cm), {turn, {0, 3 * cm}}));
  can.erase(can.begin());
  expectSolid(sewIntoOne(can), 3e-6 * pi);
}

TEST_F(Sewing, ThinWallsAreNotJoinedAcross) {
  // The foil is 2e-5 thick, far below the largest width of 1e-3, so its two sides could be taken
  // for one. Gaps of 1e-6 are a good part of that thickness, hence the loose accuracy of 0.2.
  const Vec3 foil{cm, cm, 2e-5};
  expectSolid(sewIntoOne(looseFaces(block({}, foil), 1e-6)), cm * cm * 2e-5, 0.2);

  Tags pouch = looseFaces(block({}, {cm, cm, 3e-4}));
  // One narrow side is taken away, leaving two faces of 1 square centimetre and three strips of
  // 3e-4 by 1 cm. The open rim must keep its four edges, so the count stays at 12.
  pouch.erase(pouch.begin() + 1);
  expectSheet(sewIntoOne(pouch), 2 * cm * cm + 9e-4 * cm);
  EXPECT_EQ(edgesOf(pouch[0]).size(), 12u);

  // Two strips share one long side: 4 + 4 - 1 = 7 edges. Their far sides are only 4e-4 apart and
  // must not be joined.
  const Tag strip = sewIntoOne(
      {rectangle({}, {cm, 0, 0}, {0, 2e-4, 0}), rectangle({0, 2e-4, 0}, {cm, 0, 0}, {0, 2e-4, 0})});
  EXPECT_EQ(edgesOf(strip).size(), 7u);
}

// The two walls of a pipe without end faces, as a file may hold one: its ends are edges as wide as its wall.
struct PipeWalls {
  static constexpr double outside = cm, height = 2 * cm;
  std::array<Tag, 2> walls{}, bottoms{}, tops{};  // outer first
};

PipeWalls pipeWalls(double wall) {
  PipeWalls pipe;
  for (int i : {0, 1}) {
    pipe.walls[i] = sheetOver(make_shared<Cylinder>(Frame{}, PipeWalls::outside - i * wall),
                              {{0, twoPi}, {0, pipe.height}});
    Tags rings = edgesOf(pipe.walls[i]);
    EXPECT_EQ(rings.size(), 2u);
    // The order in which edgesOf lists the rings is not relied on; sorting by the height of a
    // point on each puts the bottom first.
    std::ranges::sort(rings, {}, [](Tag ring) { return edgePath(ring).at(0).z; });
    pipe.bottoms[i] = rings[0], pipe.tops[i] = rings[1];
  }
  return pipe;
}

// The pairs in sameEdges name edges to be treated as one although a wall's thickness lies between
// them. The area counts the two walls alone, 2 pi (R + R - wall) times the height, which shows
// that no end faces were put in: the ends are closed by the joined edges.
void expectPipeSewn(const PipeWalls& pipe, const std::vector<std::pair<Tag, Tag>>& sameEdges, double wall) {
  VORNMILSewResult result;
  ASSERT_EQ(VORNMILStitchBodies({pipe.walls[0], pipe.walls[1]}, 1e-3, {false, {1e-6, 1e-5, 1e-4}, sameEdges},
                                result),
            Result::Ok);
  EXPECT_EQ(result.sewn, Tags{pipe.walls[0]});
  EXPECT_EQ(typeOf(pipe.walls[0]), BodyType::Solid);
  EXPECT_NEAR(areaOf(pipe.walls[0]), twoPi * (2 * pipe.outside - wall) * pipe.height, 1e-9);
  EXPECT_TRUE(faultsOf(pipe.walls[0]).empty());
}

TEST_F(Sewing, EdgesThatTheSourceHadAsOneAreJoinedAcrossAThinWall) {
  constexpr double wall = 1e-4;
  const PipeWalls pipe = pipeWalls(wall);
  // The second pair names the inner edge first, so the order within a pair is tried both ways.
  expectPipeSewn(pipe, {{pipe.bottoms[0], pipe.bottoms[1]}, {pipe.tops[1], pipe.tops[0]}}, wall);
}

// The inner wall's top is an arc that all but closes, and a stub across the rest, shorter than the wall is
// wide. Joined to the outer ring, the stub lies in the gap and goes with it, whichever of the two is kept.
TEST_F(Sewing, AStubBesideARingGoesWithTheGapWhicheverSideIsKept) {
  constexpr double wall = 5e-5, stub = 5e-5;
  for (const bool ringKept : {true, false}) {
    SCOPED_TRACE(ringKept ? "ring kept" : "ring gone");
    const PipeWalls pipe = pipeWalls(wall);
    // An arc of length 5e-5 on the inner radius of 0.00995 takes a turn of about 0.005 radians.
    const double inside = pipe.outside - wall, turn = stub / inside;
    const auto at = [&](double radius, double angle) {
      return Vec3{radius * std::cos(angle), radius * std::sin(angle), pipe.height};
    };
    splitEdge(pipe.tops[0], at(pipe.outside, 0));  // each ring gets a vertex, where the stub will begin
    splitEdge(pipe.tops[1], at(inside, 0));
    const Tag rest = splitEdge(pipe.tops[1], at(inside, turn)).newEdge;
    ASSERT_NE(rest, 0);
    // Either part may have kept the old tag when the ring was split, so the long one is picked by
    // its length.
    const Tag arc = edgeLength(rest) > edgeLength(pipe.tops[1]) ? rest : pipe.tops[1];
    const std::pair<Tag, Tag> top = ringKept ? std::pair{pipe.tops[0], arc} : std::pair{arc, pipe.tops[0]};
    expectPipeSewn(pipe, {{pipe.bottoms[0], pipe.bottoms[1]}, top}, wall);
    // One edge is left at the bottom and one at the top; a surviving stub would make it three.
    EXPECT_EQ(edgesOf(pipe.walls[0]).size(), 2u);
  }
}

TEST_F(Sewing, LumpsThatTouchOrOverlapStayApart) {
  // The second block touches the first along an edge, then along a whole face, and last, at half
  // the size, sticks out through its top from 0.7 to 1.2 cm.
  for (const Vec3& corner : {Vec3{cm, cm, 0}, Vec3{cm, 0, 0}, Vec3{0.25 * cm, 0.25 * cm, 0.7 * cm}}) {
    const double side = corner.z > 0 ? cm / 2 : cm;
    Tags sheets = looseFaces(block({}, {cm, cm, cm}));
    appendTags(sheets, looseFaces(block(corner, corner + Vec3{side, side, side})));
    // Sheets 0 to 5 belong to the first block and 6 to 11 to the second. Swapping one of each
    // keeps the order of the input from telling the lumps apart.
    std::swap(sheets[3], sheets[8]);
    const VORNMILSewResult result = sewAll(sheets);
    ASSERT_EQ(result.sewn.size(), 2u);
    expectSolid(result.sewn[0], cm * cm * cm);
    expectSolid(result.sewn[1], side * side * side);
  }
}

TEST_F(Sewing, WhatLiesInsideIsACavityWhicheverWayItFaces) {
  Tags sheets;
  // The cubes have sides 4, 6 and 2 and all face outwards. The middle one must become the cavity
  // of the largest, 216 - 64 = 152, while the smallest lies free in that cavity as a solid of its
  // own. The cavity's sheets come first, so the input order does not give the nesting.
  for (double half : {2, 3, 1})
    appendTags(sheets, looseFaces(block(Vec3{1, 1, 1} * -half, Vec3{1, 1, 1} * half)));
  const VORNMILSewResult result = sewAll(sheets);
  ASSERT_EQ(result.sewn.size(), 2u);
  expectSolid(result.sewn[0], 216 - 64);
  expectSolid(result.sewn[1], 8);
}

TEST_F(Sewing, TellsWhatWasLeftOver) {
  Tags sheets = looseFaces(block());
  // The fin stands on the upright edge at the origin and would be a third face there, which is the
  // one problem expected. The far sheet touches nothing and is merely left over.
  const Tag fin = rectangle({}, {-cm, -cm, 0}, {0, 0, 3 * cm}),
            far = rectangle({1, 1, 1}, {cm, 0, 0}, {0, cm, 0});
  appendTags(sheets, {fin, far});
  const VORNMILSewResult result = sewAll(sheets, true);
  EXPECT_EQ(result.unsewn, (Tags{fin, far}));
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].kind, VORNMILSewProblemEnm::NonManifold);
  // Kept as a sheet, the closed block still has its surface of 22 square centimetres. Sewn again
  // by itself without that option, it becomes a solid.
  expectSheet(sheets[0], 22e-4);
  expectSolid(sewIntoOne({sheets[0]}), 6e-6);
}

// A cube has 6 faces and 12 edges, and a chamfer adds one face and three edges, so 7 and 15 mean
// that the narrow face was kept. It goes when it is narrower than the gaps, 4e-7 against 1e-6, and
// stays when the sheets meet exactly or it is 1e-5 wide.
TEST_F(Sewing, AFaceNarrowerThanTheGapsGoesIntoTheEdgeOfItsNeighbours) {
  const struct {
    const char* name;
    int body;
    double gap;
    std::size_t faces, edges;
  } cases[] = {
      {"sewn to both sides", chamferedPrism(4e-7), 1e-6, 6, 12},
      {"its neighbours nearer each other than to it", chamferedPrism(4e-7), 2e-6, 6, 12},
      {"rough", shortEdgePrism().body, 0, 6, 12},
      {"exact", chamferedPrism(4e-7), 0, 7, 15},
      {"wider than the gaps", chamferedPrism(1e-5), 1e-6, 7, 15},
  };
  for (const auto& [name, body, gap, faces, edges] : cases) {
    SCOPED_TRACE(name);
    const Tag sewn = sewIntoOne(looseFaces(body, gap));
    expectSolid(sewn, cm * cm * cm);
    EXPECT_NEAR(areaOf(sewn) / areaOf(body), 1, 1e-4);
    EXPECT_EQ(facesOf(sewn).size(), faces);
    EXPECT_EQ(edgesOf(sewn).size(), edges);
  }
}

// ---- wires

Tag lineTo(Vec3 from, Vec3 to) { return loose(make_shared<Line>(from, unit(to - from))); }

TEST_F(Building, WiresJoinTheirEndsAndExtrude) {
  const Tags curves{lineTo({-1, 0, 0}, {1, 0, 0}), lineTo({}, {0, 1, 0}),
                    loose(make_shared<Circle>(Frame{}, 1))};
  Tag wire = 0, sheet = 0;
  Tags edges;
  std::vector<int> indices;
  EXPECT_EQ(VORNMILCreateWireBodyFromCurve(curves[0], {1, 0}, wire), Result::BadInterval);
  // The second piece runs from (0, 2) to (0, 3) and touches neither the diameter nor the half
  // circle, so no single wire can be made.
  EXPECT_EQ(VORNMILCreateWireBodyFromCurve_2(curves, {{0, 2}, {2, 3}, {0, pi}}, {}, wire, edges, indices),
            Result::CannotDo);
  // The interval {1, 1} has no length and gives no edge, so the indices name curves 0 and 2 only.
  // The diameter and the lower half circle share both of their ends, hence two vertices.
  ASSERT_EQ(VORNMILCreateWireBodyFromCurve_2(curves, {{0, 2}, {1, 1}, {pi, twoPi}}, {}, wire, edges, indices),
            Result::Ok);
  EXPECT_EQ(indices, (std::vector{0, 2}));
  EXPECT_EQ(verticesOf(wire).size(), 2u);
  EXPECT_TRUE(faultsOf(wire).empty());

  // The diameter runs along x and would sweep out nothing in that direction. The refused call
  // leaves the wire usable for the next one, while the successful call uses it up.
  EXPECT_EQ(VORNMILExtrudeBody(wire, {1, 0, 0}, 1, sheet), Result::CannotSweep);
  ASSERT_EQ(VORNMILExtrudeBody(wire, {0, 0, -1}, 2, sheet), Result::Ok);
  expectSheet(sheet, 2 * (2 + pi));
  EXPECT_EQ(edgesOf(sheet).size(), 6u);
  EXPECT_FALSE(is<Body>(wire));
}

TEST_F(Building, AWireOfCopiedEdgesTakesAnEdgeNamedTwiceOnce) {
  const Tag body = block();
  Tags edges = edgesOf(body), products;
  // The products stay parallel to the input: 13 entries for 12 edges, the last naming the same
  // copy as the first.
  edges.push_back(edges[0]);
  Tag wire = 0;
  ASSERT_EQ(VORNMILCreateWireBodyFromEdges(edges, wire, products), Result::Ok);
  EXPECT_EQ(edgesOf(wire).size(), 12u);
  ASSERT_EQ(products.size(), edges.size());
  EXPECT_EQ(products.back(), products.front());
  EXPECT_EQ(edgePath(products[1]).at(0.5), edgePath(edges[1]).at(0.5));
  EXPECT_TRUE(faultsOf(wire).empty());
}

TEST_F(Building, AnImprintedCurveEndsAtTheVerticesItMeets) {
  Tag wire = 0;
  Tags made, bodies;
  ASSERT_EQ(VORNMILCreateWireBodyFromCurve(lineTo({}, {0, 1, 0}), {0, 1}, wire), Result::Ok);
  const Tag region = get<Body>(wire).regions[0], across = lineTo({-1, 0, 0}, {1, 0, 0});
  // The line passes the wire's vertex at the origin and is cut there into two edges. Imprinting it
  // again finds them already in place and adds none.
  for (std::size_t expected : {2, 0}) {
    ASSERT_EQ(VORNMILRegionImprintCurveOn(region, across, {0, 2}, made), Result::Ok);
    EXPECT_EQ(made.size(), expected);
  }
  EXPECT_EQ(typeOf(wire), BodyType::General);
  ASSERT_EQ(VORNMILBodyExtractManifoldBodies(wire, bodies), Result::Ok);
  EXPECT_EQ(typeOf(bodies.at(0)), BodyType::Wire);
  EXPECT_EQ(edgesOf(bodies[0]).size(), 3u);
}

// ---- regions and pieces

TEST_F(Building, LumpsAreCombinedAndDisjoined) {
  // The hollow block is a cube of 27 cubic centimetres with a cavity of 1. Adding a separate block
  // of 1 makes 27 in all, and after parting them the body keeps its hollow lump.
  const Tag body = hollowBlock();
  ASSERT_EQ(VORNMILRegionCombineBodies(get<Body>(body).regions[0], block({1, 0, 0}, {1 + cm, cm, cm})),
            Result::Ok);
  expectSolid(body, 27e-6);
  Tags bodies;
  ASSERT_EQ(VORNMILBodyDisjoin(body, bodies), Result::Ok);
  ASSERT_EQ(bodies.size(), 2u);
  expectSolid(body, 26e-6);
  expectSolid(bodies[1], 1e-6);
}

TEST_F(Building, ACavityIsTurnedAndUnhooked) {
  const Tag body = hollowBlock();
  // The first six faces are the outside and the rest the cavity.
  const Tags faces = facesOf(body), cavity(faces.begin() + 6, faces.end());
  std::ranges::for_each(cavity, reverseFace);
  // Repairing turns the reversed cavity faces back, which the volume of 26e-6 confirms.
  ASSERT_EQ(VORNMILBodyRepairShells(body), Result::Ok);
  expectSolid(body, 26e-6);

  VORNMILUnhookResult result;
  Tags twice = cavity;
  // A face named twice must count once. Without the cavity the remaining body is full, 27e-6, and
  // nothing is opened because the cavity was a closed set.
  twice.push_back(cavity[0]);
  ASSERT_EQ(VORNMILBodyUnhookFaces(twice, result), Result::Ok);
  EXPECT_FALSE(result.opened);
  expectSolid(result.remaining.at(0), 27e-6);
  // Cavity faces point into the hole, so they must be turned before they can bound a solid.
  EXPECT_EQ(VORNMILReverseBodyOrientation(result.unhooked.at(0)), Result::Ok);
  expectSolid(result.unhooked[0], 1e-6);
}

TEST_F(Building, TheInsideOfAClosedSheetIsFilled) {
  int ball = 0;
  ASSERT_EQ(VORNMILSurfaceMakeSheetBody(loose(make_shared<Sphere>(Frame{}, cm)),
                                        {{0, 2 * pi}, {-pi / 2, pi / 2}}, ball),
            Result::Ok);
  const Tags regions = get<Body>(ball).regions;
  ASSERT_EQ(regions.size(), 2u);
  // Region 0 is the one outside the sphere and cannot be filled; region 1 is the inside.
  EXPECT_FALSE(ok(VORNMILRegionMakeSolid(regions[0])));
  ASSERT_EQ(VORNMILRegionMakeSolid(regions[1]), Result::Ok);
  expectSolid(ball, 4 * pi / 3 * cm * cm * cm);
}

TEST_F(Building, CopiesOfFacesMakeOneSheetForEachConnectedSet) {
  const Tag body = block();
  const Tags faces = facesOf(body);
  // Faces touch when they share an edge tag. On a block the only other face that does not touch
  // the first is the one opposite.
  const auto touches = [](Tag a, Tag b) {
    return std::ranges::any_of(edgesOf(a),
                               [&](Tag edge) { return std::ranges::count(edgesOf(b), edge) > 0; });
  };
  const Tag neighbour =
      *std::ranges::find_if(faces, [&](Tag face) { return face != faces[0] && touches(faces[0], face); });
  const Tag opposite =
      *std::ranges::find_if(faces, [&](Tag face) { return face != faces[0] && !touches(faces[0], face); });
  const auto areaOfFaces = [](const Tags& set) {
    VORNMILMassProps mass;
    EXPECT_EQ(VORNMILGetMassProps(set, mass), Result::Ok);
    return mass.area;
  };
  for (const auto& [set, count] : {std::pair{Tags{faces[0], opposite}, 2u},
                                   {Tags{faces[0], neighbour}, 1u},
                                   {Tags{faces[0], faces[0]}, 1u}}) {
    Tags sheets;
    ASSERT_EQ(VORNMILFaceMakeSheetBodies(set, sheets), Result::Ok);
    ASSERT_EQ(sheets.size(), count);
    double area = 0;
    for (Tag sheet : sheets) {
      EXPECT_EQ(typeOf(sheet), BodyType::Sheet);
      area += areaOf(sheet);
    }
    // Repeats are taken out first, so a face named twice must have been copied once. The body
    // itself keeps its faces, as checked after the loop.
    EXPECT_NEAR(area, areaOfFaces(withoutRepeats(set)), 1e-12);
  }
  EXPECT_EQ(facesOf(body), faces);
  Tags none;
  EXPECT_FALSE(ok(VORNMILFaceMakeSheetBodies({}, none)));
  Tag sheet = 0;
  ASSERT_EQ(VORNMILFaceMakeSheetBody({faces[0], neighbour, faces[0]}, sheet), Result::Ok);
  expectSheet(sheet, areaOfFaces({faces[0], neighbour}));
  EXPECT_EQ(facesOf(sheet).size(), 2u);
}

TEST_F(Building, OnlyFlatFacesAreMadeGoodWithCaps) {
  Tags bodies;
  const auto withoutLid = [](Tag body) {
    Tags faces = facesOf(body);
    faces.pop_back();
    return faces;
  };
  // The last face of the cylinder is a flat end, so a cap can replace it, but only when capping is
  // asked for. The refused call leaves the faces usable for the later one.
  const Tags can = withoutLid(cylinder());
  EXPECT_EQ(VORNMILFacesMakeSolidBodies(can, VORNMILFaceRepairOptEnm::None, bodies), Result::CannotDo);
  EXPECT_EQ(VORNMILFacesMakeSolidBodies(withoutLid(splineSolid()), VORNMILFaceRepairOptEnm::Cap, bodies),
            Result::CannotDo);
  Tags twice = can;
  twice.push_back(can[0]);
  ASSERT_EQ(VORNMILFacesMakeSolidBodies(twice, VORNMILFaceRepairOptEnm::Cap, bodies), Result::Ok);
  ASSERT_EQ(bodies.size(), 1u);
  expectSolid(bodies[0], 3e-6 * pi);
}

TEST_F(Building, BlocksOnOneEdgeAreExtractedAsTwoSolids) {
  const Tag body = block({}, {1, 1, 1}), other = block({1, 1, 0}, {3, 2, 1});
  Tags faces = facesOf(body), shared;
  appendTags(faces, facesOf(other));
  // The body is searched before the other block, so shared[0] is the body's edge and shared[1] the
  // other's, both upright at x = y = 1.
  for (Tag owner : {body, other})
    for (Tag edge : edgesOf(owner))
      if (edgePath(edge).at(0.5) == Vec3{1, 1, 0.5}) shared.push_back(edge);
  // Both edges must run the same way. Otherwise start would be merged with end below, and the fins
  // moved over would keep a sense that is wrong.
  if (edgePath(shared[0]).at(0) != edgePath(shared[1]).at(0)) reverseEdge(shared[1]);
  for (Tag Edge::*end : {&Edge::start, &Edge::end})
    mergeVertices(get<Edge>(shared[0]).*end, get<Edge>(shared[1]).*end);
  // The second edge can be destroyed only once its fins have moved. The first then carries four
  // fins, more than a solid allows, and so the body becomes a general one.
  for (Tag fin : finsOf(shared[1])) setFinEdge(fin, shared[0], get<Fin>(fin).sense);
  destroy(shared[1]);
  arrangeShells(body, {faces}, Filling::Solid);
  ASSERT_EQ(typeOf(body), BodyType::General);
  Tags bodies;
  ASSERT_EQ(VORNMILBodyExtractManifoldBodies(body, bodies), Result::Ok);
  ASSERT_EQ(bodies.size(), 2u);
  expectSolid(bodies[0], 1);
  expectSolid(bodies[1], 2);
}

}  // namespace
