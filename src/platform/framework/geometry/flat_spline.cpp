/*
 * Evaluates, trims and raises the degree of B-splines held as flat arrays of weighted reals, with
 * Open CASCADE doing the algebra on views of those arrays. Trimming and raising return a new
 * spline. Raising goes through trimming first, because it counts on clamped ends. A net takes part
 * by treating a whole row of control points as one pole.
 */
#include "geometry/flat_spline.h"

#include <BSplCLib.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>

namespace vorn {
namespace {

// Open CASCADE's view of our own memory.
template <class T>
NCollection_Array1<T> view(const std::vector<T>& values) {
  // Indices run from 1, and writes land in the vector itself, so it must not be empty, resized or
  // destroyed while the view is in use.
  return {values.front(), 1, static_cast<int>(values.size())};
}

// Sizes a spline like `model`, and has `fill` write its poles, knots and multiplicities.
template <class Fill>
FlatSpline computed(const FlatSpline& model, int degree, int knotCount, int poleCount, Fill fill) {
  VORNAssert(knotCount > 1 && poleCount > degree);
  std::vector<double> poles(poleCount * model.poleSize), values(knotCount);
  std::vector<int> multiplicities(knotCount);
  auto poleView = view(poles), valueView = view(values);
  auto multiplicityView = view(multiplicities);
  try {
    fill(poleView, valueView, multiplicityView);
  } catch (const Standard_Failure& failure) {
    Gk_ErrMgr::raise(failure.GetMessageString());
  }
  return {{degree, values, multiplicities}, model.pointSize, model.poleSize, poles};
}

}  // namespace

std::vector<double> FlatSpline::evaluate(double t, int order) const {
  const int degree = knots.degree();
  const std::vector<double> list = knots.knotList(true);
  const auto first = list.begin() + degree, last = list.begin() + poleCount();
  // The last span that is not empty takes the high end too.
  const auto above =
      t < *last ? std::upper_bound(first, last, std::max(t, *first)) : std::lower_bound(first, last, *last);
  // For a cubic with knots 0,0,0,0,1,2,2,2,2 and t = 1.5, `above` is at index 5, so start is 5 - 3
  // - 1 = 1: poles 1 to 4 and the six knots from index 2 act on this span.
  const int start = static_cast<int>(above - first) - 1;

  std::vector<double> localKnots(list.begin() + start + 1, list.begin() + start + 1 + 2 * degree);
  std::vector<double> values(poles.begin() + start * poleSize,
                             poles.begin() + (start + degree + 1) * poleSize);
  BSplCLib::Bohm(t, degree, order, localKnots.front(), poleSize, values.front());
  // Bohm has put the results over the poles. The resize drops what is left of them, or adds zeros
  // for orders above the degree.
  values.resize((order + 1) * poleSize);
  return values;
}

FlatSpline FlatSpline::subset(const Gk_Domain& domain) const {
  const Gk_Domain own = knots.domain();
  // An end all but on a knot would leave a span of no length.
  const auto settled = [&](double t) {
    for (double knot : knots.values())
      if (Gk_Func::equal(knot, t, Gk_Def::FuzzKnot * own.length())) t = knot;
    return std::clamp(t, own.low, own.high);
  };
  const double low = settled(domain.low), high = settled(domain.high);
  // Ends that settle on the same value, as when the domain lies outside the spline, are refused.
  VORNAssert(low < high);
  // An unclamped spline goes on even over its full domain, since trimming is what clamps it.
  if (low == own.low && high == own.high && knots.isClampedEnds()) return *this;

  const int degree = knots.degree();
  int knotCount = 0, count = 0;
  // Only counts, so that the arrays can be sized before Trimming fills them.
  BSplCLib::PrepareTrimming(degree, false, view(knots.values()), view(knots.multiplicities()), low, high,
                            knotCount, count);
  return computed(*this, degree, knotCount, count, [&](auto& newPoles, auto& values, auto& multiplicities) {
    BSplCLib::Trimming(degree, false, poleSize, view(knots.values()), view(knots.multiplicities()),
                       view(poles), low, high, values, multiplicities, newPoles);
  });
}

FlatSpline FlatSpline::raisedTo(int degree) const {
  const FlatSpline clamped = subset(knots.domain());
  const Gk_Partition& old = clamped.knots;
  if (degree <= old.degree()) return clamped;
  const int knotCount = static_cast<int>(old.values().size());
  // Each span gains one pole per degree raised: 5 poles over 2 spans, taken from degree 3 to 5,
  // become 5 + 2 * 2 = 9.
  const int count = clamped.poleCount() + (degree - old.degree()) * (knotCount - 1);
  return computed(*this, degree, knotCount, count, [&](auto& newPoles, auto& values, auto& multiplicities) {
    BSplCLib::IncreaseDegree(old.degree(), degree, false, poleSize, view(clamped.poles), view(old.values()),
                             view(old.multiplicities()), newPoles, values, multiplicities);
  });
}

FlatSpline flattened(const VORNBSplineNetDef3D& net) {
  VORNAssert(net.isValid());
  constexpr int pointSize = 4;
  // The knots run along u, and each pole is the row along v at one u index: 5 points make a pole
  // of 20 reals.
  FlatSpline flat{net.uKnots(), pointSize, pointSize * net.vSize()};
  for (const VORNPolygonWeight3D& row : net.controlPoints()) appendWeighted(flat.poles, row);
  return flat;
}

VORNPolygonNetWeight3D toRows(const FlatSpline& flat) {
  VORNPolygonNetWeight3D rows;
  for (int i = 0; i < flat.poleCount(); ++i)
    rows.push_back(weightedPoints<3>(std::span(flat.poles).subspan(i * flat.poleSize, flat.poleSize)));
  return rows;
}

}  // namespace vorn
