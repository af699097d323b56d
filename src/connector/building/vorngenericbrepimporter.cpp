// The import run, free geometry, and the post-processing.
#include "building/vorngenericbrepimporter.h"

#include "document/entry_points.h"
#include "geometry/vorngenericcurveimporter.h"
#include "geometry/vorngenericsurfaceimporter.h"
#include "model/ps_adapters.h"
#include "model/seam.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/events.h"

using Importer = VORNGenericBRepImporter;
using Exporter = VORNBRepExporter;

namespace {

// Runs an import from a source exporter and finishes the document afterwards. ImportBRep() counts
// bodies and free geometry, imports each kind under its share of the progress and collects the
// results in the cocoon, from which they go to AddBody() together. Free items pass through
// importEach(), where a failure is reported and costs that item alone. DoPostProcess() works on
// the document's bodies, so it has to follow DoImport(). The two weights split the progress
// between building and repair and add up to 1.
constexpr double buildingWeight = 0.6, repairWeight = 0.4;

VORNIdentifier itemAt(Exporter& exporter, VORNResult (Exporter::*query)(int, VORNIdentifier&), int i) {
  VORNIdentifier item;
  (exporter.*query)(i, item);
  // The query's result is not looked at: after a failure the identifier is whatever the query left
  // in it, and the builder has to cope.
  return item;
}

// What a surface without a boundary is shown over.
VORNMILSpan spanOfFreeSurface(int surface, VORNGeometryExporter& geometry, const VORNIdentifier& id,
                              double scale) {
  // A plane is shown as a square with a side of one source unit: 0 to 0.001 in both directions for
  // a scale factor of 0.001.
  if (classOf(surface) == Ps_Class::Plane) return {{0, scale}, {0, scale}};
  if (classOf(surface) != Ps_Class::Cylinder) return ask(VORNMILSurfaceGetSpan, surface);
  // A source gives a free cylinder's extent in the place of its parameterisation.
  Gk_BiLinMap extent;
  bool forward = true;
  geometry.GetSurfaceParameterization(id, extent, forward);
  // The first direction is an angle and stays unscaled, the second is a length. With offsets of
  // 6.28 in uRow and 5 in vRow, vRow.u 20, uRow.v 0 and scale 0.001, the span is 0 to 6.28 by
  // -0.005 to 0.02.
  return {{extent.uRow.v, extent.uRow.offset}, {-extent.vRow.offset * scale, extent.vRow.u * scale}};
}

}  // namespace

int VORNCreateParasolidBRepImporter(VORNDocument* document, VORNRepresentation** out) {
  return VORNCreateRepresentation<Importer, Ps_DocumentTag>(document, out);
}

Importer::VORNGenericBRepImporter(Ps_DocumentTag* document)
    : VORNDefaultBRepImporter(document),
      document_(document),
      layers_(document),
      preserveMisc_(Ps_OptionDoc::_pDecorateModel()) {}

VORNResult Importer::DoImport(VORNExportRepresentation* exporter) {
  if (!exporter) return VORNResult::NotFound;
  // An exporter of another kind gives a null pointer here and ends as Failure, while a null
  // argument has already ended as NotFound.
  auto* source = dynamic_cast<Exporter*>(exporter);
  if (!document_ || !source || !source->GetDocument()) return VORNResult::Failure;
  // The unit is brought up to date before the context is made from the document.
  document_->UpdatePs_OptionDocUnit();
  Gk_ImportContext context(document_, source->GetDocument());
  // Held in a variable so that the batch lasts until the import has returned.
  const auto layerMembers = layers_.startBatch();
  return ImportBRep({*source, context});
}

VORNResult Importer::ImportBRep(Source source) {
  struct Kind {
    const char* stage;
    VORNResult (Exporter::*getCount)(int&);
    VORNResult (Importer::*import)(Source, int);
    // The 0 stands when a count query fails without writing, and the kind is then skipped.
    int count = 0;
  } kinds[] = {{"Body", &Exporter::GetNumberOfBodies, &Importer::ImportBodies},
               {"FreeSurface", &Exporter::GetNumberOfFreeSurfaces, &Importer::ImportFreeSurfaces},
               {"FreeCurve", &Exporter::GetNumberOfFreeCurves, &Importer::ImportFreeCurves},
               {"FreePoint", &Exporter::GetNumberOfFreePoints, &Importer::ImportFreePoints}};
  int total = 0;
  for (Kind& kind : kinds) {
    (source.exporter.*kind.getCount)(kind.count);
    total += kind.count;
  }

  VORNResult result;
  for (const Kind& kind : kinds) {
    if (kind.count <= 0) continue;
    // Each kind gets progress in proportion to its count: 3 bodies and 1 free curve share 0.6 as
    // 0.45 and 0.15. `total` cannot be 0 here, as an empty kind has been skipped.
    const VORNStage stage(kind.stage, kind.count, kind.count * buildingWeight / total, false);
    // Only TooLarge is passed on. Any other result neither stops the remaining kinds nor changes
    // what is returned.
    if ((this->*kind.import)(source, kind.count) == VORNResult::TooLarge) result = VORNResult::TooLarge;
  }
  // Bodies are handed over after the last kind, in one go, so the builders above need only put
  // them in the cocoon.
  for (Ps_BodyTag body : cocoon_.extractSolids()) AddBody(body);
  return result;
}

