// Tolerant edges and vertices.
#pragma once

#include "measure/paths.h"

namespace mil {

// What foreign geometry may be out by, even where the gap that is measured happens to be smaller.
inline constexpr double likelyGap = 1e-5;

// Gives each fin that has no curve an SP-curve, projected from the edge's path well within the
// tolerance; drops the edge's curve; raises its vertices to at least the same tolerance.
void makeTolerant(Tag edge, double tolerance);
// Gives the fin the foot of the path, which runs the fin's way, on its face's surface.
void projectFin(Tag fin, const Path& path, double accuracy);
// Puts a tolerant edge on a curve that lies on its surfaces. False, with nothing changed, when there is
// none near it, or its vertices would need more tolerance than they have.
bool resetTolerance(Tag edge);
// Whether the path runs the way of a curve that lies along it.
bool runsWith(const Path& path, const Curve& curve);

// Makes the edge and its vertices fit their faces with the least change and tolerance that does, up to
// the limit. True, with nothing changed, when they fit already; false, likewise, when they cannot.
bool fitEdge(Tag edge, double limit);
bool fitVertex(Tag vertex, double limit);

// The tolerance that covers a gap with a margin for the sampling that measured it; 0 when exact will do.
double toleranceFor(double gap);
// The least that the edge or vertex needs with its present geometry.
double leastEdgeTolerance(Tag edge);
double leastVertexTolerance(Tag vertex);

// Whether the tolerances of its vertices leave nothing of the edge.
bool isSwallowed(Tag edge);
Tags swallowedEdgesAt(const Tags& vertices);

}  // namespace mil
