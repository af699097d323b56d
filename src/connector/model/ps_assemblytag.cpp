/*
 * Reads, walks, builds and transforms kernel assemblies, whose children are instances that refer
 * to a body or to another assembly. Listing starts from the kernel's instances, which are split by
 * the class of the part they refer to. The walk behind the fetch functions follows the
 * sub-references and gathers into a hash list, so a shared part is visited once; what is new is
 * then appended to the caller's array. The handles used here are asked afresh for each query, as
 * no list is kept between calls. A morph is either applied to an assembly in place or worked into
 * a new tree of copied bodies.
 */
#include "model/ps_assemblytag.h"

#include "attributes/ps_attribtransfer.h"
#include "model/ps_adapters.h"

namespace {

using Instances = VORNDynamicArray<Ps_InstanceTag>;

// An instance stays when the class of its part agrees with the flag, so true and false split the
// instances into two lists without overlap.
Instances instancesWhere(Ps_AssemblyTag assembly, bool ofAssemblies) {
  Instances instances = assembly.getInstances();
  std::erase_if(instances, [&](Ps_InstanceTag instance) { return instance.isPsAssem() != ofAssemblies; });
  return instances;
}

// The hash list is seeded with what the caller already holds, so known handles are not appended
// again, and a recursive gather does not descend below them. With [A, B] in the list and a gather
// that meets B, C and C, only C is added.
template <class Handle, class Gather>
void appendNew(VORNDynamicArray<Handle>& list, Gather gather) {
  VORNHashList<Handle> all;
  for (Handle known : list) all.insert(known);
  // Measured on the hash list because the caller's array may hold repeats: [A, A] seeds one entry,
  // and the new ones start at index 1.
  const std::size_t before = all.size();
  gather(all);
  // Relies on the hash list keeping the order of insertion, so that whatever lies past the seeds
  // is new.
  list.insert(list.end(), all.begin() + before, all.end());
}

// Every placement is worked into a copy of its body, so that the tree holds no transform.
Ps_AssemblyTag transformedCopy(Ps_AssemblyTag source, const VORNMILMorphDef& morph) {
  const Ps_AssemblyTag copy = Ps_AssemblyTag::create();
  for (Ps_InstanceTag instance : source.getInstances()) {
    // The morph gathered so far is multiplied by the instance's own and handed down, so a body two
    // levels deep receives the caller's morph and those of both instances above it.
    const VORNMILMorphDef placed = morph * VORNMILMorphDef(Ps_Morph(instance.getMorph()));
    int part = 0;
    if (instance.isPsAssem()) {
      // A sub-assembly that is referenced twice is copied twice, since each reference may bring a
      // different morph.
      part = transformedCopy(Ps_AssemblyTag(instance.getPart()), placed);
    } else {
      // The copy has to come before the transform, because other instances may refer to the same
      // body.
      part = instance.getSolid().Copy();
      Ps_BodyTag(part).apply(Ps_Morph(placed));
    }
    Ps_AttribTransfer::transferAttribs(instance, copy.place(part));
  }
  Ps_AttribTransfer::transferAttribs(source, copy);
  // The groups that hold the properties of instances.
  for (int group : ask(VORNMILPartGetGroups, source))
    if (Ps_AttGroupType::of(group) != VORNGenericGroupType::None)
      Ps_AttribTransfer::transferAttribs(group, Ps_AttGroupType::createGroup(copy));
  return copy;
}

}  // namespace

// ---- instances

bool Ps_InstanceTag::isPsAssem() const { return ask(VORNMILEntityGetClass, getPart()) == Ps_Class::Assembly; }

VORNMorph3D Ps_InstanceTag::getMorph() const {
  const int transform = ask(VORNMILInstanceGetData, tag_).transform;
  // A transform tag of 0 means that the instance has none; the default morph then stands in.
  return transform ? Ps_Morph(ask(VORNMILTransformGetData, transform)) : VORNMorph3D();
}

void Ps_InstanceTag::GetId(VORNString& id) const { Ps_AttribTransfer::getAttId(tag_, id); }
void Ps_InstanceTag::GetName(VORNString& name) const { Ps_AttribTransfer::getAttLabel(tag_, name); }

// ---- assemblies

Ps_AssemblyTag Ps_AssemblyTag::create() {
  int assembly = 0;
  asserted(VORNMILCreateEmptyAssembly(assembly));
  return Ps_AssemblyTag(assembly);
}

Ps_InstanceTag Ps_AssemblyTag::place(int part) const {
  // The 0 is the transform tag, the same value that getMorph takes as no transform.
  return Ps_InstanceTag(ask(VORNMILInstanceCreate, {part, 0, tag_}));
}

Instances Ps_AssemblyTag::getInstances() const {
  // A null handle gives an empty list without asking the kernel, so the walks below end at once on
  // it.
  return handlesOf<Ps_InstanceTag>(tag_ ? ask(VORNMILAssemblyGetInstances, tag_) : VORNMILTags());
}

Instances Ps_AssemblyTag::GetPlacements() const { return instancesWhere(*this, false); }
Instances Ps_AssemblyTag::GetSubReferences() const { return instancesWhere(*this, true); }