void Importer::importEach(const char* stage, int count, const std::function<bool(int)>& import) {
  for (int i = 0; i < count; ++i) {
    std::string trouble;
    try {
      // Empty `trouble` means success. A plain refusal ends the message with a full stop, an
      // exception with a colon and its text, as in "FreeCurve 3 of the source cannot be built."
      if (!import(i)) trouble = ".";
    } catch (const Gk_Exception& error) {
      // Only Gk_Exception is held back; other exceptions leave the loop and end the import.
      trouble = std::string(": ") + error.what();
    }
    if (!trouble.empty())
      VORNLossEvent::Fire(VORNLossKind::Body,
                          stage + (' ' + std::to_string(i + 1)) + " of the source cannot be built" + trouble);
    // Fired for failed items too, so the count reaches the end of the stage.
    VORNStartTranslateEntityEvent::Fire(stage, "BRep", i + 1);
  }
}

VORNResult Importer::keep(const Ps_Bodies& bodies) {
  cocoon_.appendSolids(bodies);
  // No bodies at all counts as a failure, though appending the empty list does no harm.
  return VORNResult::Of(!bodies.empty());
}

// Attributes, and for a body its layer, as far as the options ask.
void Importer::carryOver(Source source, const VORNIdentifier& from, int entity) const {
  VORNAttributeExporter* attributes = source.exporter.attributes();
  if (Ps_OptionDoc::TransferAttribute())
    Ps_AttribTransfer::transferAttribs(from, entity, attributes, Ps_OptionDoc::TransferLayer(),
                                       preserveMisc_);
  // importFreeSurface() also calls this for a face; the class test gives the layer to its body
  // alone.
  if (Ps_OptionDoc::TransferLayer() && classOf(entity) == Ps_Class::Body)
    layers_.TransferLayer(from, entity, attributes);
}

// ---- free geometry

VORNResult Importer::ImportFreeSurfaces(Source source, int count) {
  importFreeGeometry(source, "FreeSurface", count, &Exporter::GetFreeSurfaceAt, &Importer::importFreeSurface);
  // Always the default result, as importEach() has already reported the items that failed.
  return {};
}

VORNResult Importer::ImportFreeCurves(Source source, int count) {
  importFreeGeometry(source, "FreeCurve", count, &Exporter::GetFreeCurveAt, &Importer::importFreeCurve);
  return {};
}

void Importer::importFreeGeometry(Source source, const char* stage, int count, FreeItemAt at,
                                  FreeBuild build) {
  // Both guards stay in force for the whole batch and end with this method, even when an exception
  // leaves it. Free points are imported without them.
  const Ps_SelfIntersectionCheckGuard selfIntersection(false);
  const Ps_ContinuityCheckGuard continuity(true);
  importEach(stage, count, [&](int i) { return (this->*build)(source, itemAt(source.exporter, at, i)); });
}

VORNResult Importer::ImportFreePoints(Source source, int count) {
  importEach("FreePoint", count, [&](int i) {
    return importFreePoint(source, itemAt(source.exporter, &Exporter::GetFreePointAt, i));
  });
  return {};
}

bool Importer::importFreeSurface(Source source, const VORNIdentifier& id) {
  VORNGeometryExporter* geometry = source.exporter.geometry();
  VORNGenericSurfaceImporter importer(geometry);
  importer.SetMorph(source.context.getMorph());
  // Not guarded here: a Gk_Exception goes up to importEach(), which adds its text to the report.
  importer.ImportSurface(id);
  const int surface = importer.GetSurface();
  if (!surface) return false;
  const VORNMILSpan span = spanOfFreeSurface(surface, *geometry, id, source.context.getMorph().scaleFactor());
  int body = 0;
  if (!ok(VORNMILSurfaceMakeSheetBody(surface, span, body))) return false;

  // A body made from one surface has one face, which stands for the source's surface in the event
  // and gets the attributes as well.
  const int face = ask(VORNMILBodyGetFaces, body).front();
  VORNEndTranslateEntityEvent::Fire({}, id, {face, Exporter::VORNBRepTypeFace, this, "FACE"});
  // From here the body is part of the result; what follows only decorates it.
  cocoon_.insertSolids(Ps_BodyTag(body));
  carryOver(source, id, body);
  carryOver(source, id, face);
  if (!Ps_OptionDoc::TransferAttribute()) return true;
  const bool plane = classOf(surface) == Ps_Class::Plane;
  Ps_AttribTransfer::SetAttFreeSurface(body);
  if (plane) Ps_AttribTransfer::SetPlaneUnboundedness(face);
  // The mark tells that the extent shown was chosen here and not given by the source. A plane gets
  // it without its span being asked for.
  if (Gk_Span own; plane || geometry->GetSurfaceSpan(id, own).IsFailure())
    Ps_AttribTransfer::SetAttUnboundedSurface(face);
  return true;
}

