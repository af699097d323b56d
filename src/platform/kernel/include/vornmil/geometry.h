// Making curves and surfaces, and reading their definitions. What is made is loose until it is attached.
// Directions need not have length 1. The getters answer BadArgument for geometry of another class.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

struct VORNMILAxisDef {
  VORNMILVector location, direction{0, 0, 1};
};
using VORNMILLineDef = VORNMILAxisDef;

struct VORNMILCircleDef {
  VORNMILDualAxisDef axes;
  double radius = 0;
};

struct VORNMILEllipseDef {
  VORNMILDualAxisDef axes;
  double majorRadius = 0, minorRadius = 0;  // along X and along Y; either may be the larger
};

// The knots of one parameter. There are sum(multiplicities) - degree - 1 vertices, when periodic too.
struct VORNMIL_EXPORT VORNMILKnotsDef {
  int degree = 0;
  std::vector<double> values;  // distinct, ascending
  std::vector<int> multiplicities;
  bool periodic = false;
  bool closed = false;  // worked out by the getters, ignored by creation

  int vertexCount() const {
    int sum = 0;
    for (int multiplicity : multiplicities) sum += multiplicity;
    return sum - degree - 1;
  }
};

// A vertex is `dimension` reals: its 2 or 3 coordinates, or when rational those times the weight and then
// the weight. Two coordinates make a curve in a surface's parameters.
struct VORNMILBSplCrvDef {
  int dimension = 3;
  bool rational = false;
  std::vector<double> vertices;
  VORNMILKnotsDef knots;
};

struct VORNMILPCurveDef {
  int curve = 0;  // in the surface's parameters
  int surface = 0;
};

struct VORNMILPlaneDef {
  VORNMILDualAxisDef axes;
};
using VORNMILCylinderDef = VORNMILCircleDef;
using VORNMILSphereDef = VORNMILCircleDef;

struct VORNMILConeDef {
  VORNMILDualAxisDef axes;  // it widens along the axis
  double radius = 0, halfAngle = 0;
};

struct VORNMILTorusDef {
  VORNMILDualAxisDef axes;
  double majorRadius = 0, minorRadius = 0;  // a negative major radius makes a lemon
};

// Vertices as for a curve; v runs fastest.
struct VORNMILBSplSrfDef {
  int dimension = 3;
  bool rational = false;
  std::vector<double> vertices;
  VORNMILKnotsDef u, v;
};

struct VORNMILOffsetDef {
  double distance = 0;  // along the natural normal
  int surface = 0;
};

struct VORNMILSweptDef {
  int profile = 0;
  VORNMILVector direction;
};

struct VORNMILSpunDef {
  int profile = 0;
  VORNMILAxisDef axis;
};

struct VORNMILBlendDef {
  std::array<int, 2> supports{};
  std::array<double, 2> radii{};  // the spine's distance along each support's natural normal
  int spine = 0;
};

struct VORNMILCurveSpinOpt {
  bool confine = false;  // spin only `interval` of the profile
  VORNMILDomain interval;
};

// One parameter of the `_2` calls: every knot as often as it counts. A periodic list has lost its first
// order - 1 knots and its last, and the vertices that would repeat the first ones are left out.
struct VORNMILKnotList {
  int order = 0;
  int vertexCount = 0;
  std::vector<double> knots;
  bool periodic = false;
};

// ---- curves

VORNMIL_EXPORT VORNMILResult VORNMILCreateLine(const VORNMILLineDef& line, int& curve);
VORNMIL_EXPORT VORNMILResult VORNMILCreateCircle(const VORNMILCircleDef& circle, int& curve);
VORNMIL_EXPORT VORNMILResult VORNMILCreateEllipse(const VORNMILEllipseDef& ellipse, int& curve);
// NotPeriodic when it is marked periodic and its ends do not meet.
VORNMIL_EXPORT VORNMILResult VORNMILCreateBSplineCurve(const VORNMILBSplCrvDef& spline, int& curve);
// Vertices are x, y, z and, with dimension 4, a weight by which they are not multiplied.
VORNMIL_EXPORT VORNMILResult VORNMILCreateBSplineCurve_2(int dimension, const std::vector<double>& vertices,
                                                         const VORNMILKnotList& knots, int& curve);
VORNMIL_EXPORT VORNMILResult VORNMILCreateTrimCurve(int basis, VORNMILDomain interval, int& curve);
// An SP-curve on that very 2D B-curve and surface.
VORNMIL_EXPORT VORNMILResult VORNMILPCurveCreate(const VORNMILPCurveDef& pcurve, int& curve);
// SP-curves, in order, from a copy of a 2D B-curve or of a bounded curve in the plane z = 0.
VORNMIL_EXPORT VORNMILResult VORNMILCurveEmbedOnSurface(int curve, int surface, VORNMILTags& spCurves);
// The same for an interval, as a line needs.
VORNMIL_EXPORT VORNMILResult VORNMILCurveEmbedOnSurface(int curve, VORNMILDomain interval, int surface,
                                                        VORNMILTags& spCurves);
