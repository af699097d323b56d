// Building the document's assemblies.
#include "attributes/ps_attribtransfer.h"
#include "document/ps_documenttag.h"
#include "document/ps_placement.h"
#include "session/ps_optiondoc.h"

namespace {

// Deletes the assemblies that hold nothing; deleting a part takes its instances along.
void prune(int assembly) {
  // Copies the list of parts before anything is deleted. A tag that cannot be asked for parts ends
  // this branch of the descent.
  VORNMILTags parts;
  if (!ok(VORNMILAssemblyGetParts(assembly, parts))) return;
  if (parts.empty()) ignore(VORNMILDeleteEntity(assembly), Dropped::Cleanup);
  for (int part : parts) prune(part);
}

}  // namespace

// The root is simply the first assembly in the list, so repeated calls add to the same one.
Ps_AssemblyTag Ps_DocumentTag::MakeRootAssembly() {
  if (assemblies_.empty()) appendAssembly(Ps_AssemblyTag::create());
  return GetRootAssembly();
}

VORNMILTags Ps_DocumentTag::AddAssemblyComponent(const Ps_DocumentTag* component,
                                                 const VORNAssemblyComponentTransform& transform,
                                                 const Ps_InstanceLooks& looks, double unitScale) {
  // Returns before `MakeRootAssembly`, so a null component does not leave an empty root behind.
  if (!component) return {};
  Ps_Placement placement(transform, unitScale);
  placement.warnsOfRepair = true;
  return placement.placeAll(component->bodiesAndAssemblies(), MakeRootAssembly(), looks);
}

// The new assembly is not entered in any document; the caller does that. Null bodies are skipped.
Ps_AssemblyTag Ps_DocumentTag::CreateAssemblyFromBodies(const Ps_Bodies& bodies) {
  const Ps_AssemblyTag assembly = Ps_AssemblyTag::create();
  for (Ps_BodyTag body : bodies)
    if (body) assembly.place(body);
  return assembly;
}

VORNResult Ps_DocumentTag::SetDefinitionName(const VORNString& name) {
  if (name.empty()) return VORNResult::Failure;
  // Where an assembly will stand for the definition, that bears the name instead of the bodies.
  const auto mode = static_cast<Ps_StructureMode>(Ps_OptionDoc::_preserveAssemblyStructure());
  // Two bodies without assemblies are wrapped in both MultiBodyParts and SeveralParts, one body
  // beside one assembly only in SeveralParts, and a lone body only in Always.
  const bool wrapped = mode == Ps_StructureMode::Always ||
                       (mode == Ps_StructureMode::MultiBodyParts && bodies_.size() > 1) ||
                       (mode == Ps_StructureMode::SeveralParts && bodies_.size() + assemblies_.size() > 1);
  if (!wrapped)
    for (Ps_BodyTag body : bodies_) Ps_AttribTransfer::SetDefinitionName(body, name);
  for (Ps_AssemblyTag assembly : assemblies_) Ps_AttribTransfer::setAttLabel(assembly, name);
  return {};
}

void Ps_DocumentTag::replaceAssemblies(const VORNHashMap<Ps_AssemblyTag, Ps_AssemblyTag>& replacements) {
  for (const auto& [old, replacement] : replacements)
    if (const auto found = std::ranges::find(assemblies_, old); found != assemblies_.end())
      *found = replacement;
}

void Ps_DocumentTag::removeEmptyAssemblies() {
  for (Ps_AssemblyTag assembly : assemblies_) prune(assembly);
  // Asks for the parts again after pruning: a deleted assembly answers an empty list, and so its
  // dead tag leaves `assemblies_`.
  std::erase_if(assemblies_,
                [](Ps_AssemblyTag assembly) { return askOr(VORNMILAssemblyGetParts, assembly).empty(); });
}
