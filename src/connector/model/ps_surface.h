// A kernel surface as the framework sees it. It borrows the surface, which must outlive it.
#pragma once

#include "model/ps_surfacetag.h"

class Ps_BaseSurface : public Gk_BaseSurface3 {
 public:
  // `span` is the part that it stands for.
  Ps_BaseSurface(Ps_SurfaceTag surface, const Gk_Span& span) : surface_(surface), span_(span) {}

  double uPeriod() const { return surface_.uPeriod(); }
  double vPeriod() const { return surface_.vPeriod(); }

  // Of a kernel copy, which is left to the caller.
  Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;
  bool isAnalytic() const override { return surface_.isAnalytic(); }
  VORNPoint3D eval(const VORNPoint2D& uv, Gk_Flat3* derivatives = nullptr) const override {
    return surface_.eval(uv, derivatives);
  }
  VORNPoint2D invert(const VORNPoint3D& p, Gk_Flat3* derivatives = nullptr) const override {
    return surface_.invert(p, derivatives);
  }
  Gk_Domain uPrincipalRange() const override { return surface_.uPrincipalRange(); }
  Gk_Domain vPrincipalRange() const override { return surface_.vPrincipalRange(); }
  VORNBSplineNetDef3D bspline(const Gk_Span& span) const override { return surface_.bspline(span); }
  VORNBSplineNetDef3D bspline() const override { return surface_.bspline(span_); }
  VORNResult GetBoundingBox(const Gk_Span& span, VORNBox3D& box) const override {
    return surface_.GetBoundingBox(span, box);
  }
  void apply(const VORNMorph3D&) override { Gk_ErrMgr::doAssert(); }
  // A blend is handed over as a B-spline net.
  void traverse(Gk_SurfaceCallback3* callback) const override;
  std::vector<Gk_SurfacePole> getPoles() const override { return surface_.getPoles(); }
  std::uint64_t GetPersistentIdentifier() const override { return surface_.getDef(); }
  // The kernel surface's, not the part that it stands for.
  Gk_Span GetSpan() const override { return surface_.getSpan(); }
  Gk_Span getSpanForAllFaces() const override { return surface_.getSpanForAllFaces(); }

 private:
  Ps_SurfaceTag surface_;
  Gk_Span span_;
  // Kept from the first traversal, so that every receiver gets the same objects.
  mutable Gk_Surface3Handle referenceSurface_;
  mutable VORNCurve3DHandle profile_;
};
using Ps_BaseSurfaceHandle = std::shared_ptr<Ps_BaseSurface>;
