// A parameter line laid over a face, and the stretches of it that lie inside.
#pragma once

#include "measure/face_domain.h"

namespace mil {

// Gives the parameter plane the coordinates `across` and `along`, in which the line is across = 0 and runs
// upwards, and the face is always to the left of its loops.
struct IsoLine {
  struct Pole {
    double along = 0;
    Vec3 position;
  };

  IsoLine(const FaceDomain& domain, int direction, double value);

  double across(UV uv) const { return handedness * (uv[direction] - value); }
  double along(UV uv) const { return uv[1 - direction]; }
  UV uv(double along) const { return direction == 0 ? UV{value, along} : UV{along, value}; }
  Vec3 at(double along) const { return surface->at(uv(along)); }

  SurfacePtr surface;
  int direction;
  double value;
  int handedness;
  Interval range;                            // of `along`
  double acrossPeriod = 0, alongPeriod = 0;  // 0 where the surface is open
  std::array<std::optional<Pole>, 2> poles;  // at the line's low and high end
};

// Where a cut meets the boundary, or a pole.
struct Station {
  double along = 0;
  Vec3 position;
  Tag vertex = 0;  // when there is one already
  Tag fin = 0;     // leaves the vertex, or runs through the position; 0 at a pole or an isolated vertex
  int turn = 0;    // of two cuts that meet in one corner, the loop comes to the lower turn first
};

struct Cut {
  Station from, to;  // upwards
};

struct Cuts {
  std::vector<Cut> stretches;
  bool ring = false;     // the line is closed and meets no boundary
  bool complete = true;  // no stretch was passed over as too short for an edge
};

// Throws CannotDo when the loops do not bound a region.
Cuts findCuts(const FaceDomain& domain, const IsoLine& line);

// x reduced to [0, period).
inline double wrapped(double x, double period) { return x - std::floor(x / period) * period; }

}  // namespace mil
