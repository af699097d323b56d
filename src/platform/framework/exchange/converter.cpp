/*
 * Runs a conversion from file to file: it loads the two connectors, creates a reader and a writer
 * document, loads the source, transfers the content one representation type after another and
 * saves the target. A converter hands its options and itself to the documents it adopts, and may
 * be nested in an outer one, which then also receives its counts. A result gathers the outcome of
 * the steps, while the outcome's step tells how far the file got.
 */
#include "vorn/converter.h"

#include "exchange/library.h"
#include "vorn/events.h"

namespace {

constexpr char foreignConnector[] = "XForeign";

bool runEntryPoint(const std::string& library, const char* name) {
  // The functions carry the library's name in front, so the library "XAbc" has to offer
  // "XAbcLoader". A missing function counts as a failure, just as a return value other than 0
  // does.
  const auto entry = reinterpret_cast<int (*)()>(vorn::findFunction(library, library + name));
  return entry && entry() == 0;
}

// Tells the writer's linker, if it has one, what each new entity was made from.
class LinkRecorder : public VORNEventListener {
 public:
  explicit LinkRecorder(VORNDocument& writer) : linker_(writer.GetRepLinker()) {}
  bool OnEntityMade(VORNResult, const VORNIdentifier& source, const VORNIdentifier& made) override {
    if (linker_) linker_->links.emplace_back(source, made);
    return linker_ != nullptr;
  }

 private:
  VORNRepLinker* linker_;
};

VORNRepTypes commonTypes(VORNDocument& reader, VORNDocument& writer, const VORNRepTypes& asked) {
  VORNRepTypes offered, common;
  reader.GetSupportedExportRepTypes(offered);
  // An empty request means no restriction, so the filter is skipped; otherwise it would remove
  // every type.
  if (!asked.empty()) std::erase_if(offered, [&](VORNRepType type) { return !holds(asked, type); });
  writer.GetSupportedImportRepTypes(offered, common);
  // The reader already delivers its free parts within the assembly, and a separate BRep transfer
  // would bring them in a second time.
  if (holds(common, VORNRepType::Assembly) && reader.ExportsFreePartsInAssembly())
    std::erase(common, VORNRepType::BRep);
  // Makes the order of the transfers depend on the types alone and not on how the documents list
  // them.
  std::ranges::sort(common);
  return common;
}

// A model beyond the size box is still saved, for the user to look at.
bool forbidsSaving(VORNResult result) {
  return result.IsFailure() && result != VORNResult::TooLarge && result != VORNResult::TooSmall;
}

// Having nothing to do must not spoil a combined result, so it is turned into plain success before
// it is merged.
VORNResult unlessNothingToDo(VORNResult result) {
  return result == VORNResult::NothingToDo ? VORNResult() : result;
}

void convertFile(const VORNConversion& conversion, VORNConversionOutcome& outcome) {
  using Step = VORNConversionOutcome::Step;
  // The order of these declarations matters: locals end in reverse, so the documents and the
  // converter are gone before the connectors run their unloaders.
  const VORNConnector source(conversion.source.library), target(conversion.target.library);
  VORNConverter converter(conversion.options);
  // Both now: making or ending a document clears what its connector has cached.
  const VORNDocumentHandle writer = target.CreateWriterDocument(), reader = source.CreateReaderDocument();
  VORNAssert(reader && writer);
  if (conversion.rebuild) reader->SetXType(foreignConnector);
  reader->SetFileHandle(conversion.source.file);
  writer->SetFileHandle(conversion.target.file);
  converter.SetInputDocument(reader.get());
  converter.Adopt(*reader);
  converter.Adopt(*writer);

  if ((outcome.result = converter.Load(*reader)).IsFailure()) return;
  // Set before the work begins, so that after an exception the step still names the stage that was
  // under way.
  outcome.step = Step::Converting;
  outcome.result = converter.Convert(*reader, *writer);
  outcome.summary = converter.GetSummary();
  if (forbidsSaving(outcome.result)) return;
  outcome.step = Step::Writing;
  // Only a failed save replaces the earlier result. A model that is too large is thus written and
  // still reported as too large.
  const VORNResult saved = writer->DoSave();
  if (saved.IsFailure())
    outcome.result = saved;
  else
    outcome.step = Step::Written;
}

}  // namespace

VORNConnector::VORNConnector(std::string library) : library_(std::move(library)) {
  if (!runEntryPoint(library_, "Loader"))
    Gk_ErrMgr::raise("the connector " + library_ + " cannot be loaded: " + vorn::lastLoadError());
}

VORNConnector::~VORNConnector() { runEntryPoint(library_, "Unloader"); }

