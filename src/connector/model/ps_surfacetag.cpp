/*
 * Translates kernel surfaces into the framework's definitions and answers for their ranges, poles
 * and points. The class of the entity, together with the export options, decides the type, and
 * most definition getters return an empty result when that type is not theirs. Where a definition
 * is parametrized differently from the kernel, getMap supplies the conversion, so it has to change
 * together with getCylinder and getCone. Profiles of spun and swept surfaces go through
 * subsetProfileCurve, which keeps the part in use.
 */
#include "model/ps_surfacetag.h"

#include "model/ps_curve.h"
#include "model/ps_surface.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"

namespace {

using Type = Gk_SurfaceType3;

// A profile of which its surface uses only a part. Whoever builds the surface again must know which:
// the rest may lie across the axis.
class PartOfProfile : public Ps_BaseCurve {
 public:
  // The base gets an empty domain; the part is told through getDomain alone, and clone has to pass
  // it on or the copy would stand for the whole curve.
  PartOfProfile(Ps_CurveTag curve, const Gk_Domain& part) : Ps_BaseCurve(curve, {}), part_(part) {}
  VORNBaseCurve3DHandle clone() const override {
    return std::make_shared<PartOfProfile>(curve_.clone(), part_);
  }
  Gk_Domain getDomain() const override { return part_; }

 private:
  Gk_Domain part_;
};

std::array<VORNMILParamDef, 2> parametersOf(int surface) {
  std::array<VORNMILParamDef, 2> parameters;
  asserted(VORNMILSurfaceGetParametrization(surface, parameters[0], parameters[1]));
  return parameters;
}

// A closed parameter gives its own range, an open one the default domain. polesAt relies on this
// for the direction that runs along the pole.
Gk_Domain principalRangeOf(const VORNMILParamDef& parameter) {
  return parameter.closed() ? Gk_Domain(Ps_Domain(parameter)) : Gk_Domain();
}

bool startsAtApex(const VORNMILConeDef& cone) { return Gk_Func::equal(cone.radius, 0, Gk_Def::FuzzReal); }

// The wrapper gets an empty span, which makes bspline() work out the span from the surface and its
// faces.
Gk_Surface3Handle givenOrWrapped(const Gk_Surface3Handle& given, int surface) {
  return given ? given
               : Gk_Surface3::Create(std::make_shared<Ps_BaseSurface>(Ps_SurfaceTag(surface), Gk_Span()));
}

// The ends of the parameter at which the surface is a point. `place` puts a value of it and one of the
// other parameter together.
template <class Place>
VORNDynamicArray<Gk_SurfacePole> polesAt(Ps_SurfaceTag surface, const VORNMILParamDef& parameter,
                                         const Gk_Domain& other, Place place) {
  // One evaluation per pole is enough, since every value of the other parameter gives the same
  // point. With a pole at both ends of v in [-1, 1] and u in [0, 6], the result is two poles,
  // running from (0, -1) to (6, -1) and from (0, 1) to (6, 1). If the other direction is open,
  // both parameter points coincide.
  VORNDynamicArray<Gk_SurfacePole> poles;
  for (const auto& [limit, t] :
       {std::pair{parameter.lowLimit, parameter.range.low}, {parameter.highLimit, parameter.range.high}})
    if (limit == VORNMILParamLimitEnm::Pole)
      poles.push_back({surface.eval(place(t, other.low)), place(t, other.low), place(t, other.high)});
  return poles;
}

}  // namespace

// With the option on, an offset is Approximated here, so a switch on this type treats it like a
// class that has no definition. The plane, sweep and spun options do not change the type; they
// show in isApproximated only.
Type Ps_SurfaceTag::typeId() const {
  switch (ask(VORNMILEntityGetClass, tag_)) {
    case Ps_Class::Plane: return Type::Plane;
    case Ps_Class::Cylinder: return Type::Cylinder;
    case Ps_Class::Cone: return Type::Cone;
    case Ps_Class::Sphere: return Type::Sphere;
    case Ps_Class::Torus: return Type::Torus;
    case Ps_Class::BSurface: return Type::BSpline;
    case Ps_Class::Offset: return Ps_OptionDoc::OffsetAsApproximate() ? Type::Approximated : Type::Offset;
    case Ps_Class::Swept: return Type::Swept;
    case Ps_Class::Spun: return Type::Spun;
    case Ps_Class::Blend: return Type::Blend;
    default: return Type::Approximated;
  }
}

