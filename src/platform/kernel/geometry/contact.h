// A surface as the tangent plane at the foot of a point, which is all that intersecting and blending need.
#pragma once

#include "geometry/surfaces.h"

namespace mil {

struct Contact {
  Vec3 point;
  Vec3 normal;  // natural, of length 1
};

// Follows the foot of a point that moves in small steps. Unlike inversion, it runs on beyond the surface's
// range, as the charts and spines of real files do.
class Probe {
 public:
  // The first point touched is expected `height` along the natural normal from the surface.
  explicit Probe(const SurfacePtr& surface, double height = 0);
  Contact touch(const Vec3& p);

 private:
  Contact touchBase(const Vec3& p);
  Contact touchBlend(const BlendSurface& blend, const Vec3& p);

  SurfacePtr base_;    // the surface without its offsets
  double offset_ = 0;  // of the surface from its base
  SurfacePtr start_;   // the offset of the base on which the first point is expected
  std::optional<UV> foot_;
};

}  // namespace mil
