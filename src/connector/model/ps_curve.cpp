/*
 * Hands a curve to a callback as a line, an ellipse or an SP-curve where it is one, and as a
 * B-spline otherwise.
 */
#include "model/ps_curve.h"

void Ps_BaseCurve::traverse(VORNCurveCallback3D* callback) const {
  if (!curve_ || !callback) return;
  switch (curve_.typeId()) {
    case VORNCurveType::Line: return callback->doCallback(curve_.getLine());
    case VORNCurveType::Ellipse:
    case VORNCurveType::Circle: return callback->doCallback(curve_.getEllipse());
    case VORNCurveType::SPCurve: return callback->doCallback(curve_.getSPCurve());
    default: break;
  }
  // A conversion that made no curve gives an empty spline, which is not passed on.
  const VORNBSplineDef3D spline = curve_.getBSpline(domain_);
  if (!spline.controlPoints().empty() || spline.knots().isValid()) callback->doCallback(spline);
}