bool Ps_SurfaceTag::isAnalytic() const {
  const Ps_Class own = ask(VORNMILEntityGetClass, tag_);
  // Depends on the order of Ps_Class: whatever lies between Plane and Torus counts as analytic.
  return own >= Ps_Class::Plane && own <= Ps_Class::Torus;
}

bool Ps_SurfaceTag::isApproximated() const {
  switch (ask(VORNMILEntityGetClass, tag_)) {
    case Ps_Class::Plane: return Ps_OptionDoc::PlaneAsApproximate();
    case Ps_Class::Offset: return Ps_OptionDoc::OffsetAsApproximate();
    case Ps_Class::Swept: return Ps_OptionDoc::SweepAsApproximate();
    case Ps_Class::Spun: return Ps_OptionDoc::SpunAsApproximate();
    case Ps_Class::BSurface: return false;
    // Cylinders, cones, spheres and tori are exported as they are; a blend or an unlisted class
    // needs a B-spline.
    default: return !isAnalytic();
  }
}

bool Ps_SurfaceTag::IsExtruded() const {
  const bool offset = ask(VORNMILEntityGetClass, tag_) == Ps_Class::Offset;
  // Looks through one offset only: an offset of an offset of a swept surface gives false.
  return classOf(offset ? ask(VORNMILGetOffsetSurface, tag_).surface : tag_) == Ps_Class::Swept;
}

// ---- definitions

Gk_Plane3Def Ps_SurfaceTag::getPlane() const {
  if (typeId() != Type::Plane) return {};
  const Ps_Coordinate_Sys axes(ask(VORNMILGetPlane, tag_).axes);
  return {axes.location(), axes.xAxis(), axes.yAxis()};
}

Gk_Cone3Def Ps_SurfaceTag::getCylinder() const {
  if (typeId() != Type::Cylinder) return {};
  const VORNMILCylinderDef cylinder = ask(VORNMILGetCylinder, tag_);
  const Ps_Coordinate_Sys axes(cylinder.axes);
  // A cylinder is a cone with cosine 1 and sine 0. The radius is carried by the length of the
  // base's axes, so radius 5 gives two axes of length 5.
  return {{axes.location(), cylinder.radius * axes.xAxis(), cylinder.radius * axes.yAxis()}, 1, 0, 1, true};
}

// The definition runs against its base's normal, so that is turned to make it widen along the axis.
// A base needs a radius: at the apex, it is taken one unit further along the slant.
Gk_Cone3Def Ps_SurfaceTag::getCone() const {
  if (typeId() != Type::Cone) return {};
  const VORNMILConeDef cone = ask(VORNMILGetCone, tag_);
  const Ps_Coordinate_Sys axes(cone.axes);
  const double cosine = std::cos(cone.halfAngle), sine = std::sin(cone.halfAngle);
  // With half angle 30 degrees and radius 0, the base gets radius 0.5 and its centre moves 0.866
  // along the axis. getMap adds the same cosine to v to make up for the move.
  const double radius = startsAtApex(cone) ? sine : cone.radius;
  const VORNPoint3D centre = axes.location() + (startsAtApex(cone) ? cosine : 0) * axes.zAxis();
  return {{centre, radius * axes.xAxis(), -radius * axes.yAxis()}, cosine, sine, 1, false};
}

Gk_Ellipsoid3Def Ps_SurfaceTag::getSphere() const {
  if (typeId() != Type::Sphere) return {};
  const VORNMILSphereDef sphere = ask(VORNMILGetSphere, tag_);
  const Ps_Coordinate_Sys axes(sphere.axes);
  return {axes.location(), sphere.radius * axes.xAxis(), sphere.radius * axes.yAxis(),
          sphere.radius * axes.zAxis()};
}

Gk_Torus3Def Ps_SurfaceTag::getTorus() const {
  if (typeId() != Type::Torus) return {};
  const VORNMILTorusDef torus = ask(VORNMILGetTorus, tag_);
  const Ps_Coordinate_Sys axes(torus.axes);
  // The sign of the major radius moves into the last argument, because a length cannot carry it:
  // -2 gives an axis of length 2 and false.
  return {axes.location(), axes.zAxis(), std::abs(torus.majorRadius) * axes.xAxis(), torus.minorRadius,
          torus.majorRadius >= 0};
}

Gk_OffsetSurface3Def Ps_SurfaceTag::getOffsetSurface(const Gk_Surface3Handle& base) const {
  const VORNMILOffsetDef offset = ask(VORNMILGetOffsetSurface, tag_);
  return {givenOrWrapped(base, offset.surface), offset.distance};
}

