// Removal of topology that the shape does not need.
#pragma once

#include "store/store.h"

namespace mil {

// Removes those of the edges that have one smooth surface on both sides, and merges their faces.
void removeRedundantEdges(const Tags& edges);
// Removes those of the vertices that lie within one smooth curve or surface, and merges their edges.
void removeRedundantVertices(const Tags& vertices);

}  // namespace mil
