// Points, derivatives, nearest points and sizes of curves and surfaces. A curve in a surface's parameters
// answers (u, v, 0). Parameters may lie in any period, and a little outside an open range.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

using VORNMILVectors = std::vector<VORNMILVector>;

enum class VORNMILHandEnm { Left = 0, Right = 1 };

// Half extents along +x, +y and +z. A 2D curve has two axes; the third extent is then 0.
struct VORNMILOrientedBox {
  VORNMILVector centre;
  std::array<VORNMILVector, 3> axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::array<double, 3> halfExtents{};
  int axisCount = 3;
};

struct VORNMILNearestPoint {
  double distance = 0;
  VORNMILVector position;
  double parameter = 0;  // on a curve
  VORNMILUVPoint uv;     // on a surface
};

struct VORNMILCurvature {
  VORNMILVector normal;
  std::array<VORNMILVector, 2> directions;  // principal
  std::array<double, 2> curvatures{};       // the larger first; positive when bending towards the normal
};

// ---- curves

VORNMIL_EXPORT VORNMILResult VORNMILGetCurveDomain(int curve, VORNMILDomain& domain);
VORNMIL_EXPORT VORNMILResult VORNMILGetCurveParametrization(int curve, VORNMILParamDef& parameter);
VORNMIL_EXPORT VORNMILResult VORNMILEvaluateCurve(int curve, double t, VORNMILVector& position);
// The position, then the derivatives up to `order`.
VORNMIL_EXPORT VORNMILResult VORNMILEvaluateCurve(int curve, double t, int order, VORNMILVectors& vectors);
// The tangent has length 1. Singular where the curve has none.
VORNMIL_EXPORT VORNMILResult VORNMILEvaluateCurveWithTangent(int curve, double t, VORNMILVector& position,
                                                             VORNMILVector& tangent);
// The same just below (left) or just above the parameter.
VORNMIL_EXPORT VORNMILResult VORNMILEvaluateCurveWithHandedTangent(int curve, double t, VORNMILHandEnm hand,
                                                                   VORNMILVector& position,
                                                                   VORNMILVector& tangent);
VORNMIL_EXPORT VORNMILResult VORNMILInvertCurve(int curve, const VORNMILVector& position, double& t);
VORNMIL_EXPORT VORNMILResult VORNMILGetCurveLength(int curve, VORNMILDomain interval, double& length);
VORNMIL_EXPORT VORNMILResult VORNMILGetCurveBox(int curve, VORNMILDomain interval, VORNMILOrientedBox& box);

// ---- surfaces

VORNMIL_EXPORT VORNMILResult VORNMILSurfaceGetSpan(int surface, VORNMILSpan& span);
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceGetParametrization(int surface, VORNMILParamDef& u,
                                                              VORNMILParamDef& v);
VORNMIL_EXPORT VORNMILResult VORNMILEvaluateSurface(int surface, VORNMILUVPoint uv, VORNMILVector& position);
// The derivative of order i in u and j in v is vector i + j * (uOrder + 1). `triangular` leaves out those
// whose i + j is above the higher of the two orders, and the rest move up.
VORNMIL_EXPORT VORNMILResult VORNMILEvaluateSurface(int surface, VORNMILUVPoint uv, int uOrder, int vOrder,
                                                    bool triangular, VORNMILVectors& vectors);
// The natural normal, of length 1.
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceEvalWithNormal(int surface, VORNMILUVPoint uv,
                                                          VORNMILVector& position, VORNMILVector& normal);
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceEvalCurvature(int surface, VORNMILUVPoint uv,
                                                         VORNMILCurvature& curvature);
VORNMIL_EXPORT VORNMILResult VORNMILInvertOnSurface(int surface, const VORNMILVector& position,
                                                    VORNMILUVPoint& uv);
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceGetBoxWithinParamSpan(int surface, const VORNMILSpan& span,
                                                                 VORNMILOrientedBox& box);

// Of a point, curve or surface.
VORNMIL_EXPORT VORNMILResult VORNMILGeomGetMinDistanceFromVector(int geometry, const VORNMILVector& position,
                                                                 VORNMILNearestPoint& nearest);

// ---- vectors; each answers BadArgument for a zero vector

VORNMIL_EXPORT VORNMILResult VORNMILVectorNormalise(const VORNMILVector& vector, VORNMILVector& normalised);
VORNMIL_EXPORT VORNMILResult VORNMILPerpVector(const VORNMILVector& vector, VORNMILVector& perpendicular);
// Either way round, within a millionth of a radian.
VORNMIL_EXPORT VORNMILResult VORNMILAreVectorsParallel(const VORNMILVector& a, const VORNMILVector& b,
                                                       bool& parallel);
