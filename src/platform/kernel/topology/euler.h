// Local changes of edges and vertices, which carry geometry and attributes along.
#pragma once

#include "store/store.h"

namespace mil {

struct EdgeSplit {
  Tag vertex = 0;
  Tag newEdge = 0;  // the part after the vertex; 0 when a ring merely got its first vertex
};
// Splits an exact or tolerant edge at the point on it that is nearest to `position`.
EdgeSplit splitEdge(Tag edge, const Vec3& position);

// Removes the edge and the one of its vertices given; the other takes over. Geometry is not adjusted.
void collapseEdge(Tag edge, Tag vertex);

// All that used `gone` now uses `kept`. Geometry is not adjusted.
void mergeVertices(Tag kept, Tag gone);

}  // namespace mil
