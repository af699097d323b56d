// Bodies as topology, by identifier. What an exporter does not override counts 0 or fails.
#pragma once

#include "vorn/export.h"
#include "vorn/geometry_exporter.h"
#include "vorn/regions.h"

// Only these five kinds can be named in a release; bodies, lumps, volumes and shells have none.
enum class VORNReleaseKind { Vertex = 0, Edge = 1, Coedge = 2, Loop = 3, Face = 4 };

// The virtual queries form the contract that a connector fills in, nearly all of them with a
// result and output arguments. The lists at the end are built on them and are not virtual, so a
// connector changes what they return by overriding the queries beneath. Navigation runs from body
// to vertex, with some queries leading back up.
class VORN_EXPORT VORNBRepExporter : public VORNExportRepresentation {
 public:
  // Names for the levels of the topology. Being static arrays, they have one address each, but
  // text should be compared as text, not by pointer.
  static constexpr char VORNBRepTypeBody[] = "VORNBRepTypeBody";
  static constexpr char VORNBRepTypeLump[] = "VORNBRepTypeLump";
  static constexpr char VORNBRepTypeVolume[] = "VORNBRepTypeVolume";
  static constexpr char VORNBRepTypeShell[] = "VORNBRepTypeShell";
  static constexpr char VORNBRepTypeFace[] = "VORNBRepTypeFace";
  static constexpr char VORNBRepTypeLoop[] = "VORNBRepTypeLoop";
  static constexpr char VORNBRepTypeCoedge[] = "VORNBRepTypeCoedge";
  static constexpr char VORNBRepTypeEdge[] = "VORNBRepTypeEdge";
  static constexpr char VORNBRepTypeVertex[] = "VORNBRepTypeVertex";

  using VORNExportRepresentation::VORNExportRepresentation;
  // Final, so that a class derived from this one cannot pass for another kind of representation.
  VORNRepType GetType() const final { return VORNRepType::BRep; }

