/*
 * Makes a kernel surface of the kind that the exporter names, along with the map from its
 * parameters to the source's and the sense to attach it with. `ImportSurface` composes the
 * source's parameterization and sets the sense, then `importType` picks the branch that makes the
 * surface and, where the kernel measures a parameter differently, sets `unscaling_`, which is
 * composed last. Profiles go through the curve importer, and an offset runs a second surface
 * importer for its base.
 */
#include "geometry/vorngenericsurfaceimporter.h"

#include "geometry/kernel_geometry.h"
#include "geometry/ps_splineutil.h"
#include "geometry/vorngenericcurveimporter.h"
#include "session/ps_optiondoc.h"
#include "session/ps_system.h"

namespace {

constexpr int deepestOffset = 16;  // a source may offset a surface from itself
constexpr double squareEnough = 1e-9, strayComponent = 1e-8;

void clearStrayComponents(VORNPoint3D& direction) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(direction[i]) < strayComponent) direction[i] = 0;
}

// A profile's parameter changes where it is a line, which gets unit speed, or an ellipse that is turned.
Gk_LinMapExt profileRow(const VORNGenericCurveImporter& profile) {
  // The profile's map leads to the kernel's parameter and a surface's map away from it, hence the
  // inverse: a line of speed 5 gives a factor of 0.2.
  return {profile.GetDomainMap().inverse(), true};
}

}  // namespace

VORNResult VORNGenericSurfaceImporter::ImportSurface(const VORNIdentifier& id) {
  surface_ = 0;
  // The outermost surface has depth 0, so depth 16 is still read and depth 17 ends the recursion
  // with a failure.
  if (!exporter_ || !id.IsValid() || depth_ > deepestOffset) return VORNResult::Failure;
  bool forward = true;
  Gk_BiLinMap toSource;
  if (exporter_->GetSurfaceParameterization(id, toSource, forward).IsSuccess() && toSource.determinant() != 0)
    map_.compose(toSource);
  VORNSurfaceType type{};
  if (const VORNResult asked = exporter_->GetSurfaceType(id, type); !asked.IsCompleteSuccess()) return asked;

  // Two reversals cancel: a surface that is not forward under a map that is not forward keeps the
  // input sense. It is set before the import, since the offset and B-spline branches flip it
  // further and a plane may replace `map_`.
  sense_ = inputSense_ == (forward == map_.isForward());
  const VORNResult read = importType(type, id);
  map_.compose(unscaling_);
  // A read that succeeded while the kernel made nothing still ends as a failure here.
  return read.IsFailure() ? read : VORNResult::Of(surface_ != 0);
}

VORNResult VORNGenericSurfaceImporter::importType(VORNSurfaceType type, const VORNIdentifier& id) {
  switch (type) {
    case VORNSurfaceType::Plane: return importPlane(id);
    case VORNSurfaceType::Cylinder: return importCone(id, true);
    case VORNSurfaceType::Cone: return importCone(id, false);
    case VORNSurfaceType::Sphere: return importSphere(id);
    case VORNSurfaceType::Torus: return importTorus(id);
    case VORNSurfaceType::Revolved: return importRevolved(id);
    case VORNSurfaceType::Extruded: return importExtruded(id);
    case VORNSurfaceType::Offset: return importOffset(id);
    default: return importNurbs(id);
  }
}

VORNResult VORNGenericSurfaceImporter::importPlane(const VORNIdentifier& id) {
  VORNPlacement placement;
  const VORNResult read = exporter_->GetPlanarSurfaceData(id, placement);
  if (!read.IsSuccess()) return read;
  // What a source gives for a plane is the lengths of its axes.
  if (map_.uRow.u != 0 && map_.vRow.v != 0) map_ = unscaling(map_.uRow.u, map_.vRow.v);
  // Both parameters of a plane are lengths, so both are divided by the morph's factor: at a factor
  // of 1000, the kernel's 2500 is the source's 2.5.
  unscaling_ = unscaling(morph_.scaleFactor(), morph_.scaleFactor());
  surface_ = makePlane(placement, morph_);
  return read;
}

VORNResult VORNGenericSurfaceImporter::importCone(const VORNIdentifier& id, bool isCylinder) {
  double radius = 0, halfAngle = 0;
  VORNPlacement placement;
  const VORNResult read = isCylinder ? exporter_->GetCylindricalSurfaceData(id, radius, placement)
                                     : exporter_->GetConicalSurfaceData(id, radius, halfAngle, placement);
  if (!read.IsSuccess()) return read;
  // Here u is an angle, which no scaling changes, and only v is a length.
  unscaling_ = unscaling(1, morph_.scaleFactor());
  surface_ = makeCone(placement, radius, isCylinder ? std::nullopt : std::optional(halfAngle), morph_);
  return read;
}

VORNResult VORNGenericSurfaceImporter::importSphere(const VORNIdentifier& id) {
  double radius = 0;
  VORNPlacement placement;
  const VORNResult read = exporter_->GetSphericalSurfaceData(id, radius, placement);
  if (!read.IsSuccess()) return read;
  // Rounding in the axes is cleared only where it shows. (1, 3e-9, 0) against (0, 1, 0) is 3e-9
  // off a right angle, more than the 1e-9 allowed, and becomes (1, 0, 0). Components of 1e-8 and
  // above stay as they are.
  if (!Gk_Func::equal(placement.d1.AngleTo(placement.d2), Gk_Def::VORNPIBYTWO, squareEnough)) {
    clearStrayComponents(placement.d1);
    clearStrayComponents(placement.d2);
  }
  surface_ = makeSphere(placement, radius, morph_);
  return read;
}

