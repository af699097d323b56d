// A kernel pcurve as the framework sees it. It owns the curve, and only borrows the surface.
#pragma once

#include "model/ps_pcurvetag.h"
#include "model/ps_surfacetag.h"

class Ps_BasePCurve : public VORNBaseCurve2D {
 public:
  explicit Ps_BasePCurve(Ps_PCurveTag curve, Ps_SurfaceTag surface = {}) : curve_(curve), surface_(surface) {}
  // Of kernel copies; this one owns its surface too.
  Ps_BasePCurve(const Ps_BasePCurve& other);
  Ps_BasePCurve& operator=(const Ps_BasePCurve&) = delete;
  ~Ps_BasePCurve() override;

  VORNBaseCurve2DHandle copy() const { return std::make_shared<Ps_BasePCurve>(*this); }
  bool IsOnExtrudedSurface() const { return surface_ && surface_.IsExtruded(); }

  VORNBaseCurve2DHandle clone() const override { return copy(); }
  VORNPoint2D eval(double t, Derivatives* derivatives = nullptr) const override {
    return curve_.eval(t, derivatives);
  }
  double invert(const VORNPoint2D& p, Derivatives* derivatives = nullptr) const override {
    return curve_.invert(p, derivatives);
  }
  double length(const Gk_Domain& domain) const override { return curve_.length(domain); }
  Gk_Domain principalRange() const override { return curve_.principalRange(); }
  void apply(const VORNMorph2D&) override { Gk_ErrMgr::doAssert(); }
  VORNResult GetBoundingBox(const Gk_Domain& domain, VORNBox2D& box) const override {
    return curve_.GetBoundingBox(domain, box);
  }
  // The whole curve, whatever the domain.
  VORNBSplineDef2D bspline(const Gk_Domain& domain) const override { return curve_.bspline(domain); }
  using VORNBaseCurve2D::bspline;
  void traverse(VORNCurveCallback2D* callback) const override;

 private:
  Ps_PCurveTag curve_;
  Ps_SurfaceTag surface_;
  bool ownsSurface_ = false;
};
