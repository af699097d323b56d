// The handles of assemblies and instances. A placement is an instance of a body, a sub-reference one of
// an assembly.
// Part of the connector's interface, though nothing in the library calls them: `GetComponentAt`,
// `GetNumberOfComponents`.
#pragma once

#include "model/ps_bodytag.h"

using Ps_Assemblies = VORNDynamicArray<Ps_AssemblyTag>;

// What an assembly stands for, where the assembly importer made it for a definition of the source.
enum class Ps_ComponentKind { Part = 1, Assembly = 2, MultiBodyMember = 3 };

class Ps_InstanceTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  int getPart() const { return ask(VORNMILInstanceGetData, tag_).part; }
  Ps_BodyTag getSolid() const { return Ps_BodyTag(getPart()); }
  bool isPsAssem() const;
  VORNMorph3D getMorph() const;
  // Both leave the text alone when the instance has none.
  void GetId(VORNString& id) const;
  void GetName(VORNString& name) const;
};

class Ps_AssemblyTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;
  static Ps_AssemblyTag create();
  // An instance of the part without a transform.
  Ps_InstanceTag place(int part) const;

  VORNDynamicArray<Ps_InstanceTag> getInstances() const;
  VORNDynamicArray<Ps_InstanceTag> GetPlacements() const;
  VORNDynamicArray<Ps_InstanceTag> GetSubReferences() const;
  std::optional<Ps_ComponentKind> getComponentKind() const;
  // Whether the assembly exporter made it to gather free bodies.
  bool IsFreePartAssemblyNode() const;
  // The instances that the framework sees.
  VORNDynamicArray<Ps_InstanceTag> GetComponents() const;
  int GetNumberOfComponents() const { return countOf(GetComponents()); }
  Ps_InstanceTag GetComponentAt(int i) const { return elementAt(GetComponents(), i); }
  VORNResult GetDefinitionStorageName(VORNString& name) const;

  // These walk the whole tree and name each part once, except that the array of sub-assemblies keeps repeats.
  void fetchReferredBodies(Ps_Bodies& bodies) const;
  void fetchReferredCmpnts(Ps_Assemblies& assemblies) const;
  void getSubAssemblies(Ps_Assemblies& assemblies) const;
  void getSubAssemblies(VORNHashList<Ps_AssemblyTag>& assemblies) const;
  void getSolids(VORNHashList<Ps_BodyTag>& bodies) const;
  Ps_Bodies getSolidsEnum() const;
  // Itself first.
  Ps_Assemblies getsubAssembliesEnum() const;
  VORNMILTags getAllUniqRefferedParts() const;

  void apply(const VORNMorph3D& morph) const;
  // A new assembly of transformed copies.
  Ps_AssemblyTag ApplyReflection(const VORNMorph3D& morph) const;
  // Shares its parts.
  Ps_AssemblyTag Copy() const { return Ps_AssemblyTag(ask(VORNMILCopyEntity, tag_)); }
  void release() const { deleteEntity(tag_); }
};
