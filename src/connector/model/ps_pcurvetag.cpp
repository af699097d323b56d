/*
 * Reads kernel curves and surfaces into the framework's spline definitions, and answers a pcurve's
 * queries on them. The record converters share `polygonOf`, which unpacks the flat array of
 * vertices. Where the kernel needs a temporary curve, it is made, used and deleted within one
 * function. `getBSCurve` cuts, turns and joins the splines of several pcurves into one.
 */
#include "model/ps_pcurvetag.h"

#include "model/seam.h"

namespace {

Gk_Partition partitionOf(const VORNMILKnotsDef& knots) {
  return {knots.degree, knots.values, knots.multiplicities};
}

template <int N, class Record>
std::vector<VORNWeightPoint<N>> polygonOf(const Record& record, std::size_t first, std::size_t count) {
  // The dimension includes the weight: a rational record of dimension 4 has three coordinates,
  // with the weight at index 3. Its coordinates are read as already multiplied by the weight.
  const int coordinates = record.dimension - record.rational;
  VORNAssert(coordinates > 0 && (first + count) * record.dimension <= record.vertices.size());
  std::vector<VORNWeightPoint<N>> polygon;
  polygon.reserve(count);
  for (std::size_t i = first; i < first + count; ++i) {
    const double* vertex = &record.vertices[i * record.dimension];
    VORNPoint<N> weighted;
    // Copies the coordinates that both sides have. A flat record read with N = 3 leaves the third
    // as a new point has it, and a spatial one read with N = 2 loses its third.
    for (int k = 0; k < std::min(N, coordinates); ++k) weighted[k] = vertex[k];
    polygon.push_back(VORNWeightPoint<N>::FromWeighted(weighted, record.rational ? vertex[coordinates] : 1));
  }
  return polygon;
}

template <int N>
VORNBSplineDef<N> splineOf(const VORNMILBSplCrvDef& record) {
  return {partitionOf(record.knots), polygonOf<N>(record, 0, record.knots.vertexCount()),
          record.knots.periodic};
}

VORNPoint2D flat(const VORNPoint3D& p) { return {p[0], p[1]}; }

bool boxOfBCurve(int curve, const Gk_Domain& domain, VORNBox2D& box) {
  // The box is taken of a temporary spatial copy of the flat curve, whose third coordinate `flat`
  // drops again at the end.
  const int inSpace = makeKernelBCurve(makeBSplineDef3D(ask(VORNMILGetBSplineCurve, curve)));
  box.Reset();
  if (!inSpace) return false;
  VORNMILOrientedBox oriented;
  const VORNMILResult result = VORNMILGetCurveBox(inSpace, Ps_Domain(domain), oriented);
  // Deleted before the result is checked, since a failed box would otherwise leave the temporary
  // curve behind.
  asserted(VORNMILDeleteEntity(inSpace));
  asserted(result);
  VORNAssert(oriented.axisCount < 3);
  const Ps_Box3 bounds(oriented);
  return box.Set(flat(bounds.low()), flat(bounds.high())).IsSuccess();
}

}  // namespace

VORNBSplineDef2D makeBSplineDef2D(const VORNMILBSplCrvDef& record) { return splineOf<2>(record); }
VORNBSplineDef3D makeBSplineDef3D(const VORNMILBSplCrvDef& record) { return splineOf<3>(record); }

VORNBSplineNetDef3D makeBSplineNetDef3D(const VORNMILBSplSrfDef& record) {
  VORNAssert(record.dimension == 3 || record.dimension == 4);
  const std::size_t rows = record.u.vertexCount(), columns = record.v.vertexCount();
  VORNPolygonNetWeight3D net;
  // The vertices lie row by row, with v running fastest: with 3 rows and 4 columns, row 2 starts
  // at vertex 8.
  for (std::size_t i = 0; i < rows; ++i) net.push_back(polygonOf<3>(record, i * columns, columns));
  return {partitionOf(record.u), partitionOf(record.v), std::move(net), record.u.periodic, record.v.periodic};
}

VORNCurveType Ps_PCurveTag::typeId() const {
  return ask(VORNMILEntityGetClass, tag_) == Ps_Class::BCurve ? VORNCurveType::BSpline : VORNCurveType::None;
}

