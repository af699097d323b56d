// B-splines that stand for other geometry. Each throws Failure when the tolerance cannot be met.
#pragma once

#include <functional>

#include "geometry/surfaces.h"

namespace mil {

// A tangent-continuous cubic with the function's own parameters, refined from the ascending `seeds`
// until `closeEnough(t, fitted point)` holds all along. A corner of the function at a seed stays one.
BCurvePtr fitFunction(const std::function<Vec3(double)>& function, const std::vector<double>& seeds,
                      const std::function<bool(double, const Vec3&)>& closeEnough, int dimension = 3);

// Runs the same way, its knots spanning the interval; exact where the class allows. It has the curve's
// parameters, a conic's only at the knots.
BCurvePtr toBCurve(const Curve& curve, Interval interval, double tolerance);
bool hasExactSpline(const Curve& curve);
// Keeps the surface's parameters. Clamped, and periodic where the span goes right round.
BSurfacePtr toBSurface(const Surface& surface, const Span& span, double tolerance);

// The 2D curve of the interval's foot on the surface, with the curve's own parameters. It is one piece:
// it runs on over seams, out of the first period, and may end at a pole but not pass through one.
// The tolerance bounds the fit to the foot; the curve itself may stand off the surface.
BCurvePtr projectToSurface(const Curve& curve, Interval interval, const Surface& surface, double tolerance,
                           std::optional<UV> startHint = {});

// The same for a caller of the kernel: cut at seams and poles, each piece within the first period, and
// exact for a conic in a plane, at the price of its parameters.
std::vector<BCurvePtr> projectInPieces(const Curve& curve, Interval interval, const Surface& surface,
                                       double tolerance);

// The line on which the parameter `direction` is `value`, parametrised by the other one where its class
// allows; exact for every surface but a blend or an offset of a spline, which give an SP-curve.
// It may run on beyond the surface. Singular for a circle shrunk to a pole.
CurvePtr isoCurve(const SurfacePtr& surface, int direction, double value);

BCurvePtr straightCurve(Interval interval, const Vec3& from, const Vec3& to, int dimension = 3);
BCurvePtr reversed(const BCurve& curve);  // over the same range
BCurvePtr segment(const BCurve& curve, Interval interval);

}  // namespace mil
