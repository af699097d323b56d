/*
 * Reads a definition's name, storage path and kind from what is recorded on its tag, with the
 * kernel class as fallback for the kind, and its property sets from the instances inside it.
 */
#include "assembly/vorngenericassemblycomponentdefinition.h"

#include "attributes/ps_attribtransfer.h"

using Definition = VORNGenericAssemblyComponentDefinition;

// A part's label may be "definition;own name".
VORNResult Definition::GetName(VORNString& name) const {
  // The separator must stand after at least one character: "Wheel;left" becomes "Wheel", while
  // ";left" stays whole.
  if (Ps_AttribTransfer::getAttLabel(tag_, name) && !IsAssembly() && name.indexOf(";") > 0)
    name = name.left(name.indexOf(";"));
  return {};
}

VORNResult Definition::GetStoragePath(VORNString& path) const {
  Ps_AttribTransfer::getAttStoragePath(tag_, path);
  return {};
}

bool Definition::IsAssembly() const {
  const std::optional<Ps_ComponentKind> kind = getComponentKind();
  // A recorded kind outranks the kernel class, so a kernel assembly recorded as Part gives false.
  // A null tag gives true.
  return !tag_ || (kind ? kind != Ps_ComponentKind::Part : classOf(tag_) == Ps_Class::Assembly);
}

VORNResult Definition::GetSubAssemblyUdaSets(VORNPropertyContainers& sets) const {
  VORNResult result = VORNResult::Failure;
  // A definition without a recorded kind fails here too, as an empty optional never equals
  // Assembly.
  if (getComponentKind() != Ps_ComponentKind::Assembly) return result;
  for (Ps_InstanceTag instance : getInstances())
    if (instance.getSolid().isFileLevelDataBody())
      result = Ps_DocumentTag::GetUDASetsFromFileLevelDataBody(instance.getPart(), sets);
  return result;
}
