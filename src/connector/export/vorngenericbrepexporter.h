// The bodies of a reader document as the framework walks them. Identifiers carry kernel tags.
#pragma once

#include <mutex>

#include "document/ps_documenttag.h"
#include "export/vorngenericattributeexporter.h"
#include "model/ps_facetag.h"
#include "vorn/brep.h"

// Applies the user's "ExportScaleFactor".
class VORNParasolidScaledGkGeometryExporter : public VORNGkScaledGeometryExporter {
 public:
  // The scale is settled once, from the document's unit and option at this moment. Changing either
  // later does not reach an exporter that already exists.
  explicit VORNParasolidScaledGkGeometryExporter(VORNDocument* document);
  // Adjusts parameter curves on extruded surfaces, whose second parameter has to follow the scale;
  // others come back as the unscaled exporter gives them.
  VORNResult GetNurbsPCurveData(const VORNIdentifier& id, VORNBSplineDef2D& spline) override;
};

// One wrapper of geometry for each entity, kept until the host releases it.
template <class Handle>
class Ps_GeometryCache {
 public:
  // `make` runs outside the lock; if another thread was quicker, its wrapper is the one kept and answered.
  template <class Make>
  Handle get(int tag, Make make) {
    // Keeping nullptr serves as the lookup: it changes no wrapper that is there, and on a miss it
    // leaves an empty entry behind for the call below to fill.
    if (Handle known = keep(tag, nullptr)) return known;
    // Two threads may both miss and both build. The first to get the lock stores its wrapper, and
    // the second gets that one back while its own is dropped, so both callers hold the same
    // object. If make answers null or throws, the entry stays empty and the next call tries again.
    return keep(tag, make());
  }
  // Takes the wrapper out and hands it to the caller, who can still use it for a last clean-up.
  // The next get for this tag builds a new one. A tag that was never asked for gives nullptr.
  Handle release(int tag) {
    const std::scoped_lock lock(mutex_);
    auto entry = handles_.extract(tag);
    return entry ? entry.mapped() : nullptr;
  }

 private:
  // The first wrapper that is not null stays until release. Returns a copy of the handle, so the
  // caller's one holds even if another thread releases the entry right after.
  Handle keep(int tag, Handle made) {
    const std::scoped_lock lock(mutex_);
    // For a new tag this inserts an empty handle. The reference is used only while the lock is
    // held, because a release could remove the entry.
    Handle& kept = handles_[tag];
    return kept ? kept : kept = std::move(made);
  }

  // Guards handles_; every access to the map takes it.
  std::mutex mutex_;
  // By kernel tag. An empty handle means that the geometry was asked for but has not been made.
  std::unordered_map<int, Handle> handles_;
};

// Topology is answered straight from the kernel by tag, apart from the last loop and coedge lists;
// geometry is wrapped once per tag and cached. A walk goes from a body through lumps, volumes and
// shells to faces, or from a sheet's shells, from wires to edges, or from an acorn to vertices.
// Volumes and acorns are no kernel entities of their own: their identifiers carry the tag of the
// lump or body.
class VORNGenericBRepExporter : public VORNDefaultBRepExporter {
 public:
  // The document is not owned and must outlive the exporter. It may be null, in which case
  // preprocessing and option handling answer a failure.
  explicit VORNGenericBRepExporter(Ps_DocumentTag* document);

  VORNResult ProcessUserOptions() override;
  VORNResult GetRequiredOptions(VORNOptions& options) override;
  VORNResult GetAttributeExporter(VORNAttributeExporter*& exporter) override;
  // Prepares the bodies for the target and fills the topology caches.
  VORNResult DoPreProcess() override;
  // The copy's identifier belongs to the target representation, so further questions about it go
  // there.
  VORNResult CopyToTarget(const VORNIdentifier& body, VORNRepresentation* target,
                          VORNIdentifier& copy) override;

