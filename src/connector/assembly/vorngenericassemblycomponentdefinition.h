// A kernel assembly or body in its role as the definition that components place.
#pragma once

#include "document/ps_documenttag.h"

using VORNPropertyContainers = VORNDynamicArray<VORNPropertyContainerHandle>;

class VORNGenericAssemblyComponentDefinition : public Ps_AssemblyTag {
 public:
  using Ps_AssemblyTag::Ps_AssemblyTag;

  // Both leave the text alone when the definition has none.
  VORNResult GetName(VORNString& name) const;
  VORNResult GetStoragePath(VORNString& path) const;
  // What it stands for, which may not be what the kernel holds it as.
  bool IsAssembly() const;
  VORNResult GetSubAssemblyUdaSets(VORNPropertyContainers& sets) const;
};
