#include "building/vorngenericwirecreator.h"

#include "building/vorngenericlayertransfer.h"
#include "geometry/kernel_geometry.h"
#include "geometry/vorngenericcurveimporter.h"
#include "model/ps_curvetag.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "session/ps_system.h"
#include "vorn/events.h"

namespace {

using Exporter = VORNBRepExporter;

struct WireSwitches {
  Ps_GeneralTopologyGuard general{true};
  Ps_GeometryChecksOff unchecked;
};

void reportProgress(std::size_t done) {
  VORNStartTranslateEntityEvent::Fire("WireEdge", "BRep", static_cast<int>(done));
}
void reportLostEdge() { VORNLossEvent::Fire(VORNLossKind::Body, "an edge of a wire could not be made"); }

bool fitsSizeBox(const VORNPoint3D& p) {
  return std::max({std::abs(p[0]), std::abs(p[1]), std::abs(p[2])}) <= VORNMILLimits::sizeBox;
}

int outerRegionOf(Ps_BodyTag body) { return elementAt(ask(VORNMILBodyGetLumps, body), 0); }

// A chain of edges, as the two sides of a face without area. The edges come last but for the vertices.
VORNMILTplgyDef chainTopology(int edgeCount, bool closed) {
  using Sense = VORNMILTplgySenseEnm;
  constexpr int shell = 0, face = 1, loop = 2;
  const int backLoop = closed ? loop + 1 : loop, firstEdge = backLoop + 1,
            firstVertex = firstEdge + edgeCount;
  const int vertexCount = closed ? edgeCount : edgeCount + 1;
  VORNMILTplgyDef topology{{Ps_Class::Shell, Ps_Class::Face}, {{shell, face}, {face, loop}}};
  topology.classes.resize(firstEdge, Ps_Class::Loop);
  topology.classes.resize(firstVertex, Ps_Class::Edge);
  topology.classes.resize(firstVertex + vertexCount, Ps_Class::Vertex);

  auto& relations = topology.relations;
  if (closed) relations.push_back({face, backLoop});
  for (int i = 0; i < edgeCount; ++i) relations.push_back({loop, firstEdge + i, Sense::With});
  for (int i = edgeCount; i-- > 0;) relations.push_back({backLoop, firstEdge + i, Sense::Against});
  for (int i = 0; i < edgeCount; ++i) {
    relations.push_back({firstEdge + i, firstVertex + i});
    if (vertexCount > 1) relations.push_back({firstEdge + i, firstVertex + (i + 1) % vertexCount});
  }
  return topology;
}

}  // namespace

// The one wire body into which curve after curve is imprinted.
class VORNGenericWireCreator::Club {
 public:
  Club(const VORNGenericWireCreator& creator, Ps_BodyTag body, const Id& source)
      : creator_(creator), body_(body) {
    enrol(ask(VORNMILBodyGetEdges, body), source);
  }
  Ps_BodyTag body() const { return body_; }

  bool imprint(const EdgeCurve& curve, const Id& source) {
    VORNMILOrientedBox oriented;
    asserted(VORNMILGetCurveBox(curve.curve, curve.domain, oriented));
    const Ps_Box3 box(oriented);
    const VORNMILBox reach = VORNMILBox{Ps_Pt3(box.low()), Ps_Pt3(box.high())}.grown(Gk_Def::FuzzPos);
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].box.overlaps(reach)) splitAtCrossings(Member(members_[i]), curve);
    VORNMILTags edges;
    if (!ok(VORNMILRegionImprintCurveOn(outerRegionOf(body_), curve.curve, curve.domain, edges)))
      return false;
    enrol(edges, source);
    return true;
  }

 private:
  struct Member {
    int edge;
    VORNMILBox box;
    Id source;
  };

  void enrol(const VORNMILTags& edges, const Id& source) {
    for (int edge : edges) {
      members_.push_back({edge, ask(VORNMILBounds, edge), source});
      creator_.carryOver(source, edge, true);
    }
  }

  // What is split off becomes a member, and has its own turn.
  void splitAtCrossings(const Member& member, const EdgeCurve& curve) {
    VORNMILBoundedCurve own;
    std::vector<VORNMILCurveCrossing> crossings;
    asserted(VORNMILEdgeGetGeometry(member.edge, true, own));
    asserted(VORNMILCurveIntersectCurve(own.curve, own.interval, curve.curve, curve.domain, {}, crossings));
    for (const VORNMILCurveCrossing& crossing : crossings) {
      const int point = ask(VORNMILCreatePoint, crossing.position);
      int vertex = 0, rest = 0;
      if (ok(VORNMILEdgeEtchPoint(member.edge, point, vertex, rest)) && rest) enrol({rest}, member.source);
      VORNMILDeleteEntity(point);
    }
  }

  const VORNGenericWireCreator& creator_;
  Ps_BodyTag body_;
  std::vector<Member> members_;
};

