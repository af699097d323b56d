// How a component of the source becomes kernel instances.
#pragma once

#include "model/ps_assemblytag.h"
#include "vorn/attributes.h"

// What an instance is given besides its place.
struct Ps_InstanceLooks {
  VORNString name, pname;
  std::optional<VORNRGBColor> colour;
  int layer = -1;
  bool hidden = false;

  void applyTo(int instance) const;
};

// The kernel's instances are rigid, so a placement that mirrors or scales is worked into a copy of the part.
class Ps_Placement {
 public:
  // `unitScale` takes the transform's lengths to ours.
  explicit Ps_Placement(const VORNAssemblyComponentTransform& transform = {}, double unitScale = 1);

  // Null, and reported as a loss, when the part cannot be placed.
  Ps_InstanceTag place(int part, Ps_AssemblyTag assembly) const;
  // Places each part, and answers every instance made, named or not: notes and properties go on each.
  VORNMILTags placeAll(const VORNMILTags& parts, Ps_AssemblyTag assembly,
                       const Ps_InstanceLooks& looks) const;

  bool warnsOfRepair = false;  // when a matrix has to be made rigid

 private:
  Ps_InstanceTag placeCopy(int part, Ps_AssemblyTag assembly) const;
  Ps_InstanceTag placeRigidly(int part, Ps_AssemblyTag assembly) const;

  VORNMorph3D morph_;
  bool identity_;
};
