// Cubic splines through sampled geometry. `fitFunction` is declared in approximate.h.
#pragma once

#include "geometry/spline_net.h"

namespace mil {

// The C2 cubic through one row of `width` values at each of the ascending nodes.
SplineNet interpolate(const std::vector<double>& nodes, std::vector<Pole> values, int width, bool periodic);

// Non-rational cubics with the shape's own parameters. A smooth fit is C2 throughout, rounding the corners of
// the curve within the tolerance; otherwise they stay.
BCurvePtr fitCurve(const Curve& curve, Interval interval, double tolerance, bool smooth = false);
BSurfacePtr fitSurface(const Surface& surface, const Span& span, double tolerance);

// Whether the interval is one whole turn of a closed parameter.
bool goesRound(const ParamDef& parameter, Interval interval);

// The ascending cuts, with more between them until there are at least `spans` pieces.
std::vector<double> subdivided(const std::vector<double>& cuts, int spans);

}  // namespace mil
