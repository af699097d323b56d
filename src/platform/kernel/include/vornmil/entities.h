// What holds for entities of any class: identity, copying and deleting, and who uses a piece of geometry.
#pragma once

#include "vornmil/types.h"

using VORNMILPointDef = VORNMILVector;

// Succeeds for any number.
VORNMILResult VORNMILIsEntity(int tag, bool& isEntity);
VORNMILResult VORNMILEntityGetClass(int entity, VORNMILEntityClassEnm& entityClass);
VORNMILResult VORNMILEntityIsCurve(int entity, bool& isCurve);
VORNMILResult VORNMILEntityIsSurface(int entity, bool& isSurface);
// Unique within the part and kept by files. 0 for a part itself and for what is in none.
VORNMILResult VORNMILEntityGetIdentifier(int entity, int& identifier);

// Of a body, an assembly (which shares its parts), geometry, a point or a transform, with attributes.
VORNMILResult VORNMILCopyEntity(int entity, int& copy);
// Parts, instances, groups, attributes, transforms and geometry. What is attached to topology or an instance
// stays, with success; geometry that other geometry of a body rests on is InUse.
VORNMILResult VORNMILDeleteEntity(const VORNMILTags& entities);
VORNMILResult VORNMILDeleteEntity(int entity);
// Leaves a face, edge, coedge or vertex bare. The geometry's tag stays good.
VORNMILResult VORNMILTplgyDeleteGeom(int topology);

// The curves and surfaces that are defined by this one.
VORNMILResult VORNMILGetGeometryOwners(int geometry, VORNMILTags& owners);
VORNMILResult VORNMILSurfaceGetOwningFaces(int surface, VORNMILTags& faces);
VORNMILResult VORNMILGetCurveEdges(int curve, VORNMILTags& edges);
// The coedge that carries the curve, trimmed or as it is; 0 for none.
VORNMILResult VORNMILGetCurveCoedge(int curve, int& coedge);

VORNMILResult VORNMILCreatePoint(const VORNMILPointDef& position, int& point);
VORNMILResult VORNMILGetPoint(int point, VORNMILPointDef& position);
