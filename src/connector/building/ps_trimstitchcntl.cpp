/*
 * Builds one or more sheets for each source face, carries layers and attributes over to them, and
 * then sews them, marks them for later sewing, or both. TrimShell chooses which faces belong
 * together and passes them to TrimFaces, shell by shell or as one set; TrimFaces has trimFace
 * build the sheets and gives them to a Ps_Stitcher. While trimming, pairs of source edge and made
 * edge are collected, so that the stitcher learns which edges were one in the source. The finished
 * bodies gather in the cocoon, which grows from call to call.
 */
#include "building/ps_trimstitchcntl.h"

#include "attributes/model_attributes.h"
#include "attributes/ps_attribtransfer.h"
#include "attributes/vorngenericmfgattributetransfer.h"
#include "building/ps_sheetbody.h"
#include "building/ps_stitcher.h"
#include "building/vorngenericlayertransfer.h"
#include "model/ps_facetag.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/events.h"

namespace {

// Doubles as the answer of GetEntityIntId for an entity without a number, so a source number of -1
// counts as none.
constexpr int noGroup = -1;
constexpr double trimmingShare = 0.6;  // of the work, when the faces are sewn too

void markForSewing(const Ps_Bodies& sheets, int group, bool sewProc, bool singlePass) {
  for (Ps_BodyTag sheet : sheets) {
    VORNParasolidAttribSewSheet::Set(sheet, group);
    VORNParasolidAttribSewSheet::SetSewProc(sheet, sewProc);
    VORNParasolidAttribSewSheet::SetIsRetrySolid(sheet, singlePass);
  }
}

// Edges made from one edge of the source, in two faces, which sewing joins as the source did.
Ps_EdgePairs sameEdges(const std::vector<std::pair<VORNIdentifier, int>>& sourced) {
  // Groups the made edges by their source edge, passing over repeats. Edges 11 and 12 from one
  // source edge make a pair; a lone edge has no partner, and with three it would be unclear which
  // two belong together, so neither case gives one.
  VORNHashMap<VORNIdentifier, std::vector<int>> made;
  for (const auto& [source, edge] : sourced)
    if (std::vector<int>& edges = made[source]; std::ranges::find(edges, edge) == edges.end())
      edges.push_back(edge);
  Ps_EdgePairs pairs;
  for (const auto& [source, edges] : made)
    if (edges.size() == 2) pairs.emplace_back(edges[0], edges[1]);
  return pairs;
}

}  // namespace

Ps_BaseStitchCntl::Ps_BaseStitchCntl(const Ps_CocoonTag* cocoon, Gk_ImportContext* context,
                                     VORNBRepExporter* exporter)
    : context_(context), exporter_(exporter) {
  if (!cocoon) return;
  Ps_Bodies bodies = cocoon->extractSolids();
  // Empty handles are taken out, so that later walks over the cocoon meet real bodies.
  std::erase(bodies, Ps_BodyTag());
  cocoon_ = std::make_shared<Ps_CocoonTag>(bodies);
}

Ps_TrimStitchCntl::Ps_TrimStitchCntl(const Ps_CocoonTag* cocoon, VORNBRepExporter* exporter,
                                     Gk_ImportContext* context, VORNGenericLayerTransfer* layers,
                                     VORNDynamicArray<int> builtShells, VORNDynamicArray<int> failedShells)
    : Ps_BaseStitchCntl(cocoon, context, exporter),
      attributes_(exporter ? exporter->attributes() : nullptr),
      layers_(layers),
      builtShells_(std::move(builtShells)),
      failedShells_(std::move(failedShells)) {
  // The base keeps a bare pointer to this member, which would point into another object after a
  // copy; copying is deleted in the class.
  registerCallback(&ownCallback_);
}

VORNIdentifiers Ps_TrimStitchCntl::shellsToTrim(const VORNIdentifier& body) const {
  const VORNIdentifiers shells = exporter_->shellsOfBody(body);
  // The indices can be relied on only if both lists together account for all the shells. With 5
  // shells, built 0, 1, 3 and failed 2, 4, just shells 2 and 4 are trimmed. With empty lists the
  // counts differ, and all shells are.
  if (builtShells_.size() + failedShells_.size() != shells.size()) return shells;
  VORNIdentifiers failed;
  for (int index : failedShells_)
    if (const VORNIdentifier shell = elementAt(shells, index); shell.IsValid()) failed.push_back(shell);
  return failed;
}

