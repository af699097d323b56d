// Limits spline, swept, spun and offset surfaces to the part that their face uses.
#pragma once

#include "model/ps_bodytag.h"
#include "model/ps_facetag.h"

// Visits a face's surface, and makes one of the face's span from it.
class VORNPsFaceSpanMatcherCallback : public Gk_SurfaceCallback3 {
 public:
  explicit VORNPsFaceSpanMatcherCallback(Ps_FaceTag face);

  // The face's own until a visit has made another.
  int getSurface() const { return surface_; }
  bool needsSpanMatching() const { return matchU_ || matchV_; }

  using Gk_SurfaceCallback3::doCallback;
  void doCallback(const Gk_OffsetSurface3Def& offset, bool) override;
  void doCallback(const Gk_SweptSurface3Def& swept, bool) override;
  void doCallback(const Gk_SpunSurface3Def& spun, bool) override;
  void doCallback(const Gk_BSSurface3Def& net, bool) override;

 private:
  int profileOverSpan(const VORNCurve3DHandle& profile) const;

  Ps_FaceTag face_;
  int surface_ = 0;
  Gk_Span range_, faceSpan_;
  bool matchU_ = false, matchV_ = false;
};
