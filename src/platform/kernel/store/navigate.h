// Ways through the model. Lists hold each entity once, in creation order, except that the fins, edges and
// vertices of a face or loop follow the loops.
#pragma once

#include "geometry/geometry.h"
#include "store/store.h"

namespace mil {

// Of any topology: what it contains, or for an edge or vertex what it lies in.
Tags shellsOf(Tag topology);
Tags facesOf(Tag topology);
Tags loopsOf(Tag topology);
Tags finsOf(Tag topology);
Tags edgesOf(Tag topology);
Tags verticesOf(Tag topology);

// What lies in a body, region or shell, found in one walk down from its shells, each list in creation order.
// A large body does not fit in the cache, and every walk over it comes from memory.
struct Beneath {
  Tags shells, faces, loops, fins, edges, vertices;
};
Beneath beneath(Tag holder);

// Of any entity; 0 for one that is loose. An instance's part is its assembly.
Tag bodyOf(Tag entity);
Tag partOf(Tag entity);

// The entity and all that goes with it, each once, in creation order: topology, points, instances and their
// transforms, groups, curves and surfaces with their bases, and the attributes of all these. No placed parts.
Tags everythingIn(Tag entity);
// These curves and surfaces and all they are defined by, each once.
Tags withBases(const Tags& geometry);

Tag faceOfFin(Tag fin);
Tag nextFin(Tag fin);
Tag previousFin(Tag fin);
Tag otherFin(Tag fin);    // the next round the edge; 0 when it is the only one
Tag startOfFin(Tag fin);  // 0 on a ring edge
Tag endOfFin(Tag fin);

// The shape under a geometry tag. Both throw for tag 0, so a bare face or edge is a Failure.
CurvePtr curveAt(Tag curve);
SurfacePtr surfaceAt(Tag surface);
// The basis of a trimmed curve, else the curve itself.
Tag basisTag(Tag curve);

inline SurfacePtr surfaceOf(Tag face) { return surfaceAt(get<Face>(face).surface); }
inline Vec3 positionOf(Tag vertex) { return get<Point>(get<Vertex>(vertex).point).position; }
// Of an edge or vertex; the linear resolution for an exact one.
double toleranceOf(Tag topology);

}  // namespace mil
