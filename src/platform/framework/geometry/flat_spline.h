// One parameter of a B-spline in homogeneous coordinates. A curve's pole is one point; a net's is a whole
// row of them, so that the same algebra serves both.
#pragma once

#include <span>

#include "vorn/bspline.h"

namespace vorn {

struct FlatSpline {
  Gk_Partition knots;
  int pointSize = 0;  // reals in a weighted point
  int poleSize = 0;   // reals in a pole
  std::vector<double> poles;

  int poleCount() const { return static_cast<int>(poles.size()) / poleSize; }
  std::span<double> pole(int i) { return std::span(poles).subspan(i * poleSize, poleSize); }

  // The pole-sized value and its first `order` derivatives, one after the other.
  std::vector<double> evaluate(double t, int order) const;
  // Clamped over the domain, which is cut to the spline's own.
  FlatSpline subset(const Gk_Domain& domain) const;
  FlatSpline raisedTo(int degree) const;
};

template <int N>
void appendWeighted(std::vector<double>& reals, const std::vector<VORNWeightPoint<N>>& points) {
  for (const auto& point : points) {
    for (int i = 0; i < N; ++i) reals.push_back(point[i]);
    reals.push_back(point.GetWeight());
  }
}

template <int N>
std::vector<VORNWeightPoint<N>> weightedPoints(std::span<const double> reals) {
  std::vector<VORNWeightPoint<N>> points;
  for (std::size_t at = 0; at < reals.size(); at += N + 1) {
    VORNPoint<N> weighted;
    for (int i = 0; i < N; ++i) weighted[i] = reals[at + i];
    points.push_back(VORNWeightPoint<N>::FromWeighted(weighted, reals[at + N]));
  }
  return points;
}

template <int N>
FlatSpline flattened(const VORNBSplineDef<N>& spline) {
  VORNAssert(spline.isValid());
  FlatSpline flat{spline.knots(), N + 1, N + 1};
  appendWeighted(flat.poles, spline.controlPoints());
  return flat;
}

template <int N>
VORNBSplineDef<N> toCurve(const FlatSpline& flat, bool periodic = false) {
  return {flat.knots, weightedPoints<N>(flat.poles), periodic};
}

// Along u.
FlatSpline flattened(const VORNBSplineNetDef3D& net);
VORNPolygonNetWeight3D toRows(const FlatSpline& flat);

}  // namespace vorn