VORNResult Ps_TrimStitchCntl::TrimShell(const VORNIdentifier& body, bool sew, bool fromLumps, bool singlePass,
                                        bool fromShells) {
  if (!exporter_) return {};
  const VORNIdentifiers lumps = exporter_->lumpsOfBody(body), allShells = exporter_->shellsOfBody(body);
  // The fallback group for the sheets: the body's number, used when the body has lumps or the
  // option asks for it.
  const int bodyGroup = Ps_OptionDoc::_pSewSheetBodies() || !lumps.empty() ? GetEntityIntId(body) : noGroup;

  // Without lumps the shells are independent of each other, so each is trimmed and sewn by itself,
  // and its sheets can carry its own group.
  if (lumps.empty() && !allShells.empty()) {
    const VORNIdentifiers shells = shellsToTrim(body);
    const VORNStage stage("TrimShell", countOf(shells), 1.0, true);
    VORNResult result;
    for (int i = 0; i < countOf(shells); ++i) {
      const VORNIdentifiers faces = exporter_->facesOfShell(shells[i]);
      // Tested against all shells of the body and not just those left to trim, so a single failed
      // shell out of several does not qualify.
      const bool sewProc =
          allShells.size() == 1 && faces.size() > 1 && Ps_OptionDoc::_pSewUsingBodyTypeFromSource();
      const int ownGroup = GetEntityIntId(shells[i]);
      // Results are merged, so a shell that fails does not keep the next from being trimmed. The
      // shell's own number goes before the body's as the group.
      result |= TrimFaces(body, shells[i], faces, sewProc, sew, singlePass,
                          ownGroup == noGroup ? bodyGroup : ownGroup, fromShells);
      VORNStartTranslateEntityEvent::Fire("TrimShell", "BRep", i + 1);
    }
    return result;
  }

  // From here on the faces go into one sewing. Lumps that lead to no shell leave the list empty,
  // which TrimFaces answers with Failure; createFromShells then tries again with fromLumps off.
  VORNIdentifiers shells = allShells, faces;
  if (fromLumps) {
    shells.clear();
    for (const VORNIdentifier& lump : lumps) appendAll(shells, exporter_->shellsOfLump(lump));
  }
  for (const VORNIdentifier& shell : shells) appendAll(faces, exporter_->facesOfShell(shell));
  // Faces that hang directly on the body are the last resort, when the chosen way has no lumps or
  // shells to go through.
  if (fromLumps ? lumps.empty() : shells.empty()) faces = exporter_->facesOfBody(body);
  return TrimFaces(body, {}, faces, false, sew, singlePass, bodyGroup, fromShells);
}

VORNResult Ps_TrimStitchCntl::TrimFaces(const VORNIdentifier& body, const VORNIdentifier& shell,
                                        const VORNIdentifiers& faces, bool sewProc, bool sew, bool singlePass,
                                        int sewGroup, bool fromShells) {
  // A single face has nothing to be sewn to, so trimming then takes up the whole progress range.
  const double weight = sew && faces.size() > 1 ? trimmingShare : 1.0;
  Ps_Bodies sheets;
  std::vector<std::pair<VORNIdentifier, int>> sourced;
  {
    const VORNScopedOption keepCorners(Ps_OptionDoc::MakeG1, false);
    const VORNStage stage("TrimFace", countOf(faces), weight, true);
    for (int i = 0; i < countOf(faces); ++i) {
      for (Ps_BodyTag sheet : trimFace(faces[i], sourced)) {
        sheets.push_back(sheet);
        carryOver(shell, faces[i], sheet);
      }
      if (exporter_) exporter_->ReleaseGeometryOfTopology(faces[i], VORNReleaseKind::Face);
      VORNStartTranslateEntityEvent::Fire("TrimFace", "BRep", i + 1);
    }
    for (const VORNIdentifier& face : faces)
      VORNBRepExporterUtils::ReleaseGeometryOfFace(exporter_, face, true);
  }
  // Leaves the cocoon as it was, by which a caller can tell that nothing was added.
  if (sheets.empty()) return VORNResult::Failure;

  VORNResult result;
  if (sew) {
    const VORNStage stage("Sewing", 1, 1.0 - weight, false);
    // A single face that closes on itself is all of a solid.
    const bool wholeSolid = !fromShells && askOr(VORNMILBodyGetEdges, sheets[0]).empty();
    // The stitcher passes over a list of one, unless that sheet has no edges and a solid is
    // wanted: a full sphere, for instance, still goes through sewing. The fromShells flag becomes
    // the stitcher's keepAsSheet.
    Ps_Stitcher stitcher(singlePass);
    stitcher.setSameEdges(sameEdges(sourced));
    result = stitcher.StitchBodies(sheets, !wholeSolid, fromShells);
    // A solid that stays open is told by the importer, once it is known that healing did not close it.
    if (!result.IsCompleteSuccess()) TransferBodyAttributes(body);
    VORNStartTranslateRepairEvent::Fire("Sewing", "BRep", 1);
  }
  // With the post-processing option on, sheets are marked even after sewing, and a failed sewing
  // is no longer reported, as the marks leave the joining to a later step.
  if (!sew || Ps_OptionDoc::HealBodyPostProcessAlder()) {
    // When solids are wanted as sheets, those from a solid source stay unmarked, and so apart.
    if (!Ps_OptionDoc::_pTranslateSolidAsSheets() || !IsSolidSource(body))
      markForSewing(sheets, sewGroup, sewProc, singlePass);
    result = {};
  }
  // Done whatever the sewing gave, so sheets that could not be joined are still handed over.
  if (!cocoon_) cocoon_ = std::make_shared<Ps_CocoonTag>();
  cocoon_->appendSolids(sheets);
  return result;
}

