// Assemblies, the instances that place parts in them, their transforms, and groups.
#pragma once

#include "vornmil/types.h"

struct VORNMILInstanceDef {
  int part = 0;
  int transform = 0;  // 0 is the identity
  int assembly = 0;
};

// Any affine matrix.
VORNMILResult VORNMILCreateTransform(const VORNMILMorphDef& morph, int& transform);
VORNMILResult VORNMILTransformGetData(int transform, VORNMILMorphDef& morph);

VORNMILResult VORNMILCreateEmptyAssembly(int& assembly);
VORNMILResult VORNMILAssemblyGetInstances(int assembly, VORNMILTags& instances);
// The part of each of its own instances, each once.
VORNMILResult VORNMILAssemblyGetParts(int assembly, VORNMILTags& parts);
// A copy in which instances of bodies stand for the sub-assemblies. Each has the attributes of the instance
// that placed the body, and of the instances above it those that it lacks.
VORNMILResult VORNMILFlattenAssembly(int assembly, int& flat);

// Takes the transform, or a copy if another instance has it. NotRigid for one that scales or shears.
// An assembly cannot come to hold itself.
VORNMILResult VORNMILInstanceCreate(const VORNMILInstanceDef& definition, int& instance);
VORNMILResult VORNMILInstanceGetData(int instance, VORNMILInstanceDef& definition);
VORNMILResult VORNMILInstanceReplacePart(int instance, int part);
VORNMILResult VORNMILPartGetReferringInstances(int part, VORNMILTags& instances);

// The group belongs to the part of `entity`, as its members must.
VORNMILResult VORNMILGroupCreateFromEntities(int entity, VORNMILEntityClassEnm memberClass,
                                             const VORNMILTags& members, int& group);
VORNMILResult VORNMILGroupGetPart(int group, int& part);
VORNMILResult VORNMILPartGetGroups(int part, VORNMILTags& groups);
