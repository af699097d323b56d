// What the repairs ask of the model. An entity may have gone since a check named it, so none of these
// raises: a dead or bare entity answers an empty list, 0 or nothing.
#pragma once

#include <optional>

#include "session/kernel_call.h"

// A closed edge comes twice.
VORNMILTags edgesAtVertex(int vertex);
inline std::array<int, 2> endsOfEdge(int edge) { return askOr(VORNMILEdgeGetVertices, edge); }
int otherEndOfEdge(int edge, int vertex);
VORNMILVector positionOfVertex(int vertex);
inline double toleranceOfEdge(int edge) { return askOr(VORNMILEdgeGetTolerance, edge); }
inline double toleranceOfVertex(int vertex) { return askOr(VORNMILVertexGetTolerance, vertex); }

// Of a tolerant edge, its first coedge's.
VORNMILBoundedCurve curveOfEdge(int edge);
std::optional<double> lengthOfCurve(int curve, const VORNMILDomain& domain);
std::optional<double> lengthOfEdge(int edge);
// Infinite for a ring.
double chordOfEdge(int edge);

VORNMILResult distanceOfPointFromGeom(const VORNMILVector& point, int geometry, double& distance);
// The largest among eleven even samples, or among those before a query failed.
VORNMILResult distanceOfCurveFromGeom(int curve, const VORNMILDomain& domain, int geometry, double& distance);
// How far the vertex is from the furthest of its edges' curves and its faces' surfaces.
double deviationOfVertex(int vertex);
// How far the edge's own curve stands off its faces; nothing when it has none.
std::optional<double> deviationOfEdge(int edge);

// Where there are several, those whose direction cannot be told are not counted.
int getNumberOfLoops(int face);
// Whether the face's span is the surface's.
bool faceCoversSurface(int face, int surface);
// Whether one of the four sides of the surface's span is shorter than a tenth of a millimetre.
bool hasDegenerateSide(int surface);
// Of its loops alone.
bool faceCheckReportsFaults(int face);
// In position and normal.
bool isSurfaceClosedInU(int surface);
bool isSurfaceClosedInV(int surface);
// Area and perimeter of a face or sheet, volume and area of a solid; both -1 on failure.
bool getMassProps(int entity, double& amount, double& periphery);
