// Assemblies, the instances that place parts in them, their transforms, and groups.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

struct VORNMILInstanceDef {
  int part = 0;
  int transform = 0;  // 0 is the identity
  int assembly = 0;
};

// Any affine matrix.
VORNMIL_EXPORT VORNMILResult VORNMILCreateTransform(const VORNMILMorphDef& morph, int& transform);
VORNMIL_EXPORT VORNMILResult VORNMILTransformGetData(int transform, VORNMILMorphDef& morph);

VORNMIL_EXPORT VORNMILResult VORNMILCreateEmptyAssembly(int& assembly);
VORNMIL_EXPORT VORNMILResult VORNMILAssemblyGetInstances(int assembly, VORNMILTags& instances);
// The part of each of its own instances, each once.
VORNMIL_EXPORT VORNMILResult VORNMILAssemblyGetParts(int assembly, VORNMILTags& parts);
// A copy in which instances of bodies stand for the sub-assemblies. Each has the attributes of the instance
// that placed the body, and of the instances above it those that it lacks.
VORNMIL_EXPORT VORNMILResult VORNMILFlattenAssembly(int assembly, int& flat);

// Takes the transform, or a copy if another instance has it. NotRigid for one that scales or shears.
// An assembly cannot come to hold itself.
VORNMIL_EXPORT VORNMILResult VORNMILInstanceCreate(const VORNMILInstanceDef& definition, int& instance);
VORNMIL_EXPORT VORNMILResult VORNMILInstanceGetData(int instance, VORNMILInstanceDef& definition);
VORNMIL_EXPORT VORNMILResult VORNMILInstanceReplacePart(int instance, int part);
VORNMIL_EXPORT VORNMILResult VORNMILPartGetReferringInstances(int part, VORNMILTags& instances);

// The group belongs to the part of `entity`, as its members must.
VORNMIL_EXPORT VORNMILResult VORNMILGroupCreateFromEntities(int entity, VORNMILEntityClassEnm memberClass,
                                                            const VORNMILTags& members, int& group);
VORNMIL_EXPORT VORNMILResult VORNMILGroupGetPart(int group, int& part);
VORNMIL_EXPORT VORNMILResult VORNMILPartGetGroups(int part, VORNMILTags& groups);
