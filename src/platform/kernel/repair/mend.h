// Repairs that may change topology. Each leaves what it cannot mend as it was.
#pragma once

#include "store/navigate.h"

namespace mil {

// Fits the edges and the vertices, then collapses the edges that their tolerances have swallowed.
void closeGaps(const Tags& edges, const Tags& vertices);

// The face's vertex at that place, made if there is none.
Tag imprintVertex(Tag face, const Vec3& position);

// These throw CannotDo when the fault stays.
void repairSurface(Tag face, bool fixSelfIntersection);
void repairBoundary(Tag face);
// A break runs on into the neighbours, so if the face has one, its whole body is split.
void repairTangentBreaks(Tag face);

void repairBody(Tag body);

// The number of curves and surfaces replaced.
int simplifyGeometry(Tag body, bool dropWeights);

}  // namespace mil