VORNResult VORNGenericSurfaceImporter::importTorus(const VORNIdentifier& id) {
  double major = 0, minor = 0;
  VORNTorusKind kind = VORNTorusKind::Ordinary;
  VORNPlacement placement;
  const VORNResult read = exporter_->GetToroidalSurfaceData(id, major, minor, kind, placement);
  // Both parameters are angles, so `unscaling_` stays untouched, as it does for a sphere.
  if (read.IsSuccess()) surface_ = makeTorus(placement, major, minor, kind == VORNTorusKind::Lemon, morph_);
  return read;
}

VORNResult VORNGenericSurfaceImporter::importRevolved(const VORNIdentifier& id) {
  VORNPoint3D point, direction;
  VORNIdentifier curve;
  const VORNResult read = exporter_->GetRevolvedSurfaceData(id, point, direction, curve);
  if (!read.IsSuccess()) return read;
  Gk_Span span;
  exporter_->GetSurfaceSpan(id, span);
  VORNGenericCurveImporter profile(false);
  profile.SetMorph(morph_);
  profile.SetDomain(span.u);
  const VORNResult imported = profile.ImportCurve(curve, exporter_, true);
  if (!profile.GetCurve()) return imported;
  unscaling_.uRow = profileRow(profile);
  // By now the profile's domain is in the kernel curve's parameters, as the import has mapped it;
  // the raw `span.u` would not fit a line, whose speed changes.
  surface_ = makeSpun(profile.GetCurve(), profile.GetDomain(),
                      {kernelPoint(point, morph_), unit(kernelVector(direction, morph_))});
  return read;
}

VORNResult VORNGenericSurfaceImporter::importExtruded(const VORNIdentifier& id) {
  VORNPoint3D direction;
  VORNIdentifier curve;
  const VORNResult read = exporter_->GetExtrudedSurfaceData(id, direction, curve);
  if (!read.IsSuccess()) return read;
  VORNGenericCurveImporter profile(false);
  profile.SetMorph(morph_);
  const VORNResult imported = profile.ImportCurve(curve, exporter_, true);
  if (!profile.GetCurve()) return imported;
  // The kernel sweeps by a unit vector, so the length lost goes into the v row: with a sweep of
  // length 4, the kernel's v of 4 is the source's 1.
  const VORNMILVector sweep = kernelVector(direction, morph_);
  if (ok(VORNMILCreateSweptSurface({profile.GetCurve(), unit(sweep)}, surface_)))
    unscaling_ = {profileRow(profile), unscaling(1, length(sweep)).vRow};
  return read;
}

VORNResult VORNGenericSurfaceImporter::importOffset(const VORNIdentifier& id) {
  double distance = 0;
  VORNIdentifier baseId;
  const VORNResult read = exporter_->GetOffsetSurfaceData(id, distance, baseId);
  if (!read.IsSuccess()) return read;
  VORNGenericSurfaceImporter base(exporter_);
  base.morph_ = morph_;
  base.depth_ = depth_ + 1;
  if (const VORNResult imported = base.ImportSurface(baseId); !base.surface_) return imported;
  // A base that came out facing the other way flips both this sense and the sign of the distance,
  // so that the offset stays on the source's side: a distance of 2 at factor 1000 becomes -2000.
  sense_ ^= !base.sense_;
  unscaling_ = base.unscaling_;
  approx_ = base.approx_;
  surface_ = makeOffset(base.surface_, distance * morph_.scaleFactor() * (base.sense_ ? 1 : -1));
  return read;
}

VORNResult VORNGenericSurfaceImporter::importNurbs(const VORNIdentifier& id) {
  using Smoothing = Ps_SplineSurfaceMaker::Smoothing;
  VORNBSplineNetDef3D net;
  const VORNResult read = exporter_->GetNurbsSurfaceData(id, net);
  if (!read.IsSuccess()) return read;
  if (map_ != Gk_BiLinMap{}) net.apply(map_);

  Ps_SplineSurfaceMaker maker(std::move(net), morph_);
  if (!maker.getSurface()) maker.retryWithKnotsRemoved();
  if (!maker.getSurface()) {
    Ps_System::getSink() << "surface not created\n";
    return VORNResult::Failure;
  }
  if (Ps_OptionDoc::DoHealing()) maker.repairPoles(true);
  maker.smoothBreaks(Ps_OptionDoc::_deepHealing() == Ps_HealingDepth::Deep ? Smoothing::Knots
                                                                           : Smoothing::NetThenKnots);
  // Read only after the repairs, which may remake the surface, turn it round or make a cylinder of
  // it. The sense follows such a turn, and a cylinder marks the source's pcurves as lost.
  surface_ = maker.getSurface();
  sense_ ^= maker.isReversed();
  if (maker.isCylinder()) approx_ = std::make_shared<Gk_SurfApproxInfo>(Gk_SurfApproxInfo::PCurveState::Lost);
  return read;
}
