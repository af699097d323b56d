/*
 * Copies and frees the kernel entities behind a framework 2D curve, and passes its spline to
 * callbacks.
 */
#include "model/ps_pcurve.h"

// The delegated constructor has finished before anything is copied, so if a copy throws, the
// destructor still runs and deletes what was made.
Ps_BasePCurve::Ps_BasePCurve(const Ps_BasePCurve& other) : Ps_BasePCurve(Ps_PCurveTag()) {
  ownsSurface_ = true;
  if (other.surface_) surface_ = other.surface_.copy();
  curve_ = other.curve_.copy();
}

Ps_BasePCurve::~Ps_BasePCurve() {
  ignore(VORNMILDeleteEntity(curve_.getDef()), Dropped::Cleanup);
  if (ownsSurface_) ignore(VORNMILDeleteEntity(surface_.getDef()), Dropped::Cleanup);
}

void Ps_BasePCurve::traverse(VORNCurveCallback2D* callback) const {
  if (!curve_ || !callback) return;
  VORNAssert(curve_.typeId() == VORNCurveType::BSpline);
  callback->doCallback(curve_.getBSpline());
}
