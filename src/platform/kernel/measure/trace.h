// A fin as a polyline in the parameters of its face's surface, which can be refined wherever it matters.
#pragma once

#include <functional>

#include "measure/paths.h"

namespace mil {

struct Gap {
  double size = 0;
  Vec3 place;

  void widen(const Gap& other) {
    if (other.size > size) *this = other;
  }
};

// How a surface's parameter plane is glued together.
struct SurfaceLayout {
  // The parameter line `uv[direction] == value`, all of which is one point.
  struct Pole {
    int direction;
    bool high;
    double value;
    Vec3 position;
  };

  static std::shared_ptr<const SurfaceLayout> of(const Surface& surface);
  // The whole periods that bring `uv` nearest to `target`.
  UV shiftTowards(UV uv, UV target) const;
  // The one within reach of the position that is nearest to `uv`, or null.
  const Pole* poleAt(const Vec3& position, UV uv, double reach) const;

  std::array<ParamDef, 2> parameters;
  UV period;  // 0 in an open direction
  std::vector<Pole> poles;
};

struct TracePoint {
  double t = 0;  // on the fin's path
  UV uv;
  Vec3 position;  // on the surface

  // Of the way here from the point before:
  bool straight = false;  // it is not the path but a line in (u, v), to or along a pole
  UV bow;                 // from the middle of the chord to its own
  UV bulge;               // it keeps within this of the chord, in each parameter
  double sag = 0;         // likewise in space
};

// In the fin's direction.
struct FinTrace {
  // Remembered until the fin's geometry changes.
  static std::shared_ptr<const FinTrace> of(Tag fin);

  // The point at `t`, between two neighbouring points.
  TracePoint pointAt(double t, const TracePoint& from, const TracePoint& to) const;
  // The way between two neighbouring points in two halves: the new middle, and `to` again.
  std::array<TracePoint, 2> halve(const TracePoint& from, const TracePoint& to) const;
  // du/dt and dv/dt.
  UV velocity(const TracePoint& point) const;
  // The path's parameter that is nearest to the position.
  double nearest(const Vec3& position) const;
  // By whole periods.
  void move(UV by);

  Tag fin = 0;  // only in a FaceDomain
  Path path;
  std::vector<TracePoint> points;
  SurfacePtr surface;
  std::shared_ptr<const SurfaceLayout> layout;
  const SPCurve* onSurface = nullptr;  // the path's curve, where its parameters are the surface's
  UV moved;
  double poleReach = 0;  // an end this near to a pole is at it
  Gap standOff;          // of the path from the surface
  Box box;
};

// The whole periods that let a boundary go on from one point at the other. At a pole it keeps the face on
// the usual side; if it leaves as it came, it has gone right round the pole when `turnsBack`.
UV shiftToFollow(const SurfaceLayout& layout, const TracePoint& from, const TracePoint& to, double poleReach,
                 bool sense, bool turnsBack);

// The fraction of the way from `a` to `b` that is nearest to `p`.
inline double fractionAlong(const Vec3& p, const Vec3& a, const Vec3& b) {
  const double squared = dot(b - a, b - a);
  return squared > 0 ? std::clamp(dot(p - a, b - a) / squared, 0.0, 1.0) : 0;
}

inline double distanceToChord(const Vec3& p, const Vec3& a, const Vec3& b) {
  return distance(p, a + fractionAlong(p, a, b) * (b - a));
}

// The highest value that `gapAt` takes between the parameters, given that it has one peak there.
Gap climb(const std::function<Gap(double)>& gapAt, double from, double to);

}  // namespace mil
