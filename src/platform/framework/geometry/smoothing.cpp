// Removes the discontinuities of B-splines without changing their shape by more than a trace.
#include "geometry/flat_spline.h"

using vorn::FlatSpline;
using vorn::flattened;

namespace {

// A corner is rounded over this share of the shorter span beside it.
constexpr double roundedShare = 1e-6;
// Below this angle two tangents are one.
constexpr double straightAngle = 1e-11;

enum class Corners { Kept, Rounded };

// Calls `visit(knot index, pole index)` for each knot inside the domain at which a pole lies on the spline.
template <class Visit>
void forEachJoint(const Gk_Partition& knots, Visit visit) {
  const Gk_Domain domain = knots.domain();
  int before = 0;
  for (int k = 0; k < std::ssize(knots.values()); before += knots.multiplicities()[k++])
    if (knots.multiplicities()[k] == knots.degree() && knots.values()[k] > domain.low &&
        knots.values()[k] < domain.high)
      visit(k, before - 1);
}

bool hasCorner(FlatSpline& spline, int pole) {
  const auto at = [&](int i) { return vorn::weightedPoints<3>(spline.pole(i)); };
  const auto before = at(pole - 1), joint = at(pole), after = at(pole + 1);
  std::optional<double> ratio;  // across a net, the legs must also stand in one ratio
  for (std::size_t j = 0; j < joint.size(); ++j) {
    const VORNPoint3D in = joint[j].GetCoords() - before[j].GetCoords(),
                      out = after[j].GetCoords() - joint[j].GetCoords();
    if (in.Length() == 0 && out.Length() == 0) continue;
    const double share = in.Length() / (in.Length() + out.Length());
    if (in.AngleTo(out) > straightAngle || !Gk_Func::equal(ratio.value_or(share), share, Gk_Def::FuzzReal))
      return true;
    ratio = share;
  }
  return false;
}

// Puts a curve's joint on the chord between its neighbours, if that is within the tolerance.
bool straighten(FlatSpline& spline, int pole, double tolerance) {
  if (spline.poleSize != spline.pointSize) return false;
  const auto at = [&](int i) { return vorn::weightedPoints<3>(spline.pole(i))[0].GetCoords(); };
  const VORNPoint3D chord = at(pole + 1) - at(pole - 1);
  const double share = (at(pole) - at(pole - 1)).Dot(chord) / chord.Dot(chord);
  const VORNPoint3D foot = at(pole - 1) + chord * share;
  if (!(share > 0 && share < 1) || !foot.IsWithinTolerance(at(pole), tolerance)) return false;
  for (int i = 0; i < 3; ++i) spline.pole(pole)[i] = foot[i] * spline.pole(pole)[3];
  return true;
}

// One copy of a corner's knot moves a little to the right, which lowers its multiplicity and keeps the poles.
// Answers whether anything changed.
bool smooth(FlatSpline& spline, double tolerance, Corners corners) {
  const Gk_Partition old = spline.knots;
  std::vector<int> toRound;
  bool changed = false;
  forEachJoint(old, [&](int knot, int pole) {
    if (!hasCorner(spline, pole)) return;
    if (straighten(spline, pole, tolerance))
      changed = true;
    else if (corners == Corners::Rounded)
      toRound.push_back(knot);
  });
  if (toRound.empty()) return changed;
  if (old.degree() == 1) return smooth(spline = spline.raisedTo(2), tolerance, corners);

  std::vector<double> values = old.values();
  std::vector<int> multiplicities = old.multiplicities();
  for (auto knot = toRound.rbegin(); knot != toRound.rend(); ++knot) {
    const auto at = old.values().begin() + *knot;
    --multiplicities[*knot];
    values.insert(values.begin() + *knot + 1, at[0] + roundedShare * std::min(at[1] - at[0], at[0] - at[-1]));
    multiplicities.insert(multiplicities.begin() + *knot + 1, 1);
  }
  spline.knots = {old.degree(), values, multiplicities};
  return true;
}

// Drops the poles that a multiplicity above the degree (at the ends, above degree + 1) leaves without effect
// or sets side by side.
void cutMultiplicities(FlatSpline& spline) {
  std::vector<int> multiplicities = spline.knots.multiplicities();
  const int degree = spline.knots.degree(), last = static_cast<int>(multiplicities.size()) - 1;
  for (int k = 0, before = 0; k <= last; before += multiplicities[k++]) {
    const int excess = multiplicities[k] - degree - (k == 0 || k == last);
    if (excess <= 0) continue;
    const auto first = spline.poles.begin() + before * spline.poleSize;
    spline.poles.erase(first, first + excess * spline.poleSize);
    multiplicities[k] -= excess;
  }
  spline.knots = {degree, spline.knots.values(), multiplicities};
}

// Whether the seam of a periodic spline is a corner; only an open spline may keep one there.
bool breaksAtSeam(const FlatSpline& spline) {
  FlatSpline clamped = spline.subset(spline.knots.domain()), seam = clamped;
  seam.poles.clear();
  for (int pole : {clamped.poleCount() - 2, 0, 1})
    seam.poles.insert(seam.poles.end(), clamped.pole(pole).begin(), clamped.pole(pole).end());
  return hasCorner(seam, 1);
}

// Whether the change did anything. A periodic spline that it touches is clamped first, since its knots
// would no longer repeat, and stays periodic only if its seam is smooth.
template <class Change>
bool changeSpline(FlatSpline& spline, bool& periodic, Change change) {
  if (!periodic) return change(spline);
  const bool broken = breaksAtSeam(spline);
  FlatSpline clamped = spline.subset(spline.knots.domain());
  if (!change(clamped) && !broken) return false;
  spline = std::move(clamped);
  periodic = !broken;
  return true;
}

template <class Change>
void changeCurve(VORNBSplineDef3D& curve, Change change) {
  FlatSpline flat = flattened(curve);
  bool periodic = curve.isPeriodic();
  if (changeSpline(flat, periodic, change)) curve = vorn::toCurve<3>(flat, periodic);
}

template <class Change>
void changeNet(VORNBSplineNetDef3D& net, Change change) {
  for (int direction = 0; direction < 2; ++direction, net.transpose()) {
    FlatSpline flat = flattened(net);
    bool periodic = net.isUPeriodic();
    if (changeSpline(flat, periodic, change))
      net = {flat.knots, net.vKnots(), vorn::toRows(flat), periodic, net.isVPeriodic()};
  }
}

// Moves each inner point that lies on the one before it towards the next that does not; a run at the
// far end is moved back from there. Points that are all one are left so.
void spread(VORNPolygonWeight3D& points, double tolerance) {
  for (int pass = 0; pass < 2; ++pass, std::ranges::reverse(points))
    for (auto run = points.begin(); run != points.end();) {
      const auto next =
          std::find_if(run, points.end(), [&](auto& p) { return !p.IsWithinTolerance(*run, tolerance / 2); });
      if (next == points.end()) break;
      const VORNPoint3D way = next->GetCoords() - run->GetCoords();
      const VORNPoint3D step = way.Normalize() * std::min(tolerance, way.Length() / (next - run));
      for (auto point = run + 1; point < next; ++point)
        *point = {(point - 1)->GetCoords() + step, point->GetWeight()};
      run = next;
    }
}

}  // namespace