bool Importer::importFreeCurve(Source source, const VORNIdentifier& id) {
  VORNGeometryExporter* geometry = source.exporter.geometry();
  Gk_Domain given;
  // Without a geometry exporter the curve counts as unbounded, and `given` keeps its initial
  // value.
  const bool bounded = geometry && geometry->GetCurveDomain(id, given).IsSuccess();
  VORNGenericCurveImporter importer(false);
  importer.SetMorph(source.context.getMorph());
  importer.SetDomain(given);
  importer.ImportCurve(id, geometry, true);

  const bool line = classOf(importer.GetCurve()) == Ps_Class::Line;
  VORNMILDomain domain{importer.GetDomain().low, importer.GetDomain().high};
  // A domain of 0 to 0 on a line means that none was given, and a wire needs some length, so it
  // becomes one source unit: 0 to 0.001 for a scale factor of 0.001.
  if (line && given.low == 0 && given.high == 0) domain = {0, source.context.getMorph().scaleFactor()};
  int body = 0;
  if (!ok(VORNMILCreateWireBodyFromCurve(importer.GetCurve(), domain, body))) return false;

  cocoon_.insertSolids(Ps_BodyTag(body));
  carryOver(source, id, body);
  if (!Ps_OptionDoc::TransferAttribute()) return true;
  // A line gets this mark even if the source gave it a domain. The mark goes on the edge, the one
  // for a free curve on the body.
  if (line || !bounded) Ps_AttribTransfer::SetAttUnboundedCurve(ask(VORNMILBodyGetFirstEdge, body));
  Ps_AttribTransfer::SetAttFreeCurve(body);
  return true;
}

bool Importer::importFreePoint(Source source, const VORNIdentifier& id) {
  VORNGeometryExporter* geometry = source.exporter.geometry();
  VORNPoint3D position;
  if (!geometry || geometry->GetCartesianPointData(id, position).IsFailure()) return false;
  const int point = askOr(VORNMILCreatePoint, Ps_Pt3(source.context.getMorph().mapPoint(position)));
  const Ps_BodyTag body(askOr(VORNMILCreatePointMinimumBody, point));
  // A refusal by the kernel shows up as a tag of 0, so this one test ends the item before anything
  // is put in the cocoon.
  if (!body) return false;
  cocoon_.insertSolids(body);
  carryOver(source, id, body);
  return true;
}

// ---- post-processing

VORNResult Importer::DoPostProcess() {
  if (!document_) return VORNResult::Failure;
  if (Ps_OptionDoc::TransferLayer()) {
    // When attributes are not wanted, the layer attribute served only to bring the layers here, so
    // its definition is passed along for removal. 0 means that there is nothing to strip.
    const int stripped =
        Ps_OptionDoc::TransferAttribute() ? 0 : askOr(VORNMILGetAttribDefByName, "ATTRIB_XNORVA_LAYER");
    for (Ps_BodyTag body : document_->GetSolids()) document_->CreateLayersForBody(body, stripped, true);
  }
  {
    // The block closes the repair stage before the bodies are examined, and that examination must
    // see them as repaired.
    const VORNStage stage("ToGenericRepair", document_->GetNumberOfSolids(), repairWeight, true);
    postProcessImport(document_);
  }
  // Unless healing or sewing has closed them all since.
  if (holdsSheet(document_->GetSolids()))
    for (int i = 0; i < unclosedSolids_; ++i)
      VORNLossEvent::Fire(VORNLossKind::Body, "A solid could not be closed; its faces are kept as sheets.");
  if (Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Mode_Free_true_Assem) && document_->HasBRepData()) {
    // The assembly is made from the repaired bodies, and the document's own list is emptied
    // afterwards so that they are not held twice.
    document_->appendAssembly(Ps_DocumentTag::CreateAssemblyFromBodies(document_->GetSolids()));
    document_->EmptyBodyVector();
  }
  UpdateSummary();
  document_->UpdateQelResultInfo();
  return {};
}

void Importer::UpdateSummary() {
  if (document_->HasBRepData()) AddSummaryItems(document_->GetSolids());
}

void Importer::AddSummaryItems(const Ps_Bodies& bodies) {
  constexpr std::pair<const char*, Ps_BodyType> rows[] = {
      {"Mixed Bodies", Ps_BodyType::General}, {"Solid Bodies", Ps_BodyType::Solid},
      {"Sheet Bodies", Ps_BodyType::Sheet},   {"Wire Bodies", Ps_BodyType::Wire},
      {"Acorn Bodies", Ps_BodyType::Acorn},   {"Free Points", Ps_BodyType::Minimum}};
  // A row is added even when its count is 0: two solids and one sheet give 0, 2, 1, 0, 0, 0 in the
  // order above.
  for (const auto& [name, type] : rows)
    GetSummary().AddItem(name, static_cast<int>(std::ranges::count(bodies, type, &Ps_BodyTag::getBodyType)));
}
