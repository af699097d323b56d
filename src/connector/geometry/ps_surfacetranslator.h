// Visitors that make a kernel surface of the neutral surface that traverses them. Each serves once; the
// sense then says whether the kernel surface faces the same way.
// Part of the connector's interface, though nothing in the library calls it: `SrfAttached`.
#pragma once

#include "geometry/ps_splineutil.h"

class Ps_SurfaceTranslator : public Gk_SurfaceCallback3 {
 public:
  explicit Ps_SurfaceTranslator(const VORNMorph3D& morph) : Gk_SurfaceCallback3({}, Gk_Def::FuzzPos, morph) {}

  // 0 when none was made, as for a blend.
  int getSurface() const { return surface_; }
  Gk_BaseSurface3Handle getData() const;
  int makeG1Continuous(int surface) const { return Ps_SplineUtil::makeG1Continuous(surface); }

  using Gk_SurfaceCallback3::doCallback;
  void doCallback(const Gk_OffsetSurface3Def& offset, bool sense) override;
  void doCallback(const Gk_SweptSurface3Def& swept, bool sense) override;
  void doCallback(const Gk_SpunSurface3Def& spun, bool sense) override;
  void doCallback(const Gk_Torus3Def& torus, bool sense) override;
  void doCallback(const Gk_Cone3Def& cone, bool sense) override;
  void doCallback(const Gk_Ellipsoid3Def& ellipsoid, bool sense) override;
  void doCallback(const Gk_BSSurface3Def& net, bool sense) override;
  void doCallback(const Gk_Plane3Def& plane, bool sense) override;

 protected:
  // Called with the surface that each callback ends with, 0 too.
  virtual void receive(int surface) { surface_ = surface; }

 private:
  void orient(bool sense) { sense_ ^= map_.isForward() != sense; }

  int surface_ = 0;
};

// Attaches the surface to a face.
class Ps_SurfaceCreator : public Ps_SurfaceTranslator {
 public:
  Ps_SurfaceCreator(int face, const VORNMorph3D& morph) : Ps_SurfaceTranslator(morph), face_(face) {}
  bool SrfAttached() const { return attached_; }

 private:
  void receive(int surface) override {
    Ps_SurfaceTranslator::receive(surface);
    setPsSurface(surface);
  }
  void setPsSurface(int surface);

  int face_;
  bool attached_ = false;
};
