#include <sstream>
#include <utility>

#include "../connector_test.h"
#include "building/vorngenericbrepcreator.h"
#include "session/ps_optiondoc.h"

namespace {

using Id = const VORNIdentifier&;

// A source of boxes, of which faces can be left out or spoilt. Entities are numbered from 1 by kind.
class Boxes : public VORNBRepExporter, public VORNGeometryExporter {
 public:
  enum class Grouping { Lumps, Shells, Faces };
  explicit Boxes(Grouping grouping) : VORNBRepExporter(nullptr), grouping_(grouping) {}

  Boxes& add(double low, double high, int faces = 6, bool insideOut = false) {
    constexpr int corners[6][4] = {{0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3},
                                   {0, 4, 6, 2}, {1, 3, 7, 5}, {4, 5, 7, 6}};
    const int base = countOf(points_);
    for (int k = 0; k < 8; ++k)
      points_.emplace_back(k & 1 ? high : low, k & 2 ? high : low, k & 4 ? high : low);
    boxes_.emplace_back();
    for (int f = 0; f < faces; ++f) {
      boxes_.back().push_back(countOf(starts_) / 4);
      for (int k = 0; k < 4; ++k) starts_.push_back(base + corners[f][insideOut ? 3 - k : k]);
    }
    return *this;
  }

  int surfaceless = -1;  // a face
  int misreported = -1;  // a coedge whose sense is given wrongly while the topology is listed

 private:
  static VORNResult give(VORNIdentifier& out, int index) { return out = {index + 1, ""}, VORNResult(); }
  template <class T>
  static VORNResult give(T& out, std::type_identity_t<T> value) requires std::is_scalar_v<T> {
    return out = value, VORNResult();
  }
  static int at(Id id) { return id.GetTag() - 1; }
  int endOf(int coedge) const { return starts_[coedge / 4 * 4 + (coedge + 1) % 4]; }
  int partnerOf(int coedge) const {
    for (int other = 0; other < countOf(starts_); ++other)
      if (starts_[other] == endOf(coedge) && endOf(other) == starts_[coedge]) return other;
    return coedge;
  }
  int edgeOf(int coedge) const { return std::min(coedge, partnerOf(coedge)); }
  VORNPoint3D runOf(int coedge) const { return points_[endOf(coedge)] - points_[starts_[coedge]]; }
  int boxesIf(Grouping wanted) const { return grouping_ == wanted ? countOf(boxes_) : 0; }