VORNDocumentHandle VORNConnector::CreateDocument(const std::string& library, bool reader) {
  const std::string name = library + (reader ? "CreateReaderDocument" : "CreateWriterDocument");
  VORNDocument* document = nullptr;
  if (const auto create = reinterpret_cast<int (*)(VORNDocument**)>(vorn::findFunction(library, name)))
    create(&document);
  // Null if the library or its function is missing, or if the function made nothing, so callers
  // have to check.
  return VORNDocumentHandle(document);
}

VORNDocumentHandle VORNConverter::CreateDetachedDocument(const std::string& library) {
  const VORNDocumentHandle document = VORNConnector::CreateDocument(library, false);
  if (!document) return nullptr;
  document->SetUnit(VORNUnit::Metre);
  document->SetNativeDocumentCaptive(false);
  return document;
}

void VORNConverter::AddOptions(const VORNOptions& options) {
  for (const auto& [name, option] : options) options_.AddOption(name, option.GetValue());
}

void VORNConverter::Adopt(VORNDocument& document) {
  // The options are copied at this moment; those added to the converter later do not reach the
  // document.
  for (const auto& [name, option] : options_) document.GetUserOptions().AddOption(name, option.GetValue());
  document.SetTranslationContext(this);
}

VORNResult VORNConverter::Load(VORNDocument& reader) {
  // The options have to be in effect before the header is read, and the header comes before the
  // content.
  reader.ProcessUserOptions();
  VORNResult result = reader.DoLoadHeader();
  if (!result.IsFailure()) result = reader.DoLoad();
  // Only a second call settles the units.
  if (!result.IsFailure()) result &= reader.SetTranslationContext(this);
  return result;
}

VORNResult VORNConverter::Convert(VORNDocument& reader, VORNDocument& writer, VORNUnit unit) {
  input_ = &reader;
  // The writer's unit is needed before the first transfer, which derives its scale from the units
  // of both documents.
  writer.SetUnit(unit);
  writer.ProcessUserOptions();
  writer.SetInputDocumentOptions(&reader);
  writer.SetTranslationContext(this);

  VORNResult result;
  bool anyContent = false;
  for (VORNRepType type : commonTypes(reader, writer, types_)) {
    const VORNResult transferred = transfer(reader, writer, type);
    // One type with content is enough. If BRep has nothing to do but Assembly succeeds, the whole
    // is a success; NothingToDo is returned only when no type had content and nothing failed.
    anyContent |= transferred != VORNResult::NothingToDo;
    result &= unlessNothingToDo(transferred);
  }
  if (forbidsSaving(result)) return result;
  const VORNResult finished = writer.DoPostProcess();
  if (forbidsSaving(finished)) return finished;
  result &= finished;
  return anyContent || result.IsFailure() ? result : VORNResult::NothingToDo;
}

VORNResult VORNConverter::transfer(VORNDocument& reader, VORNDocument& writer, VORNRepType type) {
  VORNExporterHandle exporter;
  VORNImporterHandle importer;
  reader.GetVornelExportRep(type, exporter);
  writer.GetVornelImportRep(type, importer);
  if (!exporter || !importer) {
    // Both documents have named the type as supported, so for these two a missing side is an
    // error. Other types are just passed over.
    if (type == VORNRepType::Assembly || type == VORNRepType::BRep) return VORNResult::RepNotSupported;
    return VORNResult::NothingToDo;
  }

  exporter->ProcessUserOptions();
  importer->ProcessUserOptions();
  // What the exporter requires has to reach the importer before either of them starts its
  // pre-processing.
  VORNOptions required;
  exporter->GetRequiredOptions(required);
  importer->SetRequiredOptions(required);
  importer->SetExporterOptions(exporter.get());
  // Kept in the converter, where the representations read it through GetTranslationScale, so it
  // must be set before they begin.
  scale_ = Gk_ImportContext(&writer, &reader).getMorph().scaleFactor();

  const LinkRecorder recorder(writer);
  VORNResult result = unlessNothingToDo(exporter->DoPreProcess());
  result &= unlessNothingToDo(importer->DoPreProcess());
  // A failed preparation ends the transfer here, but a failed import does not: the importer's
  // post-processing still runs after it.
  if (result.IsFailure()) return result;
  result &= importer->DoImport(exporter.get());
  result &= importer->DoPostProcess();

  // The counts go to this converter and to those around it, so the outermost one sums up the
  // nested parts as well.
  for (VORNConverter* context = this; context; context = context->outer_)
    for (const auto& [name, count] : importer->GetSummary().GetItems())
      context->summary_.AddItem(name, count);
  return result;
}

VORNConversionOutcome VORNConvertFile(const VORNConversion& conversion) {
  VORNConversionOutcome outcome;
  try {
    convertFile(conversion, outcome);
  } catch (const std::exception& error) {
    // The text is passed as an argument because a percent sign in it would otherwise be read as a
    // format.
    VORNError::Printf("%s", error.what());
    outcome.result = VORNResult::Failure;
  }
  return outcome;
}