VORNGenericWireCreator::VORNGenericWireCreator(Ps_CocoonTagHandle cocoon, Exporter* exporter,
                                               Gk_ImportContext* context, VORNGenericLayerTransfer* layers,
                                               VORNRepresentation* importer)
    : cocoon_(std::move(cocoon)),
      exporter_(exporter),
      context_(context),
      attributes_(exporter ? exporter->attributes() : nullptr),
      layers_(layers),
      importer_(importer) {}

VORNResult VORNGenericWireCreator::ImportBody(const Id& body, bool lumpsAsWires) {
  if (!exporter_) return {};
  VORNResult result;
  if (lumpsAsWires) {
    importEdgesOfLumps(body);
  } else {
    if (Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Mode_Point)) importAcorns(body);
    result = importWires(body);
  }
  for (Ps_BodyTag made : cocoon_->extractSolids()) carryOver(body, made, true);
  return result;
}

// ---- acorns and wires

void VORNGenericWireCreator::importAcorns(const Id& body) {
  if (!context_) return;
  for (const Id& acorn : exporter_->acornsOfBody(body))
    for (const Id& vertex : exporter_->verticesOfAcorn(acorn)) {
      if (const auto position = positionOf(vertex)) {
        const int point = ask(VORNMILCreatePoint, kernelPoint(*position, context_->getMorph()));
        const Ps_BodyTag made(ask(VORNMILCreatePointMinimumBody, point));
        carryOver(vertex, ask(VORNMILBodyGetVertices, made).at(0), true);
        cocoon_->insertSolids(made);
      } else {
        VORNLossEvent::Fire(VORNLossKind::Body, "a point could not be read");
      }
      exporter_->ReleaseGeometryOfTopology(vertex, VORNReleaseKind::Vertex);
    }
}

// Each way of building is the other's fallback.
VORNResult VORNGenericWireCreator::importWires(const Id& body) {
  std::vector<VORNIdentifiers> wires;
  VORNIdentifiers edges;
  for (const Id& wire : exporter_->wiresOfBody(body))
    appendAll(edges, wires.emplace_back(exporter_->edgesOfWire(wire)));
  const VORNStage stage("WireEdge", countOf(wires), 1.0, true);
  if (edges.empty()) return {};

  const WireSwitches switches;
  const bool topologyFirst = Ps_OptionDoc::ImportWireUsingTopolRoute() ||
                             VORNHaloSystem::GetSystemType() == VORNHaloSystem::SystemType::Modeller;
  VORNResult result;
  bool made = !topologyFirst && buildFromCurves(edges);
  if (!made) made = (result = buildFromTopology(wires)).IsSuccess();
  if (topologyFirst && result == VORNResult::NothingToDo) made = buildFromCurves(edges);
  if (!made) VORNLossEvent::Fire(VORNLossKind::Body, "a wire could not be made");
  release(edges);
  return result;
}

bool VORNGenericWireCreator::buildFromCurves(const VORNIdentifiers& edges) {
  VORNMILTags curves, madeEdges;
  std::vector<VORNMILDomain> domains;
  VORNIdentifiers sources;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    reportProgress(i + 1);
    const std::optional<EdgeCurve> curve = boundedCurve(edges[i]);
    if (!curve) continue;
    curves.push_back(curve->curve);
    domains.push_back(curve->domain);
    sources.push_back(edges[i]);
  }
  int body = 0;
  std::vector<int> indices;
  if (!curves.empty())
    VORNMILCreateWireBodyFromCurve_2(curves, domains, {.allowDisjoint = true, .allowBranches = true}, body,
                                     madeEdges, indices);
  VORNMILDeleteEntity(curves);
  if (!body) return false;

  cocoon_->insertSolids(Ps_BodyTag(body));
  if (sources.size() < edges.size()) reportLostEdge();
  for (std::size_t i = 0; i < madeEdges.size(); ++i) {
    const Id& source = sources[indices[i]];
    const auto [start, end] = ask(VORNMILEdgeGetVertices, madeEdges[i]);
    carryOver(source, madeEdges[i], true);
    carryOver(startOf(source), start, false);
    carryOver(endOf(source), end, false);
  }
  return true;
}