void VORNBSplineDiscUtil3D::makeG1KnotRemoval() {
  changeCurve(spline_, [&](FlatSpline& flat) { return smooth(flat, tolerance_, Corners::Kept); });
}

void VORNBSplineDiscUtil3D::makeG1() {
  changeCurve(spline_, [&](FlatSpline& flat) { return smooth(flat, tolerance_, Corners::Rounded); });
}

void VORNBSplineDiscUtil3D::fixKnotsMuliplicityAtEnds() {
  if (!spline_.isValid()) return;
  FlatSpline flat = flattened(spline_);
  cutMultiplicities(flat);
  spline_ = vorn::toCurve<3>(flat.subset(flat.knots.domain()));
}

void Gk_BSplNetDiscUtil::makeG1() {
  changeNet(net_, [&](FlatSpline& flat) { return smooth(flat, tolerance_, Corners::Rounded); });
}

void Gk_BSplNetDiscUtil::makeG0KnotRemoval() {
  if (!net_.isValid()) return;
  for (int direction = 0; direction < 2; ++direction, net_.transpose()) {
    FlatSpline flat = flattened(net_);
    cutMultiplicities(flat);
    net_ = {flat.knots, net_.vKnots(), vorn::toRows(flat), net_.isUPeriodic(), net_.isVPeriodic()};
  }
}

void Gk_SplineUtil::correctCrvCoincidentVertices(VORNBSplineDef3D& spline, double tolerance) {
  VORNPolygonWeight3D points = spline.controlPoints();
  spread(points, tolerance);
  spline = {spline.knots(), points, spline.isPeriodic()};
}

void Gk_SplineUtil::correctSrfCoincidentVertices(VORNBSplineNetDef3D& net, double tolerance) {
  for (int direction = 0; direction < 2; ++direction, net.transpose()) {
    VORNPolygonNetWeight3D rows = net.controlPoints();
    for (VORNPolygonWeight3D& row : rows) spread(row, tolerance);
    net = {net.uKnots(), net.vKnots(), rows, net.isUPeriodic(), net.isVPeriodic()};
  }
}
