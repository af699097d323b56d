// Tolerances, local edits and repairs. A repair leaves what is sound untouched.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

struct VORNMILEdgeRepairOpt {
  double tolerance = 1e-5;        // the most that an edge or vertex may get, or move by
  bool protectShortEdges = true;  // answer EdgeTooShort rather than let a tolerance swallow an edge
};

struct VORNMILFaceRepairOpt {
  bool fixSelfIntersection = true;  // when false, a face on such a surface answers SelfIntersecting
};

enum class VORNMILTolerResetResultEnm { Exact = 0, NoCurve = 1, NearlyTangent = 2 };

// ---- tolerances

// Gives the fins SP-curves and raises the vertices to at least the same. The gap is not measured.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeSetTolerance(int edge, double tolerance);
// The linear resolution or less makes the vertex exact. The gap is not measured.
VORNMIL_EXPORT VORNMILResult VORNMILVertexSetTolerance(int vertex, double tolerance);
// These shrink a tolerance to the least that holds.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeOptimise(int edge);
VORNMIL_EXPORT VORNMILResult VORNMILVertexOptimise(int vertex, double atLeast);
// Makes a tolerant edge exact, on a curve from its surfaces. Any other outcome changes nothing.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeResetTolerance(int edge, VORNMILTolerResetResultEnm& outcome);

// ---- repairs

// Makes the edges and their vertices fit their faces: by exact curves where the surfaces cross, else by
// the least tolerances. No entity is made or deleted. ToleranceNotMet when a gap is wider than allowed.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeRepair(const VORNMILTags& edges, const VORNMILEdgeRepairOpt& options);
// Closes the gaps at the edges, collapsing those that no longer have room; dead tags are passed over.
VORNMIL_EXPORT VORNMILResult VORNMILMenden(const VORNMILTags& edges, VORNMILTags& edgesLeft,
                                           VORNMILTags& verticesLeft);
// Hands back the vertices that it changed.
VORNMIL_EXPORT VORNMILResult VORNMILFaceCloseGaps(int face, VORNMILTags& vertices);
// Mends the surface, its tangent breaks (by splitting), gaps, and crossings beside a vertex.
VORNMIL_EXPORT VORNMILResult VORNMILFaceRepair(int face, const VORNMILFaceRepairOpt& options = {});
// Mends what it can of the misfits between topology and geometry, in place; Ok even when faults remain.
VORNMIL_EXPORT VORNMILResult VORNMILRepairBody(int body);
// Replaces curves and surfaces by the analytic ones they are; with `dropWeights`, also rational splines
// of even weight by plain ones.
VORNMIL_EXPORT VORNMILResult VORNMILBodySimplifyGeometry(int body, bool dropWeights, int& replaced);

// ---- local edits

// Removes the edge and the given one of its vertices; geometry is not looked at. A closed edge goes and
// leaves its vertex, unless it is the only edge there: then the vertex goes and leaves a ring.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeEulerMergeVertices(int edge, int vertex);
// The old edge keeps the part before the vertex; `newEdge` is 0 for a ring. The point stays the caller's.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeEtchPoint(int edge, int point, int& vertex, int& newEdge);
// Gives the face a vertex there: one it has, one on an edge, or one in a loop of its own.
VORNMIL_EXPORT VORNMILResult VORNMILFaceImprintPoint(int face, int point, int& vertex);
VORNMIL_EXPORT VORNMILResult VORNMILLoopDeleteIsolated(int loop);

// Faces are always treated exactly, so these only test their arguments.
VORNMIL_EXPORT VORNMILResult VORNMILFaceSetApprox(const VORNMILTags& faces);
VORNMIL_EXPORT VORNMILResult VORNMILFaceUnsetApprox(const VORNMILTags& faces);
