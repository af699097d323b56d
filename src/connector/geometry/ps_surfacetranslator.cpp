/*
 * Makes a kernel surface of a neutral one and records how the two differ in orientation and
 * parameters. A callback folds the caller's sense into sense_, makes the surface and hands it to
 * receive(), which stores the tag and, in the subclass for faces, attaches it at once. sense_ must
 * therefore be final before receive() is called. Offset, spun and swept surfaces first send a
 * nested visitor over their base or profile.
 */
#include "geometry/ps_surfacetranslator.h"

#include "geometry/kernel_geometry.h"
#include "geometry/ps_curvetranslator.h"
#include "model/ps_surface.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "session/ps_system.h"

namespace {

bool equallyLong(const VORNPoint3D& a, const VORNPoint3D& b) {
  return Gk_Func::equal(a.Length(), b.Length(), Gk_Def::FuzzPos);
}

}  // namespace

Gk_BaseSurface3Handle Ps_SurfaceTranslator::getData() const {
  return std::make_shared<Ps_BaseSurface>(Ps_SurfaceTag(surface_), Gk_Span());
}

void Ps_SurfaceTranslator::doCallback(const Gk_BSSurface3Def& net, bool sense) {
  sense_ = sense == sense_;
  Ps_SplineSurfaceMaker maker(net, morph_);
  if (!maker.getSurface()) {
    Ps_System::getSink() << "surface not created\n";
    return receive(0);
  }
  if (Ps_OptionDoc::DoHealing()) maker.repairPoles(false);
  maker.smoothBreaks(Ps_SplineSurfaceMaker::Smoothing::Net);
  // A cylinder that replaced the spline may face the other way, and the sense has to make up for
  // it before the surface is passed on.
  sense_ ^= maker.isReversed();
  receive(maker.getSurface());
}

void Ps_SurfaceTranslator::doCallback(const Gk_Plane3Def& plane, bool sense) {
  orient(sense);
  const double scale = morph_.scaleFactor();
  // Kernel parameters on a plane are lengths. A u axis 2 long at a scale of 0.001 gives a factor
  // of 1 / 0.002 = 500, which takes the kernel's 0.002 to the source's 1.
  map_.compose(unscaling(plane.uAxis.Length() * scale, plane.vAxis.Length() * scale));
  receive(makePlane({plane.origin, plane.uAxis, plane.normal()}, morph_));
}

void Ps_SurfaceTranslator::doCallback(const Gk_Cone3Def& cone, bool sense) {
  orient(sense);
  const VORNEllipseDef3D& base = cone.base;
  VORNAssert(equallyLong(base.majorAxis, base.minorAxis));
  VORNAssert(cone.sine >= 0 && cone.cosine >= 0 && !Gk_Func::equal(cone.sine, 1, Gk_Def::FuzzReal));
  // A sine of 0.5 with a cosine of 0.866 gives about 0.524 radians, or 30 degrees. No angle at all
  // asks for a cylinder.
  const auto halfAngle = cone.isCylinder ? std::nullopt : std::optional(std::atan2(cone.sine, cone.cosine));
  receive(makeCone({base.center, base.majorAxis, base.normal()}, base.majorAxis.Length(), halfAngle, morph_));
}

void Ps_SurfaceTranslator::doCallback(const Gk_Ellipsoid3Def& ellipsoid, bool sense) {
  orient(sense);
  VORNAssert(equallyLong(ellipsoid.xAxis, ellipsoid.yAxis) && equallyLong(ellipsoid.xAxis, ellipsoid.zAxis));
  receive(makeSphere({ellipsoid.center, ellipsoid.xAxis, ellipsoid.zAxis}, ellipsoid.xAxis.Length(), morph_));
}

void Ps_SurfaceTranslator::doCallback(const Gk_Torus3Def& torus, bool sense) {
  orient(sense);
  const double major = torus.majorAxis.Length();
  // Without a major radius the definition has no reference direction either.
  const VORNMILVector any = perpendicular(VORNMILVector{torus.axis[0], torus.axis[1], torus.axis[2]});
  const VORNPoint3D reference = major > 0 ? torus.majorAxis : VORNPoint3D(any.x, any.y, any.z);
  receive(makeTorus({torus.center, reference, torus.axis}, major, torus.minorRadius,
                    torus.type() == Gk_Torus3Def::Type::Lemon, morph_));
}

void Ps_SurfaceTranslator::doCallback(const Gk_OffsetSurface3Def& offset, bool sense) {
  orient(sense);
  Ps_SurfaceTranslator base(morph_);
  if (offset.referenceSurface) offset.referenceSurface->traverse(&base);
  sense_ ^= !base.getSense();
  // If the base came out facing the other way, its normal is opposite too, so the distance changes
  // sign to reach the same side: 3 at a scale of 0.001 becomes -0.003.
  receive(makeOffset(base.getSurface(), offset.distance * morph_.scaleFactor() * (base.getSense() ? 1 : -1)));
}

void Ps_SurfaceTranslator::doCallback(const Gk_SpunSurface3Def& spun, bool sense) {
  orient(sense);
  Ps_CurveTranslator profile(morph_, spun.spinCurveDomain, false);
  if (spun.revolvedCurve) spun.revolvedCurve->traverse(&profile);
  if (!profile.getCurve()) return receive(0);
  // Read after the traversal, because the profile's callback changes both its domain and its map.
  Gk_Domain domain = profile.getDomain();
  domain.apply(profile.getMap());
  receive(makeSpun(profile.getCurve(), domain,
                   {kernelPoint(spun.axisPoint, morph_), unit(kernelVector(spun.axisDirection, morph_))}));
}

void Ps_SurfaceTranslator::doCallback(const Gk_SweptSurface3Def& swept, bool sense) {
  orient(sense);
  const VORNMILVector direction = kernelVector(swept.direction, morph_);
  // Only v is scaled, since the kernel sweeps along a unit direction: for a length of 0.05 the
  // factor is 20.
  map_.compose(unscaling(1, length(direction)));
  Ps_CurveTranslator profile(morph_, {}, false);
  if (swept.sweptCurve) swept.sweptCurve->traverse(&profile);
  int surface = 0;
  if (profile.getCurve()) asserted(VORNMILCreateSweptSurface({profile.getCurve(), unit(direction)}, surface));
  receive(surface);
}

void Ps_SurfaceCreator::setPsSurface(int surface) {
  const Ps_GeometryChecksOff unchecked;
  // Stays false unless the attachment gets past its check.
  attached_ = false;
  asserted(VORNMILFacesAttachSurfaces({face_}, {surface}, {sense_}));
  attached_ = true;
}