  using R = VORNResult;
  using Out = VORNIdentifier&;
  R GetGeometryExporter(VORNGeometryExporter*& out) override { return give(out, this); }
  R GetNumberOfLumpsFromBody(Id, int& n) override { return give(n, boxesIf(Grouping::Lumps)); }
  R GetLumpFromBodyAt(Id, int i, Out out) override { return give(out, i); }
  R GetNumberOfShellsFromBody(Id, int& n) override { return give(n, boxesIf(Grouping::Shells)); }
  R GetShellFromBodyAt(Id, int i, Out out) override { return give(out, i); }
  R GetNumberOfFacesFromBody(Id, int& n) override { return give(n, countOf(starts_) / 4); }
  R GetFaceFromBodyAt(Id, int i, Out out) override { return give(out, i); }
  R GetNumberOfVolumesFromLump(Id, int& n) override { return give(n, 1); }
  R GetVolumeFromLumpAt(Id lump, int, Out out) override { return give(out, at(lump)); }
  R GetNumberOfShellsFromVolume(Id, int& n) override { return give(n, 1); }
  R GetShellFromVolumeAt(Id volume, int, Out out) override { return give(out, at(volume)); }
  R GetNumberOfFacesFromShell(Id shell, int& n) override { return give(n, countOf(boxes_[at(shell)])); }
  R GetFaceFromShellAt(Id shell, int i, Out out) override { return give(out, boxes_[at(shell)][i]); }
  R GetNumberOfLoopsFromFace(Id, int& n) override { return give(n, 1); }
  R GetLoopFromFaceAt(Id face, int, Out out) override { return give(out, at(face)); }
  R GetFaceFromLoop(Id loop, Out out) override { return give(out, at(loop)); }
  R IsLoopOuter(Id, bool& outer) override { return give(outer, true); }
  R GetNumberOfCoedgesFromLoop(Id, int& n) override { return give(n, 4); }
  R GetCoedgeFromLoopAt(Id loop, int i, Out out) override { return give(out, 4 * at(loop) + i); }
  R GetLoopFromCoedge(Id coedge, Out out) override { return give(out, at(coedge) / 4); }
  R GetEdgeFromCoedge(Id coedge, Out out) override { return give(out, edgeOf(at(coedge))); }
  R GetCoedgePartner(Id coedge, Out out) override { return give(out, partnerOf(at(coedge))); }
  R GetCoedgeEdgeOrientation(Id coedge, bool& with) override {
    const bool wrong = at(coedge) == misreported && std::exchange(misreported, -1) >= 0;
    return give(with, (edgeOf(at(coedge)) == at(coedge)) != wrong);
  }
  R GetEdgeStartVertex(Id edge, Out out) override { return give(out, starts_[at(edge)]); }
  R GetEdgeEndVertex(Id edge, Out out) override { return give(out, endOf(at(edge))); }
  R GetEdgeDomain(Id, Gk_Domain& domain) override { return domain = {0, 1}, R(); }
  R GetCoedgeDomain(Id coedge, Gk_Domain& domain) override {
    return domain = edgeOf(at(coedge)) == at(coedge) ? Gk_Domain(0, 1) : Gk_Domain(-1, 0), R();
  }
  R GetEdgeCurveOrientation(Id, bool& with) override { return give(with, true); }
  R GetFaceSurfaceOrientation(Id, bool& with) override { return give(with, true); }
  R GetEdgeCurve(Id edge, Out out) override { return give(out, at(edge)); }
  R GetFaceSurface(Id face, Out out) override { return give(out, at(face)); }
  R GetVertexPoint(Id vertex, Out out) override { return give(out, at(vertex)); }
  R GetCartesianPointData(Id point, VORNPoint3D& p) override { return p = points_[at(point)], R(); }
  R GetCurveType(Id, VORN3DCurveType& type) override { return give(type, VORN3DCurveType::Line); }
  R GetSurfaceType(Id, VORNSurfaceType& type) override { return give(type, VORNSurfaceType::Plane); }
  R GetLinearCurveData(Id edge, VORNPoint3D& root, VORNPoint3D& direction) override {
    return root = points_[starts_[at(edge)]], direction = runOf(at(edge)), R();
  }
  R GetPlanarSurfaceData(Id face, VORNPlacement& plane) override {
    const int first = 4 * at(face);
    plane = {points_[starts_[first]], runOf(first),
             VORNPoint3D::VectorProduct(runOf(first), runOf(first + 1))};
    return R::Of(at(face) != surfaceless);
  }

  Grouping grouping_;
  std::vector<VORNPoint3D> points_;
  std::vector<int> starts_;  // the start of each coedge; four make a face
  std::vector<std::vector<int>> boxes_;
};

struct TopologyRoute : ConnectorTest {
  Ps_Bodies build(Boxes& source, bool fromShells = false) {
    Gk_ImportContext context(nullptr, nullptr);
    VORNGenericBRepCreator creator(&source, nullptr, &context, nullptr);
    const VORNIdentifier body(1, "");
    return (fromShells ? creator.createFromShells(body) : creator.create(body))->extractSolids();
  }

  static double total(const Ps_Bodies& bodies, double (*measure)(int)) {
    double sum = 0;
    for (Ps_BodyTag body : bodies) sum += measure(body);
    return sum;
  }
};

struct Lists : Ps_CreateBody {
  bool isSheet() const override { return true; }
  void fillFacesToDelete(VORNDynamicArray<int>&) override {}
  using Ps_CreateBody::addEntity, Ps_CreateBody::addRelation, Ps_CreateBody::addSensedRelation;
  using Ps_CreateBody::are_edges_open_equal, Ps_CreateBody::cnsrtctBody, Ps_CreateBody::rectifyTopology;
};

}  // namespace

