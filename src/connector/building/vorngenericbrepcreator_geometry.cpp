// What a body made from topology lists still lacks: its geometry and its attributes.
#include "attributes/ps_attribtransfer.h"
#include "building/vorngenericbrepcreator.h"
#include "building/vorngenericlayertransfer.h"
#include "geometry/kernel_geometry.h"
#include "geometry/vorngenericcurveimporter.h"
#include "geometry/vorngenericsurfaceimporter.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/events.h"

namespace {

using Exporter = VORNBRepExporter;

// Gives the bare topology of a new kernel body its surfaces, points and curves, then carries the
// source's attributes, layers and identities over. The index maps lead from a source entity to its
// place in resultTags_, where the kernel's tag stands. Faces go first, because each records how
// its surface's parameters map to the source's, and the curves of tolerant edges need that map.
// Attributes come last, since that pass also releases the source geometry of edges, coedges and
// faces.
constexpr double facesShare = 0.7, edgesShare = 0.3;  // of the work

// A face may use more of its surface than the source's data covers.
void extendToFace(int surface, const Gk_Span& face, const Gk_BiLinMap& toSource) {
  // The face's span is in the source's parameters, so its two opposite corners are inverted into
  // those of the new surface before they are compared with it.
  VORNMILSpan box{VORNMILDomain::none(), VORNMILDomain::none()};
  for (const VORNPoint2D& corner :
       {VORNPoint2D(face.u.low, face.v.low), VORNPoint2D(face.u.high, face.v.high)}) {
    const VORNPoint2D uv = toSource.invert(corner);
    box.add({uv[0], uv[1]});
  }
  const VORNMILSpan own = ask(VORNMILSurfaceGetSpan, surface);
  // The fuzz keeps rounding from causing an extension. A face 12 long on a surface 10 long is
  // longer; one that exceeds it by less than FuzzKnot is not.
  const auto longer = [&](int d) {
    return !Gk_Func::lesseq(box[d].length(), own[d].length(), Gk_Def::FuzzKnot);
  };
  VORNMILExtendStatusEnm status{};
  // One direction that is too short is enough, and the box then covers both. A refusal is let
  // pass, and the surface is attached all the same.
  if (longer(0) || longer(1))
    ignore(VORNMILSurfaceExtend(surface, {VORNMILExtendModeEnm::ToBox, box}, status), Dropped::Refinement);
}

// Relies on the order of the class values: a surface class up to Torus is taken to need no
// extension.
bool isUnbounded(int surface) { return classOf(surface) <= Ps_Class::Torus; }

}  // namespace

Ps_BodyTag VORNGenericBRepCreator::furnishBody() {
  // The topology must have been made before, as front() needs a body in the cocoon.
  const Ps_BodyTag body = cocoon_->extractSolids().front();
  // Only geometry tells which of several shells is the outer one.
  if (attachGeometry() && shells_.size() > 1 && body.getBodyType() == Ps_BodyType::Solid)
    ignore(VORNMILBodyRepairShells(body), Dropped::Refinement);
  // Runs even when no face got a surface, so a bare body still gets its attributes and the
  // source's geometry is still released.
  transferEntityAttributes();
  return body;
}

bool VORNGenericBRepCreator::attachGeometry() {
  if (!exporter_ || !context_) return false;
  const Ps_GeometryChecksOff unchecked;
  int done = 0, failed = 0;
  {
    // The inner block ends the face stage before the edge stage begins.
    const VORNStage stage("Face", countOf(faces_), facesShare, true);
    for (const auto& [source, index] : faces_) {
      failed += !attachSurface(source, resultTags_[index]);
      VORNStartTranslateEntityEvent::Fire("Face", "BRep", ++done);
    }
  }
  // True for 6 failures out of 6, and also for a body without faces (0 of 0); points and curves
  // are then not tried. With 5 failures out of 6 the work goes on.
  if (failed == done) return false;

  bool placed = true;
  // &= does not short-circuit, so the remaining vertices still get their points after one has
  // failed, and the body is reported once.
  for (const auto& [source, index] : vertices_) placed &= attachPoint(source, resultTags_[index]);
  if (!placed)
    VORNLossEvent::Fire(VORNLossKind::Body,
                        "A body has vertices outside the size box, which have lost their places.");
  const VORNStage stage("Edge", countOf(edges_), edgesShare, true);
  done = 0;
  for (const auto& [source, index] : edges_) {
    attachCurve(source, resultTags_[index]);
    VORNStartTranslateEntityEvent::Fire("Edge", "BRep", ++done);
  }
  return true;
}

