#include "building/vorngenericproceduralbodyimporter.h"

#include "document/entry_points.h"
#include "document/ps_documenttag.h"
#include "geometry/vorngenericcurveimporter.h"
#include "model/ps_adapters.h"
#include "session/ps_rollback.h"
#include "vorn/events.h"

namespace {

using Exporter = VORNProceduralBodyExporter;

// 0 unless every member that has a curve is in it.
int makeProfile(Exporter& source, const VORNIdentifier& profile, const VORNMorph3D& morph) {
  VORNGeometryExporter* geometry = nullptr;
  if (!profile.IsValid() || !source.GetGeometryExporter(geometry).IsSuccess()) return 0;
  VORNMILTags curves, edges;
  std::vector<VORNMILDomain> domains;
  for (const VORNIdentifier& member :
       VORNListOf(source, &Exporter::GetNumberOfProfileMembers, &Exporter::GetProfileMemberAt, profile)) {
    VORNIdentifier curve;
    Gk_Domain domain;
    if (!member.IsValid() || !source.GetMemberCurve(member, curve).IsSuccess()) return 0;
    if (!curve.IsValid()) continue;
    if (!source.GetMemberDomain(member, domain).IsSuccess()) return 0;
    VORNGenericCurveImporter importer(true);
    importer.SetMorph(morph);
    importer.SetDomain(domain);
    importer.ImportCurve(curve, geometry, true);
    if (!importer.GetCurve()) return 0;
    curves.push_back(importer.GetCurve());
    domains.push_back(Ps_Domain(importer.GetDomain()));
  }
  int wire = 0;
  std::vector<int> indices;
  VORNMILCreateWireBodyFromCurve_2(curves, domains, {}, wire, edges, indices);
  VORNMILDeleteEntity(curves);
  return wire;
}

bool isExtrusion(Exporter& source, const VORNIdentifier& body) {
  VORNProceduralKind kind = VORNProceduralKind::Unknown;
  return body.GetType() == Exporter::VORNProceduralBodyTypeBody &&
         source.GetBodyKind(body, kind).IsSuccess() && kind == VORNProceduralKind::Extrusion;
}

}  // namespace

VORNGenericProceduralBodyImporter::VORNGenericProceduralBodyImporter(Ps_DocumentTag* document)
    : VORNProceduralBodyImporter(document), document_(document) {}

VORNResult VORNGenericProceduralBodyImporter::DoImport(VORNExportRepresentation* source) {
  if (!source) return VORNResult::NotFound;
  if (!document_) Gk_ErrMgr::raise("Error");
  document_->UpdatePs_OptionDocUnit();
  auto* exporter = dynamic_cast<Exporter*>(source);
  if (!exporter) return VORNResult::Failure;
  const VORNMorph3D morph =
      source->GetDocument() ? Gk_ImportContext(document_, source->GetDocument()).getMorph() : VORNMorph3D();

  int count = 0;
  exporter->GetNumberOfBodies(count);
  for (int i = 0; i < count; ++i) {
    VORNIdentifier id;
    exporter->GetBodyAt(i, id);
    auto* issuer = dynamic_cast<Exporter*>(id.GetRepresentation());
    Ps_BodyTag body;
    if (!issuer || !isExtrusion(*issuer, id))
      VORNLossEvent::Fire(VORNLossKind::Body, "a procedural body is of a kind that is not supported");
    else if (Ps_Rollback::guarded([&] { return (body = extrude(*issuer, id, morph)) != 0; }))
      document_->appendSolid(body);
    else
      VORNLossEvent::Fire(VORNLossKind::Body, "an extrusion could not be made");
  }
  return count > 0 ? VORNResult::Success : VORNResult::NothingToDo;
}

Ps_BodyTag VORNGenericProceduralBodyImporter::extrude(Exporter& source, const VORNIdentifier& body,
                                                      const VORNMorph3D& morph) const {
  VORNIdentifier profile;
  VORNPoint3D direction;
  double distance = 0, scale = 1;
  if (!source.GetExtrusionData(body, profile, direction, distance).IsSuccess()) return {};
  GetTranslationScale(scale);
  const int wire = makeProfile(source, profile, morph);
  if (!wire) return {};

  int made = 0;
  const VORNMILResult result =
      VORNMILExtrudeBody(wire, askOr(VORNMILVectorNormalise, Ps_Pt3(direction)), distance * scale, made);
  return Ps_BodyTag(result == VORNMILResult::CannotSweep ? wire : made);
}

int VORNCreateGenericProceduralBodyImporter(VORNDocument* document, VORNRepresentation** importer) {
  return VORNCreateRepresentation<VORNGenericProceduralBodyImporter, Ps_DocumentTag>(document, importer);
}
