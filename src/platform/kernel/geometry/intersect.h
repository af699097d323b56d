// Where whole shapes meet. analyse.h declares the intersection of two surfaces along a guide.
#pragma once

#include "geometry/proximity.h"

namespace mil {

// Ascending on the first curve; of a stretch that the curves share, its ends.
std::vector<Approach> intersect(const Curve& first, Interval onFirst, const Curve& second, Interval onSecond);

// One curve for each branch.
std::vector<CurvePtr> intersect(const SurfacePtr& first, const SurfacePtr& second);

// Whether each lies all on the other, within the resolution.
bool coincide(const Curve& first, const Curve& second);
bool coincide(const Surface& first, const Surface& second);

}  // namespace mil
