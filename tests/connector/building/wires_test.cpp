// Wires, points and extrusions, from a source of straight edges that can be made to fail.
#include "building/vorngenericproceduralbodyimporter.h"
#include "building/vorngenericwirecreator.h"
#include "connector/connector_test.h"
#include "document/ps_documenttag.h"
#include "export/vorngenericbrepexporter.h"
#include "session/ps_optiondoc.h"

namespace {

using Id = VORNIdentifier;
using Point = VORNPoint3D;

// Identifiers hold addresses. An edge of no length stands for one whose curve cannot be read.
struct Edge {
  // Neighbouring edges hold their shared point as two copies, so the source gives two vertex
  // identifiers for one place. The vertex counts in the tests therefore show that ends were
  // matched by position.
  Point start, end;
};
using Wire = std::vector<Edge>;

// N points give N - 1 edges, and fewer than two points give an empty wire. A point repeated in
// succession makes an edge of no length.
Wire through(const std::vector<Point>& points) {
  Wire wire;
  for (std::size_t i = 1; i < points.size(); ++i) wire.push_back({points[i - 1], points[i]});
  return wire;
}
// The first point comes again at the end, which closes the loop: five points, four edges, four
// distinct corners.
const Wire square = through({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});

// The identifier must hold the address of an Edge in a vector that is still alive and has not
// grown since.
const Edge& edgeOf(const Id& id) { return *id.GetObject<Edge>(); }
const Wire& wireOf(const Id& id) { return *id.GetObject<Wire>(); }

struct Lines : VORNGeometryExporter {
  VORNResult GetCartesianPointData(const Id& id, Point& p) override {
    return give(p, *id.GetObject<Point>());
  }
  VORNResult GetCurveType(const Id&, VORN3DCurveType& type) override {
    return give(type, VORN3DCurveType::Line);
  }
  // The direction is the whole span from start to end, not a unit vector. When both ends coincide
  // it is zero and the answer is a failure, although root and direction have been written by then.
  VORNResult GetLinearCurveData(const Id& id, Point& root, Point& direction) override {
    root = edgeOf(id).start, direction = edgeOf(id).end - root;
    return VORNResult::Of(direction != Point());
  }
};

// The body identifier is ignored, so whatever body is asked for has all the wires and acorns.
// Identifiers are addresses of elements in the two vectors, which must be filled before the import
// and left alone during it.
struct WireSource : VORNBRepExporter {
  explicit WireSource(std::vector<Wire> wires) : VORNBRepExporter(nullptr), wires(std::move(wires)) {}
  VORNResult GetGeometryExporter(VORNGeometryExporter*& out) override { return give(out, &lines); }
  VORNResult GetNumberOfWiresFromBody(const Id&, int& n) override { return give(n, countOf(wires)); }
  VORNResult GetWireFromBodyAt(const Id&, int i, Id& out) override { return give(out, {&wires[i], ""}); }
  VORNResult GetNumberOfEdgesFromWire(const Id& id, int& n) override { return give(n, countOf(wireOf(id))); }
  VORNResult GetEdgeFromWireAt(const Id& id, int i, Id& out) override {
    return give(out, {&wireOf(id)[i], ""});
  }
  VORNResult GetNumberOfAcornsFromBody(const Id&, int& n) override { return give(n, countOf(acorns)); }
  VORNResult GetAcornFromBodyAt(const Id&, int i, Id& out) override { return give(out, {&acorns[i], ""}); }
  VORNResult GetNumberOfVerticesFromAcorn(const Id&, int& n) override { return give(n, 1); }
  // The acorn's identifier is passed on as its vertex and then as its point, so
  // GetCartesianPointData ends up reading the element of acorns itself.
  VORNResult GetVertexFromAcornAt(const Id& id, int, Id& out) override { return give(out, id); }
  VORNResult GetEdgeStartVertex(const Id& id, Id& out) override { return give(out, {&edgeOf(id).start, ""}); }
  VORNResult GetEdgeEndVertex(const Id& id, Id& out) override { return give(out, {&edgeOf(id).end, ""}); }
  // This range fits the unnormalised direction from Lines: root plus 0 times the direction is the
  // start, root plus 1 times it is the end. Were the direction made a unit vector, the range would
  // have to run to the edge's length.
  VORNResult GetEdgeDomain(const Id&, Gk_Domain& out) override { return give(out, {0, 1}); }
  VORNResult GetEdgeCurve(const Id& id, Id& out) override { return give(out, id); }
  VORNResult GetVertexPoint(const Id& id, Id& out) override { return give(out, id); }

