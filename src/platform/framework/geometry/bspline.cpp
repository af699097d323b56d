/*
 * Evaluates, reparametrises, moves, splits and merges B-spline curves and surface nets. Knots are
 * held as distinct values with multiplicities, next to poles with weights; the heavier
 * calculations go through a flat form with poles in homogeneous coordinates. Nets are handled one
 * direction at a time: work is done on the first direction, and transposing brings the second into
 * its place. Methods that reverse a parameter have to turn knots and poles together.
 */
#include "vorn/bspline.h"

#include <numeric>
#include <utility>

#include "geometry/flat_spline.h"

using vorn::FlatSpline;
using vorn::flattened;

namespace {

template <int N>
bool hasWeights(const std::vector<VORNWeightPoint<N>>& points) {
  // Only weights of exactly 1 count as not rational, so a curve whose weights are all 2 is
  // reported as rational although its shape is the same as without them.
  return std::ranges::any_of(points, [](const auto& point) { return point.GetWeight() != 1; });
}

template <int N>
void transform(std::vector<VORNWeightPoint<N>>& points, const VORNMorph<N>& morph) {
  for (auto& point : points) point = {morph.mapPoint(point.GetCoords()), point.GetWeight()};
}

double reduced(double t, const Gk_Domain& period) {
  // Shifts by whole periods: over 0 to 4, the parameter 9 becomes 1 and -1 becomes 3. A parameter
  // already inside comes back unchanged.
  return period.isInside(t, 0) ? t : t - period.length() * std::floor((t - period.low) / period.length());
}

// Whether the row is one point within the tolerance; with `snap` it then becomes so exactly.
bool collapse(VORNPolygonWeight3D& row, bool snap, double tolerance) {
  // The row must not be empty. Snapping replaces the coordinates and keeps the weights, which
  // still shape the surface around the pole.
  const VORNWeightPoint3D first = row.front();
  if (!std::ranges::all_of(row, [&](const auto& point) { return point.IsWithinTolerance(first, tolerance); }))
    return false;
  if (snap)
    for (VORNWeightPoint3D& point : row) point = {first.GetCoords(), point.GetWeight()};
  return true;
}

// The second's poles follow the first's; they share the one between them, and the second's parameter runs on.
FlatSpline joined(FlatSpline first, FlatSpline second) {
  const int degree = first.knots.degree();
  // Scales the second curve so that its first weight equals the first curve's last. With weights 2
  // and 0.5 the factor is 4; since it applies to whole homogeneous poles, the curve's shape does
  // not change.
  const double evenWeights = first.poles.back() / second.pole(0).back();
  for (auto real = second.poles.begin() + second.poleSize; real != second.poles.end(); ++real)
    first.poles.push_back(*real * evenWeights);
  // Shifts the second's knots to start where the first ends: if the first ends at 3, a domain from
  // 0 to 1 becomes 3 to 4.
  second.knots.map({1, first.knots.domain().high - second.knots.domain().low});
  std::vector<double> values = first.knots.values();
  std::vector<int> multiplicities = first.knots.multiplicities();
  // One less than at a clamped end, because one pole is shared. Two cubics of 4 poles give
  // multiplicities 4, 3, 4, and 11 - 3 - 1 = 7 poles. Both curves need the same degree and clamped
  // ends.
  multiplicities.back() = degree;
  values.insert(values.end(), second.knots.values().begin() + 1, second.knots.values().end());
  multiplicities.insert(multiplicities.end(), second.knots.multiplicities().begin() + 1,
                        second.knots.multiplicities().end());
  first.knots = {degree, values, multiplicities};
  return first;
}

}  // namespace

// ---- knots

Gk_Partition::Gk_Partition(int degree, std::vector<double> values, std::vector<int> multiplicities)
    : degree_(degree), values_(std::move(values)), multiplicities_(std::move(multiplicities)) {
  VORNAssert(values_.size() == multiplicities_.size());
}

void Gk_Partition::insert(double knot, int multiplicity) {
  // The search starts a tolerance below the knot, so a value just under it is found too. With a
  // tolerance of 0.01, inserting 1.005 beside 1 raises the multiplicity of 1 and adds no new
  // value.
  const auto place = std::ranges::lower_bound(values_, knot - tolerance_) - values_.begin();
  if (place < std::ssize(values_) && values_[place] <= knot + tolerance_) {
    multiplicities_[place] += multiplicity;
    return;
  }
  values_.insert(values_.begin() + place, knot);
  multiplicities_.insert(multiplicities_.begin() + place, multiplicity);
}

