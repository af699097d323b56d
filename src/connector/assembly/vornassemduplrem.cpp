#include "assembly/vornassemduplrem.h"

#include <utility>

namespace {

using Tree = VORNHashList<int>;

Tree treeOf(int entity) {
  Tree tree{entity};
  if (classOf(entity) == Ps_Class::Assembly)
    for (int part : Ps_AssemblyTag(entity).getAllUniqRefferedParts()) tree.insert(part);
  return tree;
}

// The instances from outside the tree come to place copies: of a body, one for each outside assembly.
// True when any does.
bool placeCopies(int part, const VORNMILTags& instances, const Tree& tree) {
  VORNHashMap<int, int> copies;
  bool changed = false;
  for (int instance : instances) {
    const int owner = ask(VORNMILInstanceGetData, instance).assembly;
    if (tree.contains(owner)) continue;
    int& copy = copies[owner];
    if (!copy || classOf(part) == Ps_Class::Assembly) copy = askOr(VORNMILCopyEntity, part);
    changed |= copy && ok(VORNMILInstanceReplacePart(instance, copy));
  }
  return changed;
}

}  // namespace

void VORNAssemDuplRem::removeDuplParts() {
  std::vector<int> processed{0};
  for (int i = 1; i < countOf(roots_); ++i)
    if (hasPartInOtherAssem(roots_[i]) && replace(roots_[i], VORNMILFlattenAssembly)) processed.push_back(i);
  if (processed.size() == 1) return;
  for (int i : processed) {
    fixAssembly(roots_[i]);
    if (!ask(VORNMILPartGetReferringInstances, roots_[i]).empty()) replace(roots_[i], VORNMILCopyEntity);
  }
}

bool VORNAssemDuplRem::replace(Ps_AssemblyTag& root, VORNMILResult (*make)(int, int&)) {
  const Ps_AssemblyTag made(askOr(make, root));
  if (!made) return false;
  changed_[root] = made;
  // Deleting a placed part would take it out of the assemblies that place it.
  if (ask(VORNMILPartGetReferringInstances, root).empty())
    ignore(VORNMILDeleteEntity(root), Dropped::Cleanup);
  root = made;
  return true;
}

void VORNAssemDuplRem::getBodiesAndAssems(int entity, VORNMILTags& bodies, VORNMILTags& assemblies) {
  for (int part : treeOf(entity)) {
    if (classOf(part) == Ps_Class::Body && !holds(bodies, part)) bodies.push_back(part);
    if (classOf(part) == Ps_Class::Assembly && !holds(assemblies, part)) assemblies.push_back(part);
  }
}

bool VORNAssemDuplRem::hasPartInOtherAssem(int assembly) const {
  const Tree own = treeOf(assembly);
  return std::ranges::any_of(roots_, [&](Ps_AssemblyTag other) {
    return other != assembly &&
           std::ranges::any_of(treeOf(other), [&](int part) { return own.contains(part); });
  });
}

bool VORNAssemDuplRem::isPartPresent(int part, int root) { return treeOf(root).contains(part); }

// The copy of an assembly shares its parts, which are then placed from outside in their turn.
void VORNAssemDuplRem::fixAssembly(int root) {
  const Tree tree = treeOf(root);
  for (bool changed = true; std::exchange(changed, false);)
    for (int part : tree) changed |= placeCopies(part, ask(VORNMILPartGetReferringInstances, part), tree);
}

void VORNAssemDuplRem::changePartsForInstances(int body, const VORNMILTags& instances, int root) {
  placeCopies(body, instances, treeOf(root));
}