// A copy that runs the other way. B-curves and SP-curves keep their range; on lines and conics t becomes -t.
VORNMIL_EXPORT VORNMILResult VORNMILReverseCurve(int curve, int& reversed);

VORNMIL_EXPORT VORNMILResult VORNMILGetLine(int curve, VORNMILLineDef& line);
VORNMIL_EXPORT VORNMILResult VORNMILGetCircle(int curve, VORNMILCircleDef& circle);
VORNMIL_EXPORT VORNMILResult VORNMILGetEllipse(int curve, VORNMILEllipseDef& ellipse);
VORNMIL_EXPORT VORNMILResult VORNMILGetBSplineCurve(int curve, VORNMILBSplCrvDef& spline);
VORNMIL_EXPORT VORNMILResult VORNMILGetTrimCurveData(int curve, int& basis, VORNMILDomain& interval);
// Of an SP-curve, or a trimmed one.
VORNMIL_EXPORT VORNMILResult VORNMILPCurveGetData(int curve, VORNMILPCurveDef& pcurve);
// The chart of an intersection curve within the interval, whose two ends are included.
VORNMIL_EXPORT VORNMILResult VORNMILCurveGetPoints(int curve, VORNMILDomain interval,
                                                   std::vector<VORNMILVector>& points,
                                                   std::vector<double>& parameters);
// The two surfaces of an intersection curve; none for any other curve.
VORNMIL_EXPORT VORNMILResult VORNMILGetCurveCommonSurfs(int curve, VORNMILTags& surfaces);

// ---- surfaces

VORNMIL_EXPORT VORNMILResult VORNMILCreatePlane(const VORNMILPlaneDef& plane, int& surface);
VORNMIL_EXPORT VORNMILResult VORNMILCreateCylinder(const VORNMILCylinderDef& cylinder, int& surface);
VORNMIL_EXPORT VORNMILResult VORNMILCreateCone(const VORNMILConeDef& cone, int& surface);
VORNMIL_EXPORT VORNMILResult VORNMILCreateSphere(const VORNMILSphereDef& sphere, int& surface);
VORNMIL_EXPORT VORNMILResult VORNMILCreateTorus(const VORNMILTorusDef& torus, int& surface);
VORNMIL_EXPORT VORNMILResult VORNMILCreateBSplSurface(const VORNMILBSplSrfDef& spline, int& surface);
// Vertices as for VORNMILCreateBSplineCurve_2; u runs fastest.
VORNMIL_EXPORT VORNMILResult VORNMILCreateBSplSurface_2(int dimension, const std::vector<double>& vertices,
                                                        const VORNMILKnotList& u, const VORNMILKnotList& v,
                                                        int& surface);
// Refuses a distance of zero, and one that turns an analytic surface inside out.
VORNMIL_EXPORT VORNMILResult VORNMILCreateOffsetSurface(const VORNMILOffsetDef& offset, int& surface);
VORNMIL_EXPORT VORNMILResult VORNMILCreateSweptSurface(const VORNMILSweptDef& swept, int& surface);
// Refuses a profile that lies along the axis, or passes through it more than once.
VORNMIL_EXPORT VORNMILResult VORNMILCreateSpunSurface(const VORNMILSpunDef& spun, int& surface);
VORNMIL_EXPORT VORNMILResult VORNMILSpinCurveWithOptions(int profile, const VORNMILAxisDef& axis,
                                                         const VORNMILCurveSpinOpt& options, int& surface);

VORNMIL_EXPORT VORNMILResult VORNMILGetPlane(int surface, VORNMILPlaneDef& plane);
VORNMIL_EXPORT VORNMILResult VORNMILGetCylinder(int surface, VORNMILCylinderDef& cylinder);
VORNMIL_EXPORT VORNMILResult VORNMILGetCone(int surface, VORNMILConeDef& cone);
VORNMIL_EXPORT VORNMILResult VORNMILGetSphere(int surface, VORNMILSphereDef& sphere);
VORNMIL_EXPORT VORNMILResult VORNMILGetTorus(int surface, VORNMILTorusDef& torus);
VORNMIL_EXPORT VORNMILResult VORNMILGetBSplineSurface(int surface, VORNMILBSplSrfDef& spline);
VORNMIL_EXPORT VORNMILResult VORNMILGetOffsetSurface(int surface, VORNMILOffsetDef& offset);
VORNMIL_EXPORT VORNMILResult VORNMILGetSweptSurface(int surface, VORNMILSweptDef& swept);
VORNMIL_EXPORT VORNMILResult VORNMILGetSpunSurface(int surface, VORNMILSpunDef& spun);
VORNMIL_EXPORT VORNMILResult VORNMILGetBlendSurface(int surface, VORNMILBlendDef& blend);

// ---- moving parts

// Moves, scales or mirrors the body in place. CannotDo when the transform's axes are further than the
// tolerance from being perpendicular and equally long.
VORNMIL_EXPORT VORNMILResult VORNMILBodyTransform(int body, int transform, double tolerance);
// Moves the instances. Placements stay rigid, so to scale, they come to place scaled copies of their parts.
VORNMIL_EXPORT VORNMILResult VORNMILTransformAssembly(int assembly, int transform);
