// Where curves and surfaces break, meet and cross, and the mending of single shapes.
#pragma once

#include <optional>

#include "vornmil/export.h"
#include "vornmil/types.h"

// Tangent breaks, ascending; the seam of a periodic shape counts, as the low end of its range.
VORNMIL_EXPORT VORNMILResult VORNMILFindG1DiscontinuityOnBSplineCurve(int bCurve,
                                                                      std::vector<double>& parameters);
VORNMIL_EXPORT VORNMILResult VORNMILBSurfaceFindG1Discontinuity(int bSurface,
                                                                std::vector<double>& uParameters,
                                                                std::vector<double>& vParameters);
struct VORNMILCurveDiscontinuityOpt {
  std::optional<VORNMILDomain> range;  // the whole curve by default
};
// Of any curve.
VORNMIL_EXPORT VORNMILResult VORNMILFindCurveDiscontinuity(int curve,
                                                           const VORNMILCurveDiscontinuityOpt& options,
                                                           std::vector<double>& parameters);

enum class VORNMILRangeStatusEnm { Found = 0, NotFound = 1 };
struct VORNMILRange {
  VORNMILRangeStatusEnm status = VORNMILRangeStatusEnm::NotFound;
  double distance = 0;
  std::array<VORNMILVector, 2> ends;  // the nearest place on each
};
// Between any two of points, curves and surfaces; a vertex stands for its point.
VORNMIL_EXPORT VORNMILResult VORNMILGeomGetMinDistance(int first, int second, VORNMILRange& range);
VORNMIL_EXPORT VORNMILResult VORNMILGetMinDistance(int first, int second, VORNMILRange& range);

// Whether two points, two curves or two surfaces occupy the same place, within the resolution.
VORNMIL_EXPORT VORNMILResult VORNMILGeometryIsCoincident(int first, int second, bool& coincident);

struct VORNMILCurveIntersectCurveOpt {};
struct VORNMILCurveCrossing {
  VORNMILVector position;
  double first = 0, second = 0;  // the parameter on each curve
};
// Ascending on the first curve. Where the curves run together, the ends of that stretch are given.
VORNMIL_EXPORT VORNMILResult VORNMILCurveIntersectCurve(int first, const VORNMILDomain& firstInterval,
                                                        int second, const VORNMILDomain& secondInterval,
                                                        const VORNMILCurveIntersectCurveOpt& options,
                                                        std::vector<VORNMILCurveCrossing>& crossings);

struct VORNMILSurfaceIntersectSurfaceOpt {};
// One loose curve for each branch; none where the surfaces miss each other or coincide.
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceIntersectSurface(int first, int second,
                                                            const VORNMILSurfaceIntersectSurfaceOpt& options,
                                                            VORNMILTags& curves);

// These work in place, leave a sound shape alone, and answer CannotDo when the fault stays.
// Takes small loops and back-tracking out of a B-curve.
VORNMIL_EXPORT VORNMILResult VORNMILFindCurveSelfIntsAndFix(int curve);
// Closes sides that nearly collapse and spreads rows of control points that coincide.
VORNMIL_EXPORT VORNMILResult VORNMILFindSurfDegenAndFix(int surface);
// Irons out folds, or cuts off a folded margin. The shape may move by a hundredth of its size when
// `thorough`, else by a ten-thousandth.
VORNMIL_EXPORT VORNMILResult VORNMILFindSurfSelfIntAndFix(int surface, bool thorough);