  std::vector<Wire> wires;
  std::vector<Point> acorns;
  Lines lines;
};

// One wire address serves as body and as profile, and an edge address as member and as curve, so
// wireOf and edgeOf can read them without a lookup.
struct ExtrusionSource : VORNProceduralBodyExporter {
  explicit ExtrusionSource(std::vector<Wire> profiles)
      : VORNProceduralBodyExporter(nullptr), profiles(std::move(profiles)) {}
  VORNResult GetGeometryExporter(VORNGeometryExporter*& out) override { return give(out, &lines); }
  VORNResult GetNumberOfBodies(int& n) override { return give(n, countOf(profiles)); }
  VORNResult GetBodyAt(int i, Id& out) override {
    return give(out, {&profiles[i], VORNProceduralBodyTypeBody, this});
  }
  VORNResult GetBodyKind(const Id& id, VORNProceduralKind& kind) override {
    // An empty profile is passed off as a sweep, which gives the tests a body of another kind than
    // extrusion.
    return give(kind, wireOf(id).empty() ? VORNProceduralKind::Sweep : VORNProceduralKind::Extrusion);
  }
  VORNResult GetExtrusionData(const Id& id, Id& profile, Point& direction, double& distance) override {
    // The direction has length 5 and the distance is 2, so a result that mixes them up shows in
    // the area. The call to give stands last because its value is what the comma expression
    // returns.
    return profile = id, direction = {0, 0, 5}, give(distance, 2);
  }
  VORNResult GetNumberOfProfileMembers(const Id& id, int& n) override { return give(n, countOf(wireOf(id))); }
  VORNResult GetProfileMemberAt(const Id& id, int i, Id& out) override {
    return give(out, {&wireOf(id)[i], ""});
  }
  VORNResult GetMemberCurve(const Id& id, Id& out) override { return give(out, id); }
  VORNResult GetMemberDomain(const Id&, Gk_Domain& out) override { return give(out, {0, 1}); }

  std::vector<Wire> profiles;
  Lines lines;
};

class WireRoute : public ConnectorTest {
 protected:
  // Runs one import and leaves its bodies in the fixture for census. The default body will do for
  // WireSource, which does not look at it; a real exporter needs one of its own bodies.
  VORNResult import(VORNBRepExporter& source, const Id& body = {1, ""}, bool lumpsAsWires = false) {
    Gk_ImportContext context(&target, &target);
    VORNGenericWireCreator creator(Ps_DocumentTag::createCocoon(), &source, &context, nullptr, nullptr);
    // A test may import several times, and its expected losses are those of the latest import.
    events.losses.clear();
    const VORNResult result = creator.ImportBody(body, lumpsAsWires);
    // The bodies are taken out of the cocoon while the creator is still alive, and whatever the
    // result was, because a failed import may still have built something.
    bodies = creator.getCocoon()->extractSolids();
    return result;
  }
  // Bodies, edges and vertices.
  std::array<int, 3> census() const {
    // The three elements have to be of type int for the deduced array to match the return type.
    std::array counts{countOf(bodies), 0, 0};
    for (Ps_BodyTag body : bodies) {
      EXPECT_TRUE(samples::faultsOf(body).empty());
      counts[1] += countOf(ask(VORNMILBodyGetEdges, body)),
          counts[2] += countOf(ask(VORNMILBodyGetVertices, body));
    }
    return counts;
  }

