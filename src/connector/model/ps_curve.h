// A kernel curve as the framework sees it. It borrows the curve, which must outlive it.
#pragma once

#include "model/ps_curvetag.h"

class Ps_BaseCurve : public VORNBaseCurve3D {
 public:
  // `domain` is the part that it stands for.
  Ps_BaseCurve(Ps_CurveTag curve, const Gk_Domain& domain) : curve_(curve), domain_(domain) {}

  // Of a kernel copy, which is left to the caller.
  VORNBaseCurve3DHandle clone() const override {
    return std::make_shared<Ps_BaseCurve>(curve_.clone(), domain_);
  }
  VORNCurveType GetVORNCurveType() const override { return curve_.typeId(); }
  VORNPoint3D eval(double t, Derivatives* derivatives = nullptr) const override {
    return curve_.eval(t, derivatives);
  }
  double invert(const VORNPoint3D& p, Derivatives* derivatives = nullptr) const override {
    return curve_.invert(p, derivatives);
  }
  double length(const Gk_Domain& domain) const override { return curve_.length(domain); }
  Gk_Domain principalRange() const override { return curve_.principalRange(); }
  // The kernel curve's, not the part that it stands for.
  Gk_Domain getDomain() const override { return curve_.getDomain(); }
  void apply(const VORNMorph3D&) override { Gk_ErrMgr::doAssert(); }
  VORNResult GetBoundingBox(const Gk_Domain& domain, VORNBox3D& box) const override {
    return curve_.GetBoundingBox(domain, box);
  }
  VORNBSplineDef3D bspline(const Gk_Domain& domain) const override { return curve_.bspline(domain); }
  VORNBSplineDef3D bspline() const override { return curve_.bspline(domain_); }
  void traverse(VORNCurveCallback3D* callback) const override;

 protected:
  Ps_CurveTag curve_;
  Gk_Domain domain_;
};
