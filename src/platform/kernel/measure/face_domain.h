// A face as a region of its surface's parameter plane.
#pragma once

#include "geometry/box_tree.h"
#include "measure/trace.h"

namespace mil {

// The way between two neighbouring points of a loop.
struct Arc {
  const FinTrace* fin;  // null for a line in (u, v): a gap between fins, or a way along a pole
  const TracePoint *from, *to;
};

// The parameters run on without a jump over seams. Where the loop passes a pole, the next fin starts
// elsewhere on the pole's parameter line, and the way between the two has the face on the usual side.
struct LoopTrace {
  Tag loop = 0;
  LoopType type = LoopType::Untraceable;
  std::vector<FinTrace> fins;
  std::array<int, 2> winding{};  // periods gained in u and v by walking round once
  TracePoint end;                // the first point, once round; of an isolated loop, its vertex
  std::vector<Arc> arcs;
  Span span;        // of its points
  double area = 0;  // in (u, v), of a loop that does not wind; negative round a hole
};

// A point is in the face when a ray from it in the direction `along`, to the end of the surface, crosses
// the loops outwards once more than inwards; once less will do if that end belongs to the face.
class FaceDomain {
 public:
  // Remembered until the face or its boundary changes.
  static std::shared_ptr<const FaceDomain> of(Tag face);
  explicit FaceDomain(Tag face);
  FaceDomain(const FaceDomain&) = delete;
  FaceDomain& operator=(const FaceDomain&) = delete;

  // For a point of the surface in any period.
  bool contains(UV uv) const { return cover(uv) > 0; }
  // How often the loops, but for the one named by its index, cover the point: 1 inside a sound face.
  int cover(UV uv, int without = -1) const;
  // The same point of the surface, in the period that `span` uses.
  UV intoSpan(UV uv) const;
  // Parameters well inside the face.
  UV interiorPoint() const;
  // The vertex, else the edge, that is within its tolerance and the margin of the position; else 0.
  Tag boundaryAt(const Vec3& position, double margin = 0) const;
  // Those that may pass through the box.
  std::vector<const FinTrace*> finsNear(const Box& box) const;
  // +1 or -1: the area of the face is this times the integral of a db round its loops, a being `along`.
  int orientation() const { return (along == 0) == sense ? 1 : -1; }

  SurfacePtr surface;
  std::shared_ptr<const SurfaceLayout> layout;
  bool sense = true;             // false: in (u, v) the face lies to the right of its loops
  std::vector<LoopTrace> loops;  // as the face lists them, each shifted to lie in `span` as far as it can
  Span span;  // its low end is in the surface's first period; a full period is the surface's range

  int along = 1;                   // a direction in which no loop winds
  std::array<bool, 2> holdsEnd{};  // the face reaches the low, the high end of that direction all round
  double bandArea = 0;             // in (u, v), between two loops that wind
  double tolerance = resolution;   // the largest of its edges
  mutable Memo memo;               // for what is derived from the domain alone

 private:
  void chooseRay();
  void alignLoops();
  void findEndsHeld();
  void findSpan();
  void indexLoops();
  void nameLoopsOfClosedFace();
  int crossings(std::size_t loop, UV uv) const;

  Span hull_;  // of all loops
  std::optional<BoxTree> loopTree_;
  mutable std::vector<std::optional<BoxTree>> arcTrees_;
  mutable std::vector<const FinTrace*> fins_;
  mutable std::optional<BoxTree> finTree_;
};

// Changes with the face's surface and boundary, and with nothing else.
Stamp faceStamp(Tag face);
// Whether the face and its boundary have all their geometry.
bool isTraceable(Tag face);
LoopType loopTypeOf(Tag loop);

// Calls `visit(t, weight)` at the nodes of a Gauss rule of 1 to 5 points.
template <class Visit>
void gauss(int points, double from, double to, const Visit& visit) {
  struct Node {
    double x, weight;
  };
  static constexpr std::array<std::array<Node, 3>, 5> rules{{
      {{{0, 2}}},
      {{{0.5773502691896257, 1}}},
      {{{0, 8.0 / 9}, {0.7745966692414834, 5.0 / 9}}},
      {{{0.3399810435848563, 0.6521451548625461}, {0.8611363115940526, 0.3478548451374538}}},
      {{{0, 128.0 / 225},
        {0.5384693101056831, 0.4786286704993665},
        {0.9061798459386640, 0.2369268850561891}}},
  }};
  const double middle = (from + to) / 2, half = (to - from) / 2;
  for (const Node& node : rules[points - 1]) {
    if (node.weight > 0) visit(middle + half * node.x, half * node.weight);
    if (node.x > 0) visit(middle - half * node.x, half * node.weight);
  }
}

// Calls `visit(uv, step)` so that the sum of f(uv) * step is the integral of f d(uv) along the arc.
template <class Visit>
void integrateAlong(const Arc& arc, int parts, int points, const Visit& visit) {
  const TracePoint &from = *arc.from, &to = *arc.to;
  for (int k = 0; k < parts; ++k)
    gauss(points, 1.0 * k / parts, (k + 1.0) / parts, [&](double f, double weight) {
      if (!arc.fin) return visit(from.uv + f * (to.uv - from.uv), weight * (to.uv - from.uv));
      const TracePoint point = arc.fin->pointAt(std::lerp(from.t, to.t, f), from, to);
      visit(point.uv, weight * (to.t - from.t) * arc.fin->velocity(point));
    });
}

}  // namespace mil
