/*
 * Answers queries about loose curves and surfaces: points, derivatives, tangents, curvature,
 * boxes, lengths and nearest points. An entry point runs its work inside call, which yields the
 * Result it returns; within, it finds the shape by its tag and lets require end the work when a
 * value is not usable. The local helpers hold the numerical parts, and the entry points mostly
 * choose a helper and assign its result. No state is kept between calls.
 */
#include "vornmil/evaluation.h"

#include "geometry/parameters.h"
#include "geometry/surfaces.h"
#include "store/navigate.h"

using namespace mil;

namespace {

constexpr int highestOrder = 64;

// Returns its argument so that the test can sit inside an expression; a failure then comes before
// the assignment around it.
Vec3 checked(const Vec3& vector) {
  require(usable(vector), Result::EvaluationFailed);
  return vector;
}

// A length of zero passes, as in {2, 2}, but a descending interval such as {3, 1} is refused, not
// turned round.
Interval checked(Interval interval) {
  require(usable(interval.length()) && interval.length() >= 0, Result::BadInterval);
  return interval;
}

Vec3 tangentAt(const Curve& curve, double t) {
  const Vec3 derivative = checked(curve.derivative(t));
  constexpr double standsStill = resolution / 1000;  // what the whole range moves at this speed
  // Speed times range length makes the test independent of how the curve is parametrized: speed
  // 0.001 over a range of 1000 counts the same as speed 1 over a range of 1. Without it, unit
  // would divide by a length near zero.
  require(length(derivative) * curve.parameter().range.length() > standsStill, Result::Singular);
  return unit(derivative);
}

// Orders above the second are central differences of lower ones.
Vec3 partialDerivative(const Surface& surface, UV uv, int i, int j) {
  constexpr int highestDifferenced = 10;
  if (i + j <= 2) {
    const SurfacePoint s = surface.evaluate(uv, i + j);
    // The array is ordered by total order and then by j, so (1, 1) gives 2 * 3 / 2 + 1 = 4, which
    // is duv, and (0, 2) gives 5, which is dvv.
    return std::array{s.p, s.du, s.dv, s.duu, s.duv, s.dvv}[(i + j) * (i + j + 1) / 2 + j];
  }
  // Each order above the second doubles the work, so a total order of 10 already takes 2^8 = 256
  // surface evaluations.
  require(i + j <= highestDifferenced, Result::EvaluationFailed);
  // Lowers the larger of the two orders, u on a tie. With a total of at least 3 that one is at
  // least 2, so neither order can become negative.
  const int d = j > i;
  // Of the parameter range, at most a turn, for each order differenced.
  constexpr double differenceStep = 1e-4;
  UV step;
  // Higher orders take wider steps, since differencing magnifies rounding: over a range of 10 the
  // step is 6.3e-4 for a total order of 3 and twice that for 4.
  step[d] = differenceStep * (i + j - 2) * std::min(surface.parameter(d).range.length(), twoPi);
  const auto lower = [&](UV where) { return partialDerivative(surface, where, i - 1 + d, j - d); };
  return (lower(uv + step) - lower(uv - step)) / (2 * step[d]);
}

// At a pole, the curvature a little way inside, where the derivatives and the normal must be taken together.
VORNMILCurvature curvatureAt(const Surface& surface, UV uv) {
  constexpr double inside = 1e-6;  // of the way to the middle of the span
  SurfacePoint s = surface.evaluate(uv, 2);
  // Both sides grow with the square of the surface's size, so scale does not matter. When both
  // derivatives vanish, 0 <= 0 still counts as a pole.
  if (length(cross(s.du, s.dv)) <= noTangentPlane * (dot(s.du, s.du) + dot(s.dv, s.dv))) {
    uv = uv + inside * (surface.span().at(0.5, 0.5) - uv);
    s = surface.evaluate(uv, 2);
  }
  const Vec3 normal = checked(surface.normal(uv));
  // The second fundamental form in the perpendicular unit tangents x and y.
  const Vec3 x = unit(s.du), y = cross(normal, x);
  // Parameter steps that move the point by exactly x and y. With du = (2, 0, 0), dv = (1, 3, 0)
  // and the normal along z, forY is {-1/6, 1/3}, and -du/6 + dv/3 = (0, 1, 0) = y.
  const UV forX{1 / length(s.du), 0}, forY = UV{-dot(s.dv, x) / length(s.du), 1} * (1 / dot(s.dv, y));
  const auto form = [&](UV a, UV b) {
    return dot(normal, a.u * b.u * s.duu + (a.u * b.v + a.v * b.u) * s.duv + a.v * b.v * s.dvv);
  };
  const double xx = form(forX, forX), xy = form(forX, forY), yy = form(forY, forY);
  // Diagonalises the symmetric 2 by 2 form. The spread is never negative, so the first curvature
  // is the larger: xx = 1, yy = 3, xy = 0 give an angle of pi/2, hence the direction y, with
  // curvatures 3 and 1.
  const double spread = std::hypot((xx - yy) / 2, xy), angle = std::atan2(2 * xy, xx - yy) / 2;
  const Vec3 first = std::cos(angle) * x + std::sin(angle) * y;
  return {normal, {first, cross(normal, first)}, {(xx + yy) / 2 + spread, (xx + yy) / 2 - spread}};
}

VORNMILOrientedBox oriented(const Box& box, int axisCount) {
  const Vec3 half = checked(box.high - box.low) / 2;
  return {.centre = box.centre(), .halfExtents = {half.x, half.y, half.z}, .axisCount = axisCount};
}

// A point leaves parameter and uv unset; a curve fills only parameter, a surface only uv. The
// assignments nested in the calls to at keep the inverted parameters for the caller.
VORNMILNearestPoint nearestOn(int geometry, const Vec3& p) {
  VORNMILNearestPoint nearest;
  if (const auto* point = find<Point>(geometry)) {
    nearest.position = point->position;
  } else if (const auto* curve = dynamic_cast<const Curve*>(get<GeometryRecord>(geometry).shape.get())) {
    nearest.position = curve->at(nearest.parameter = curve->invert(p));
  } else {
    const SurfacePtr surface = surfaceAt(geometry);
    nearest.position = surface->at(nearest.uv = surface->invert(p));
  }
  nearest.distance = distance(p, checked(nearest.position));
  return nearest;
}

}  // namespace

