// Tolerant edges and vertices.
#pragma once

#include "store/store.h"

namespace mil {

// Gives each fin that has no curve an SP-curve, projected from the edge's path well within the
// tolerance; drops the edge's curve; raises its vertices to at least the same tolerance.
void makeTolerant(Tag edge, double tolerance);

// Makes the edge and its vertices fit their faces with the least change and tolerance that does, up to
// the limit. True, with nothing changed, when they fit already; false, likewise, when they cannot.
bool fitEdge(Tag edge, double limit);
bool fitVertex(Tag vertex, double limit);

}  // namespace mil
