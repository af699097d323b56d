/*
 * Library definitions are turned into kernel geometry here, with the morph applied to positions,
 * directions and lengths on the way. The placement-based makers go through kernelAxes and scale
 * their radii themselves, so callers pass them unscaled. makeOffset and makeSpun try the plain
 * kernel call first and fall back on a repaired or shortened input. The knot and vertex helpers
 * prepare spline data, and the last two functions judge finished geometry by its faults.
 */
#include "geometry/kernel_geometry.h"

#include <utility>

#include "checks/faults.h"
#include "geometry/near_misses.h"
#include "geometry/ps_splineutil.h"
#include "model/ps_adapters.h"
#include "session/ps_optiondoc.h"

namespace {

constexpr double noLength = 1e-8;

// The default argument is evaluated at the call, so ask receives the place that called make. Def
// is deduced from the create function alone, which lets callers pass a braced list.
template <class Def>
int make(VORNMILResult (*create)(const Def&, int&), const Def& def,
         std::source_location where = std::source_location::current()) {
  return ask(create, def, where);
}

// The piece of the profile between its first two meetings with the axis.
int spinBetweenCrossings(int profile, const VORNMILAxisDef& axis) {
  const int line = make(VORNMILCreateLine, axis);
  std::vector<VORNMILCurveCrossing> crossings;
  VORNMILCurveIntersectCurve(line, ask(VORNMILGetCurveDomain, line), profile,
                             ask(VORNMILGetCurveDomain, profile), {}, crossings);
  discard(line);
  if (crossings.size() < 2) return 0;
  // Crossings need not come in order along the profile: parameters 0.8 and 0.3 give low 0.3 and
  // high 0.8.
  const auto [low, high] = std::minmax(crossings[0].second, crossings[1].second);
  int surface = 0;
  VORNMILSpinCurveWithOptions(profile, axis, {true, {low, high}}, surface);
  return surface;
}

}  // namespace

VORNMILVector kernelPoint(const VORNPoint3D& point, const VORNMorph3D& morph) {
  return Ps_Pt3(morph.mapPoint(point));
}

VORNMILVector kernelVector(const VORNPoint3D& vector, const VORNMorph3D& morph) {
  return Ps_Pt3(morph.mapVector(vector));
}

// d2 becomes the main axis and d1 the reference direction. Both are made unit length again because
// the morph may scale them.
VORNMILDualAxisDef kernelAxes(const VORNPlacement& placement, const VORNMorph3D& morph) {
  return {kernelPoint(placement.origin, morph), unit(kernelVector(placement.d2, morph)),
          unit(kernelVector(placement.d1, morph))};
}

// The radii are used as given, so any scaling must be done beforehand.
int makeConic(const VORNMILDualAxisDef& axes, double xRadius, double yRadius) {
  if (Gk_Func::equal(xRadius, yRadius, Gk_Def::FuzzReal)) return make(VORNMILCreateCircle, {axes, xRadius});
  return make(VORNMILCreateEllipse, {axes, xRadius, yRadius});
}

int makePlane(const VORNPlacement& placement, const VORNMorph3D& morph) {
  return make(VORNMILCreatePlane, {kernelAxes(placement, morph)});
}

int makeCone(VORNPlacement placement, double radius, std::optional<double> halfAngle,
             const VORNMorph3D& morph) {
  // Changes only this function's copy; the axis is reversed for cone and cylinder alike.
  placement.d2 = -placement.d2;
  const VORNMILDualAxisDef axes = kernelAxes(placement, morph);
  radius *= morph.scaleFactor();
  return halfAngle ? make(VORNMILCreateCone, {axes, radius, *halfAngle})
                   : make(VORNMILCreateCylinder, {axes, radius});
}

int makeSphere(const VORNPlacement& placement, double radius, const VORNMorph3D& morph) {
  return make(VORNMILCreateSphere, {kernelAxes(placement, morph), radius * morph.scaleFactor()});
}

int makeTorus(VORNPlacement placement, double major, double minor, bool lemon, const VORNMorph3D& morph) {
  if (lemon) {
    major = -major;
    placement.d1 = -placement.d1;
  }
  const double scale = morph.scaleFactor();
  // With no major radius the torus is a sphere. The minor radius is passed unscaled since
  // makeSphere applies the scale itself.
  if (std::abs(major * scale) < noLength) return makeSphere(placement, minor, morph);
  return make(VORNMILCreateTorus, {kernelAxes(placement, morph), major * scale, minor * scale});
}

