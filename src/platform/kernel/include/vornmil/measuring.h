// What topology and geometry tell together: intervals, spans, boxes, sizes, and what holds what.
#pragma once

#include "vornmil/building.h"
#include "vornmil/export.h"

// ---- edges and coedges

// All defaults when there is no curve. A trimmed curve is given as its basis, which the interval bounds.
struct VORNMILBoundedCurve {
  int curve = 0;
  VORNMILEntityClassEnm curveClass = VORNMILEntityClassEnm::None;
  std::array<VORNMILVector, 2> ends;  // the curve's points at the interval's low and high end
  VORNMILDomain interval;             // low <= high
  bool sense = true;                  // the edge or coedge runs with the curve's parameter
};

// A tolerant edge answers its first coedge's curve. Without `withInterval`, `ends` and `interval` stay zero.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetGeometry(int edge, bool withInterval,
                                                    VORNMILBoundedCurve& geometry);
// The coedge's own curve, else its edge's.
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetGeom(int coedge, bool withInterval,
                                                  VORNMILBoundedCurve& geometry);
// CannotDo for a bare edge.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetDomain(int edge, VORNMILDomain& interval);

// The vertex of the edge, else the edge, that holds the position within its tolerance; else 0.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeContainsVector(int edge, const VORNMILVector& position,
                                                       int& topology);

enum class VORNMILDeviationEnm { Worst = 1, Several = 2 };
struct VORNMILDeviation {
  double distance = 0;
  VORNMILVector onFirst, onSecond;
};
// How far the shorter edge strays from the longer, the worst place first.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetDeviation(int edge, int otherEdge, VORNMILDeviationEnm wanted,
                                                     std::vector<VORNMILDeviation>& deviations);

// ---- faces, loops and shells

// The low end lies in the surface's first period; a full period is exactly the surface's range.
VORNMIL_EXPORT VORNMILResult VORNMILFaceGetSpan(int face, VORNMILSpan& span);
VORNMIL_EXPORT VORNMILResult VORNMILLoopGetType(int loop, VORNMILLoopTypeEnm& type);

// The vertex or edge of the face, else the face, that holds the point; else 0.
VORNMIL_EXPORT VORNMILResult VORNMILFaceContainsVector(int face, const VORNMILVector& position,
                                                       int& topology);
VORNMIL_EXPORT VORNMILResult VORNMILFaceContainsVector(int face, const VORNMILUVPoint& parameters,
                                                       int& topology);

enum class VORNMILShellSignEnm { Positive = 0, Negative = 1, Open = 2 };  // Positive: round its region
VORNMIL_EXPORT VORNMILResult VORNMILShellGetSign(int shell, VORNMILShellSignEnm& sign);

struct VORNMILOutputTrimmedSurfaceOpt {
  bool ownSurface = true;  // false gives a B-surface
  bool nonRational = false;
  double surfaceTolerance = 1e-6, curveTolerance = 1e-6;
};

// All its geometry is new and loose.
struct VORNMILTrimmedSurface {
  int surface = 0;
  bool sense = true;  // the face normal is the surface's
  // The outer loop first. The region lies to the left of the curves in (u, v), whatever the sense.
  VORNMILSurfaceTrimDataDef trim;
  // For each entry of `trim`: the curve in space as its edge has it, and the coedge it came from.
  VORNMILTags curves;
  std::vector<VORNMILDomain> intervals;
  VORNMILTags coedges;
};
VORNMIL_EXPORT VORNMILResult VORNMILFaceSubsetSurface(int face, const VORNMILOutputTrimmedSurfaceOpt& options,
                                                      VORNMILTrimmedSurface& trimmed);

// ---- sizes

// Of any topology, instance or assembly. TooLarge when it could not fit into the size box; CannotDo when
// there is nothing in it.
VORNMIL_EXPORT VORNMILResult VORNMILBounds(int entity, VORNMILBox& box);
// Of a part, at a fraction of the cost: its bounds hold `inner` and lie within `outer`.
VORNMIL_EXPORT VORNMILResult VORNMILEstimateBounds(int part, VORNMILBox& inner, VORNMILBox& outer);

struct VORNMILMassProps {
  double amount = 0;     // the volume if there is a solid, else the area if there is a face, else the length
  double periphery = 0;  // the area of solids, the perimeter of faces and sheets
  double volume = 0;     // of the solid regions; negative when inside out
  double area = 0;       // of all faces
  VORNMILVector centreOfArea;
};
// Of bodies, faces and edges together; good to about one part in a million.
VORNMIL_EXPORT VORNMILResult VORNMILGetMassProps(const VORNMILTags& entities, VORNMILMassProps& properties);

enum class VORNMILClashTypeEnm { Other = 0, FirstInsideSecond = 1, SecondInsideFirst = 2 };
// Of two closed bodies, whichever way out: one clash, or none when they lie apart.
VORNMIL_EXPORT VORNMILResult VORNMILFindTplgyClash(int body, int otherBody,
                                                   std::vector<VORNMILClashTypeEnm>& clashes);
