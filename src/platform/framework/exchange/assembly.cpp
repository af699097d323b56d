/*
 * Walks the component structure of an assembly on the exporting side and converts single part
 * definitions on the importing side. A part is converted through its own pair of documents, in a
 * converter nested in that of the assembly: the exporter makes an empty reader document, the
 * caller's loader fills it, and the nested converter writes it to a detached target. The instance
 * queries pass on what the source exporter knows, and fail when there is none.
 */
#include "vorn/assembly.h"

#include "vorn/events.h"

VORNResult VORNAssemblyExporter::GetDefinitionDocumentType(const VORNIdentifier&, VORNString& type) {
  return GetDocument() ? GetDocument()->GetType(type) : VORNResult::Failure;
}

bool VORNAssemblyExporter::CanPartsBeRunInParallel(const VORNIdentifiers& parts, VORNHaloSystem::SystemType) {
  // A single part gains nothing from parallel work, so at least two are needed besides the
  // multi-process mode.
  return parts.size() > 1 && VORNMProcSystemBase::IsMultiProcessMode();
}

VORNResult VORNAssemblyExporter::GetUniquePartsCount(const VORNIdentifier& definition, int& count) {
  count = countOf(uniquePartsOf(definition));
  return {};
}

VORNResult VORNAssemblyExporter::CreateDefinitionEmptyDocument(VORNConverter* context,
                                                               VORNDocumentHandle& document) {
  if (!GetDocument() || !context) return VORNResult::NoDocument;
  document = VORNConnector::CreateDocument(GetDocument()->GetLibrary(), true);
  if (!document) return VORNResult::NotFound;
  document->SetXType(GetDocument()->GetXType());
  // The context has to know its input document, and the document has to have the context's
  // options, before the caller's loader starts on it.
  context->SetInputDocument(document.get());
  context->Adopt(*document);
  return {};
}

VORNIdentifiers VORNAssemblyExporter::roots() {
  return VORNListOf([&](int& count) { return GetComponentsCount(count); },
                    [&](int i, VORNIdentifier& component) { GetComponent(i, component); });
}

VORNIdentifiers VORNAssemblyExporter::componentsOf(const VORNIdentifier& definition) {
  return VORNListOf([&](int& count) { return GetComponentsCount(definition, count); },
                    [&](int i, VORNIdentifier& component) { GetComponent(definition, i, component); });
}

VORNIdentifier VORNAssemblyExporter::definitionOf(const VORNIdentifier& component) {
  VORNIdentifier definition;
  GetDefinition(component, definition);
  return definition;
}

// Walks the tree depth first with its own stack and returns the parts in the order in which they
// are first met. A definition that is itself a part comes back as the only entry.
VORNIdentifiers VORNAssemblyExporter::uniquePartsOf(const VORNIdentifier& definition) {
  VORNIdentifiers parts, pending{definition};
  std::unordered_set<VORNIdentifier> seen;
  while (!pending.empty()) {
    const VORNIdentifier next = pending.back();
    pending.pop_back();
    bool isAssembly = false;
    // A definition is expanded once, however many instances it has, which also ends the walk if an
    // assembly should contain itself. Definitions that cannot be classified are left out.
    if (!next.IsValid() || !seen.insert(next).second || !IsSubAssembly(next, isAssembly).IsSuccess())
      continue;
    if (!isAssembly) {
      parts.push_back(next);
      continue;
    }
    const VORNIdentifiers components = componentsOf(next);
    // Pushed in reverse so that the first component is popped first. Components defined by B, C
    // and B again give the parts B, C, as the second B has been seen by then.
    for (auto component = components.rbegin(); component != components.rend(); ++component)
      pending.push_back(definitionOf(*component));
  }
  return parts;
}

std::unique_ptr<VORNConverter> VORNDefaultAssemblyImporter::CreateDefinitionContext() const {
  VORNConverter* outer = GetTranslationContext();
  // Starts with the outer converter's options and keeps a link to it, through which the counts of
  // the part also reach the summary of the whole assembly.
  return outer ? std::make_unique<VORNConverter>(outer->GetOptions(), outer) : nullptr;
}