std::vector<double> Gk_Partition::knotList(bool expanded) const {
  std::vector<double> list;
  for (std::size_t i = 0; i < values_.size(); ++i)
    list.insert(list.end(), expanded ? multiplicities_[i] : 1, values_[i]);
  return list;
}

int Gk_Partition::controlPointCount() const {
  // Multiplicities 4 and 4 at degree 3 give 8 - 3 - 1 = 4 poles.
  return std::reduce(multiplicities_.begin(), multiplicities_.end()) - degree_ - 1;
}

bool Gk_Partition::isValid() const {
  // The domain is asked for last, when the multiplicities are known to be positive.
  return degree_ > 0 && std::ranges::is_sorted(values_) &&
         std::ranges::all_of(multiplicities_, [](int count) { return count > 0; }) && domain().length() > 0;
}

bool Gk_Partition::isClampedEnds() const {
  return !values_.empty() && multiplicities_.front() > degree_ && multiplicities_.back() > degree_;
}

Gk_Domain Gk_Partition::domain() const {
  const int count = controlPointCount();
  // With more poles than the degree, both indices below lie within the expanded knot list.
  if (count <= degree_) return {};
  // Finds a knot by its index in the expanded list. For degree 2, values 0, 1, 2 and
  // multiplicities 3, 1, 3 there are 4 poles, and the knots at 2 and 4 give the domain 0 to 2.
  const auto knotAt = [&](int index) {
    std::size_t i = 0;
    while ((index -= multiplicities_[i]) >= 0) ++i;
    return values_[i];
  };
  return {knotAt(degree_), knotAt(count), tolerance_};
}

void Gk_Partition::map(const Gk_LinMap& map) {
  for (double& value : values_) value = map(value);
  if (!map.isReversed()) return;
  // A reversing map leaves the values in descending order, so they are turned round together with
  // their multiplicities.
  std::ranges::reverse(values_);
  std::ranges::reverse(multiplicities_);
}

// ---- curves

template <int N>
bool VORNBSplineDef<N>::isRational() const {
  return hasWeights(points_);
}

// Leibniz's rule takes the derivatives of the quotient from those in homogeneous coordinates.
template <int N>
std::vector<VORNPoint<N>> VORNBSplineDef<N>::derivatives(double t, int order) const {
  // The result holds N + 1 numbers per derivative, first the weighted coordinates and then the
  // weight.
  const std::vector<double> reals = flattened(*this).evaluate(periodic_ ? reduced(t, domain()) : t, order);
  const auto weight = [&](int k) { return reals[k * (N + 1) + N]; };
  std::vector<VORNPoint<N>> found(order + 1);
  for (int k = 0; k <= order; ++k) {
    for (int i = 0; i < N; ++i) found[k][i] = reals[k * (N + 1) + i];
    double binomial = 1;
    for (int i = 1; i <= k; ++i) {
      // Goes from one binomial coefficient to the next: for k = 2 it is 2 and then 1. The second
      // derivative is thus A'' - 2w'C' - w''C, divided by w, and relies on the lower derivatives
      // found before it.
      binomial *= (k - i + 1.0) / i;
      found[k] = found[k] - found[k - i] * (binomial * weight(i));
    }
    found[k] = found[k] / weight(0);
  }
  return found;
}

template <int N>
void VORNBSplineDef<N>::apply(const Gk_LinMap& map) {
  // The map leads from new parameters to old ones, so the knots take its inverse. With t to 2t, a
  // domain from 0 to 4 becomes 0 to 2.
  knots_.map(map.inverse());
  if (map.isReversed()) std::ranges::reverse(points_);
}

template <int N>
void VORNBSplineDef<N>::apply(const VORNMorph<N>& morph) {
  transform(points_, morph);
}

template <int N>
VORNBSplineDef<N> VORNBSplineSplitUtil<N>::subset(const Gk_Domain& domain) const {
  return vorn::toCurve<N>(flattened(spline_).subset(domain));
}

// The member bodies are in this source file, so other files can link against just the dimensions
// instantiated here.
template class VORNBSplineDef<2>;
template class VORNBSplineDef<3>;
template class VORNBSplineSplitUtil<2>;
template class VORNBSplineSplitUtil<3>;

