// Simple shapes found from points on them. analyse.h declares `recognise` for whole shapes.
#pragma once

#include "geometry/surfaces.h"

namespace mil {

// The line, circle or ellipse that passes all the points within the tolerance and runs in their order;
// else null.
CurvePtr conicThrough(const std::vector<Vec3>& points, double tolerance);

}  // namespace mil
