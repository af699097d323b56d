/*
 * Answers for surfaces and trimmed curves by asking the base geometry beneath them. A parameter
 * map leads from base to user: traversal composes it into the callback, while a curve's box takes
 * the domain back through the inverse. An envelope's box is gathered from the curves of its
 * contours.
 */
#include "vorn/surfaces.h"

#include "vorn/geometry_exporter.h"
#include "vorn/regions.h"

Gk_SurfaceTplgyClass Gk_Surface3::getTplgyClass() const {
  bool closedU = !base_->uPrincipalRange().isDegenerate(), closedV = !base_->vPrincipalRange().isDegenerate();
  // A zero here means that this surface's u follows the base's v alone, so the closed directions
  // trade places.
  if (map_.uRow.u == 0) std::swap(closedU, closedV);
  if (closedU == closedV) return closedU ? Gk_SurfaceTplgyClass::ClosedBoth : Gk_SurfaceTplgyClass::Open;
  if (base_->getPoles().size() == 2)
    return closedU ? Gk_SurfaceTplgyClass::ClosedUTwoPoles : Gk_SurfaceTplgyClass::ClosedVTwoPoles;
  return closedU ? Gk_SurfaceTplgyClass::ClosedU : Gk_SurfaceTplgyClass::ClosedV;
}

void Gk_Surface3::traverse(Gk_SurfaceCallback3* callback) const {
  callback->getMap().compose(map_);
  // Two reversals cancel: false and false compare equal and give true.
  callback->setSense(callback->getSense() == sense_);
  base_->traverse(callback);
}

VORNIdentifier Gk_Surface3::GetIdentifier(VORNGeometryExporter*) const {
  return {this, VORNGeometryExporter::VORNGeometryTypeSurface, nullptr, "Gk_Surface3"};
}

VORNResult Gk_Jordon::GetBoundingBox(VORNBox3D& box) const {
  if (!curve) return VORNResult::Failure;
  Gk_Domain onBase = domain;
  onBase.apply(curve->getMap().inverse());
  return curve->getBase()->GetBoundingBox(onBase, box);
}

VORNResult Gk_Envelope::GetBoundingBox(VORNBox3D& box) const {
  VORNBox3D all;
  for (const Gk_RegionHandle& region : getRegions())
    for (const Gk_ContourHandle& contour : region->getContours())
      for (const Gk_JordonHandle& jordon : contour->getJordons())
        if (VORNBox3D one; jordon->GetBoundingBox(one).IsSuccess()) all.ExtendTo(one);
  // When no curve yields a box, the caller's stays as it was and the answer is a failure.
  if (!all.isEmpty()) box = all;
  return VORNResult::Of(!all.isEmpty());
}
