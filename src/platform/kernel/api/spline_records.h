// B-splines between the records of the public calls and the kernel's shapes.
#pragma once

#include "geometry/surfaces.h"
#include "vornmil/geometry.h"

namespace mil {

// These throw NotPeriodic for a periodic spline whose ends do not meet.
BCurvePtr splineFrom(const VORNMILBSplCrvDef& record);
BSurfacePtr splineFrom(const VORNMILBSplSrfDef& record);
BCurvePtr splineFrom(int dimension, const std::vector<double>& vertices, const VORNMILKnotList& knots);
BSurfacePtr splineFrom(int dimension, const std::vector<double>& vertices, const VORNMILKnotList& u,
                       const VORNMILKnotList& v);

VORNMILBSplCrvDef recordOf(const BCurve& curve);
VORNMILBSplSrfDef recordOf(const BSurface& surface);

}  // namespace mil
