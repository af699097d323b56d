// Makes root assemblies independent of each other: afterwards no part is placed under two of them.
// Part of the connector's interface, though nothing in the library calls them: `changePartsForInstances`,
// `getBodiesAndAssems`, `getChangedPartMap`, `isPartPresent`, `removeDuplParts`.
#pragma once

#include "model/ps_assemblytag.h"

class VORNAssemDuplRem {
 public:
  explicit VORNAssemDuplRem(Ps_Assemblies roots) : roots_(std::move(roots)) {}

  // A root that cannot be replaced stays as it is.
  void removeDuplParts();
  // From each root that was replaced to the one in its place.
  const VORNHashMap<Ps_AssemblyTag, Ps_AssemblyTag>& getChangedPartMap() const { return changed_; }

  // Appends those of the entity's tree, itself included, that the lists lack.
  static void getBodiesAndAssems(int entity, VORNMILTags& bodies, VORNMILTags& assemblies);
  bool hasPartInOtherAssem(int assembly) const;
  static bool isPartPresent(int part, int root);
  // Whatever places a part of the root's tree from outside it comes to place a copy.
  static void fixAssembly(int root);
  static void changePartsForInstances(int body, const VORNMILTags& instances, int root);

 private:
  bool replace(Ps_AssemblyTag& root, VORNMILResult (*make)(int, int&));

  Ps_Assemblies roots_;
  VORNHashMap<Ps_AssemblyTag, Ps_AssemblyTag> changed_;
};
