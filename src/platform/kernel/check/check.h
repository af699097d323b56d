// The one checker, and the measures of misfit that it shares with the repairs.
#pragma once

#include "measure/trace.h"

namespace mil {

using Faults = std::vector<Fault>;

// Of a body, face, edge, curve or surface.
Faults check(Tag entity, const CheckOptions& options = {});
// FacesCross, if they do.
Faults checkFacePair(Tag face, Tag other);

// The least tolerance at which the edge, with its present geometry, fits its faces: how far an exact
// curve stands off them, or how far the fins' curves lie apart.
Gap edgeGap(Tag edge);
// The least tolerance at which the vertex fits its edges' curves and its faces.
Gap vertexGap(Tag vertex);

}  // namespace mil
