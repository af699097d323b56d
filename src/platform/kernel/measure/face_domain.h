// A face as a region of its surface's parameter plane.
#pragma once

#include "measure/paths.h"

namespace mil {

struct TracePoint {
  double t = 0;  // on the fin's path
  UV uv;
  Vec3 position;
};

// A fin as a polyline, in the fin's direction.
struct FinTrace {
  Tag fin = 0;
  Path path;
  std::vector<TracePoint> points;
};

// The parameters run on without a jump over seams. Where the loop passes a pole, the next fin starts
// elsewhere on the pole's parameter line, and the way between the two has the face on the usual side.
struct LoopTrace {
  Tag loop = 0;
  LoopType type = LoopType::Untraceable;
  std::vector<FinTrace> fins;
  std::array<int, 2> winding{};  // periods gained in u and v by walking round once
};

class FaceDomain {
 public:
  // Remembered until the face or its boundary changes.
  static std::shared_ptr<const FaceDomain> of(Tag face);

  // For a point of the surface in any period.
  bool contains(UV uv) const;
  // The same point of the surface, in the period that `span` uses.
  UV intoSpan(UV uv) const;
  // Parameters well inside the face.
  UV interiorPoint() const;

  SurfacePtr surface;
  bool sense = true;             // false: in (u, v) the face lies to the right of its loops
  std::vector<LoopTrace> loops;  // as the face lists them, each shifted to lie in `span` as far as it can
  Span span;  // its low end is in the surface's first period; a full period is the surface's range
};

}  // namespace mil