Gk_SpunSurface3Def Ps_SurfaceTag::getSpunSurface(const VORNCurve3DHandle& profile) const {
  const VORNMILSpunDef spun = ask(VORNMILGetSpunSurface, tag_);
  // Filled in here because subsetProfileCurve, which also sets it, does not run when a profile is
  // given.
  VORNMILDomain domain = ask(VORNMILSurfaceGetSpan, tag_).u;
  const VORNCurve3DHandle curve =
      profile ? profile : VORNCurve3D::Create(subsetProfileCurve(spun.profile, domain));
  return {curve, Ps_Pt3(spun.axis.location), Ps_Pt3(spun.axis.direction),
          Ps_Domain(domain, Gk_Def::FuzzKnot)};
}

Gk_SweptSurface3Def Ps_SurfaceTag::getSweptSurface(const VORNCurve3DHandle& profile) const {
  const VORNMILSweptDef swept = ask(VORNMILGetSweptSurface, tag_);
  // Only receives the output of subsetProfileCurve; the swept definition has no place for it.
  VORNMILDomain domain;
  return {profile ? profile : VORNCurve3D::Create(subsetProfileCurve(swept.profile, domain)),
          Ps_Pt3(swept.direction)};
}

// The profile has to keep its parameters, since pcurves use them. A conic as a rational B-spline would not.
VORNBaseCurve3DHandle Ps_SurfaceTag::subsetProfileCurve(int curve, VORNMILDomain& domain) const {
  constexpr double tolerance = 1e-6;
  // A trimmed curve is replaced by the curve under it. The trim's own limits are overwritten at
  // once, since the surface's u range tells which part is in use.
  if (classOf(curve) == Ps_Class::TrimmedCurve) asserted(VORNMILGetTrimCurveData(curve, curve, domain));
  domain = ask(VORNMILSurfaceGetSpan, tag_).u;
  const bool conic = classOf(curve) == Ps_Class::Circle || classOf(curve) == Ps_Class::Ellipse;
  bool exact = true;
  if (conic && Ps_OptionDoc::SubsetSpinCurve())
    VORNMILGetBSplineOfCurve(curve, domain, false, true, tolerance, curve, exact);
  // Compared after any conversion, so against the curve that is really exported. A curve over [0,
  // 10] on a surface with u in [2, 5] becomes a PartOfProfile over [2, 5]; with u in [0, 10] it
  // goes out as a plain curve.
  if (domain == ask(VORNMILGetCurveDomain, curve))
    return std::make_shared<Ps_BaseCurve>(Ps_CurveTag(curve), Gk_Domain());
  return std::make_shared<PartOfProfile>(Ps_CurveTag(curve), Ps_Domain(domain, Gk_Def::FuzzKnot));
}

VORNConstRadiusRBBlendDef Ps_SurfaceTag::getConstRadiusRBBlend(const Gk_Surface3Handle& support1,
                                                               const Gk_Surface3Handle& support2,
                                                               const VORNCurve3DHandle& spine) const {
  if (typeId() != Type::Blend) return {};
  const VORNMILBlendDef blend = ask(VORNMILGetBlendSurface, tag_);
  return {givenOrWrapped(support1, blend.supports[0]), givenOrWrapped(support2, blend.supports[1]),
          spine ? spine
                : VORNCurve3D::Create(std::make_shared<Ps_BaseCurve>(Ps_CurveTag(blend.spine), Gk_Domain())),
          blend.radii};
}

Gk_BiLinMap Ps_SurfaceTag::getMap() const {
  const auto swapped = [](const Gk_LinMap& u, const Gk_LinMap& v) {
    return Gk_BiLinMap{{u, false}, {v, true}};
  };
  if (typeId() == Type::Cylinder) return swapped({1, 0}, {-1, 0});
  if (typeId() != Type::Cone) return {};
  const VORNMILConeDef cone = ask(VORNMILGetCone, tag_);
  const double cosine = std::cos(cone.halfAngle);
  // The cone's y axis is negated in getCone, so the angle runs backwards: a quarter turn becomes
  // three quarters. Lengths along the slant shrink by the cosine to heights along the axis. With
  // cosine 0.5 and the base moved off the apex, a slant length of 3 gives 0.5 * 3 + 0.5 = 2.
  return swapped({-1, 2 * Gk_Def::VORNPI}, {cosine, startsAtApex(cone) ? cosine : 0});
}

// ---- ranges

Gk_Span Ps_SurfaceTag::getSpan() const {
  const auto [u, v] = parametersOf(tag_);
  return {Ps_Domain(u), Ps_Domain(v)};
}

