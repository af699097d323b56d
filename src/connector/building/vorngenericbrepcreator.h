// The topology route: a source body's topology is made in one kernel call for each lump or shell, and its
// geometry attached afterwards. What the kernel refuses goes by the face-by-face route.
#pragma once

#include "building/ps_createbody.h"
#include "vorn/brep.h"

class VORNGenericLayerTransfer;

class VORNGenericBRepCreator final : public Ps_CreateBody {
 public:
  // Serves one body. The importer and the layer transfer may be null.
  VORNGenericBRepCreator(VORNBRepExporter* exporter, VORNRepresentation* importer, Gk_ImportContext* context,
                         VORNGenericLayerTransfer* layers);
  // For one lump or shell. With `shellsSeen`, a shell outside a lump becomes a sheet even when it is closed.
  VORNGenericBRepCreator(const Ps_CocoonTag* cocoon, VORNBRepExporter* exporter, VORNRepresentation* importer,
                         Gk_ImportContext* context, VORNGenericLayerTransfer* layers, bool shellsSeen);

  Ps_CocoonTagHandle create(const VORNIdentifier& body);
  // Sheets of the body's shells. Null without a body or an exporter.
  Ps_CocoonTagHandle createFromShells(const VORNIdentifier& body);

  // `lumpsBuilt` becomes false when the topology of a lump was refused.
  bool buildBody(const VORNIdentifier& body, bool& lumpsBuilt);
  bool buildLump(const VORNIdentifier& lump);
  bool buildShells(const VORNIdentifiers& faces, bool shellsSeen);

  // False for an entity that is listed already; for a vertex only when there is none.
  bool addShell(const VORNIdentifier& shell);
  bool addFace(const VORNIdentifier& face);
  bool addLoop(const VORNIdentifier& loop);
  bool addEdge(const VORNIdentifier& edge);
  bool addVertex(const VORNIdentifier& vertex);
  void renumberMaps();

  // Geometry that cannot be made leaves its entity bare. False when no face got a surface.
  bool attachGeometry();
  void transferEntityAttributes();

 private:
  using Indices = VORNHashMap<VORNIdentifier, int>;
  struct OpenCoedge {
    VORNIdentifier id;
    int shell, edge;  // indices
    bool withEdge;
  };

  bool isSheet() const override { return !openCoedges_.empty() || (shellsSeen_ && !lumpMode_); }
  void fillFacesToDelete(VORNDynamicArray<int>& faces) override;

  bool list(Indices& indices, const VORNIdentifier& id, Ps_Class entityClass);
  void addFaces(int shell, const VORNIdentifiers& faces);
  VORNGenericBRepCreator subBuilder(bool shellsSeen) const;
  Ps_BodyTag furnishBody();
  bool buildLumps(const VORNIdentifiers& lumps, Ps_Bodies& bodies);
  bool attachSurface(const VORNIdentifier& source, int face);
  bool attachPoint(const VORNIdentifier& source, int vertex) const;
  void attachCurve(const VORNIdentifier& source, int edge) const;
  bool attachFinCurves(const VORNIdentifier& source, int edge) const;
  int finCurve(const VORNIdentifier& coedge, int edge, int& fin, VORNMILDomain& domain) const;
  void transferAttributes(const VORNIdentifier& source, int entity, bool withAlias = true) const;
  void transferLayer(const VORNIdentifier& source, int entity) const;
  bool announce(const VORNIdentifier& source, int entity, const char* type, const char* className) const;
  void handOn(const VORNIdentifier& source, Ps_BodyTag body) const;

  VORNBRepExporter* exporter_;
  VORNRepresentation* importer_;
  Gk_ImportContext* context_;
  VORNAttributeExporter* attributes_ = nullptr;
  VORNGenericLayerTransfer* layers_;
  VORNDynamicArray<OpenCoedge> openCoedges_;
  VORNDynamicArray<int> failedShells_, builtShells_;
  Indices shells_, faces_, loops_, edges_, vertices_;
  VORNHashMap<VORNIdentifier, Ps_BodyTag> lumps_;
  VORNHashMap<int, Gk_BiLinMap>
      surfaceMaps_;  // of each face made, from its surface's parameters to the source's
  int currentShell_ = 0;
  bool shellsSeen_ = false, lumpMode_ = false;
};
