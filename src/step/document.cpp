/*
 * Ties the framework's document to the STEP model. Loading fills the model from the file and
 * saving writes it back; in between, the exporters and importers made here work on the same
 * document. The shared helpers below them carry names, colours, visibility and units across. The C
 * functions at the end start Open CASCADE and create documents, and answer with plain result
 * codes.
 */
#include "document.h"

#include "answers.h"
#include "occt_session.h"
#include "vorn/assembly.h"
#include "vorn/events.h"
#include "vorn/representation.h"
#include "vornstep/export.h"

namespace step {
namespace {

// Runs the work and turns a failure into a printed message and a result code. The message goes
// through "%s", so a percent sign in it, say from a file name, is not taken for a format.
template <class Work>
VORNResult reportingFailure(const Work& work) {
  const std::optional<std::string> failure = failureOf(work);
  if (failure) VORNError::Printf("%s", failure->c_str());
  return VORNResult::Of(!failure);
}

// An allocation that fails leaves null in the caller's pointer and gives a failure code instead of
// an exception.
int createDocument(bool isReader, VORNDocument** document) {
  *document = new (std::nothrow) Document(isReader);
  return VORNResult::Of(*document != nullptr).GetCode();
}

}  // namespace

Document::Document(bool isReader) : VORNDocument(isReader, !isReader, "VORNStep", "XStep") {
  SetUnit(VORNUnit::Millimetre);
}

VORNResult Document::GetType(VORNString& type) const {
  type = "STEP";
  return {};
}

VORNResult Document::DoLoadHeader() {
  GetFileHeader().values[VORNFileHeader::FILE_NAME] = VORNString(GetFileHandle().filename().string());
  return {};
}

VORNResult Document::DoLoad() {
  return reportingFailure([&] { model = readModel(GetFileHandle()); });
}

VORNResult Document::DoSave() {
  return reportingFailure([&] { writeModel(model, GetFileHandle()); });
}

VORNResult Document::GetSupportedExportRepTypes(VORNRepTypes& types) {
  if (!model.assemblies.empty()) types.push_back(VORNRepType::Assembly);
  types.push_back(VORNRepType::BRep);
  return {};
}

// The answer follows the order of this list, not that of the request: BRep and Assembly asked for
// in that order come back as Assembly, BRep.
VORNResult Document::GetSupportedImportRepTypes(const VORNRepTypes& requested, VORNRepTypes& supported) {
  for (VORNRepType type : {VORNRepType::Assembly, VORNRepType::BRep})
    if (holds(requested, type)) supported.push_back(type);
  return {};
}

VORNResult Document::GetVornelExportRep(VORNRepType type, VORNExporterHandle& exporter) {
  exporter = type == VORNRepType::BRep       ? makeBRepExporter(this)
             : type == VORNRepType::Assembly ? makeAssemblyExporter(this)
                                             : nullptr;
  return VORNResult::Of(exporter != nullptr, VORNResult::RepNotSupported);
}

VORNResult Document::GetVornelImportRep(VORNRepType type, VORNImporterHandle& importer) {
  importer = type == VORNRepType::BRep       ? makeBRepImporter(this)
             : type == VORNRepType::Assembly ? makeAssemblyImporter(this)
                                             : nullptr;
  return VORNResult::Of(importer != nullptr, VORNResult::RepNotSupported);
}

// An empty name counts as none, and the caller's string is then left as it was.
VORNResult AttributeExporter::GetName(const VORNIdentifier& id, VORNString& name) {
  const Look* look = id.IsValid() ? lookup_(id) : nullptr;
  if (!look || look->name.empty()) return VORNResult::NotFound;
  name = look->name;
  return {};
}

VORNResult AttributeExporter::GetColor(const VORNIdentifier& id, VORNRGBColor& colour) {
  const Look* look = id.IsValid() ? lookup_(id) : nullptr;
  if (!look || !look->colour.hasColour()) return VORNResult::NotFound;
  colour = look->colour;
  return {};
}

VORNResult AttributeExporter::GetShow(const VORNIdentifier& id, bool& shown) {
  // A component path answers from its own visibility alone, which can be true as well as false.
  // When that is unset, the look is not consulted.
  if (const auto* path =
          entityOf<VORNComponentEntity>(id, VORNAssemblyExporter::VORNAssemblyTypeComponentDefinitionPath)) {
    if (!path->visible) return VORNResult::NotFound;
    shown = *path->visible;
    return {};
  }
  const Look* look = id.IsValid() ? lookup_(id) : nullptr;
  if (!look || !look->hidden) return VORNResult::NotFound;
  shown = false;
  return {};
}

// What the source does not answer keeps its default, since the results for name and colour are not
// checked. Visibility is asked for first, ahead of the early return for the user option.
Look lookOf(VORNExportRepresentation& source, const VORNIdentifier& id) {
  Look look;
  VORNAttributeExporter* attributes = source.attributes();
  if (!attributes) return look;
  // Hiding is part of the model rather than of its looks, so it is kept even without attributes.
  if (bool shown = true; attributes->GetShow(id, shown).IsCompleteSuccess()) look.hidden = !shown;
  if (!source.GetUserOption("TranslateAttributes").asBool().value_or(true)) return look;
  attributes->GetName(id, look.name);
  attributes->GetColor(id, look.colour);
  return look;
}

// Metres are assumed unless the document says otherwise, so a source without a document has its
// lengths multiplied by 1000.
double millimetresPerUnit(const VORNExportRepresentation& source) {
  VORNUnit unit = VORNUnit::Metre;
  if (source.GetDocument()) source.GetDocument()->GetUnit(unit);
  return VORNUnitValue::GetScalingFactor(unit, VORNUnit::Millimetre);
}

}  // namespace step

extern "C" {

VORNSTEP_EXPORT int VORNStepLoader() {
  return VORNResult::Of(!step::failureOf(step::startOpenCascade)).GetCode();
}
VORNSTEP_EXPORT int VORNStepUnloader() { return VORNResult::Success; }
VORNSTEP_EXPORT int VORNStepCreateReaderDocument(VORNDocument** document) {
  return step::createDocument(true, document);
}
VORNSTEP_EXPORT int VORNStepCreateWriterDocument(VORNDocument** document) {
  return step::createDocument(false, document);
}
}