VORNResult VORNGenericWireCreator::buildFromTopology(const std::vector<VORNIdentifiers>& wires) {
  VORNMILTags bodies;
  bool refused = false;
  for (const VORNIdentifiers& edges : wires) {
    if (edges.empty()) continue;
    Ps_BodyTag body;
    const VORNResult built = buildChain(edges, body);
    if (body) bodies.push_back(body);
    if (!built.IsSuccess()) {
      VORNMILDeleteEntity(bodies);
      return built;
    }
    refused |= !body;
  }
  if (bodies.empty()) return VORNResult::NothingToDo;
  const Ps_BodyTag first(bodies[0]);
  for (std::size_t i = 1; i < bodies.size(); ++i)
    asserted(VORNMILRegionCombineBodies(outerRegionOf(first), bodies[i]));
  cocoon_->insertSolids(first);
  if (refused) reportLostEdge();
  return {};
}

// Success without a body when the kernel refuses the topology. After a failure the body is half built.
VORNResult VORNGenericWireCreator::buildChain(const VORNIdentifiers& edges, Ps_BodyTag& body) {
  constexpr double closingGap = 1e-10;
  const int count = countOf(edges);
  for (int i = 1; i < count; ++i)
    if (!meet(edges[i - 1], edges[i], Gk_Def::FuzzPos)) return VORNResult::NothingToDo;
  const bool closed = meet(edges.back(), edges.front(), closingGap);
  VORNMILCreatedTplgy created;
  VORNMILBodyCreateWireTplgy(chainTopology(count, closed), created);
  if (created.state != VORNMILTplgyStateEnm::Accepted) return {};
  body = Ps_BodyTag(created.body);

  const auto vertices = created.tags.end() - (closed ? count : count + 1), madeEdges = vertices - count;
  for (int i = 0; i < count; ++i) {
    reportProgress(i + 1);
    if (!ok(VORNMILEdgeAttachCurves({madeEdges[i]}, {importCurve(edges[i], {}).curve})))
      return VORNResult::NothingToDo;
    if (const VORNResult placed = attachPoint(startOf(edges[i]), vertices[i]); !placed.IsSuccess())
      return placed;
    carryOver(edges[i], madeEdges[i], false);
  }
  return closed ? VORNResult() : attachPoint(endOf(edges.back()), vertices[count]);
}

// ---- the edges of lumps

void VORNGenericWireCreator::importEdgesOfLumps(const Id& body) {
  VORNHashList<Id> edges;
  for (const Id& lump : exporter_->lumpsOfBody(body))
    for (const Id& shell : exporter_->shellsOfLump(lump))
      for (const Id& face : exporter_->facesOfShell(shell))
        for (const Id& loop : exporter_->loopsOfFace(face))
          for (const Id& coedge : exporter_->coedgesOfLoop(loop))
            edges.insert(exporter_->ask(&Exporter::GetEdgeFromCoedge, coedge));

  const VORNStage stage("WireEdge", countOf(edges), 1.0, true);
  const WireSwitches switches;
  if (Ps_OptionDoc::ImportWireUsingTopolRoute())
    buildEachEdgeFromTopology(edges.list());
  else
    buildEachEdge(edges.list());
  release(edges.list());
}

void VORNGenericWireCreator::buildEachEdge(const VORNIdentifiers& edges) {
  std::optional<Club> club;
  Ps_Bodies apart;  // those that could not join the club
  for (const Id& edge : edges) {
    const std::optional<EdgeCurve> curve = boundedCurve(edge);
    const bool joined = curve && club && club->imprint(*curve, edge);
    const Ps_BodyTag wire = curve && !joined ? wireAlong(*curve) : Ps_BodyTag();
    if (curve) VORNMILDeleteEntity(curve->curve);
    if (!wire) {
      if (!joined) reportLostEdge();
      continue;
    }
    club ? apart.push_back(wire) : cocoon_->insertSolids(wire);
    if (!club && Ps_OptionDoc::ClubWireBodies())
      club.emplace(*this, wire, edge);
    else
      for (int made : ask(VORNMILBodyGetEdges, wire)) carryOver(edge, made, true);
  }
  if (apart.empty()) return;
  cocoon_->removeBody(club->body());
  apart.insert(apart.begin(), club->body());
  cocoon_->insertSolids(Ps_BodyTag::mergeBodies(apart));
}

void VORNGenericWireCreator::buildEachEdgeFromTopology(const VORNIdentifiers& edges) {
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // A ring has no vertex to build on.
    if (!buildFromTopology({{edges[i]}}).IsSuccess() && !buildFromCurves({edges[i]})) reportLostEdge();
    reportProgress(i + 1);
  }
}

// ---- geometry

