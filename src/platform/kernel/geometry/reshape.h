// New shapes from old ones: grown, mended, chained or skinned.
#pragma once

#include "geometry/analyse.h"

namespace mil {

// With the same parameters over a range that also holds the box, as far as that can be had without
// passing a pole or folding. The surface itself when nothing can be gained.
SurfacePtr extended(const SurfacePtr& surface, const Span& box);

// Each keeps the parameters, and gives null when the fault cannot be taken out by a small change.
BCurvePtr withoutLoops(const BCurve& curve);
BSurfacePtr withoutDegeneracy(const BSurface& surface);
BSurfacePtr withoutCrossings(const BSurface& surface, double shareOfSize);

// Piece i takes the parameters from i to i + 1. The pieces are turned round as their ends demand.
BCurvePtr fitChain(std::vector<Path> pieces, const std::vector<double>& parameters, double tolerance);

// A B-curve that remembers where on a surface it was cut, so that a loft can put it back there.
class Rib : public BCurve {
 public:
  Rib(const BCurve& curve, int direction, double value, const ParamDef& across)
      : BCurve(curve.knots, curve.poles, curve.weights), direction(direction), value(value), across(across) {}

  int direction;
  double value;
  ParamDef across;  // the surface's parameter in that direction
};
BSurfacePtr loft(const std::vector<const BCurve*>& curves);

}  // namespace mil