Gk_Span Ps_SurfaceTag::getSpanForAllFaces() const {
  Gk_Span span = getSpan();
  const Ps_Class own = classOf(tag_);
  // Also relies on the order of Ps_Class, here from Offset to Blend. Surfaces outside that range
  // keep their unlimited directions.
  if (own < Ps_Class::Offset || own > Ps_Class::Blend || (span.u.isFinite() && span.v.isFinite()))
    return span;
  const VORNMILTags faces = ask(VORNMILSurfaceGetOwningFaces, tag_);
  if (faces.empty()) return span;

  Gk_Span used;
  // Collects the range that the faces cover together, so that one net can serve them all.
  for (int face : faces) used.extend(Ps_Span(askOr(VORNMILFaceGetSpan, face)));
  for (const auto& [range, inUse] : {std::pair{&span.u, used.u}, {&span.v, used.v}})
    if (!range->isFinite()) {
      // A direction with one unlimited end is narrowed at both: [0, infinity) with faces over [2,
      // 7] becomes [2, 7]. A finite direction is left whole.
      range->low = std::max(range->low, inUse.low);
      range->high = std::min(range->high, inUse.high);
    }
  return span;
}

Gk_Domain Ps_SurfaceTag::uPrincipalRange() const { return principalRangeOf(parametersOf(tag_)[0]); }
Gk_Domain Ps_SurfaceTag::vPrincipalRange() const { return principalRangeOf(parametersOf(tag_)[1]); }

VORNDynamicArray<Gk_SurfacePole> Ps_SurfaceTag::getPoles() const {
  const auto [u, v] = parametersOf(tag_);
  VORNDynamicArray<Gk_SurfacePole> poles = uPoles(v);
  appendAll(poles, vPoles(u));
  return poles;
}

VORNDynamicArray<Gk_SurfacePole> Ps_SurfaceTag::uPoles(const VORNMILParamDef& v) const {
  // The varying end value is v, so it goes second; vPoles has it first.
  return polesAt(*this, v, uPrincipalRange(), [](double t, double u) { return VORNPoint2D(u, t); });
}

VORNDynamicArray<Gk_SurfacePole> Ps_SurfaceTag::vPoles(const VORNMILParamDef& u) const {
  return polesAt(*this, u, vPrincipalRange(), [](double t, double v) { return VORNPoint2D(t, v); });
}

// ---- points

VORNPoint3D Ps_SurfaceTag::eval(const VORNPoint2D& uv, Gk_Flat3* derivatives) const {
  // A table of size n asks for derivatives up to order n - 1 in both directions, and uSize()
  // stands for both. Without a table the order is 0 and only the point is computed.
  const int size = derivatives ? derivatives->uSize() : 0, order = std::max(size - 1, 0);
  VORNMILVectors vectors;
  asserted(VORNMILEvaluateSurface(tag_, Ps_Pt2(uv), order, order, false, vectors));
  // The u order runs fastest: with size 3, vector 5 is the second derivative in u and the first in
  // v.
  for (int k = 0; k < size * size; ++k) (*derivatives)(k % size, k / size) = Ps_Pt3(vectors[k]);
  return Ps_Pt3(vectors[0]);
}

VORNPoint2D Ps_SurfaceTag::invert(const VORNPoint3D& p, Gk_Flat3* derivatives) const {
  VORNMILNearestPoint nearest;
  asserted(VORNMILGeomGetMinDistanceFromVector(tag_, Ps_Pt3(p), nearest));
  // Derivatives are taken at the nearest point on the surface, which differs from `p` when `p`
  // lies off it.
  if (derivatives) eval(Ps_Pt2(nearest.uv), derivatives);
  return Ps_Pt2(nearest.uv);
}

VORNResult Ps_SurfaceTag::GetBoundingBox(const Gk_Span& span, VORNBox3D& box) const {
  VORNMILOrientedBox oriented;
  asserted(VORNMILSurfaceGetBoxWithinParamSpan(tag_, Ps_Span(span), oriented));
  // The given box is replaced, not extended.
  box = Ps_Box3(oriented);
  return {};
}

bool Ps_SurfaceTag::dump(const VORNFilePath& path) const {
  // Lives until the return, so it covers both making the sheet and saving it.
  const Ps_GeometryChecksOff checksOff;
  int sheet = 0;
  // The sheet is built on a copy, so this surface is not drawn into the new body.
  asserted(VORNMILSurfaceMakeSheetBody(copy(), ask(VORNMILSurfaceGetSpan, tag_), sheet));
  return saveForDiagnosis(sheet, path);
}