Result VORNMILGetCurveDomain(int curve, Interval& domain) {
  return call([&] { domain = curveAt(curve)->parameter().range; });
}

Result VORNMILGetCurveParametrization(int curve, ParamDef& parameter) {
  return call([&] { parameter = curveAt(curve)->parameter(); });
}

Result VORNMILEvaluateCurve(int curve, double t, Vec3& position) {
  return call([&] { position = checked(curveAt(curve)->at(t)); });
}

Result VORNMILEvaluateCurve(int curve, double t, int order, VORNMILVectors& vectors) {
  return call([&] {
    // The bound comes before the allocation, as order + 1 vectors are made. Order 0 gives the
    // point alone.
    require(order >= 0 && order <= highestOrder);
    VORNMILVectors found(order + 1);
    curveAt(curve)->evaluate(t, found);
    checked(found[0]);
    vectors = std::move(found);
  });
}

Result VORNMILEvaluateCurveWithTangent(int curve, double t, Vec3& position, Vec3& tangent) {
  return call([&] {
    const CurvePtr shape = curveAt(curve);
    tangent = tangentAt(*shape, t);
    position = shape->at(t);
  });
}

Result VORNMILEvaluateCurveWithHandedTangent(int curve, double t, VORNMILHandEnm hand, Vec3& position,
                                             Vec3& tangent) {
  return call([&] {
    const CurvePtr shape = curveAt(curve);
    // Past a break, by a step of the range that rounding at the parameter cannot undo.
    constexpr double ofRange = 1e-11, ofParameter = 1e-15;
    // The second term matters far from zero: at t = 1000 on a range of 1 it adds 1e-12, while
    // doubles there lie about 1.1e-13 apart.
    const double aside = ofRange * shape->parameter().range.length() + ofParameter * std::abs(t);
    tangent = tangentAt(*shape, hand == VORNMILHandEnm::Left ? t - aside : t + aside);
    // Only the tangent is taken to one side; the position belongs to t itself.
    position = shape->at(t);
  });
}

Result VORNMILInvertCurve(int curve, const Vec3& position, double& t) {
  return call([&] { t = curveAt(curve)->invert(checked(position)); });
}