bool VORNGenericBRepCreator::attachSurface(const VORNIdentifier& source, int face) {
  VORNGenericSurfaceImporter importer(exporter_->geometry(),
                                      exporter_->ask(&Exporter::GetFaceSurfaceOrientation, source, true));
  importer.SetMorph(context_->getMorph());
  // An exception in the import is held here, so that it costs this face its surface and not the
  // whole body.
  unlessRaised([&] { importer.ImportSurface(exporter_->ask(&Exporter::GetFaceSurface, source)); });
  const int surface = importer.GetSurface();
  if (Gk_Span span; surface && !isUnbounded(surface))
    unlessRaised([&] {
      if (exporter_->GetFaceSpan(source, span).IsSuccess())
        extendToFace(surface, span, importer.GetBiLinMap());
    });
  // The importer's sense goes in with the surface, because the imported surface's normal need not
  // point the way the source's face does.
  if (surface && ok(VORNMILFacesAttachSurfaces({face}, {surface}, {importer.GetSense()}))) {
    // Keyed by the kernel's tag, not by the index, and stored only once the surface is attached.
    // finCurve() gives up on a face that has no entry.
    surfaceMaps_[face] = importer.GetBiLinMap();
    return true;
  }
  VORNLossEvent::Fire(VORNLossKind::Face, "the surface of a face could not be made");
  return false;
}

// False for a position that the kernel cannot hold: no repair can bring that back.
bool VORNGenericBRepCreator::attachPoint(const VORNIdentifier& source, int vertex) const {
  VORNGeometryExporter* geometry = exporter_->geometry();
  VORNPoint3D position;
  const bool read =
      geometry && geometry->GetCartesianPointData(exporter_->ask(&Exporter::GetVertexPoint, source), position)
                      .IsSuccess();
  // The position has been copied by now, so the source can let go of its point whether or not it
  // was read.
  exporter_->ReleaseGeometryOfTopology(source, VORNReleaseKind::Vertex);
  // A position that cannot be read leaves the vertex bare but returns true, because the caller
  // reports false as a place outside the size box.
  if (!read) return true;
  int point = 0;
  if (!ok(VORNMILCreatePoint(kernelPoint(position, context_->getMorph()), point))) return false;
  asserted(VORNMILVertexAttachPoint({vertex}, {point}));
  return true;
}

void VORNGenericBRepCreator::attachCurve(const VORNIdentifier& source, int edge) const {
  // Tolerant edges are tried first. When that fails it has changed nothing, so the edge can still
  // get one curve in space, like a precise one.
  if (attachFinCurves(source, edge)) return;
  VORNGenericCurveImporter importer(false);
  importer.SetMorph(context_->getMorph());
  unlessRaised([&] {
    importer.ImportCurve(exporter_->ask(&Exporter::GetEdgeCurve, source), exporter_->geometry(),
                         exporter_->ask(&Exporter::GetEdgeCurveOrientation, source, true));
  });
  // Without a curve the edge stays bare, and a refusal by the kernel is not reported from here.
  if (importer.GetCurve())
    ignore(VORNMILEdgeAttachCurves({edge}, {importer.GetCurve()}), Dropped::JudgedAfter);
}

// A tolerant edge of the source has no one curve: each of its faces is bounded by a curve of its own, which
// is its coedge's pcurve, and which may lie as far from the others as the edge's tolerance. Each is put on
// its new face's surface, and the edge keeps the source's tolerance. False, with nothing changed, unless
// every coedge has one.
bool VORNGenericBRepCreator::attachFinCurves(const VORNIdentifier& source, int edge) const {
  bool precise = true;
  double tolerance = 0;
  // A failed query counts as precise, which sends the edge to the single-curve route.
  if (!exporter_->IsEdgePrecise(source, precise, tolerance).IsSuccess() || precise) return false;
  VORNMILTags fins, curves;
  std::vector<VORNMILDomain> domains;
  for (const VORNIdentifier& coedge : exporter_->coedgesOfEdge(source)) {
    int fin = 0;
    VORNMILDomain domain;
    // The three lists grow together, so that entry i of each belongs to the same coedge.
    if (const int curve = finCurve(coedge, edge, fin, domain)) {
      fins.push_back(fin);
      curves.push_back(curve);
      domains.push_back(domain);
      continue;
    }
    // All or nothing: if the third coedge has no curve, the two curves made for the first two are
    // deleted again.
    ignore(VORNMILDeleteEntity(curves), Dropped::Cleanup);
    return false;
  }
  // The rollback ties both steps together, so no edge keeps coedge curves without its tolerance.
  // An edge without coedges has nothing to attach and counts as not done.
  const bool attached = !fins.empty() && Ps_Rollback::guarded([&] {
    // The tolerance is a length and is scaled like the geometry: 0.02 with a scale factor of 0.001
    // becomes 0.00002.
    return ok(VORNMILCoedgesAttachCurves(fins, curves, domains)) &&
           ok(VORNMILEdgeSetTolerance(edge, tolerance * context_->getMorph().scaleFactor()));
  });
  if (!attached) ignore(VORNMILDeleteEntity(curves), Dropped::Cleanup);
  return attached;
}

