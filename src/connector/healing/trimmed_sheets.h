// New sheets in the place of a damaged face: its surface, trimmed by a chain of its edges.
// Part of the connector's interface, though nothing in the library calls it: `makeTrimmedSheet`.
#pragma once

#include "model/ps_bodytag.h"
#include "model/ps_coedgetag.h"
#include "model/ps_surfacetag.h"
#include "session/kernel_call.h"

// These append to `trim`, all in one loop: from each edge's coedge in the face (by default its first), or
// from the given part of its own curve. An SP-curve shorter than a hundredth of a millimetre is left out. An
// edge without a curve would leave a side open, and fails.
bool buildCoedgeTrimData(const VORNMILTags& edges, Ps_SurfaceTag surface, VORNMILSurfaceTrimDataDef& trim,
                         Ps_FaceTag face = {});
bool buildEdgeTrimData(const VORNMILTags& edges, const std::vector<VORNMILDomain>& intervals,
                       Ps_SurfaceTag surface, VORNMILSurfaceTrimDataDef& trim);

// On copies of the surface and the curves, at the first tolerance that gives a sound sheet. Failing that the
// sheet may have faults, which healing it can mend. `sheet` is left alone when none is made.
bool makeTrimmedSheet(const VORNMILSurfaceTrimDataDef& trim, Ps_SurfaceTag surface, int& sheet);
// The sheet that a chain of the face's edges bounds, walked forwards or backwards; or null.
Ps_BodyTag makeSheetFromChain(Ps_FaceTag face, const VORNMILTags& chain, bool backwards = false);

// Whether the edge starts on the face's surface and rises from it by more than a tenth of its length.
bool edgeLeavesFaceSurface(int face, int edge);
// Makes a face of three or four edges again without that edge, its two neighbours ending where they meet
// near the point. `sheet` is left alone when none is made.
bool remakeFaceAsTrimmedSheet(int face, int edge, int& sheet, const VORNMILVector& point);

// ---- for the repairs that cut such chains

// What holds the position on each of the edges, for those that hold it.
struct Ps_Hits {
  VORNMILTags edges;                      // within which it lies
  VORNMILTags vertices, edgesOfVertices;  // a vertex once for each of its edges
};
Ps_Hits hitsOn(const VORNMILTags& edges, const VORNMILVector& position);
// Null when there is none.
Ps_VertexTag commonVertex(Ps_EdgeTag edge, Ps_EdgeTag other);
// The edge's coedge in the face; where it has none there, or no face is given, its first.
Ps_CoedgeTag coedgeInFace(Ps_FaceTag face, Ps_EdgeTag edge);
// Where the coedge starts, the way its loop runs.
Ps_VertexTag startOfCoedge(Ps_CoedgeTag coedge);
// The face's coedges that start at the vertex, in the order of its loops. An edge's own direction need not
// be its loop's.
VORNDynamicArray<Ps_CoedgeTag> coedgesLeaving(Ps_FaceTag face, Ps_VertexTag vertex);