  // ---- topology
  VORNResult GetNumberOfBodies(int& count) override;
  VORNResult GetBodyAt(int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfLumpsFromBody(const VORNIdentifier& id, int& count) override;
  VORNResult GetLumpFromBodyAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  // For sheet bodies only; other types fail.
  VORNResult GetNumberOfShellsFromBody(const VORNIdentifier& id, int& count) override;
  VORNResult GetShellFromBodyAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfWiresFromBody(const VORNIdentifier& id, int& count) override;
  VORNResult GetWireFromBodyAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfAcornsFromBody(const VORNIdentifier& id, int& count) override;
  // The index has no effect, as a body has one acorn at most.
  VORNResult GetAcornFromBodyAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfFacesFromBody(const VORNIdentifier& id, int& count) override;
  VORNResult GetFaceFromBodyAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfVolumesFromLump(const VORNIdentifier& id, int& count) override;
  VORNResult GetVolumeFromLumpAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfShellsFromVolume(const VORNIdentifier& id, int& count) override;
  VORNResult GetShellFromVolumeAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfFacesFromShell(const VORNIdentifier& id, int& count) override;
  VORNResult GetFaceFromShellAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfEdgesFromWire(const VORNIdentifier& id, int& count) override;
  VORNResult GetEdgeFromWireAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfVerticesFromAcorn(const VORNIdentifier& id, int& count) override;
  VORNResult GetVertexFromAcornAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfLoopsFromFace(const VORNIdentifier& id, int& count) override;
  // Ask for the count before walking: it refreshes the list this call reads. After a change to the
  // face's topology, an index call without a new count could still answer from the old list.
  VORNResult GetLoopFromFaceAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfCoedgesFromLoop(const VORNIdentifier& id, int& count) override;
  // The same rule holds as for loops: the count refreshes, the index call reuses.
  VORNResult GetCoedgeFromLoopAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfCoedgesFromEdge(const VORNIdentifier& id, int& count) override;
  VORNResult GetCoedgeFromEdgeAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;
  VORNResult GetNumberOfEdgesFromVertex(const VORNIdentifier& id, int& count) override;
  VORNResult GetEdgeFromVertexAt(const VORNIdentifier& id, int i, VORNIdentifier& out) override;

  VORNResult IsShellOpen(const VORNIdentifier& id, bool& open) override;
  VORNResult GetFaceSurfaceOrientation(const VORNIdentifier& id, bool& forward) override;
  VORNResult GetFaceSpan(const VORNIdentifier& id, Gk_Span& span) override;
  VORNResult IsLoopDegenerate(const VORNIdentifier& id, bool& degenerate) override;
  VORNResult IsLoopOuter(const VORNIdentifier& id, bool& outer) override;
  VORNResult GetFaceFromLoop(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetVertexFromDegenerateLoop(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetCoedgeEdgeOrientation(const VORNIdentifier& id, bool& forward) override;
  VORNResult GetEdgeFromCoedge(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetLoopFromCoedge(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetCoedgeDomain(const VORNIdentifier& id, Gk_Domain& domain) override;
  VORNResult GetCoedgePartner(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetEdgeStartVertex(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetEdgeEndVertex(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetEdgeDomain(const VORNIdentifier& id, Gk_Domain& domain) override;
  VORNResult GetEdgeCurveOrientation(const VORNIdentifier& id, bool& forward) override;
  VORNResult GetEdgeGeometryPreferenceFromFace(const VORNIdentifier& id,
                                               VORNCurvePreference& preference) override;
  // The tolerance is the kernel's own value; precise only says whether it lies within the exact
  // limit.
  VORNResult IsVertexPrecise(const VORNIdentifier& id, bool& precise, double& tolerance) override;
  VORNResult IsEdgePrecise(const VORNIdentifier& id, bool& precise, double& tolerance) override;
  VORNResult GetBoundingBox(const VORNIdentifier& id, VORNBox3D& box) override;
  // Both are true for an identifier without an entity.
  bool IsWireBody(const VORNIdentifier& id) override;
  bool IsVertexBody(const VORNIdentifier& id) override;

  // ---- geometry
  VORNResult GetGeometryExporter(VORNGeometryExporter*& exporter) override;
  // Takes it over, and hands the one before it back.
  std::unique_ptr<VORNGkGeometryExporter> SetTemporaryGeometryExporter(
      std::unique_ptr<VORNGkGeometryExporter> exporter);
  VORNResult GetFaceSurface(const VORNIdentifier& id, VORNIdentifier& out) override;
  // Succeeds for a valid identifier even if there is no analytic form; out is then left as the
  // caller passed it.
  VORNResult GetFaceSurfaceAnalytic(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetEdgeCurve(const VORNIdentifier& id, VORNIdentifier& out) override;
  VORNResult GetCoedgePCurve(const VORNIdentifier& id, VORNIdentifier& out) override;
  // Answered only for a modeller host or for a preserved parameter curve, and a failure otherwise.
  VORNResult GetCoedgePCurveOrientation(const VORNIdentifier& id, bool& forward) override;
  VORNResult GetVertexPoint(const VORNIdentifier& id, VORNIdentifier& out) override;
  // Answers a failure even after a release, as hosts expect.
  VORNResult ReleaseGeometryOfTopology(const VORNIdentifier& id, VORNReleaseKind kind) override;

 private:
  // The list last asked of the kernel, so that a walk by index costs no more than the list.
  struct RecentList {
    // Starts at 0 with an empty list, before any entity has been asked about.
    int owner = 0;
    VORNMILTags tags;

    // With afresh the kernel is asked even if the entity is the owner already; the count queries
    // use this.
    const VORNMILTags& of(int entity, VORNMILResult (*query)(int, VORNMILTags&), bool afresh);
  };

  // Asks the identifier's entity, as a Handle, and stores the answer; a handle becomes an identifier.
  template <class Handle, class Out, class Query, class... Arguments>
  VORNResult answer(const VORNIdentifier& id, Out& out, Query query, Arguments... arguments);
  // True only if both parameter curve options are on, a geometry exporter exists and the curve of
  // the coedge's edge is itself a parameter curve.
  bool isPreservedPCurve(const VORNIdentifier& coedge);

  // Not owned.
  Ps_DocumentTag* document_;
  VORNGenericAttributeExporter attributes_;
  // Null under the old geometry option until GetGeometryExporter is called, or after a null
  // exporter was swapped in.
  std::unique_ptr<VORNGkGeometryExporter> geometry_;
  // Two lists because the walks are nested: the coedges of a loop are visited while the loops of
  // its face are still being counted through.
  RecentList loops_, coedges_;
  VORNHashList<int> generalBodies_;  // those walked so far
  // Kept apart because one face tag can have both a plain and an analytic surface.
  Ps_GeometryCache<Gk_Surface3Handle> surfaces_, analyticSurfaces_;
  Ps_GeometryCache<VORNCurve3DHandle> curves_;
  Ps_GeometryCache<VORNCurve2DHandle> pcurves_;
  // Vertex identifiers point at these objects, so an entry has to stay while its identifier is in
  // use.
  Ps_GeometryCache<VORNPoint3DHandle> points_;
};
