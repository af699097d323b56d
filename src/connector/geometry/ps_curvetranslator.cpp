/*
 * Turns neutral curves into kernel curves, in space and in a surface's parameter plane. The
 * callback for the curve's kind inverts the map held by the base class and builds the geometry;
 * those for lines and for ellipses in space also rescale the domain to the kernel's parameters.
 * Since map and domain change in place, callers read them after the traversal, and a second
 * traversal would invert the map again.
 */
#include "geometry/ps_curvetranslator.h"

#include "checks/faults.h"
#include "geometry/kernel_geometry.h"
#include "geometry/vorngencurveutils.h"
#include "model/ps_curve.h"
#include "model/ps_pcurve.h"
#include "model/seam.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "session/ps_system.h"

VORNBaseCurve3DHandle Ps_CurveTranslator::getData() const {
  return std::make_shared<Ps_BaseCurve>(Ps_CurveTag(curve_), Gk_Domain());
}

void Ps_CurveTranslator::doCallback(const VORNBSCurveDef3D& spline) {
  preProcessMap();
  curve_ = 0;
  if (spline.degree() == 0 && spline.controlPoints().empty()) return;
  VORNBSplineDef3D def = spline;
  if (def.isValid()) def.apply(map_);
  Ps_SplineCurveMaker maker(std::move(def), morph_);
  if (!maker.getCurve())
    Ps_System::getSink() << "Curve not created\n";
  else if (Ps_OptionDoc::MakeG1() && !g1Mode_)
    maker.smoothBreaks();
  else if (Ps_OptionDoc::MakeG1() && Ps_OptionDoc::DoHealing())
    maker.removeSlightBreaks();
  // Fetched after the smoothing, which may discard the first curve and put another tag in its
  // place.
  curve_ = maker.getCurve();
}

void Ps_CurveTranslator::doCallback(const VORNEllipseDef3D& ellipse) {
  Gk_LinMap domainMap = map_;
  if (domainMap.isReversed()) domainMap.negate();
  preProcessMap();
  const VORNMILVector x = kernelVector(ellipse.majorAxis, morph_);
  // A reversed map flips y and with it the cross product: x = (1,0,0), y = (0,1,0) gives the axis
  // (0,0,-1) instead of (0,0,1), so the conic runs the other way from the same start. The domain's
  // map is made forward above because the reversal is already in the axis.
  const VORNMILVector y = kernelVector(ellipse.minorAxis, morph_) * (map_.isReversed() ? -1 : 1);
  curve_ = makeConic({kernelPoint(ellipse.center, morph_), unit(cross(x, y)), unit(x)}, length(x), length(y));
  domain_.apply(domainMap);
}

void Ps_CurveTranslator::doCallback(const VORNLineDef3D& line) {
  preProcessMap();
  const VORNMILVector direction = kernelVector(line.direction, morph_);
  const VORNMILVector root = kernelPoint(line.rootPoint, morph_) + direction * map_.shift;
  asserted(VORNMILCreateLine({root, unit(direction * map_.scale)}, curve_));
  // The kernel line has a unit direction, so its parameter is a length: with a direction 2 long,
  // the domain 0 to 3 becomes 0 to 6.
  domain_.apply({length(direction), 0});
}

void Ps_CurveCreator::setPsCrv(int curve) const {
  constexpr int firstVersionToTakeDegenerateCurves = 15;
  const Ps_GeometryChecksOff unchecked;
  const Ps_Faults faults = geometryFaults(curve);
  asserted(faults.result);
  VORNMILNativeSystemVersion version;
  ignore(VORNMILSessionGetNativeVersion(version), Dropped::Session);
  // Before that major version a degenerate curve is left off and the edge goes without it.
  if (!faults.has(Ps_FaultState::Degenerate) || version.major >= firstVersionToTakeDegenerateCurves)
    asserted(VORNMILEdgeAttachCurves({edge_}, {curve}));
}

VORNBaseCurve2DHandle Ps_PCurveTranslator::getData() const {
  return std::make_shared<Ps_BasePCurve>(Ps_PCurveTag(curve_), Ps_SurfaceTag());
}

void Ps_PCurveTranslator::doCallback(const VORNBSCurveDef2D& spline) {
  map_ = map_.inverse();
  VORNPolygonWeight2D points = spline.controlPoints();
  if (approx_ && approx_->getPCurveState() == Gk_SurfApproxInfo::PCurveState::ToCorrect)
    for (VORNWeightPoint2D& point : points) approx_->correctPoint(point);
  VORNBSplineDef2D def(spline.knots(), std::move(points), spline.isPeriodic());
  def.apply(map_);
  curve_ = createSplinePCurve(def, surfaceMap_);
  VORNAssert(curve_ != 0);
}

void Ps_PCurveTranslator::doCallback(const VORNEllipseDef2D&) { Gk_ErrMgr::raise("NOT_IMPLEMENTED"); }

void Ps_PCurveTranslator::doCallback(const VORNLineDef2D& line) {
  map_ = map_.inverse();
  const VORNPoint2D start = line.rootPoint + line.direction * map_.shift;
  const VORNPoint2D root = surfaceMap_.invert(start);
  // Subtracting the inverted origin takes the map's shift out of the direction. With scale 2 and
  // shift 1, 4 inverts to 1.5 and 0 to -0.5, which leaves 2.
  const VORNPoint2D direction = surfaceMap_.invert(line.direction * map_.scale) - surfaceMap_.invert({});
  asserted(
      VORNMILCreateLine({{root[0], root[1], 0}, unit(VORNMILVector{direction[0], direction[1], 0})}, curve_));
  domain_.apply({line.direction.Length(), 0});
}

int makeKernelBCurve(const VORNBSplineDef3D& spline) {
  Ps_CurveTranslator translator(VORNMorph3D(1.0), {}, false);
  translator.doCallback(spline);
  return translator.getCurve();
}
