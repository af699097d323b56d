/*
 * Creates exporters and importers through the factory functions of their libraries and gives them
 * access to options, scale and links. An option set on a representation is stored there and also
 * in the registered option of that name, if there is one. The import context derives the scale
 * between two documents from their units.
 */
#include "vorn/representation.h"

#include "exchange/library.h"
#include "vorn/converter.h"

namespace {

// Every connector that registers options keeps them under its id.
constexpr char connectorKeys[] = "/XNorva/";

VORNOption* registeredOption(std::string_view name) {
  if (name == VORNOptionName::TranslateAttributePName) name = "PName";
  // The key under the connector's id comes first, and the bare name is the fallback. Null means
  // that neither is registered.
  VORNOption* option = VORNInternalOptionManager::GetOption(connectorKeys + std::string(name));
  return option ? option : VORNInternalOptionManager::GetOption(name);
}

}  // namespace

std::shared_ptr<VORNRepresentation> VORNRepresentation::load(const std::string& library,
                                                             const std::string& factory,
                                                             VORNDocument* document) {
  // This exporter is built in, so it is made directly and no library is opened for it.
  if (library == "VORNDefaultHeaderExporter" && factory == "VORNCreateDefaultHeaderExporter")
    return std::make_shared<VORNDefaultHeaderExporter>(document);
  using Factory = int (*)(VORNDocument*, VORNRepresentation**);
  VORNRepresentation* made = nullptr;
  if (const auto create = reinterpret_cast<Factory>(vorn::findFunction(library, factory)))
    create(document, &made);
  return std::shared_ptr<VORNRepresentation>(made);
}

VORNResult VORNRepresentation::GetTranslationScale(double& scale) const {
  const VORNConverter* context = GetTranslationContext();
  // Without a context the scale is 1 and the result a failure, so a caller that ignores the result
  // still computes with a usable value.
  scale = context ? context->GetScale() : 1;
  return VORNResult::Of(context != nullptr);
}

VORNResult VORNRepresentation::SetOption(std::string_view name, const VORNValue& value) {
  options_.AddOption(name, value);
  VORNOption* option = registeredOption(name);
  // An option that is not registered is no error, as it has been stored in the representation
  // above.
  return option ? option->SetValue(value) : VORNResult();
}

VORNResult VORNImportRepresentation::SetRequiredOptions(const VORNOptions& options) {
  // What the user has set wins over what the exporter requires. Without a document there is
  // nothing to compare with, and the options are taken over.
  for (const auto& [name, option] : options)
    if (!GetDocument() || !GetDocument()->IsUserOptionSet(name)) SetOption(name, option.GetValue());
  return {};
}

VORNResult VORNImportRepresentation::GetEntitiesCreatedFrom(const VORNIdentifier& source,
                                                            VORNIdentifiers& made) {
  const VORNRepLinker* linker = GetDocument() ? GetDocument()->GetRepLinker() : nullptr;
  if (!linker) return VORNResult::Failure;
  // Matches are appended to the caller's list, which is not cleared first. One source may have
  // several entities made from it.
  for (const auto& [from, to] : linker->links)
    if (from == source) made.push_back(to);
  return {};
}

Gk_ImportContext::Gk_ImportContext(VORNDocument* target, VORNDocument* source)
    : target_(target), source_(source) {
  VORNUnit from{}, to{};
  // The scale is set only if both units are known, and the morph otherwise stays as constructed.
  // From inch to metre the factor is 0.0254.
  if (target && source && source->GetUnit(from).IsSuccess() && target->GetUnit(to).IsSuccess())
    morph_.setScale(VORNUnitValue::GetScalingFactor(from, to));
}
