/*
 * A cylinder is guessed from two points and their normals, tested against a grid of surface
 * points, then built and checked by the kernel. fitCylinderToSurface runs these stages in order
 * and stops at the first that fails.
 */
#include "geometry/fit_cylinder.h"

#include "geometry/kernel_geometry.h"

namespace {

constexpr double parallel = 1e-6, onCylinder = 1e-6, largestRadius = 1e6;
constexpr int gridSteps = 9;

}  // namespace

// The normals at two places give the axis; a grid of points must then keep its distance from it.
bool sampleCylinderFromSurface(int surface, VORNMILVector& location, VORNMILVector& axis,
                               VORNMILVector& radiusVector) {
  // The two places lie at 0.2 and about 0.467 of the span in both directions.
  constexpr double first = 1.0 / 5, second = first + (1 - first) / 3;
  VORNMILSpan span;
  VORNMILVector p, m, q, n;
  if (!ok(VORNMILSurfaceGetSpan(surface, span)) ||
      !ok(VORNMILSurfaceEvalWithNormal(surface, span.at(first, first), p, m)) ||
      !ok(VORNMILSurfaceEvalWithNormal(surface, span.at(second, second), q, n)))
    return false;
  const VORNMILVector k = cross(m, n);
  // Parallel normals fix no axis. Written as a negation so that NaN is rejected too.
  if (!(length(k) >= parallel)) return false;
  // The point on the normal line through p that is nearest to the one through q. With p (2,0,0), m
  // (1,0,0), q (0,2,5) and n (0,1,0), k is (0,0,1), the factor is 2 and location is the origin.
  location = p - m * (dot(cross(p - q, n), k) / dot(k, k));
  axis = unit(k);
  radiusVector = p - location;

  const auto fits = [&](const VORNMILVector& point) {
    // The cross product's length is the distance from the axis only because axis has unit length.
    return std::abs(length(cross(point - location, axis)) - length(radiusVector)) <= onCylinder;
  };
  if (length(radiusVector) > largestRadius || !fits(p) || !fits(q)) return false;
  // Both ends count, so 10 by 10 points are tested.
  for (int i = 0; i <= gridSteps; ++i)
    for (int j = 0; j <= gridSteps; ++j)
      if (!ok(VORNMILEvaluateSurface(surface, span.at(double(i) / gridSteps, double(j) / gridSteps), p)) ||
          !fits(p))
        return false;
  return true;
}

bool makeCheckedCylinder(int& cylinder, const VORNMILVector& location, const VORNMILVector& axis,
                         const VORNMILVector& radiusVector) {
  const VORNMILDualAxisDef axes{location, axis, askOr(VORNMILPerpVector, axis)};
  return ok(VORNMILCreateCylinder({axes, length(radiusVector)}, cylinder)) && isGeometryClean(cylinder);
}

bool fitCylinderToSurface(int& surface, int& cylinder) {
  VORNMILVector location, axis, radiusVector;
  int made = 0;
  if (!sampleCylinderFromSurface(surface, location, axis, radiusVector) ||
      !makeCheckedCylinder(made, location, axis, radiusVector))
    return false;
  // Assigned only here, so a failure leaves the caller's values alone.
  surface = cylinder = made;
  return true;
}