// Returns 0 on failure, or the base itself if the kernel refuses a distance of practically
// nothing. A B-spline base with tangent breaks is smoothed and tried again; the old base is then
// discarded, so the caller must not go on using it.
int makeOffset(int base, double distance) {
  int offset = 0;
  if (!base || ok(VORNMILCreateOffsetSurface({distance, base}, offset))) return offset;
  if (std::abs(distance) <= noLength) return base;
  if (classOf(base) != Ps_Class::BSurface || !hasSurfaceG1Discontinuity(base)) return 0;

  VORNBSplineNetDef3D net = netOf(base);
  Gk_BSplNetDiscUtil(net, Gk_Def::FuzzPos).makeG1();
  discard(std::exchange(base, Ps_SplineUtil::createSplineSurface(net, {})));
  VORNMILCreateOffsetSurface({distance, base}, offset);
  return offset;
}

// Takes over the profile, which is discarded whatever the outcome.
int makeSpun(int profile, const Gk_Domain& domain, const VORNMILAxisDef& axis) {
  if (VORNMILBSplCrvDef spline;
      Ps_OptionDoc::DoHealing() && ok(VORNMILGetBSplineCurve(profile, spline)) && closeAtAxis(spline, axis))
    discard(std::exchange(profile, make(VORNMILCreateBSplineCurve, spline)));
  int trimmed = 0, surface = 0;
  if (!Gk_Func::equal(domain.length(), 0, Gk_Def::FuzzReal))
    VORNMILCreateTrimCurve(profile, {domain.low, domain.high}, trimmed);
  // A domain of zero length, or a trim that fails, leaves trimmed at 0 and the whole profile is
  // spun.
  const int spun = trimmed ? trimmed : profile;
  if (!ok(VORNMILCreateSpunSurface({spun, axis}, surface))) surface = spinBetweenCrossings(spun, axis);
  // The trimmed curve goes before the profile it was made from.
  discard(trimmed);
  discard(profile);
  return surface;
}

VORNMILKnotsDef kernelKnots(const Gk_Partition& knots, bool periodic) {
  return {knots.degree(), knots.values(), knots.multiplicities(), periodic};
}

VORNMILKnotList kernelKnotList(const Gk_Partition& knots, bool periodic,
                               const std::function<bool(int, int)>& same) {
  const int degree = knots.degree(), count = knots.controlPointCount();
  VORNMILKnotList list{degree + 1, count, knots.knotList(true)};
  if (!periodic) return list;
  // The number of control points repeated at the end. With degree 3, 8 control points and a knot
  // at index 3 that occurs once, it is 3: points 0, 1, 2 must equal 5, 6, 7, and 5 remain. One
  // mismatch gives the list that is not periodic.
  const int wrapped = degree + 1 - static_cast<int>(std::ranges::count(list.knots, list.knots[degree]));
  for (int i = 0; i < wrapped; ++i)
    if (!same(i, count - wrapped + i)) return list;
  return {degree + 1, count - wrapped, {list.knots.begin() + degree, list.knots.end() - 1}, true};
}

bool sameControlPoint(const VORNWeightPoint3D& a, const VORNWeightPoint3D& b, const VORNMorph3D& morph) {
  // The points are not yet morphed, so the tolerance is divided by the scale: at a scale of 1000
  // it is 1e-11.
  return a.IsWithinTolerance(b, noLength / morph.scaleFactor()) &&
         Gk_Func::equal(a.GetWeight() / b.GetWeight(), 1, Gk_Def::FuzzReal);
}

void appendVertex(std::vector<double>& vertices, const VORNWeightPoint3D& point, const VORNMorph3D& morph,
                  bool timesWeight) {
  // The morph comes before the weight. Under an identity morph, (1,2,3) with weight 2 is stored as
  // 2,4,6,2 if timesWeight is set, else as 1,2,3,2.
  const VORNMILVector p = kernelPoint(point.GetCoords(), morph) * (timesWeight ? point.GetWeight() : 1);
  vertices.insert(vertices.end(), {p.x, p.y, p.z, point.GetWeight()});
}

bool isGeometryClean(int geometry) {
  if (!geometry) return false;
  const Ps_Faults faults = geometryFaults(geometry, {.maxFaults = 5});
  asserted(faults.result);
  return faults.empty();
}

VORNMILResult replaceUnlessWorse(int& geometry, int copy) {
  // The old geometry stays only if it is free of faults and the copy is not. After a swap copy
  // names the old one, so the delete below removes whichever lost.
  if (isGeometryClean(copy) || !isGeometryClean(geometry)) std::swap(geometry, copy);
  return VORNMILDeleteEntity(copy);
}
