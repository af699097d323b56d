// Geometry made from other geometry: B-splines, SP-curves, iso-curves and lofts. What is made is loose.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

// A B-curve that runs the same way, with knots that span the interval. Lines, B-curves and, unless
// `nonRational`, conics come out exact; a conic keeps its parameters only at the knots then.
// ToleranceNotMet when it cannot be made.
VORNMIL_EXPORT VORNMILResult VORNMILGetBSplineOfCurve(int curve, const VORNMILDomain& interval, bool cubic,
                                                      bool nonRational, double tolerance, int& bCurve,
                                                      bool& exact);

enum class VORNMILContinuityEnm {
  Any = 0,  // as smooth as the curve
  C1 = 1,   // a continuous first derivative throughout
  G1 = 3,   // a continuous tangent throughout
};
// The same, but as smooth as asked: where the curve has a corner or its speed jumps, a non-rational cubic
// rounds it within the tolerance. Fails with ConversionFailed.
VORNMIL_EXPORT VORNMILResult VORNMILGetBSplineOfCurve2(int curve, const VORNMILDomain& interval, bool cubic,
                                                       bool nonRational, VORNMILContinuityEnm continuity,
                                                       double tolerance, int& bCurve, bool& exact);

// Keeps the surface's parameters, and is periodic where the span goes right round. Exact for a B-surface.
// BadSpan for a span that is empty or leaves the surface's range; ConversionFailed.
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceConvertToBSpline(int surface, const VORNMILSpan& span, bool cubic,
                                                            bool nonRational, double tolerance, int& bSurface,
                                                            bool& exact);

struct VORNMILCurveMakeSPCurveOpt {
  bool sameSense = true;      // false: the SP-curves run against the curve, its far end first
  bool keepExisting = false;  // an SP-curve on this surface is handed back whole, and not cut at seams
};
// SP-curves of the interval's foot on the surface, cut at seams and poles, each within the surface's first
// period. They have the curve's parameters; against its sense, those mirrored in the interval.
// IntervalOffCurve; NoSPCurve when the foot cannot be followed within the tolerance.
VORNMIL_EXPORT VORNMILResult VORNMILCreatePCurveFromCurveAndSurface_2(
    int curve, const VORNMILDomain& interval, int surface, double tolerance,
    const VORNMILCurveMakeSPCurveOpt& options, VORNMILTags& pcurves);

// One smooth B-curve through a chain of pieces, each of which may run either way. Piece i takes the
// parameters from i to i + 1 of the ascending `parameters`. ToleranceNotMet at a gap or a sharp corner.
VORNMIL_EXPORT VORNMILResult VORNMILCreateBCurvebyFitting(const VORNMILTags& curves,
                                                          const std::vector<VORNMILDomain>& domains,
                                                          const std::vector<double>& parameters,
                                                          double tolerance, int& bCurve);

enum class VORNMILExtendModeEnm { ToBox = 3 };
enum class VORNMILExtendStatusEnm { Done = 0, Partly = 1, NotDone = 2 };
struct VORNMILSurfaceExtendOpt {
  VORNMILExtendModeEnm mode = VORNMILExtendModeEnm::ToBox;
  VORNMILSpan box;
};
// Grows the surface in place until its range holds the box. Closed directions need no growing; a side
// that is a pole, or where the surface would fold, stays.
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceExtend(int surface, const VORNMILSurfaceExtendOpt& options,
                                                  VORNMILExtendStatusEnm& status);

// The curve of constant u (of constant v). At a pole it has no length: a B-surface gives a B-curve all the
// same, any other surface Singular.
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceUIsoparamCurve(int surface, double u, int& curve);
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceVIsoparamCurve(int surface, double v, int& curve);
// The same as a B-curve, over the surface's whole range.
VORNMIL_EXPORT VORNMILResult VORNMILCreateBSplSrfUIsoparamBSpline(int surface, double u, int& bCurve);
VORNMIL_EXPORT VORNMILResult VORNMILCreateBSplSrfVIsoparamBSpline(int surface, double v, int& bCurve);

struct VORNMILBSplCrvMakeLoftedBSplSrfOpt {};
// A skin through two or more B-curves. Through iso-curves of one surface, made by the calls above, it
// keeps that surface's normal, and its parameters unless they make it fold; otherwise u runs along the curves
// and v from 0 to 1 across.
VORNMIL_EXPORT VORNMILResult VORNMILCreateLoftedBSplSrfFromBSplCrv(
    const VORNMILTags& curves, const VORNMILBSplCrvMakeLoftedBSplSrfOpt& options, int& bSurface);
