// The wire route: a source body's wires and acorns, or every edge of its lumps, become wire and point bodies.
#pragma once

#include <optional>

#include "model/ps_cocoontag.h"
#include "vorn/brep.h"

class VORNGenericLayerTransfer;

class VORNGenericWireCreator {
 public:
  VORNGenericWireCreator(Ps_CocoonTagHandle cocoon, VORNBRepExporter* exporter, Gk_ImportContext* context,
                         VORNGenericLayerTransfer* layers, VORNRepresentation* importer);

  // NothingToDo when building by topology failed, whether or not the curves then served; TooLarge for a
  // vertex outside the size box. What is left out is reported as lost.
  VORNResult ImportBody(const VORNIdentifier& body, bool lumpsAsWires);
  Ps_CocoonTagHandle getCocoon() const { return cocoon_; }

 private:
  using Id = VORNIdentifier;
  // A loose kernel curve that runs as the source's edge does.
  struct EdgeCurve {
    int curve = 0;
    VORNMILDomain domain;
  };
  class Club;

  VORNResult importWires(const Id& body);
  void importAcorns(const Id& body);
  bool buildFromCurves(const VORNIdentifiers& edges);
  VORNResult buildFromTopology(const std::vector<VORNIdentifiers>& wires);
  VORNResult buildChain(const VORNIdentifiers& edges, Ps_BodyTag& body);
  void importEdgesOfLumps(const Id& body);
  void buildEachEdge(const VORNIdentifiers& edges);
  void buildEachEdgeFromTopology(const VORNIdentifiers& edges);

  EdgeCurve importCurve(const Id& edge, const Gk_Domain& domain) const;
  // Nothing when the curve fails, or ends outside the size box.
  std::optional<EdgeCurve> boundedCurve(const Id& edge) const;
  Ps_BodyTag wireAlong(const EdgeCurve& curve) const;
  std::optional<VORNPoint3D> positionOf(const Id& vertex) const;
  VORNResult attachPoint(const Id& source, int vertex) const;
  bool meet(const Id& edge, const Id& next, double tolerance) const;
  Id startOf(const Id& edge) const { return exporter_->ask(&VORNBRepExporter::GetEdgeStartVertex, edge); }
  Id endOf(const Id& edge) const { return exporter_->ask(&VORNBRepExporter::GetEdgeEndVertex, edge); }

  // Gives a new body, edge or vertex the source's attributes, and announces it.
  void carryOver(const Id& source, int entity, bool withLayer) const;
  void release(const VORNIdentifiers& edges) const;

  Ps_CocoonTagHandle cocoon_;
  VORNBRepExporter* exporter_;
  Gk_ImportContext* context_;
  VORNAttributeExporter* attributes_;
  VORNGenericLayerTransfer* layers_;
  VORNRepresentation* importer_;
};
