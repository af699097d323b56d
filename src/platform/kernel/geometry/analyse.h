// What is wrong with a shape, and where shapes meet.
#pragma once

#include "geometry/surfaces.h"

namespace mil {

// Ascending parameters at which the tangent (the normal) jumps, the seam of a periodic shape included.
std::vector<double> tangentBreaks(const Curve& curve);
// The same where the first derivative also changes its length.
std::vector<double> derivativeBreaks(const Curve& curve);
std::vector<double> tangentBreaks(const Surface& surface, int direction);

// A place where the shape crosses itself, or has no tangent or normal other than at a pole.
std::optional<Vec3> findSelfIntersection(const Geometry& shape);
std::optional<Vec3> findDegeneracy(const Geometry& shape);

// A piece of a curve, and the way it is walked.
struct Path {
  CurvePtr curve;
  Interval interval;    // low < high; on a closed curve it may leave the first period
  bool forward = true;  // walked with the parameter

  double parameterAt(double fraction) const { return interval.at(forward ? fraction : 1 - fraction); }
  Vec3 at(double fraction) const { return curve->at(parameterAt(fraction)); }
  Path reversed() const { return {curve, interval, !forward}; }
};

// The piece of the intersection of two surfaces that runs beside the guide, the same way and a little
// beyond its ends: a line or conic where it is one, else an intersection curve. Nothing where the
// surfaces do not meet there, or are nearly tangent.
std::optional<Path> intersectAlong(const SurfacePtr& first, const SurfacePtr& second, const Path& guide);

// The plane, quadric or torus (the line or conic) that a shape is, within the tolerance; else null.
SurfacePtr recognise(const Surface& surface, const Span& span, double tolerance);
CurvePtr recognise(const Curve& curve, Interval interval, double tolerance);

}  // namespace mil
