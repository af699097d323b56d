// What holds for entities of any class: identity, copying and deleting, and who uses a piece of geometry.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

using VORNMILPointDef = VORNMILVector;

// Succeeds for any number.
VORNMIL_EXPORT VORNMILResult VORNMILIsEntity(int tag, bool& isEntity);
VORNMIL_EXPORT VORNMILResult VORNMILEntityGetClass(int entity, VORNMILEntityClassEnm& entityClass);
VORNMIL_EXPORT VORNMILResult VORNMILEntityIsCurve(int entity, bool& isCurve);
VORNMIL_EXPORT VORNMILResult VORNMILEntityIsSurface(int entity, bool& isSurface);
// Unique within the part and kept by files. 0 for a part itself and for what is in none.
VORNMIL_EXPORT VORNMILResult VORNMILEntityGetIdentifier(int entity, int& identifier);

// Of a body, an assembly (which shares its parts), geometry, a point or a transform, with attributes.
VORNMIL_EXPORT VORNMILResult VORNMILCopyEntity(int entity, int& copy);
// Parts, instances, groups, attributes, transforms and geometry. What is attached to topology or an instance
// stays, with success; geometry that other geometry of a body rests on is InUse.
VORNMIL_EXPORT VORNMILResult VORNMILDeleteEntity(const VORNMILTags& entities);
VORNMIL_EXPORT VORNMILResult VORNMILDeleteEntity(int entity);
// Leaves a face, edge, coedge or vertex bare. The geometry's tag stays good.
VORNMIL_EXPORT VORNMILResult VORNMILTplgyDeleteGeom(int topology);

// The curves and surfaces that are defined by this one.
VORNMIL_EXPORT VORNMILResult VORNMILGetGeometryOwners(int geometry, VORNMILTags& owners);
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceGetOwningFaces(int surface, VORNMILTags& faces);
VORNMIL_EXPORT VORNMILResult VORNMILGetCurveEdges(int curve, VORNMILTags& edges);
// The coedge that carries the curve, trimmed or as it is; 0 for none.
VORNMIL_EXPORT VORNMILResult VORNMILGetCurveCoedge(int curve, int& coedge);

VORNMIL_EXPORT VORNMILResult VORNMILCreatePoint(const VORNMILPointDef& position, int& point);
VORNMIL_EXPORT VORNMILResult VORNMILGetPoint(int point, VORNMILPointDef& position);
