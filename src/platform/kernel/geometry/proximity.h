// Where two shapes, or two parts of one, come nearest to each other.
#pragma once

#include "geometry/surfaces.h"

namespace mil {

// A point, a piece of a curve or a piece of a surface. Parameters that it lacks stay 0.
class Patch {
 public:
  explicit Patch(const Vec3& point) : point_(point) {}
  Patch(const Curve& curve, Interval interval) : curve_(&curve), span_{interval, {}} {}
  Patch(const Surface& surface, const Span& span) : surface_(&surface), span_(span) {}

  const Span& span() const { return span_; }
  SurfacePoint evaluate(UV uv) const;
  Vec3 at(UV uv) const;

  // A part that is nearly straight or flat.
  struct Cell {
    Span span;
    Box box;
  };
  std::vector<Cell> cells() const;

 private:
  Vec3 point_;
  const Curve* curve_ = nullptr;
  const Surface* surface_ = nullptr;
  Span span_;
};

struct Approach {
  std::array<UV, 2> parameters;
  std::array<Vec3, 2> points;
  double gap() const { return distance(points[0], points[1]); }
};

// Slides two points over their patches, from the given parameters to where they come no nearer.
Approach descend(const Patch& first, UV onFirst, const Patch& second, UV onSecond);
// The nearest approach of all.
Approach nearestApproach(const Patch& first, const Patch& second);

// Ascending parameters, both ends included, between which the curve turns little.
std::vector<double> flatten(const Curve& curve, Interval interval);
// Parameters of at most about `most` points, in rows along u and v, that show the surface's shape.
std::array<std::vector<double>, 2> sampleGrid(const Surface& surface, const Span& span, std::size_t most);

}  // namespace mil
