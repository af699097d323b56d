/*
 * Moves end vertices of clamped kernel splines by tiny amounts, so that a seam lines up with its
 * neighbours or a profile ends on its axis. Both routines edit the definition record they are
 * given, so the caller has to make a new kernel entity from it for the move to count. Positions
 * are read with the weight divided out and written with it multiplied in again; the weights
 * themselves stay as they are.
 */
#include "geometry/near_misses.h"

namespace {

constexpr double largestMove = 5e-6;

// The vertices of a spline in space, without their weights.
class Vertices {
 public:
  template <class Def>
  explicit Vertices(Def& spline) : reals_(spline.vertices), dimension_(spline.dimension) {}

  VORNMILVector at(int i) const {
    const double* vertex = &reals_[i * dimension_];
    return VORNMILVector{vertex[0], vertex[1], vertex[2]} / weight(i);
  }
  void set(int i, const VORNMILVector& position) {
    for (int axis = 0; axis < 3; ++axis) reals_[i * dimension_ + axis] = position[axis] * weight(i);
  }

 private:
  double weight(int i) const { return dimension_ == 4 ? reals_[i * dimension_ + 3] : 1; }

  std::vector<double>& reals_;
  int dimension_;
};

// More than `degree` equal knots at both ends make the spline start and finish at its outermost
// vertices, so moving those moves its ends.
bool isClamped(const VORNMILKnotsDef& knots) {
  return !knots.periodic && knots.multiplicities.front() > knots.degree &&
         knots.multiplicities.back() > knots.degree;
}

}  // namespace

bool evenOutSeam(VORNMILBSplSrfDef& surface, int direction) {
  const VORNMILKnotsDef& round = direction == 0 ? surface.u : surface.v;
  const int last = round.vertexCount() - 1, width = (direction == 0 ? surface.v : surface.u).vertexCount();
  if (!isClamped(round) || last < 3) return false;
  Vertices vertices(surface);
  const auto index = [&](int row, int k) { return direction == 0 ? row * width + k : k * (last + 1) + row; };

  // One ratio all along the seam makes the surface smooth between the rows too.
  double before = 0, across = 0;
  for (int k = 0; k < width; ++k) {
    before += distance(vertices.at(index(last - 1, k)), vertices.at(index(0, k)));
    across += distance(vertices.at(index(last - 1, k)), vertices.at(index(1, k)));
  }
  std::vector<VORNMILVector> seam;
  for (int k = 0; k < width; ++k) {
    const VORNMILVector from = vertices.at(index(last - 1, k));
    // With sums of 2 before and 4 across the ratio is 0.5, and the vertex goes to the middle of
    // the chord between its neighbours.
    seam.push_back(from + (vertices.at(index(1, k)) - from) * (before / across));
    // Negated so that a NaN, as from 0 / 0 when the three rows coincide, is refused too. Nothing
    // has been written yet.
    if (!(distance(seam.back(), vertices.at(index(0, k))) <= largestMove)) return false;
  }
  for (int k = 0; k < width; ++k) {
    vertices.set(index(0, k), seam[k]);
    vertices.set(index(last, k), seam[k]);
  }
  return true;
}

bool closeAtAxis(VORNMILBSplCrvDef& profile, const VORNMILAxisDef& axis) {
  if (profile.knots.closed || !isClamped(profile.knots)) return false;
  Vertices vertices(profile);
  bool moved = false;
  for (int end : {0, profile.knots.vertexCount() - 1}) {
    const VORNMILVector position = vertices.at(end), along = unit(axis.direction);
    const VORNMILVector foot = axis.location + along * dot(position - axis.location, along);
    if (position == foot || !(distance(position, foot) <= largestMove)) continue;
    vertices.set(end, foot);
    moved = true;
  }
  return moved;
}
