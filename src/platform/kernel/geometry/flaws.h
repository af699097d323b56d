// The faults of single shapes by parameter, for the repairs. analyse.h gives them by position.
#pragma once

#include "geometry/proximity.h"

namespace mil {

// Tangents or normals that differ by less than this angle count as continuous. Splines in exchange files
// are seldom smoother, being written with few digits.
inline constexpr double breakAngle = 1e-3;
// A derivative below this share of its mean counts as none.
inline constexpr double stalled = 1e-7;

// The parameters between which the curve loops, or at which it stops.
std::optional<Interval> findLoop(const BCurve& curve);
std::optional<double> findStop(const BCurve& curve);

// Of a B-surface, or an offset of a surface that is not analytic.
std::optional<UV> findFold(const Surface& surface);
std::optional<Approach> findCrossing(const Surface& surface);

}  // namespace mil
