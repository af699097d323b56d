// Visitors that make a kernel curve of the neutral curve that traverses them. Each serves once.
#pragma once

#include "session/kernel_call.h"
#include "vorn/surfaces.h"

class Ps_CurveTranslator : public VORNCurveCallback3D {
 public:
  // In `g1Mode` only slight tangent breaks are taken out of a B-spline; otherwise all.
  Ps_CurveTranslator(const VORNMorph3D& morph, const Gk_Domain& domain, bool g1Mode)
      : VORNCurveCallback3D(domain, Gk_Def::FuzzPos, morph), g1Mode_(g1Mode) {}

  // 0 when none was made.
  int getCurve() const { return curve_; }
  VORNBaseCurve3DHandle getData() const;

  using VORNCurveCallback3D::doCallback;
  void doCallback(const VORNBSCurveDef3D& spline) override;
  void doCallback(const VORNEllipseDef3D& ellipse) override;
  void doCallback(const VORNLineDef3D& line) override;

 protected:
  void preProcessMap() { map_ = map_.inverse(); }

 private:
  int curve_ = 0;
  bool g1Mode_;
};

// Attaches the curve to an edge.
class Ps_CurveCreator : public Ps_CurveTranslator {
 public:
  Ps_CurveCreator(int edge, const VORNMorph3D& morph, const Gk_Domain& domain)
      : Ps_CurveTranslator(morph, domain, false), edge_(edge) {}

  using Ps_CurveTranslator::doCallback;
  void doCallback(const VORNBSCurveDef3D& spline) override { create(spline); }
  void doCallback(const VORNEllipseDef3D& ellipse) override { create(ellipse); }
  void doCallback(const VORNLineDef3D& line) override { create(line); }

 private:
  template <class Def>
  void create(const Def& def) {
    Ps_CurveTranslator::doCallback(def);
    setPsCrv(getCurve());
  }
  void setPsCrv(int curve) const;

  int edge_;
};

class Ps_PCurveTranslator : public VORNCurveCallback2D {
 public:
  // The map takes the kernel surface's parameters to the source's.
  Ps_PCurveTranslator(const Gk_Domain& domain, const Gk_BiLinMap& map, Gk_SurfApproxInfoHandle approx)
      : VORNCurveCallback2D(domain, Gk_Def::FuzzSnap), surfaceMap_(map), approx_(std::move(approx)) {}

  int getCurve() const { return curve_; }
  // The wrapper takes the kernel curve over.
  VORNBaseCurve2DHandle getData() const;

  using VORNCurveCallback2D::doCallback;
  void doCallback(const VORNBSCurveDef2D& spline) override;
  // Raises Gk_Exception.
  void doCallback(const VORNEllipseDef2D&) override;
  void doCallback(const VORNLineDef2D& line) override;

 private:
  int curve_ = 0;
  Gk_BiLinMap surfaceMap_;
  Gk_SurfApproxInfoHandle approx_;
};