Result VORNMILGetCurveLength(int curve, Interval interval, double& length) {
  return call([&] {
    // Length takes its ends in either order, so {5, 2} is measured as {2, 5}. The curve's box
    // query refuses such an interval.
    const Interval ascending{std::min(interval.low, interval.high), std::max(interval.high, interval.low)};
    const double found = curveAt(curve)->length(checked(ascending));
    require(usable(found), Result::EvaluationFailed);
    length = found;
  });
}

Result VORNMILGetCurveBox(int curve, Interval interval, VORNMILOrientedBox& box) {
  return call([&] {
    const Box found = curveAt(curve)->box(checked(interval));
    // Two axes only for a curve in the plane z = 0 itself; a flat curve at z = 5 still reports
    // three.
    box = oriented(found, found.low.z == 0 && found.high.z == 0 ? 2 : 3);
  });
}

Result VORNMILSurfaceGetSpan(int surface, Span& span) {
  return call([&] { span = surfaceAt(surface)->span(); });
}

Result VORNMILSurfaceGetParametrization(int surface, ParamDef& u, ParamDef& v) {
  return call([&] {
    std::tie(u, v) = std::pair{surfaceAt(surface)->parameter(0), surfaceAt(surface)->parameter(1)};
  });
}

Result VORNMILEvaluateSurface(int surface, UV uv, Vec3& position) {
  return call([&] { position = checked(surfaceAt(surface)->at(uv)); });
}

Result VORNMILEvaluateSurface(int surface, UV uv, int uOrder, int vOrder, bool triangular,
                              VORNMILVectors& vectors) {
  return call([&] {
    // A negative order would leave the list empty, and the check of found[0] below needs an entry.
    require(std::min(uOrder, vOrder) >= 0);
    const SurfacePtr shape = surfaceAt(surface);
    VORNMILVectors found;
    // The u order runs fastest. Orders 2 and 1 give p, du, duu, dv, duv when triangular, as the
    // total may not pass 2; otherwise duuv follows as a sixth.
    for (int j = 0; j <= vOrder; ++j)
      for (int i = 0; i <= uOrder; ++i)
        if (!triangular || i + j <= std::max(uOrder, vOrder))
          found.push_back(partialDerivative(*shape, uv, i, j));
    checked(found[0]);
    vectors = std::move(found);
  });
}

Result VORNMILSurfaceEvalWithNormal(int surface, UV uv, Vec3& position, Vec3& normal) {
  return call([&] {
    const SurfacePtr shape = surfaceAt(surface);
    const Vec3 found = shape->normal(uv);
    // A unit normal passes with room to spare, while a zero one fails, and so does one that is not
    // a number, because comparing it yields false.
    require(length(found) > 0.5, Result::EvaluationFailed);
    position = checked(shape->at(uv));
    normal = found;
  });
}

Result VORNMILSurfaceEvalCurvature(int surface, UV uv, VORNMILCurvature& curvature) {
  return call([&] { curvature = curvatureAt(*surfaceAt(surface), uv); });
}

Result VORNMILInvertOnSurface(int surface, const Vec3& position, UV& uv) {
  return call([&] { uv = surfaceAt(surface)->invert(checked(position)); });
}

Result VORNMILSurfaceGetBoxWithinParamSpan(int surface, const Span& span, VORNMILOrientedBox& box) {
  return call([&] { box = oriented(surfaceAt(surface)->box({checked(span.u), checked(span.v)}), 3); });
}

Result VORNMILGeomGetMinDistanceFromVector(int geometry, const Vec3& position, VORNMILNearestPoint& nearest) {
  return call([&] { nearest = nearestOn(geometry, checked(position)); });
}

Result VORNMILVectorNormalise(const Vec3& vector, Vec3& normalised) {
  return call([&] { normalised = checkedDirection(vector); });
}

Result VORNMILPerpVector(const Vec3& vector, Vec3& across) {
  return call([&] { across = perpendicular(checkedDirection(vector)); });
}

Result VORNMILAreVectorsParallel(const Vec3& a, const Vec3& b, bool& parallel) {
  // The cross product of unit vectors has the sine of their angle as its length, so opposite
  // directions count as parallel too.
  return call([&] { parallel = length(cross(checkedDirection(a), checkedDirection(b))) < parallelSine; });
}
