/*
 * Reads, measures and converts kernel curves, turning the kernel's records into the framework's
 * definitions. Conversion to a B-spline is the longest path: `getBSpline` decides whether a
 * B-curve's own definition will do, `bspline` makes a temporary curve and reads it, and `bcurve`
 * picks the tolerance and one of two kernel routes. Both routes retry with coarser tolerances and
 * share the output curve by reference, where 0 means that none has been made yet. Options of the
 * session steer the tolerance, the route and whether SP-curves are preserved.
 */
#include "model/ps_curvetag.h"

#include "model/ps_pcurvetag.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"

namespace {

using Result = VORNMILResult;
using Intersection = VORNIntersectionCurveDef3D;

constexpr double usualTolerance = 1e-6, torusTolerance = 1e-9;

// The radii go into the lengths of the axis vectors, so a circle is simply the case of two equal
// radii.
VORNEllipseDef3D ellipseOf(const Ps_Coordinate_Sys& axes, double xRadius, double yRadius) {
  return {axes.location(), xRadius * axes.xAxis(), yRadius * axes.yAxis()};
}

Ps_Class surfaceClassOf(int face) { return classOf(askOr(VORNMILFaceGetSurface, face)); }

// The SP-curve's edge, if that bounds a blend; else 0.
int blendEdgeOf(int spCurve) {
  // Goes from the SP-curve to its coedge, then to the edge and the faces around that. One blend
  // among those faces is enough.
  const int edge = askOr(VORNMILCoedgeGetEdge, askOr(VORNMILGetCurveCoedge, spCurve));
  const auto onBlend = [](int face) { return surfaceClassOf(face) == Ps_Class::Blend; };
  return std::ranges::any_of(askOr(VORNMILEdgeGetFaces, edge), onBlend) ? edge : 0;
}

// Goes on from a first attempt with up to three more, each ten times coarser.
template <class Convert>
Result retryCoarser(Result result, double tolerance, const int& curve, Convert convert) {
  // `curve` is a reference to the variable that `convert` fills, which is how the loop notices
  // success. After a first attempt at 1e-6 it tries 1e-5, 1e-4 and 1e-3. The tolerance is raised
  // in a local copy, so the caller's stays as it was.
  for (int retry = 0; retry < 3 && !curve; ++retry) result = convert(tolerance *= 10);
  return result;
}

// Whether the curve has no tangent there, or its two surfaces touch.
bool isSingularAt(int curve, double t) {
  VORNMILVector position, tangent;
  if (VORNMILEvaluateCurveWithTangent(curve, t, position, tangent) == Result::Singular) return true;
  VORNMILVectors normals;
  // The point is put on each surface to get the normal there; parallel normals mean that the
  // surfaces touch instead of crossing, which leaves the direction of the curve undetermined. With
  // other than two surfaces there is nothing to compare, and the answer is false.
  for (int surface : ask(VORNMILGetCurveCommonSurfs, curve)) {
    VORNMILUVPoint uv;
    VORNMILVector foot;
    asserted(VORNMILInvertOnSurface(surface, position, uv));
    asserted(VORNMILSurfaceEvalWithNormal(surface, uv, foot, normals.emplace_back()));
  }
  bool parallel = false;
  if (normals.size() == 2) asserted(VORNMILAreVectorsParallel(normals[0], normals[1], parallel));
  return parallel;
}

double largestCoordinate(const VORNMILVector& v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

}  // namespace

VORNCurveType Ps_CurveTag::typeId() const {
  switch (ask(VORNMILEntityGetClass, tag_)) {
    case Ps_Class::Line: return VORNCurveType::Line;
    case Ps_Class::Circle: return VORNCurveType::Circle;
    case Ps_Class::Ellipse: return VORNCurveType::Ellipse;
    case Ps_Class::IntersectionCurve: return VORNCurveType::Intersection;
    case Ps_Class::SPCurve: return isPreservedSPCurve() ? VORNCurveType::SPCurve : VORNCurveType::BSpline;
    default: return VORNCurveType::BSpline;
  }
}

bool Ps_CurveTag::isPreservedSPCurve() const {
  return Ps_OptionDoc::_pPSBR_ExportPcurveAsPcurve() && Ps_OptionDoc::_pPreservePcurveAsPcurve() &&
         classOf(tag_) == Ps_Class::SPCurve &&
         classOf(ask(VORNMILPCurveGetData, tag_).surface) == Ps_Class::BSurface;
}

VORNLineDef3D Ps_CurveTag::getLine() const {
  if (typeId() != VORNCurveType::Line) return {};
  const VORNMILLineDef line = ask(VORNMILGetLine, tag_);
  return {Ps_Pt3(line.location), Ps_Pt3(line.direction)};
}

VORNEllipseDef3D Ps_CurveTag::getCircle() const {
  const VORNMILCircleDef circle = ask(VORNMILGetCircle, tag_);
  return ellipseOf(circle.axes, circle.radius, circle.radius);
}

VORNEllipseDef3D Ps_CurveTag::getEllipse() const {
  // Any curve but a circle is taken for an ellipse from here on, so callers must check the type
  // first, as `Ps_BaseCurve::traverse` does.
  if (typeId() == VORNCurveType::Circle) return getCircle();
  const VORNMILEllipseDef ellipse = ask(VORNMILGetEllipse, tag_);
  return ellipseOf(ellipse.axes, ellipse.majorRadius, ellipse.minorRadius);
}

Intersection Ps_CurveTag::getICurve() const {
  VORNMILVectors chart;
  std::vector<double> parameters;
  if (!ok(VORNMILCurveGetPoints(tag_, Ps_Domain(getDomain()), chart, parameters)) || chart.size() < 2)
    return {};
  // Gives up on a chart whose first point lies on or outside the size box while the second is
  // inside.
  if (largestCoordinate(chart[0]) >= VORNMILLimits::sizeBox &&
      largestCoordinate(chart[1]) < VORNMILLimits::sizeBox)
    return {};
  // Closed means that the first and last points agree in each coordinate within the exact
  // tolerance.
  const bool closed = largestCoordinate(chart.front() - chart.back()) <= VORNMILLimits::exactTolerance;

  Intersection curve;
  for (std::size_t i = 0; i < chart.size(); ++i) {
    // Points at the first and last chart entries to the matching limit, and is null for those
    // between.
    Intersection::Limit* limit = i == 0 ? &curve.start : i + 1 == chart.size() ? &curve.end : nullptr;
    // A singular end has no usable tangent, so it is recorded as a terminator and left out of
    // `points`. The list can therefore be up to two shorter than the chart.
    if (limit && isSingularAt(tag_, parameters[i])) {
      *limit = {Intersection::LimitType::Terminator, {Ps_Pt3(chart[i]), parameters[i]}};
      continue;
    }
    VORNMILVector position, tangent;
    asserted(VORNMILEvaluateCurveWithTangent(tag_, parameters[i], position, tangent));
    // The position is evaluated afresh at the chart's parameter, so that it and the tangent come
    // from the same evaluation.
    curve.points.push_back({Ps_Pt3(position), parameters[i], Ps_Pt3(tangent)});
    if (limit)
      *limit = {closed ? Intersection::LimitType::Closed : Intersection::LimitType::Open,
                curve.points.back()};
  }
  return curve;
}

Gk_Domain Ps_CurveTag::getDomain() const {
  return Ps_Domain(askOr(VORNMILGetCurveDomain, tag_), Gk_Def::FuzzKnot);
}

Gk_Domain Ps_CurveTag::principalRange() const {
  return Ps_Domain(ask(VORNMILGetCurveParametrization, tag_).range, Gk_Def::FuzzKnot);
}

// Only B-splines are asked for more than two derivatives.
VORNPoint3D Ps_CurveTag::eval(double t, VORNCurveDerivatives3D* derivatives) const {
  // Slot 0 of the derivatives is the position itself, so the count is one more than the highest
  // derivative asked for.
  const int wanted = derivatives ? countOf(*derivatives) : 0;
  // One slot needs order 0, two slots are answered with order 2. Five slots on a B-spline ask for
  // order 5; on a circle they ask for order 2, which fills slots 0 to 2, and the rest get what
  // `elementAt` gives beyond the end.
  const int order = wanted < 2 ? 0 : wanted == 2 || typeId() == VORNCurveType::BSpline ? wanted : 2;
  VORNMILVectors vectors;
  asserted(VORNMILEvaluateCurve(tag_, t, order, vectors));
  for (int i = 0; i < wanted; ++i) (*derivatives)[i] = Ps_Pt3(elementAt(vectors, i));
  return Ps_Pt3(vectors[0]);
}

double Ps_CurveTag::invert(const VORNPoint3D& p, VORNCurveDerivatives3D* derivatives) const {
  VORNMILNearestPoint nearest;
  asserted(VORNMILGeomGetMinDistanceFromVector(tag_, Ps_Pt3(p), nearest));
  // Called just to fill the derivatives at the nearest point; the position it returns is not
  // needed.
  if (derivatives) eval(nearest.parameter, derivatives);
  return nearest.parameter;
}

double Ps_CurveTag::length(const Gk_Domain& domain) const {
  double measured = 0;
  asserted(VORNMILGetCurveLength(tag_, Ps_Domain(domain), measured));
  return measured;
}

VORNResult Ps_CurveTag::GetBoundingBox(const Gk_Domain& domain, VORNBox3D& box) const {
  // The box is that of a temporary wire along the domain, so it bounds that part and not the whole
  // curve. The wire is deleted even if its bounds cannot be had, and `box` is written only on
  // success.
  int wire = 0;
  VORNMILBox bounds;
  const bool found =
      ok(VORNMILCreateWireBodyFromCurve(tag_, Ps_Domain(domain), wire)) && ok(VORNMILBounds(wire, bounds));
  if (wire) asserted(VORNMILDeleteEntity(wire));
  if (found) box = Ps_Box3(bounds);
  return VORNResult::Of(found);
}

Ps_CurveTag Ps_CurveTag::bcurve(const Gk_Domain& domain, bool& approximated) const {
  const Ps_Class own = ask(VORNMILEntityGetClass, tag_);
  // Looked up only for SP-curves and with the option on. A blend edge found here affects both the
  // tolerance and the choice of route below.
  const int blendEdge =
      own == Ps_Class::SPCurve && Ps_OptionDoc::AppOrigToltoSpcurve() ? blendEdgeOf(tag_) : 0;
  // Stays at 1e-6 unless the option asks for a tolerance that suits the edge or its surfaces.
  double tolerance = usualTolerance;
  if (Ps_OptionDoc::AppToltoUGCurve()) {
    if (blendEdge) tolerance = askOr(VORNMILEdgeGetTolerance, blendEdge, tolerance);
    if (own == Ps_Class::IntersectionCurve) GetToleranceForIntersectionCurve(tolerance);
  }

  int curve = 0;
  Result result = Result::Ok;
  const bool newRoute = Ps_OptionDoc::CreateBcurveUsingNewAPI();
  // A blend edge takes the new route even with its option off, but then asks for G1 continuity
  // instead of C1.
  if (newRoute || blendEdge)
    result = CreateBCurveUsingNewAPI(domain, tolerance,
                                     newRoute ? VORNMILContinuityEnm::C1 : VORNMILContinuityEnm::G1, curve,
                                     approximated);
  // The old route serves when the new one was not tried or made no curve, and starts again from
  // the initial tolerance. A result of `ConversionFailed` rules it out, and is then what the
  // assertion below sees.
  if (!curve && result != Result::ConversionFailed)
    result = CreateBCurveUsingOldAPI(domain, tolerance, curve, approximated);
  asserted(result);
  return Ps_CurveTag(curve);
}

Result Ps_CurveTag::CreateBCurveUsingNewAPI(const Gk_Domain& domain, double tolerance,
                                            VORNMILContinuityEnm continuity, int& curve,
                                            bool& approximated) const {
  bool exact = true;
  // Each attempt overwrites `curve` and `exact`, so after the retries both tell of the last one.
  const auto convert = [&](double within) {
    return VORNMILGetBSplineOfCurve2(tag_, Ps_Domain(domain), false, false, continuity, within, curve, exact);
  };
  const Result result = retryCoarser(convert(tolerance), tolerance, curve, convert);
  // Only ever sets the flag, so a caller can gather it over several conversions but must clear it
  // before the first.
  approximated |= !exact;
  return result;
}

Result Ps_CurveTag::CreateBCurveUsingOldAPI(const Gk_Domain& domain, double tolerance, int& curve,
                                            bool& approximated) const {
  bool exact = true;
  const auto convert = [&](double within) {
    return VORNMILGetBSplineOfCurve(tag_, Ps_Domain(domain), false, false, within, curve, exact);
  };
  Result result = convert(tolerance);
  // An unmet tolerance earns one extra attempt, and the raised value carries over into the
  // retries. Starting from 1e-6 this route can thus reach 1e-2: 1e-5 here, then 1e-4, 1e-3 and
  // 1e-2. After another failure the retries stop at 1e-3.
  if (result == Result::ToleranceNotMet) result = convert(tolerance *= 10);
  result = retryCoarser(result, tolerance, curve, convert);
  approximated |= !exact;
  return result;
}

void Ps_CurveTag::GetToleranceForIntersectionCurve(double& tolerance) const {
  // The first face that qualifies decides, and later edges and faces are not looked at. A blend
  // gives the tolerance of the edge beside it, a torus the fixed 1e-9.
  for (int edge : askOr(VORNMILGetCurveEdges, tag_))
    for (int face : askOr(VORNMILEdgeGetFaces, edge)) {
      const Ps_Class surface = surfaceClassOf(face);
      const bool blend = surface == Ps_Class::Blend && Ps_OptionDoc::AppOrigToltoSpcurve();
      if (!blend && !(surface == Ps_Class::Torus && Ps_OptionDoc::AppToltoUGCurve())) continue;
      tolerance = blend ? askOr(VORNMILEdgeGetTolerance, edge, tolerance) : torusTolerance;
      return;
    }
}

VORNBSplineDef3D Ps_CurveTag::bspline(const Gk_Domain& domain) const {
  bool approximated = false;
  // A domain of no length cannot be converted, so it stands for the curve's whole domain.
  const Ps_CurveTag made = bcurve(domain.isDegenerate() ? getDomain() : domain, approximated);
  if (!made) return {};
  // The definition must be read before the temporary curve is deleted.
  VORNBSplineDef3D spline = makeBSplineDef3D(ask(VORNMILGetBSplineCurve, made));
  asserted(VORNMILDeleteEntity(made.getDef()));
  return spline;
}

VORNBSplineDef3D Ps_CurveTag::getBSpline(const Gk_Domain& domain) const {
  if (ask(VORNMILEntityGetClass, tag_) != Ps_Class::BCurve) return bspline(domain);
  // For a B-curve that runs from 0 to 10, a domain of 2 to 4 is cut out by conversion. One of 2 to
  // 2, or of 8 to 12, gives the full definition, read directly and without a temporary curve.
  const bool part = domain.isFinite() && !Gk_Func::equal(domain.length(), 0, Gk_Def::FuzzReal) &&
                    Ps_Domain(ask(VORNMILGetCurveDomain, tag_)).isContained(domain);
  return part ? bspline(domain) : makeBSplineDef3D(ask(VORNMILGetBSplineCurve, tag_));
}

bool Ps_CurveTag::dump(const VORNFilePath& path) const {
  // Needs its name: an unnamed object would be destroyed at once, whereas this one lives through
  // both the making of the wire and the save.
  const Ps_GeometryChecksOff checksOff;
  int wire = 0;
  asserted(VORNMILCreateWireBodyFromCurve(tag_, ask(VORNMILGetCurveDomain, tag_), wire));
  return saveForDiagnosis(wire, path);
}

bool saveForDiagnosis(int body, const VORNFilePath& path) {
  if (!body) return false;
  // The result is kept and checked only after the deletion, so that a failed save does not leave
  // the body behind.
  const Result saved = VORNMILSave({body}, path, {.format = VORNMILFileFormatEnm::Text});
  asserted(VORNMILDeleteEntity(body));
  asserted(saved);
  return true;
}