// The SP-curve of the coedge's pcurve on the surface of its new face, and the new coedge; 0 when either
// cannot be had.
int VORNGenericBRepCreator::finCurve(const VORNIdentifier& coedge, int edge, int& fin,
                                     VORNMILDomain& domain) const {
  const VORNIdentifier pcurve = exporter_->ask(&Exporter::GetCoedgePCurve, coedge);
  const int* loop = loops_.find(exporter_->ask(&Exporter::GetLoopFromCoedge, coedge));
  if (!pcurve.IsValid() || !loop) return 0;
  // The new face is found through the new loop, as the source's coedge knows nothing of the
  // kernel's tags.
  const int newLoop = resultTags_[*loop], face = askOr(VORNMILLoopGetFace, newLoop);
  const Gk_BiLinMap* map = surfaceMaps_.find(face);
  if (!map) return 0;
  // Needs `fin` to be 0 on entry. The first match stores its tag, a second turns it into -1 and a
  // third leaves it there, so only a single match passes the test below.
  for (int candidate : askOr(VORNMILLoopGetCoedges, newLoop))
    if (askOr(VORNMILCoedgeGetEdge, candidate) == edge) fin = fin ? -1 : candidate;
  if (fin <= 0) return 0;  // an edge met twice in one loop tells its coedges apart by nothing here

  VORNGenericPCurveImporter importer;
  importer.SetDomain(exporter_->ask(&Exporter::GetCoedgeDomain, coedge));
  importer.SetMorph(context_->getMorph());
  // The pcurve is written in the source's surface parameters; the map takes it to those of the new
  // surface and so must be set before the import.
  importer.SetBiLinMap(*map);
  unlessRaised([&] { importer.ImportPCurve(pcurve, exporter_->geometry()); });
  const int flat = importer.GetCurve();
  VORNMILTags spCurves;
  if (flat)
    ignore(VORNMILCurveEmbedOnSurface(flat, askOr(VORNMILFaceGetSurface, face), spCurves), Dropped::Preset);
  // The flat curve is only a step on the way to the SP-curve and goes whether or not the embedding
  // succeeded.
  ignore(VORNMILDeleteEntity(flat), Dropped::Cleanup);
  // A coedge takes one curve, so a result in two pieces is as useless as none, and the pieces are
  // deleted.
  if (spCurves.size() != 1) {
    ignore(VORNMILDeleteEntity(spCurves), Dropped::Cleanup);
    return 0;
  }
  domain = {importer.GetDomain().low, importer.GetDomain().high};
  return spCurves[0];
}

void VORNGenericBRepCreator::transferEntityAttributes() {
  const bool preserve = Ps_OptionDoc::isOn(VORNOptionName::PreserveMiscMode);
  const auto carryOver = [&](const VORNIdentifier& source, int entity, const char* type,
                             const char* className) {
    // The option decides about the alias for edges, faces and vertices; loops below use the
    // default, which is true.
    transferAttributes(source, entity, preserve);
    // The entity is given its own tag only when the event is answered with true.
    if (announce(source, entity, type, className)) Ps_AttPsTag::set(entity, entity);
    transferLayer(source, entity);
  };
  for (const auto& [source, index] : edges_) {
    carryOver(source, resultTags_[index], Exporter::VORNBRepTypeEdge, "Ps_EdgeTag");
    // Curves and pcurves were last needed by attachGeometry(), so edge and coedges can be released
    // once the edge's attributes are over.
    exporter_->ReleaseGeometryOfTopology(source, VORNReleaseKind::Edge);
    for (const VORNIdentifier& coedge : exporter_->coedgesOfEdge(source))
      exporter_->ReleaseGeometryOfTopology(coedge, VORNReleaseKind::Coedge);
  }
  // Loops get neither a layer nor a tag of their own, and have no geometry to release.
  for (const auto& [source, index] : loops_) {
    transferAttributes(source, resultTags_[index]);
    announce(source, resultTags_[index], Exporter::VORNBRepTypeLoop, "Ps_LoopTag");
  }
  for (const auto& [source, index] : faces_) {
    carryOver(source, resultTags_[index], Exporter::VORNBRepTypeFace, "Ps_FaceTag");
    exporter_->ReleaseGeometryOfTopology(source, VORNReleaseKind::Face);
  }
  // Nothing is released here, because attachPoint() has done that for each vertex.
  for (const auto& [source, index] : vertices_)
    carryOver(source, resultTags_[index], Exporter::VORNBRepTypeVertex, "Ps_VertexTag");
}

void VORNGenericBRepCreator::transferAttributes(const VORNIdentifier& source, int entity,
                                                bool withAlias) const {
  if (Ps_OptionDoc::TransferAttribute())
    Ps_AttribTransfer::transferAttribs(source, entity, attributes_, Ps_OptionDoc::TransferLayer(), withAlias);
}

void VORNGenericBRepCreator::transferLayer(const VORNIdentifier& source, int entity) const {
  if (Ps_OptionDoc::TransferLayer() && layers_) layers_->TransferLayer(source, entity, attributes_);
}

bool VORNGenericBRepCreator::announce(const VORNIdentifier& source, int entity, const char* type,
                                      const char* className) const {
  // Pairs the source's identifier with one that wraps the kernel's tag, and returns the event's
  // answer, which carryOver() acts on.
  return VORNEndTranslateEntityEvent::Fire({}, source, VORNIdentifier(entity, type, importer_, className));
}

void VORNGenericBRepCreator::handOn(const VORNIdentifier& source, Ps_BodyTag body) const {
  announce(source, body, Exporter::VORNBRepTypeBody, "Ps_BodyTag");
  transferLayer(source, body);
}