  // Topology and geometry are separate: the surface, curve and point identifiers given out below
  // are to be read through the exporter that this returns.
  virtual VORNResult GetGeometryExporter(VORNGeometryExporter*&) { return failed; }
  // The count and its At query belong together. Overriding only the At query leaves the count at
  // 0, and lists built from the pair stay empty.
  virtual VORNResult GetNumberOfBodies(int& count) { return none(count); }
  virtual VORNResult GetBodyAt(int, VORNIdentifier&) { return failed; }
  // Free geometry belongs to no body, so a walk over the bodies alone misses it.
  virtual VORNResult GetNumberOfFreeSurfaces(int& count) { return none(count); }
  virtual VORNResult GetFreeSurfaceAt(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfFreeCurves(int& count) { return none(count); }
  virtual VORNResult GetFreeCurveAt(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfFreePoints(int& count) { return none(count); }
  virtual VORNResult GetFreePointAt(int, VORNIdentifier&) { return failed; }
  // A pair of hooks around the work on one body. Unlike the queries, the defaults do not answer
  // with `failed`, so a connector that needs no preparation can leave both alone.
  virtual VORNResult PreProcessBody(const VORNIdentifier&) { return {}; }
  virtual VORNResult PostProcessBody(const VORNIdentifier&) { return {}; }

  // A body can be entered at several levels: lumps, shells, wires, acorns or faces. These queries
  // are independent, and nothing here derives one from another, so a connector that fills in only
  // the lumps still reports 0 shells for the body.
  virtual VORNResult GetNumberOfLumpsFromBody(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetLumpFromBodyAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfShellsFromBody(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetShellFromBodyAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfWiresFromBody(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetWireFromBodyAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfAcornsFromBody(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetAcornFromBodyAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfFacesFromBody(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetFaceFromBodyAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  // The full way down for solids is lump, volume, shell, face, loop, coedge, edge.
  virtual VORNResult GetNumberOfVolumesFromLump(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetVolumeFromLumpAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfShellsFromVolume(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetShellFromVolumeAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfFacesFromShell(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetFaceFromShellAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  // Wires lead straight to edges, without faces, loops or coedges between.
  virtual VORNResult GetNumberOfEdgesFromWire(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetEdgeFromWireAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  // An acorn leads straight to vertices, with no edge between.
  virtual VORNResult GetNumberOfVerticesFromAcorn(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetVertexFromAcornAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfLoopsFromFace(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetLoopFromFaceAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfCoedgesFromLoop(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetCoedgeFromLoopAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  // This and the edges of a vertex go upwards, against the usual way down. An edge shared by two
  // faces is where several coedges can be expected.
  virtual VORNResult GetNumberOfCoedgesFromEdge(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetCoedgeFromEdgeAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfEdgesFromVertex(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetEdgeFromVertexAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }

  // The result says whether the question could be answered, the bool what the answer is. A failed
  // query must not be read as a closed shell.
  virtual VORNResult IsShellOpen(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetFaceSurface(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // A second way to the face's surface, which can fail where GetFaceSurface succeeds.
  virtual VORNResult GetFaceSurfaceAnalytic(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  virtual VORNResult GetFaceSurfaceOrientation(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetFaceSpan(const VORNIdentifier&, Gk_Span&) { return failed; }
  // The identifier is that of a face, though the preference concerns its edges.
  virtual VORNResult GetEdgeGeometryPreferenceFromFace(const VORNIdentifier&, VORNCurvePreference&) {
    return failed;
  }
  virtual VORNResult IsLoopDegenerate(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult IsLoopOuter(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetFaceFromLoop(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // Serves loops for which IsLoopDegenerate says true: they are reached through a vertex instead
  // of edges.
  virtual VORNResult GetVertexFromDegenerateLoop(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // Goes with GetCoedgeDomain below: for a coedge that runs against its edge, an edge domain from
  // 2 to 5 comes back as -5 to -2.
  virtual VORNResult GetCoedgeEdgeOrientation(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetEdgeFromCoedge(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  virtual VORNResult GetLoopFromCoedge(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  virtual VORNResult GetCoedgePCurve(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // Concerns the coedge's curve in parameter space, and is a separate answer from the coedge's
  // orientation on its edge.
  virtual VORNResult GetCoedgePCurveOrientation(const VORNIdentifier&, bool&) { return failed; }
  // The edge's domain, negated when the coedge runs against it.
  virtual VORNResult GetCoedgeDomain(const VORNIdentifier&, Gk_Domain&) { return failed; }
  virtual VORNResult GetCoedgePartner(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // A ring edge's vertices are identifiers without an entity.
  virtual VORNResult GetEdgeStartVertex(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // Since a ring edge has no vertex entity at either end, a missing entity alone does not show
  // that the query failed; only the result does.
  virtual VORNResult GetEdgeEndVertex(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // On the edge's curve, negated when the edge runs against it.
  virtual VORNResult GetEdgeDomain(const VORNIdentifier&, Gk_Domain&) { return failed; }
  virtual VORNResult GetEdgeCurve(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // Two orientations lie between a coedge and the curve in space: coedge to edge, and edge to
  // curve. Two reversals cancel, so both have to be combined, not just one looked at.
  virtual VORNResult GetEdgeCurveOrientation(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetVertexPoint(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  // Three answers in all: the result, whether the vertex is precise, and a tolerance. With two
  // outputs, neither this query nor the next fits `ask`.
  virtual VORNResult IsVertexPrecise(const VORNIdentifier&, bool&, double& /*tolerance*/) { return failed; }
  virtual VORNResult IsEdgePrecise(const VORNIdentifier&, bool&, double& /*tolerance*/) { return failed; }

  // The kind is passed along with the identifier, so the two must agree. Geometry identifiers
  // fetched earlier for that entity should not be used after its release.
  virtual VORNResult ReleaseGeometryOfTopology(const VORNIdentifier&, VORNReleaseKind) { return failed; }
  virtual VORNResult GetBoundingBox(const VORNIdentifier&, VORNBox3D&) { return failed; }
  virtual VORNResult GetTransformFromBody(const VORNIdentifier&, VORNMorph3D&) { return failed; }
  // Between connectors that share a kernel.
  virtual VORNResult CopyToTarget(const VORNIdentifier& /*body*/, VORNRepresentation* /*target*/,
                                  VORNIdentifier& /*copy*/) {
    // Nothing is copied by default and `copy` stays as it was, so the result must be checked
    // before the copy is used.
    return failed;
  }
  // These two return the answer itself, so false can also mean that the connector does not say.
  virtual bool IsWireBody(const VORNIdentifier&) { return false; }
  virtual bool IsVertexBody(const VORNIdentifier&) { return false; }

  // ---- the same as lists and values; a query that fails gives none, or an identifier without an entity
  VORNGeometryExporter* geometry();
  // Like the other lists, this asks the exporter anew on each call and keeps nothing, so a loop
  // should hold on to the result.
  VORNIdentifiers bodies();
  VORNIdentifiers lumpsOfBody(const VORNIdentifier& body) {
    // The two member pointers must name a matching count and At query; a mixed pair with the same
    // signatures would still compile. Calls through them are virtual and reach the connector's
    // overrides.
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfLumpsFromBody,
                      &VORNBRepExporter::GetLumpFromBodyAt, body);
  }
  // The body's own shell query, not a walk through lumps and volumes; shellsOfLump takes that way.
  VORNIdentifiers shellsOfBody(const VORNIdentifier& body) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfShellsFromBody,
                      &VORNBRepExporter::GetShellFromBodyAt, body);
  }
  VORNIdentifiers wiresOfBody(const VORNIdentifier& body) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfWiresFromBody,
                      &VORNBRepExporter::GetWireFromBodyAt, body);
  }
  VORNIdentifiers acornsOfBody(const VORNIdentifier& body) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfAcornsFromBody,
                      &VORNBRepExporter::GetAcornFromBodyAt, body);
  }
  // Likewise direct: it asks the body for faces and does not gather those of its shells, so the
  // two can differ if a connector fills in only one.
  VORNIdentifiers facesOfBody(const VORNIdentifier& body) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfFacesFromBody,
                      &VORNBRepExporter::GetFaceFromBodyAt, body);
  }
  VORNIdentifiers volumesOfLump(const VORNIdentifier& lump) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfVolumesFromLump,
                      &VORNBRepExporter::GetVolumeFromLumpAt, lump);
  }
  VORNIdentifiers shellsOfVolume(const VORNIdentifier& volume) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfShellsFromVolume,
                      &VORNBRepExporter::GetShellFromVolumeAt, volume);
  }
  VORNIdentifiers facesOfShell(const VORNIdentifier& shell) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfFacesFromShell,
                      &VORNBRepExporter::GetFaceFromShellAt, shell);
  }
  VORNIdentifiers edgesOfWire(const VORNIdentifier& wire) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfEdgesFromWire,
                      &VORNBRepExporter::GetEdgeFromWireAt, wire);
  }
  VORNIdentifiers verticesOfAcorn(const VORNIdentifier& acorn) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfVerticesFromAcorn,
                      &VORNBRepExporter::GetVertexFromAcornAt, acorn);
  }
  // An empty list can mean a face without loops or a query that failed. Where that matters, call
  // GetNumberOfLoopsFromFace and look at its result.
  VORNIdentifiers loopsOfFace(const VORNIdentifier& face) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfLoopsFromFace,
                      &VORNBRepExporter::GetLoopFromFaceAt, face);
  }
  VORNIdentifiers coedgesOfLoop(const VORNIdentifier& loop) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfCoedgesFromLoop,
                      &VORNBRepExporter::GetCoedgeFromLoopAt, loop);
  }
  // Gives the uses of the edge, while coedgesOfLoop gives the members of one loop.
  VORNIdentifiers coedgesOfEdge(const VORNIdentifier& edge) {
    return VORNListOf(*this, &VORNBRepExporter::GetNumberOfCoedgesFromEdge,
                      &VORNBRepExporter::GetCoedgeFromEdgeAt, edge);
  }
  // Through its volumes.
  VORNIdentifiers shellsOfLump(const VORNIdentifier& lump);

  // As in `ask(&VORNBRepExporter::GetEdgeCurveOrientation, edge, true)`.
  template <class T>
  T ask(VORNResult (VORNBRepExporter::*query)(const VORNIdentifier&, T&), const VORNIdentifier& id,
        std::type_identity_t<T> preset = {}) {
    (this->*query)(id, preset);
    // The result of the query is dropped, so this is the preset when the query fails without
    // writing, and whatever it wrote otherwise. T is deduced from the query alone, which lets the
    // preset be a bare true or be left out. With the default, a bool query that fails reads as
    // false.
    return preset;
  }
};
using VORNDefaultBRepExporter = VORNBRepExporter;

// Holds no state; the exporter to release from is passed in on each call.
struct VORN_EXPORT VORNBRepExporterUtils {
  // With `boundary`, that of its coedges, edges and vertices too.
  static void ReleaseGeometryOfFace(VORNBRepExporter* exporter, const VORNIdentifier& face, bool boundary);
};

class VORN_EXPORT VORNDefaultBRepImporter : public VORNImportRepresentation {
 public:
  using VORNImportRepresentation::VORNImportRepresentation;
  VORNRepType GetType() const final { return VORNRepType::BRep; }

  // The exporter has vertex queries for edges but none for coedges, which these two supply. They
  // are static, so no importer is needed to call them.
  static VORNIdentifier GetCoedgeStartVertex(VORNBRepExporter* exporter, const VORNIdentifier& coedge);
  static VORNIdentifier GetCoedgeEndVertex(VORNBRepExporter* exporter, const VORNIdentifier& coedge);
};

// Groups faces that are joined by edges, in the order given.
class VORN_EXPORT VORNShellResolver {
 public:
  // The grouping is done on construction. Neither the exporter nor the list of faces is kept as a
  // member, so faces added later need a new resolver.
  VORNShellResolver(VORNBRepExporter* exporter, const VORNIdentifiers& faces);
  // A reference into the resolver, valid only as long as it lives; copy the groups if they must
  // outlast it.
  const std::vector<VORNIdentifiers>& GetShells() const { return shells_; }

 private:
  std::vector<VORNIdentifiers> shells_;
};

// Which route content takes, from the target connector's registered import-mode options.
struct VORN_EXPORT Gk_ImportMachine {
  // Each function in this struct only picks a key and leaves the lookup to `mode`. Target comes
  // before source, and as both are strings, the compiler will not notice a swap.
  static bool filterForTplgy(const std::string& target, const std::string& source) {
    return mode(target, source, "Solid/Tplgy");
  }
  static bool adapterForTplgyToTrim(const std::string& target, const std::string& source) {
    // The key is a path in which `.false` names the value of the option before it: this one is the
    // Trim choice for when Solid/Tplgy is off. It therefore has meaning only after filterForTplgy
    // has answered false.
    return mode(target, source, "Solid/Tplgy.false/Trim");
  }
  static bool flagForTplgyToTrimStitch(const std::string& target, const std::string& source) {
    // One level deeper: it applies when Tplgy is off and Trim below it is on.
    return mode(target, source, "Solid/Tplgy.false/Trim.true/Stitch");
  }
  static bool adapterForTplgyToWire(const std::string& target, const std::string& source) {
    return mode(target, source, "Solid/Tplgy.false/Wire");
  }
  static bool filterForTrim(const std::string& target, const std::string& source) {
    return mode(target, source, "Solid/Trim");
  }
  static bool flagForTrimStitch(const std::string& target, const std::string& source) {
    // Not the same option as in flagForTplgyToTrimStitch: here Trim stands directly under Solid,
    // there under Tplgy being off. The two can hold different values.
    return mode(target, source, "Solid/Trim.true/Stitch");
  }
  static bool filterForWire(const std::string& target, const std::string& source) {
    return mode(target, source, "Solid/Wire");
  }
  static bool filterForPoint(const std::string& target, const std::string& source) {
    // The one key that does not begin with Solid.
    return mode(target, source, "Point");
  }

 private:
  // The keys must match the registered option names to the letter, so renaming an option means
  // changing its literal above as well.
  static bool mode(const std::string& target, const std::string& source, const char* key);
};
