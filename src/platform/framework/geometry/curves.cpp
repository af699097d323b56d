/*
 * Fits lines to sampled points, evaluates, inverts, measures and bounds planar B-splines, and
 * wraps a base curve in a linear change of parameter. Inversion and length both start from the
 * same sampling of the knot spans. The wrapper takes its domain, spline and traversal from the
 * base curve and applies its map to them.
 */
#include "vorn/curves.h"

#include "vorn/geometry_exporter.h"

namespace {

// Parameters that cut each span of the spline within the domain into equal steps.
std::vector<double> samplesOf(const VORNBSplineDef2D& spline, const Gk_Domain& domain) {
  // Cutting at the knots keeps each step inside one smooth piece. For the domain [0, 2] with a
  // knot at 1 the ends are 0, 1, 2, which makes 1 + 2 * 16 = 33 samples.
  constexpr int stepsInSpan = 16;
  std::vector<double> ends{domain.low}, samples{domain.low};
  for (double knot : spline.knots().values())
    if (knot > domain.low && knot < domain.high) ends.push_back(knot);
  ends.push_back(domain.high);
  for (std::size_t i = 1; i < ends.size(); ++i)
    for (int step = 1; step <= stepsInSpan; ++step)
      samples.push_back(std::lerp(ends[i - 1], ends[i], 1.0 * step / stepsInSpan));
  return samples;
}

}  // namespace

std::optional<VORNLineDef2D> VORNLineUtil2D::fitLine(const std::vector<VORNPoint2D>& samples,
                                                     double tolerance) {
  // Equal ends leave no direction to normalise.
  if (samples.size() < 2 || samples.front() == samples.back()) return {};
  const VORNLineDef2D line{samples.front(), (samples.back() - samples.front()).Normalize()};
  for (const VORNPoint2D& sample : samples)
    if (!sample.IsWithinTolerance(
            line.rootPoint + line.direction * line.direction.Dot(sample - line.rootPoint), tolerance))
      return {};
  return line;
}

VORNPoint2D VORNBSCurve2D::eval(double t, Derivatives* derivatives) const {
  if (!derivatives || derivatives->empty()) return spline_.eval(t);
  // Three slots ask for order 2: the point, then the first and second derivatives.
  return (*derivatives = spline_.derivatives(t, countOf(*derivatives) - 1))[0];
}

double VORNBSCurve2D::invert(const VORNPoint2D& p, Derivatives* derivatives) const {
  constexpr int steps = 20;
  const Gk_Domain domain = spline_.domain();
  // Newton's method settles on a nearby solution, so it starts from the closest sample.
  double t = std::ranges::min(samplesOf(spline_, domain), {},
                              [&](double at) { return spline_.eval(at).DistanceTo(p); });
  for (int step = 0; step < steps; ++step) {
    const auto d = spline_.derivatives(t, 2);
    // The derivative of C' · (C - p), which vanishes where the distance is least. If it is not
    // positive, the step need not lead to a minimum, and t stays as it is.
    const double slope = d[1].Dot(d[1]) + d[2].Dot(d[0] - p);
    if (slope <= 0) break;
    t = std::clamp(t - d[1].Dot(d[0] - p) / slope, domain.low, domain.high);
  }
  eval(t, derivatives);
  return t;
}

// By the two-point Gauss rule.
double VORNBSCurve2D::length(const Gk_Domain& domain) const {
  const std::vector<double> samples = samplesOf(spline_, domain);
  double sum = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    for (double side : {-1, 1}) {
      // The nodes lie at about 0.211 and 0.789 of the step, each weighted by half of it.
      const double t = std::lerp(samples[i - 1], samples[i], (1 + side * std::numbers::inv_sqrt3) / 2);
      sum += spline_.derivatives(t, 1)[1].Length() * (samples[i] - samples[i - 1]) / 2;
    }
  return sum;
}

// The control points of the part hold it. A part given backwards is the same part, and one of no length is
// the point where it lies.
VORNResult VORNBSCurve2D::GetBoundingBox(const Gk_Domain& domain, VORNBox2D& box) const {
  const Gk_Domain part(std::min(domain.low, domain.high), std::max(domain.low, domain.high));
  box.Reset();
  if (part.isDegenerate()) {
    box.ExtendTo(spline_.eval(part.low));
    return {};
  }
  const VORNBSplineDef2D piece = VORNBSplineSplitUtilWeight2D(spline_).subset(part);
  for (const VORNWeightPoint2D& point : piece.controlPoints()) box.ExtendTo(point.GetCoords());
  return {};
}

template <int N>
Gk_Domain VORNCurve<N>::getDomain() const {
  Gk_Domain domain = base_->getDomain();
  domain.apply(map_);
  return domain;
}

template <int N>
VORNBSplineDef<N> VORNCurve<N>::bspline() const {
  VORNBSplineDef<N> spline = base_->bspline();
  // A domain moves with the map, but a spline takes the map from its new parameter to its old one,
  // hence the inverse.
  spline.apply(map_.inverse());
  return spline;
}

template <int N>
void VORNCurve<N>::traverse(VORNCurveCallback<N>* callback) const {
  // Composed before going down, so that nested wrappers add up and the callback has the whole map
  // when the definition reaches it.
  callback->getMap().compose(map_);
  base_->traverse(callback);
}

template <int N>
VORNIdentifier VORNCurve<N>::GetIdentifier(VORNGeometryExporter*) const {
  if (N == 2) return {this, VORNGeometryExporter::VORNGeometryTypePCurve, nullptr, "VORNCurve2D"};
  return {this, VORNGeometryExporter::VORNGeometryTypeCurve, nullptr, "VORNCurve3D"};
}

template class VORNCurve<2>;
template class VORNCurve<3>;
