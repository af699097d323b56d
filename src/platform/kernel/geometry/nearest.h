// Nearest points by iteration, for shapes that have no closed form.
#pragma once

#include "geometry/box_tree.h"
#include "geometry/geometry.h"

namespace mil {

// A small, nearly flat part of a surface.
struct Cell {
  Span span;
  Box box;  // holds all of it
  UV sample;
  Vec3 position;  // of the sample
};
std::vector<Cell> cellsOf(const Surface& surface, const Span& span);

// Where a search over a whole shape starts from.
struct CurveSeeds {
  struct Chord {
    Interval interval;
    Vec3 start, end;
    double sag = 0;  // the curve stays within this of the chord
  };
  std::vector<Chord> chords;
  BoxTree tree;
};
struct SurfaceSeeds {
  std::vector<Cell> cells;
  BoxTree tree;
};
CurveSeeds seedsOf(const Curve& curve, Interval interval);
SurfaceSeeds seedsOf(const Surface& surface);

double nearestOn(const Curve& curve, const CurveSeeds& seeds, const Vec3& p);
UV nearestOn(const Surface& surface, const SurfaceSeeds& seeds, const Vec3& p);

inline constexpr Interval everywhere{-VORNMILLimits::infinity, VORNMILLimits::infinity};

// Walks from the start to the nearest point of its neighbourhood, never leaving the bounds.
double descend(const Curve& curve, const Vec3& p, double start, Interval bounds);
UV descend(const Surface& surface, const Vec3& p, UV start, const Span& bounds);

// The bounds that keep a walk on the shape: none in a closed direction. On a surface, its extent.
Interval boundsOf(const Curve& curve);
Span boundsOf(const Surface& surface);
// The same within the given span, such as the reach, which programs extend alike.
Span boundsWithin(const Surface& surface, Span span);

// Real faces overstep their surfaces by a hair. The parameters of such a point, given its nearest.
std::optional<UV> justBeyond(const Surface& surface, const Vec3& p, UV nearest);

// The change of parameters that comes nearest to making that move in the tangent plane.
UV tangentStep(const SurfacePoint& at, const Vec3& move);

}  // namespace mil