TEST_F(TopologyRoute, LumpsBecomeOneBodyOrOneEach) {
  for (bool merge : {true, false}) {
    Ps_OptionDoc::MapLumpToRegion.set(merge);
    const Ps_Bodies bodies = build(Boxes(Boxes::Grouping::Lumps).add(0, 1).add(2, 4));
    ASSERT_EQ(bodies.size(), merge ? 1u : 2u);
    EXPECT_NEAR(total(bodies, samples::volumeOf), 9, 1e-9);
    EXPECT_TRUE(samples::faultsOf(bodies[0]).empty());
  }
}

TEST_F(TopologyRoute, SkinsInsideEachOtherBecomeVoidsAndIslands) {
  Boxes source(Boxes::Grouping::Faces);
  const Ps_Bodies bodies = build(source.add(2, 3).add(6, 7, 5).add(1, 4, 6, true).add(8, 9).add(0, 5));
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_NEAR(samples::volumeOf(bodies[0]), 125 - 27 + 1, 1e-9);
  EXPECT_NEAR(samples::volumeOf(bodies[1]), 1, 1e-9);
  EXPECT_EQ(bodies[2].getBodyType(), Ps_BodyType::Sheet);
  EXPECT_NEAR(samples::areaOf(bodies[2]), 5, 1e-9);
  for (Ps_BodyTag body : bodies) EXPECT_TRUE(samples::faultsOf(body).empty());
}

TEST_F(TopologyRoute, RefusedTopologyIsBuiltFaceByFaceWithEveryFaceOnce) {
  for (auto grouping : {Boxes::Grouping::Lumps, Boxes::Grouping::Shells})
    for (int coedge : {1, 25}) {
      Boxes source(grouping);
      source.add(0, 1).add(2, 4).misreported = coedge;
      EXPECT_NEAR(total(build(source, grouping == Boxes::Grouping::Shells), samples::areaOf), 30, 1e-6);
      EXPECT_TRUE(events.losses.empty());
    }
}

TEST_F(TopologyRoute, AFaceWithoutASurfaceStaysBareAndIsReportedLost) {
  Boxes source(Boxes::Grouping::Lumps);
  source.add(0, 1).surfaceless = 2;
  const Ps_Bodies bodies = build(source);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(samples::faultsOf(bodies[0]).front().state, Ps_FaultState::MissingGeometry);
  EXPECT_EQ(events.losses.size(), 1u);
}

TEST_F(TopologyRoute, OnePairOfTwinEdgesIsMergedAndOpenEdgesGetFaces) {
  // A face with a slit, whose sides are listed as two edges, inside a ring.
  Lists lists;
  for (auto listed : {Ps_Class::Shell, Ps_Class::Face, Ps_Class::Loop, Ps_Class::Edge, Ps_Class::Edge,
                      Ps_Class::Vertex, Ps_Class::Vertex, Ps_Class::Loop, Ps_Class::Edge})
    lists.addEntity(listed);
  for (auto [parent, child] : {std::pair{0, 1}, {1, 2}, {1, 7}, {3, 5}, {3, 6}, {4, 6}, {4, 5}})
    lists.addRelation(parent, child);
  for (auto [loop, edge] : {std::pair{2, 3}, {2, 4}, {7, 8}}) lists.addSensedRelation(loop, edge, false);
  EXPECT_TRUE(lists.are_edges_open_equal(3, 4));
  EXPECT_FALSE(lists.are_edges_open_equal(8, 8));

  VORNDynamicArray<int> added;
  ASSERT_EQ(lists.rectifyTopology(added), 1);
  EXPECT_EQ(added, std::vector{8});
  EXPECT_EQ(lists.rectifyTopology(added), 0);
  std::ostringstream text;
  VORNStreamFormatter formatter(&text);
  lists.dump(formatter);
  EXPECT_TRUE(text.str().ends_with("308(9) -> 309(7), sense 1\n")) << text.str();
  ASSERT_TRUE(lists.cnsrtctBody(true));
  EXPECT_EQ(ask(VORNMILBodyGetFaces, lists.getCocoon()->extractSolids().front()).size(), 2u);
}
