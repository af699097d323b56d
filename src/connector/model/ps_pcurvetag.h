// The handle of a curve in a surface's parameters, and B-spline records as the framework's definitions.
// Part of the connector's interface, though nothing in the library calls it: `getApproxCurve`.
#pragma once

#include "model/ps_curvetag.h"

class Ps_PCurveTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  // Only B-curves serve as pcurves: any other is None, and the three getters raise Gk_Exception.
  VORNCurveType typeId() const;
  VORNLineDef2D getLine() const { Gk_ErrMgr::doAssert(); }
  VORNEllipseDef2D getCircle() const { Gk_ErrMgr::doAssert(); }
  VORNEllipseDef2D getEllipse() const { Gk_ErrMgr::doAssert(); }

  Gk_Domain getDomain() const;
  Gk_Domain principalRange() const { return Ps_CurveTag(tag_).principalRange(); }
  double length(const Gk_Domain& domain) const { return Ps_CurveTag(tag_).length(domain); }
  VORNPoint2D eval(double t, VORNCurveDerivatives2D* derivatives = nullptr) const;
  double invert(const VORNPoint2D& p, VORNCurveDerivatives2D* derivatives = nullptr) const;
  // For a curve that is no B-curve, the box given is only extended.
  VORNResult GetBoundingBox(const Gk_Domain& domain, VORNBox2D& box) const;

  // The whole curve; empty unless it is a B-curve.
  VORNBSplineDef2D getBSpline() const;
  VORNBSplineDef2D bspline(const Gk_Domain&) const { return getBSpline(); }
  // A cubic, for a curve of any class.
  VORNBSplineDef2D getApproxCurve() const;
  static VORNBSpline2D getSubsettedBSpline(Ps_PCurveTag curve, const Gk_Domain& domain, bool sense);
  // The pieces, each between its two `intervals`, joined and spread over the domain. Null when there are
  // none, intervals are missing, or they do not meet.
  static VORNBSCurve2DHandle getBSCurve(const VORNDynamicArray<Ps_PCurveTag>& curves,
                                        const VORNDynamicArray<double>& intervals, const Gk_Domain& domain,
                                        bool sense);

  // The caller owns the copy.
  Ps_PCurveTag copy() const { return Ps_PCurveTag(ask(VORNMILCopyEntity, tag_)); }
  Ps_PCurveTag clone() const { return copy(); }
  bool dump(const VORNFilePath& path) const { return Ps_CurveTag(tag_).dump(path); }
};

// Coordinates that the record lacks are 0.
VORNBSplineDef2D makeBSplineDef2D(const VORNMILBSplCrvDef& record);
VORNBSplineDef3D makeBSplineDef3D(const VORNMILBSplCrvDef& record);
VORNBSplineNetDef3D makeBSplineNetDef3D(const VORNMILBSplSrfDef& record);