VORNGenericWireCreator::EdgeCurve VORNGenericWireCreator::importCurve(const Id& edge,
                                                                      const Gk_Domain& domain) const {
  const Id curve = exporter_->ask(&Exporter::GetEdgeCurve, edge);
  if (!context_ || !curve.IsValid()) return {};
  VORNGenericCurveImporter importer(true);
  importer.SetMorph(context_->getMorph());
  importer.SetDomain(domain);
  unlessRaised([&] {
    importer.ImportCurve(curve, exporter_->geometry(),
                         exporter_->ask(&Exporter::GetEdgeCurveOrientation, edge, true));
  });
  return {importer.GetCurve(), Ps_Domain(importer.GetDomain())};
}

std::optional<VORNGenericWireCreator::EdgeCurve> VORNGenericWireCreator::boundedCurve(const Id& edge) const {
  const EdgeCurve made = importCurve(edge, exporter_->ask(&Exporter::GetEdgeDomain, edge));
  const Ps_CurveTag curve(made.curve);
  if (!curve) return {};
  if (fitsSizeBox(curve.eval(made.domain.low)) && fitsSizeBox(curve.eval(made.domain.high))) return made;
  VORNMILDeleteEntity(made.curve);
  return {};
}

Ps_BodyTag VORNGenericWireCreator::wireAlong(const EdgeCurve& curve) const {
  const VORNMILDomain domain = curve.domain.length() == 0 ? VORNMILDomain{0, 1} : curve.domain;
  int body = 0;
  if (!ok(VORNMILCreateWireBodyFromCurve(curve.curve, domain, body)))
    Ps_System::getSink() << "Wire create failed. Domain: " << domain.low << " " << domain.high << "\n";
  return Ps_BodyTag(body);
}

std::optional<VORNPoint3D> VORNGenericWireCreator::positionOf(const Id& vertex) const {
  VORNGeometryExporter* geometry = exporter_->geometry();
  VORNPoint3D position;
  if (!geometry || !vertex.IsValid() ||
      !geometry->GetCartesianPointData(exporter_->ask(&Exporter::GetVertexPoint, vertex), position)
           .IsSuccess())
    return {};
  return position;
}

VORNResult VORNGenericWireCreator::attachPoint(const Id& source, int vertex) const {
  const std::optional<VORNPoint3D> position = positionOf(source);
  if (!position) return VORNResult::NothingToDo;
  int point = 0;
  const double scale = context_ ? context_->getMorph().scaleFactor() : 1;
  const VORNMILResult made = VORNMILCreatePoint(Ps_Pt3(*position * scale), point);
  if (!ok(made))
    return made == VORNMILResult::OutsideSizeBox ? VORNResult::TooLarge : VORNResult::NothingToDo;
  asserted(VORNMILVertexAttachPoint({vertex}, {point}));
  carryOver(source, vertex, false);
  return {};
}

bool VORNGenericWireCreator::meet(const Id& edge, const Id& next, double tolerance) const {
  const Id end = endOf(edge), start = startOf(next);
  if (end == start) return true;
  const std::optional<VORNPoint3D> here = positionOf(end), there = positionOf(start);
  return here && there && here->IsWithinTolerance(*there, tolerance);
}

// ---- what goes with the geometry

void VORNGenericWireCreator::carryOver(const Id& source, int entity, bool withLayer) const {
  if (!entity || !source.IsValid()) return;
  if (Ps_OptionDoc::TransferAttribute())
    Ps_AttribTransfer::transferAttribs(source, entity, attributes_, Ps_OptionDoc::TransferLayer(), true);
  const Ps_Class own = classOf(entity);
  const Id made = own == Ps_Class::Body ? Id(entity, Exporter::VORNBRepTypeBody, importer_, "Ps_BodyTag")
                  : own == Ps_Class::Edge
                      ? Id(entity, Exporter::VORNBRepTypeEdge, importer_, "Ps_EdgeTag")
                      : Id(entity, Exporter::VORNBRepTypeVertex, importer_, "Ps_VertexTag");
  if (VORNEndTranslateEntityEvent::Fire({}, source, made) && own != Ps_Class::Body)
    Ps_AttPsTag::set(entity, entity);
  if (withLayer && Ps_OptionDoc::TransferLayer() && layers_)
    layers_->TransferLayer(source, entity, attributes_);
}

void VORNGenericWireCreator::release(const VORNIdentifiers& edges) const {
  for (const Id& edge : edges) {
    exporter_->ReleaseGeometryOfTopology(startOf(edge), VORNReleaseKind::Vertex);
    exporter_->ReleaseGeometryOfTopology(endOf(edge), VORNReleaseKind::Vertex);
    exporter_->ReleaseGeometryOfTopology(edge, VORNReleaseKind::Edge);
  }
}
