// The smallest edits. Each keeps links and links back in step; none looks at geometry.
#pragma once

#include "store/destroy.h"
#include "store/navigate.h"

namespace mil {

// ---- geometry

// A record for the shape, and for each of its bases that is not already the shape of one of `known`
// (or of their bases). It goes with its last owner or dependent.
Tag addGeometry(GeometryPtr shape, const Tags& known = {});
// The same for a caller of the kernel, who holds it until it is attached or deleted.
Tag addLooseGeometry(GeometryPtr shape, const Tags& known = {});
// The very tag when it is loose or of that body, else a copy.
Tag geometryFor(Tag body, Tag geometry);
// Puts a shape of the same class and parameters under the tag. SP-curves and trimmed curves that rest on it
// follow; for other geometry on it the answer is InUse.
void replaceShape(Tag geometry, GeometryPtr shape);

// 0 leaves the entity bare. The geometry replaced goes when nothing else needs it.
void setSurface(Tag face, Tag surface, bool sense);
void setEdgeCurve(Tag edge, Tag curve, bool sense);  // drops a nominal curve too
void setFinCurve(Tag fin, Tag curve, bool sense);
// Makes a loose point, curve or surface belong to the part.
void addConstruction(Tag part, Tag geometry);
void setPosition(Tag vertex, const Vec3& position);

// ---- topology, made loose: arrangeShells puts faces, wire edges and lone vertices into a body

Tag makeBody();  // empty: the outer void and nothing else
Tag makeRegion(Tag body, bool solid);
Tag makeShell(Tag region);
Tag makeFace();
Tag makeLoop(Tag face);
Tag makeIsolatedLoop(Tag face, Tag vertex);
Tag appendFin(Tag loop, Tag edge, bool sense);
Tag makeEdge(Tag start, Tag end);  // 0, 0 for a ring
Tag makeVertex();
Tag makeVertex(const Vec3& position);

void setEnds(Tag edge, Tag start, Tag end);
void setFinEdge(Tag fin, Tag edge, bool sense);
// Makes these the loop's fins, in this order, wherever they were. Fins left out have no loop.
void setFins(Tag loop, const Tags& fins);
void moveLoop(Tag loop, Tag face);
void setShells(Tag face, Tag back, Tag front);  // 0, 0 takes the face out of its body

// ---- assemblies

// Takes the transform, which must be loose, or 0. Neither rigidity nor cycles are looked for.
Tag makeInstance(Tag assembly, Tag part, Tag transform);
Tag makeTransform(const Morph& morph);

// Turns the entity round and leaves its geometry in place.
void reverseEdge(Tag edge);
void reverseFace(Tag face);  // its sense and its loops; it stays in the same chains of its shells

// ---- copies, with attributes, tolerances and geometry

Tag copyEntity(Tag entity);
// Loose faces that share edges and vertices among themselves as the originals do; in the same order.
Tags copyFaces(const Tags& faces);

}  // namespace mil