VORNResult VORNDefaultAssemblyImporter::ConvertDefinition(const DocumentLoader& load,
                                                          VORNDocumentHandle& source,
                                                          VORNDocumentHandle& target,
                                                          const VORNOptions& moreOptions) {
  const auto context = CreateDefinitionContext();
  if (!source_ || !context) return VORNResult::Failure;
  // Has to come before the run, since the documents get their copy of the options when the context
  // adopts them.
  context->AddOptions(moreOptions);

  const auto run = [&]() -> VORNResult {
    VORNResult result = source_->CreateDefinitionEmptyDocument(context.get(), source);
    if (result.IsFailure() || (result = load(source)).IsFailure()) return result;
    context->SetRepresentations(GetPartRepresentations(source.get()));
    target = VORNConverter::CreateDetachedDocument(GetDocument()->GetLibrary());
    if (!target) return VORNResult::NotFound;
    context->Adopt(*target);
    // Metre stays in force if the assembly's document has no unit, because GetUnit then leaves the
    // variable alone.
    VORNUnit unit = VORNUnit::Metre;
    GetDocument()->GetUnit(unit);
    return context->Convert(*source, *target, unit);
  };
  // This value stands if the run ends in an exception that is caught below, so the caller sees a
  // failed part and can go on with the next.
  VORNResult result = VORNResult::Failure;
  try {
    result = run();
  } catch (const VORNUnrecoverableError&) {
    // An unrecoverable error goes on to the caller instead of costing just this part.
    throw;
  } catch (const std::exception& error) {
    VORNWarningEvent::Fire(std::string("A part could not be converted: ") + error.what());
  }
  // The context ends with this function while the documents stay with the caller, so they must not
  // keep pointing to it. Either may still be null if the run stopped early.
  for (const VORNDocumentHandle& document : {source, target})
    if (document) document->SetTranslationContext(nullptr);
  return result;
}

VORNResult VORNDefaultAssemblyImporter::GetInstanceTransform(
    const VORNIdentifier& component, VORNAssemblyComponentTransform& transform) const {
  return source_ ? source_->GetTransform(component, transform) : VORNResult::Failure;
}

VORNResult VORNDefaultAssemblyImporter::GetInstanceLayer(const VORNIdentifier& component, int& layer) const {
  VORNAttributeExporter* attributes = source_ ? source_->attributes() : nullptr;
  return attributes ? attributes->GetLayer(component, layer) : VORNResult::Failure;
}

VORNResult VORNDefaultAssemblyImporter::GetInstanceColor(const VORNIdentifier& component,
                                                         VORNRGBColor& colour) const {
  VORNAttributeExporter* attributes = source_ ? source_->attributes() : nullptr;
  return attributes ? attributes->GetColor(component, colour) : VORNResult::Failure;
}

bool VORNDefaultAssemblyImporter::IsHiddenRoot(const VORNIdentifier& root) const {
  VORNAttributeExporter* attributes = source_ ? source_->attributes() : nullptr;
  bool visible = true, shown = true;
  // A root counts as hidden if its instance is hidden or, failing that, if its definition is. An
  // unknown visibility does not hide it.
  if (GetInstanceVisibility(root, visible).IsSuccess() && !visible) return true;
  return attributes && attributes->GetShow(source_->definitionOf(root), shown).IsCompleteSuccess() && !shown;
}

VORNResult VORNDefaultAssemblyImporter::GetInstanceVisibility(const VORNIdentifier& component,
                                                              bool& visible) const {
  VORNAttributeExporter* attributes = source_ ? source_->attributes() : nullptr;
  if (!attributes) return VORNResult::Failure;
  // The table is built once per source exporter and again when the source changes. The check for
  // attributes comes first, so that an exporter without them does not leave an empty table marked
  // as built.
  if (visibilitySource_ != source_) {
    visibilitySource_ = source_;
    visibility_.clear();
    int count = 0;
    source_->GetComponentDefinitionPathCount(count);
    for (int i = 0; i < count; ++i) {
      VORNIdentifier path, first;
      bool shown = true;
      // Only paths of a single instance matter here, as they stand for the components at the top
      // level. If two paths lead to the same entity, the first one decides.
      if (int length = 0; source_->GetComponentDefinitionPath(i, path).IsSuccess() &&
                          source_->GetLength(path, length).IsSuccess() && length == 1 &&
                          source_->GetComponentInstance(path, 0, first).IsSuccess() &&
                          attributes->GetShow(path, shown).IsCompleteSuccess())
        visibility_.emplace(first.GetEntity(), shown);
    }
  }
  const auto found = visibility_.find(component.GetEntity());
  if (found == visibility_.end()) return VORNResult::NotFound;
  visible = found->second;
  return {};
}