VORNBSplineDef2D VORNBSplineMergeUtil2D::merge(double tolerance) const {
  if (!first_.isValid() || !second_.isValid()) return {};
  const int degree = std::max(first_.degree(), second_.degree());
  const auto join = [&](const VORNBSplineDef2D& a, const VORNBSplineDef2D& b) {
    if (!a.eval(a.domain().high).IsWithinTolerance(b.eval(b.domain().low), tolerance))
      return VORNBSplineDef2D();
    return vorn::toCurve<2>(joined(flattened(a).raisedTo(degree), flattened(b).raisedTo(degree)));
  };
  VORNBSplineDef2D turned = second_;
  turned.reverse();
  // Tries the four ways in which two ends can meet: second after first, second before first, then
  // both again with the second reversed. The first match wins, and the first curve keeps its
  // direction.
  for (const VORNBSplineDef2D* other : {&second_, &std::as_const(turned)}) {
    if (auto merged = join(first_, *other); merged.isValid()) return merged;
    if (auto merged = join(*other, first_); merged.isValid()) return merged;
  }
  return {};
}

// ---- nets

bool VORNBSplineNetDef3D::isRational() const { return std::ranges::any_of(net_, hasWeights<3>); }

bool VORNBSplineNetDef3D::isValid() const {
  // The outer index of the net runs along u and the inner one along v, so rows are counted against
  // the first knots and the length of a row against the second.
  return knots_[0].isValid() && knots_[1].isValid() && knots_[0].controlPointCount() == uSize() &&
         std::ranges::all_of(
             net_, [&](const auto& row) { return std::ssize(row) == knots_[1].controlPointCount(); });
}

VORNPoint3D VORNBSplineNetDef3D::eval(const VORNPoint2D& uv) const {
  // Evaluating in u leaves one row of weighted poles, which then forms a curve in v. Its weights
  // have to be kept until that second step. A periodic u is reduced here, a periodic v by the
  // curve itself.
  const std::vector<double> row =
      flattened(*this).evaluate(periodic_[0] ? reduced(uv[0], span().u) : uv[0], 0);
  return VORNBSplineDef3D(knots_[1], vorn::weightedPoints<3>(row), periodic_[1]).eval(uv[1]);
}

void VORNBSplineNetDef3D::transpose() {
  VORNPolygonNetWeight3D columns(vSize());
  for (const VORNPolygonWeight3D& row : net_)
    for (std::size_t j = 0; j < columns.size(); ++j) columns[j].push_back(row[j]);
  net_ = std::move(columns);
  std::swap(knots_[0], knots_[1]);
  std::swap(periodic_[0], periodic_[1]);
  std::swap(poles_[0], poles_[1]);
}

void VORNBSplineNetDef3D::setPoles(bool snap, double tolerance) {
  VORNAssert(isValid());
  // Each pass looks at the first direction only and then transposes. After two passes the net is
  // back in its original order.
  for (int direction = 0; direction < 2; ++direction, transpose()) {
    // The outer rows are the surface's border only if the direction is clamped and not periodic;
    // otherwise a collapsed row says nothing about a pole.
    const bool bounded = !periodic_[0] && isUClampedEnds();
    const bool start = bounded && collapse(net_.front(), snap, tolerance);
    const bool end = bounded && collapse(net_.back(), snap, tolerance);
    poles_[0] = start && end ? Gk_PoleState::Both
                : start      ? Gk_PoleState::Start
                : end        ? Gk_PoleState::End
                             : Gk_PoleState::None;
  }
}

void VORNBSplineNetDef3D::apply(const Gk_BiLinMap& map) {
  if (map == Gk_BiLinMap()) return;
  const bool swaps = map.uRow.u == 0;
  // Each old parameter may depend on just one new one, as other maps cannot be expressed by
  // changing knots.
  VORNAssert(swaps ? map.vRow.v == 0 : map.uRow.v == 0 && map.vRow.u == 0);
  for (const Gk_LinMapExt& row : {map.uRow, map.vRow}) {
    // One of the two coefficients is 0, so the sum is the other one, whether or not the directions
    // swap.
    const Gk_LinMap along{row.u + row.v, row.offset};
    knots_[0].map(along.inverse());
    if (along.isReversed()) {
      std::ranges::reverse(net_);
      // Start and end have changed places, so the stored state no longer holds until setPoles
      // finds it anew.
      poles_[0] = Gk_PoleState::Unknown;
    }
    transpose();
  }
  // The two passes have restored the old order of directions; a swapping map needs one more
  // exchange.
  if (swaps) transpose();
}

void VORNBSplineNetDef3D::apply(const VORNMorph3D& morph) {
  for (VORNPolygonWeight3D& row : net_) transform(row, morph);
}
