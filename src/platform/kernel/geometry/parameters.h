// Ranges, cuts and small formulae that the classes of shape share.
#pragma once

#include "geometry/geometry.h"

namespace mil {

using ParamLimit = VORNMILParamLimitEnm;
using ParamForm = VORNMILParamFormEnm;

inline constexpr ParamDef unlimitedParameter{
    {-VORNMILLimits::unlimited, VORNMILLimits::unlimited}, ParamLimit::Unlimited, ParamLimit::Unlimited};
inline constexpr ParamDef angleParameter{
    {0, twoPi}, ParamLimit::Bounded, ParamLimit::Bounded, ParamForm::Periodic};

// Finite, and small enough that products of a few such numbers are too.
inline bool usable(double value) { return std::abs(value) < 1e30; }
inline bool usable(const Vec3& v) { return usable(v.x) && usable(v.y) && usable(v.z); }

// These throw for data that cannot be used, and leave data that is right to the last bit as it is.
Vec3 checkedDirection(const Vec3& direction);
Frame checkedFrame(const Frame& frame);

// Open, or closed where the ends of a curve that is more than a point meet.
ParamDef boundedParameter(const Curve& curve, Interval range);
// The same for a surface, with its poles. `across` are values of the other parameter to compare at.
ParamDef boundedParameter(const Surface& surface, int direction, Interval range,
                          const std::vector<double>& across);

// The angle of (x, y) in [0, 2 pi), or nearest to the hint. At the origin, the hint.
double angleOf(double x, double y, std::optional<double> hint);

// Equal pieces of at most an eighth of a turn.
std::vector<double> anglePieces(Interval interval);
// The interval's ends, and between them the ascending cuts of the parameter's range, in every period.
std::vector<double> piecesAt(const std::vector<double>& cuts, const ParamDef& parameter, Interval interval);
// Each piece cut into equal parts.
std::vector<double> inEqualParts(const std::vector<double>& cuts, int parts);

// The values of a cos t + b sin t.
Interval sinusoidRange(double a, double b, Interval angles);
// Of centre + x cos t + y sin t.
Box arcBox(const Vec3& centre, const Vec3& x, const Vec3& y, Interval angles);

// Which sides of a span, by direction and then low or high, a surface goes on beyond.
using Sides = std::array<std::array<bool, 2>, 2>;
// The open sides of a span that do not collapse to a point.
Sides extendableSides(const Surface& surface);
// The span grown on those sides as far as the surface, going on beyond them, stays within a distance of
// its own size: by parameter, at most `mostBeyond` on each side.
Span naturalExtent(const Surface& surface, const Span& span, const Sides& sides, UV mostBeyond);
// That of a spline or of a shape made from one, from its span by half the span again at most, and at least
// as far as a file lets faces go.
Span splineExtent(const Surface& surface, const Sides& sides, const Span& licensed);

// The unit normal, where the first derivatives at hand plainly give it.
std::optional<Vec3> regularNormal(const SurfacePoint& at);

// Fills the derivatives above the second with differences of lower ones.
void differenceHigherOrders(const Curve& curve, double t, std::span<Vec3> out);

}  // namespace mil
