// Shapes moved, scaled, mirrored and reversed. Every image is exact and of its original's class.
#pragma once

#include <unordered_map>

#include "geometry/surfaces.h"

namespace mil {

// Makes the images of shapes under one transform. Shapes that share a base get images that do too.
class Similarity {
 public:
  // CannotDo unless the transform's axes are perpendicular and equally long, within the tolerance.
  Similarity(const Morph& morph, double tolerance);

  double scale() const { return scale_; }
  bool mirrors() const { return mirrors_; }
  Vec3 point(const Vec3& p) const { return scale_ * direction(p) + shift_; }
  Vec3 direction(const Vec3& d) const { return d.x * axes_[0] + d.y * axes_[1] + d.z * axes_[2]; }

  struct Image {
    GeometryPtr shape;
    UV factor{1, 1}, offset;  // a parameter t becomes factor * t + offset; a curve's are the first of each
    bool turned = false;      // the natural normal is opposite to the image of the original's
  };
  // A curve's image runs the same way.
  const Image& imageOf(const Geometry& shape);

 private:
  Image curveImage(const Geometry& shape);
  Image surfaceImage(const Surface& surface);
  Image analyticImage(const Surface& surface) const;
  Image blendImage(const BlendSurface& blend);
  template <class T>
  std::shared_ptr<const T> shapeOf(const std::shared_ptr<const T>& shape) {
    return std::static_pointer_cast<const T>(imageOf(*shape).shape);
  }
  std::vector<Vec3> points(std::vector<Vec3> all) const;
  Limit limit(Limit original) const;
  Frame flatFrame(const Frame& frame) const;

  std::array<Vec3, 3> axes_;
  Vec3 shift_;
  double scale_;
  bool mirrors_;
  std::unordered_map<const Geometry*, Image> images_;
};

// B-curves and SP-curves keep their range; on other curves t becomes -t.
CurvePtr reversedCurve(const Curve& curve);

}  // namespace mil