// Without the attribute the optional is empty and equals no kind, so GetComponents then returns
// the assembly's own instances.
std::optional<Ps_ComponentKind> Ps_AssemblyTag::getComponentKind() const {
  int kind = 0;
  return Ps_AttribTransfer::GetAttCompDef(tag_, kind) ? std::optional(static_cast<Ps_ComponentKind>(kind))
                                                      : std::nullopt;
}

bool Ps_AssemblyTag::IsFreePartAssemblyNode() const {
  VORNString text;
  return Ps_AttribTransfer::getAttPartDefinition(tag_, text) && text == "true";
}

// An assembly that stands for a part is a leaf here and offers nothing, whatever instances it
// holds.
Instances Ps_AssemblyTag::GetComponents() const {
  if (getComponentKind() == Ps_ComponentKind::Part) return {};
  const auto withoutDummies = [](Instances instances) {
    // getSolid merely wraps the part's tag, so instances of assemblies go through the same test.
    std::erase_if(instances,
                  [](Ps_InstanceTag instance) { return instance.getSolid().isFileLevelDataBody(); });
    return instances;
  };
  // The dummies go before the instances are counted: one sub-assembly beside one file-level data
  // body still makes a wrapper.
  const Instances own = withoutDummies(getInstances());
  // A stand-in for a definition offers the components of the assembly that it wraps. With anything
  // beside that assembly it is no mere wrapper, and the rest would be lost.
  const bool wraps =
      getComponentKind() == Ps_ComponentKind::Assembly && own.size() == 1 && own[0].isPsAssem();
  // Only one level is looked through. If the wrapped assembly is itself a wrapper, its single
  // instance is what the caller gets.
  return wraps ? withoutDummies(Ps_AssemblyTag(own[0].getPart()).getInstances()) : own;
}

VORNResult Ps_AssemblyTag::GetDefinitionStorageName(VORNString& name) const {
  // An empty name counts as a failure, just as a missing attribute does.
  return VORNResult::Of(Ps_AttribTransfer::GetAttCompDefStorageName(tag_, name) && !name.empty());
}

void Ps_AssemblyTag::fetchReferredBodies(Ps_Bodies& bodies) const {
  appendNew(bodies, [&](auto& all) { getSolids(all); });
}

void Ps_AssemblyTag::fetchReferredCmpnts(Ps_Assemblies& assemblies) const {
  appendNew(assemblies, [&](auto& all) { getSubAssemblies(all); });
}

// Nothing is checked for repeats: if this assembly refers twice to B, and B to C, the array
// receives B, C, B, C.
void Ps_AssemblyTag::getSubAssemblies(Ps_Assemblies& assemblies) const {
  for (Ps_InstanceTag reference : GetSubReferences()) {
    const Ps_AssemblyTag below(reference.getPart());
    assemblies.push_back(below);
    below.getSubAssemblies(assemblies);
  }
}

// The insertion tells whether the assembly is new, and only then does the walk go below it. Two
// references to B, which refers to C, give B and C once.
void Ps_AssemblyTag::getSubAssemblies(VORNHashList<Ps_AssemblyTag>& assemblies) const {
  for (Ps_InstanceTag reference : GetSubReferences())
    if (const Ps_AssemblyTag below(reference.getPart()); assemblies.insert(below))
      below.getSubAssemblies(assemblies);
}

void Ps_AssemblyTag::getSolids(VORNHashList<Ps_BodyTag>& bodies) const {
  // The list begins with this assembly, so bodies placed directly in it are found along with the
  // deeper ones.
  for (Ps_AssemblyTag assembly : getsubAssembliesEnum())
    for (Ps_InstanceTag placement : assembly.GetPlacements()) bodies.insert(placement.getSolid());
}

Ps_Bodies Ps_AssemblyTag::getSolidsEnum() const {
  Ps_Bodies bodies;
  fetchReferredBodies(bodies);
  return bodies;
}

Ps_Assemblies Ps_AssemblyTag::getsubAssembliesEnum() const {
  Ps_Assemblies assemblies{*this};
  fetchReferredCmpnts(assemblies);
  return assemblies;
}

// The array starts empty, so this assembly is not seeded as it is in getsubAssembliesEnum.
// Sub-assemblies come before bodies in the result.
VORNMILTags Ps_AssemblyTag::getAllUniqRefferedParts() const {
  Ps_Assemblies assemblies;
  fetchReferredCmpnts(assemblies);
  VORNMILTags parts = tagsOf(assemblies);
  appendAll(parts, getSolidsEnum());
  return parts;
}

void Ps_AssemblyTag::apply(const VORNMorph3D& morph) const {
  // The transform is a kernel entity that serves this one call. Failing to delete it is ignored,
  // while failing to apply it is asserted.
  const int transform = ask(VORNMILCreateTransform, Ps_Morph(morph));
  asserted(VORNMILTransformAssembly(tag_, transform));
  ignore(VORNMILDeleteEntity(transform), Dropped::Cleanup);
}

Ps_AssemblyTag Ps_AssemblyTag::ApplyReflection(const VORNMorph3D& morph) const {
  // Nothing here tests for a reflection: whatever morph comes in is worked into the copied bodies,
  // and the bodies of this assembly are left as they were.
  return transformedCopy(*this, Ps_Morph(morph));
}