Gk_Domain Ps_PCurveTag::getDomain() const {
  return Ps_Domain(ask(VORNMILGetCurveDomain, tag_), Gk_Def::FuzzKnot);
}

VORNPoint2D Ps_PCurveTag::eval(double t, VORNCurveDerivatives2D* derivatives) const {
  // The length of the caller's array says how much is wanted, so it must be sized beforehand; null
  // and empty both ask for the point alone.
  const int wanted = derivatives ? countOf(*derivatives) : 0;
  VORNMILVectors vectors;
  asserted(VORNMILEvaluateCurve(tag_, t, wanted, vectors));
  for (int i = 0; i < wanted; ++i) (*derivatives)[i] = Ps_Pt2(vectors[i]);
  return Ps_Pt2(vectors[0]);
}

// The point is placed at height 0 for the kernel. Derivatives are taken at the parameter found,
// not at the given point.
double Ps_PCurveTag::invert(const VORNPoint2D& p, VORNCurveDerivatives2D* derivatives) const {
  double t = 0;
  asserted(VORNMILInvertCurve(tag_, {p[0], p[1], 0}, t));
  if (derivatives) eval(t, derivatives);
  return t;
}

VORNResult Ps_PCurveTag::GetBoundingBox(const Gk_Domain& domain, VORNBox2D& box) const {
  constexpr int samples = 20;
  if (typeId() == VORNCurveType::BSpline && !boxOfBCurve(tag_, domain, box)) return VORNResult::Failure;
  // Dividing by 19.0 puts the samples at 0, 1/19 and so on up to 1, so both ends of the domain are
  // included; an integer division would give 0 for all but the last. A B-spline is sampled too, on
  // top of the kernel's box.
  for (int i = 0; i < samples; ++i) box.ExtendTo(eval(domain.locate(i / (samples - 1.0))));
  return {};
}

VORNBSplineDef2D Ps_PCurveTag::getBSpline() const {
  return typeId() == VORNCurveType::BSpline ? makeBSplineDef2D(ask(VORNMILGetBSplineCurve, tag_))
                                            : VORNBSplineDef2D();
}

VORNBSplineDef2D Ps_PCurveTag::getApproxCurve() const {
  constexpr double tolerance = 1e-6;
  int made = 0;
  bool exact = true;
  asserted(VORNMILGetBSplineOfCurve(tag_, Ps_Domain(getDomain()), true, false, tolerance, made, exact));
  // The spline is read out before its kernel curve is deleted, as the tag means nothing
  // afterwards.
  VORNBSplineDef2D spline = Ps_PCurveTag(made).getBSpline();
  asserted(VORNMILDeleteEntity(made));
  return spline;
}

// Cuts only to a finite domain inside the spline's own; otherwise the whole spline is kept. The
// cut comes before the reversal because the domain is given in the curve's own direction.
VORNBSpline2D Ps_PCurveTag::getSubsettedBSpline(Ps_PCurveTag curve, const Gk_Domain& domain, bool sense) {
  VORNBSpline2D spline = curve.getBSpline();
  if (domain.isFinite() && spline.domain().isContained(domain))
    spline = VORNBSplineSplitUtilWeight2D(spline).subset(domain);
  if (!sense) spline.reverse();
  return spline;
}

VORNBSCurve2DHandle Ps_PCurveTag::getBSCurve(const VORNDynamicArray<Ps_PCurveTag>& curves,
                                             const VORNDynamicArray<double>& intervals,
                                             const Gk_Domain& domain, bool sense) {
  // Each curve takes two values, its low and its high: curve 1 uses intervals 2 and 3, and three
  // curves need six values. With fewer the answer is null.
  if (intervals.size() < 2 * curves.size()) return nullptr;
  VORNBSpline2D whole;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const VORNBSpline2D piece =
        getSubsettedBSpline(curves[i], {intervals[2 * i], intervals[2 * i + 1]}, sense);
    // Pieces are joined in the order given. A false sense reverses each piece but not the list, so
    // the caller lists the curves in the order of the result.
    whole = i == 0 ? piece : VORNBSplineMergeUtil2D(whole, piece).merge(Gk_Def::FuzzPos);
  }
  if (!whole.isValid()) return nullptr;
  // Done once the pieces are joined, so the given domain covers the whole curve and not a single
  // piece.
  whole.reparametrize(domain);
  return std::make_shared<VORNBSCurve2D>(std::move(whole));
}