  Ps_DocumentTag target{false, true};
  Ps_Bodies bodies;
};

TEST_F(WireRoute, BuildsWhatItCanAndReportsTheRest) {
  // The bend lies at height 2, away from the square. Together they give 4 + 2 edges and 4 + 3
  // vertices, expected in a single body.
  const Wire bend = through({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
  // Three edges leave the origin, so the three copies of that point must become one vertex: 3
  // edges, 4 vertices.
  const Wire star{{{}, {1, 0, 0}}, {{}, {0, 1, 0}}, {{}, {0, 0, 1}}};
  // The last two points are equal, so the second edge has no readable curve. The first is still
  // built, which gives 1 edge, 2 vertices and 1 loss.
  const Wire unreadable = through({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}),
             tooLong = through({{0, 0, 0}, {600, 0, 0}});
  const struct {
    const char* name;
    std::vector<Wire> wires;
    // The expected results with the topology option off and on. They may differ while the census
    // is the same: the star answers NothingToDo by topology and yet arrives whole.
    VORNResult byCurves, byTopology;
    std::array<int, 3> census;
    std::size_t losses;
  } cases[]{{"closed and open", {square, bend}, {}, {}, {1, 6, 7}, 0},
            {"branching", {star}, {}, VORNResult::NothingToDo, {1, 3, 4}, 0},
            {"an edge without a curve", {unreadable}, {}, VORNResult::NothingToDo, {1, 1, 2}, 1},
            {"an end outside the size box", {tooLong}, VORNResult::TooLarge, VORNResult::TooLarge, {}, 1}};
  for (const auto& each : cases)
    for (bool topology : {false, true}) {
      SCOPED_TRACE(testing::Message() << each.name << ", topology " << topology);
      Ps_OptionDoc::ImportWireUsingTopolRoute.set(topology);
      WireSource source(each.wires);
      // The import has to come before the next two checks, which read the bodies and losses it
      // leaves behind.
      EXPECT_EQ(import(source), topology ? each.byTopology : each.byCurves);
      EXPECT_EQ(census(), each.census);
      EXPECT_EQ(events.losses.size(), each.losses);
    }
}

TEST_F(WireRoute, EachAcornBecomesAPointBody) {
  WireSource source({});
  source.acorns = {{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(import(source), VORNResult::Success);
  // Two bodies, no edges, one vertex each. This check must stop the test when it fails, because
  // the next line indexes the second body.
  ASSERT_EQ(census(), (std::array{2, 0, 2}));
  EXPECT_EQ(ask(VORNMILBounds, bodies[1]).centre(), (VORNMILVector{4, 5, 6}));
}

// A block has 12 edges and 8 corners; a cylinder has 2 circular edges without vertices. Kept
// apart, each edge becomes a body with its own ends, so the block gives 12 bodies and 24 vertices.
// With the topology option on, the edges stay apart even when clubbing is asked for.
TEST_F(WireRoute, TheEdgesOfLumpsAreClubbedOrKeptApart) {
  Ps_DocumentTag reader(true, false);
  reader.AddBody(Ps_BodyTag(samples::block()));
  reader.AddBody(Ps_BodyTag(samples::cylinder()));
  VORNGenericBRepExporter source(&reader);
  const struct {
    bool club, topology;
    std::array<int, 3> block, cylinder;
  } cases[]{{true, false, {1, 12, 8}, {1, 2, 0}},
            {false, false, {12, 12, 24}, {2, 2, 0}},
            {true, true, {12, 12, 24}, {2, 2, 0}}};
  for (const auto& each : cases)
    for (int i : {0, 1}) {
      Ps_OptionDoc::ClubWireBodies.set(each.club);
      Ps_OptionDoc::ImportWireUsingTopolRoute.set(each.topology);
      EXPECT_EQ(import(source, source.bodies().at(i), true), VORNResult::Success);
      EXPECT_EQ(census(), i ? each.cylinder : each.block);
      EXPECT_TRUE(events.losses.empty());
    }
}

TEST_F(WireRoute, ProfilesAreExtrudedWholeOrNotAtAll) {
  Wire broken = square;
  // The last edge shrinks to a point and loses its curve, while the other three stay good. The
  // whole profile is expected to be dropped, not extruded with a gap.
  broken.back().end = broken.back().start;
  // This line runs in the direction of the extrusion, so moving it along itself covers no area. A
  // wire body is expected in place of a sheet.
  const Wire alongSweep = through({{0, 0, 0}, {0, 0, 1}});
  ExtrusionSource source({broken, square, {}, alongSweep}), nothing({});
  VORNGenericProceduralBodyImporter importer(&target);
  EXPECT_EQ(importer.DoImport(&nothing), VORNResult::NothingToDo);
  EXPECT_EQ(importer.DoImport(&source), VORNResult::Success);
  // Four profiles go in and two bodies come out: the square and the line along the sweep. The
  // broken profile and the empty one account for the two losses counted below.
  ASSERT_EQ(target.GetNumberOfSolids(), 2);
  // The square's perimeter of 4 times the distance of 2 gives 8, so there are no end caps, and the
  // direction's length of 5 has no part in it.
  EXPECT_NEAR(samples::areaOf(target.GetSolidAt(0)), 8, 1e-9);
  EXPECT_EQ(target.GetSolidAt(1).getBodyType(), Ps_BodyType::Wire);
  EXPECT_EQ(events.losses.size(), 2u);
}

}  // namespace