Ps_Bodies Ps_TrimStitchCntl::trimFace(const VORNIdentifier& face,
                                      std::vector<std::pair<VORNIdentifier, int>>& sourced) const {
  Ps_Bodies sheets;
  bool sliver = false;
  // The lists are declared outside the guarded call, so they can be read after it fails. A face
  // with no loops, or with degenerate ones alone, counts as unbounded, since all_of holds for an
  // empty list; it is built from its whole surface.
  const bool made = exporter_ && Ps_Rollback::guarded([&] {
                      const bool unbounded =
                          std::ranges::all_of(exporter_->loopsOfFace(face), [&](const VORNIdentifier& loop) {
                            return exporter_->ask(&VORNBRepExporter::IsLoopDegenerate, loop);
                          });
                      Ps_SheetBody builder(context_);
                      const bool built = unbounded ? builder.CreateFaceFromFreeSurface(face, exporter_)
                                                   : builder.seed(face, exporter_);
                      sheets = builder.getBodyVect();
                      // Read before success is judged, because it decides how a failed face is
                      // reported.
                      sliver = builder.isSliver();
                      // Edges of a face that failed are not recorded, so no pair can name an edge
                      // of a sheet that is left out.
                      if (built) appendAll(sourced, builder.sourcedEdges());
                      return built;
                    });
  if (made) return sheets;
  // A sliver gives just a warning and is not counted as a loss.
  if (sliver)
    VORNWarningEvent::Fire("A face that is narrower than the tolerance is left to its neighbours.");
  else
    VORNLossEvent::Fire(VORNLossKind::Face, "A face could not be built, and is left out.");
  return {};
}

void Ps_TrimStitchCntl::carryOver(const VORNIdentifier& shell, const VORNIdentifier& face,
                                  Ps_BodyTag sheet) const {
  for (Ps_FaceTag made : sheet.getFaces()) {
    TransferFaceLayer(face, made, attributes_);
    // The shell is invalid when the faces of several shells were trimmed together, and is then
    // skipped.
    if (Ps_OptionDoc::TransferAttribute())
      for (const VORNIdentifier& source : {shell, face})
        if (source.IsValid())
          Ps_AttribTransfer::transferAttribs(source, made, attributes_, Ps_OptionDoc::TransferLayer(), true);
    if (VORNEndTranslateEntityEvent::Fire(VORNResult::NotSet, face,
                                          {made, VORNBRepExporter::VORNBRepTypeFace, nullptr, "Ps_FaceTag"}))
      VORNGenericMfgAttributeTransfer::SetAttTag(made, made);
    if (!attributes_) return;
    bool unbounded = false;
    if (attributes_->GetPlaneUnboundedness(face, unbounded).IsCompleteSuccess() && unbounded)
      Ps_AttribTransfer::SetPlaneUnboundedness(made);
  }
}

int Ps_TrimStitchCntl::GetEntityIntId(const VORNIdentifier& entity) const {
  int id = noGroup;
  if (!entity.IsValid() || !attributes_) return id;
  attributes_->GetIntId(entity, id);
  VORNString text;
  // The text form is the second choice, asked for when there is no number: an identifier "42"
  // gives 42.
  if (id == noGroup && attributes_->GetId(entity, text).IsSuccess()) VORNStringToInteger(text, id);
  return id;
}

// Lumps make a solid, and so do faces that hang directly on the body. Shells without lumps are
// taken as sheets.
bool Ps_TrimStitchCntl::IsSolidSource(const VORNIdentifier& body) const {
  return exporter_ && (!exporter_->lumpsOfBody(body).empty() ||
                       (exporter_->shellsOfBody(body).empty() && !exporter_->facesOfBody(body).empty()));
}

// The result is the same whether or not anything was transferred, so it cannot serve as a check.
VORNResult Ps_TrimStitchCntl::TransferBodyAttributes(const VORNIdentifier& body) const {
  if (Ps_OptionDoc::TransferAttribute() && cocoon_)
    for (Ps_BodyTag made : cocoon_->extractSolids())
      Ps_AttribTransfer::transferAttribs(body, made, attributes_, Ps_OptionDoc::TransferLayer(), true);
  return {};
}

void Ps_TrimStitchCntl::TransferFaceLayer(const VORNIdentifier& sourceFace, int face,
                                          VORNAttributeExporter* attributes) const {
  if (Ps_OptionDoc::TransferLayer() && layers_) layers_->TransferLayer(sourceFace, face, attributes);
}
