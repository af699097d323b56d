// The handle of a surface. A getter gives an empty definition for a surface of another type.
#pragma once

#include <array>

#include "model/ps_adapters.h"
#include "model/ps_entitytag.h"
#include "vorn/surfaces.h"
#include "vorn/system.h"

// What an approximation on a surface tries in turn, finest first.
inline constexpr std::array approximationTolerances{1e-6, 1e-5, 1e-4, 1e-3};
// What projecting a curve onto a surface tries in turn, finest first, until it gives one SP-curve.
inline constexpr std::array projectionTolerances{1e-6, 1e-5, 1e-4, 1e-3, 1e-2};

class Ps_SurfaceTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  Gk_SurfaceType3 typeId() const;
  bool isAnalytic() const;
  // Whether it is to be exported as a B-spline that stands for it.
  bool isApproximated() const;
  // Swept, or an offset of that.
  bool IsExtruded() const;
  bool isForward() const { return true; }

  Gk_Plane3Def getPlane() const;
  Gk_Cone3Def getCylinder() const;
  Gk_Cone3Def getCone() const;
  Gk_Ellipsoid3Def getSphere() const;
  Gk_Torus3Def getTorus() const;
  // These wrap the kernel's own base, profile, supports or spine where a null handle is given.
  Gk_OffsetSurface3Def getOffsetSurface(const Gk_Surface3Handle& base = {}) const;
  Gk_SpunSurface3Def getSpunSurface(const VORNCurve3DHandle& profile = {}) const;
  Gk_SweptSurface3Def getSweptSurface(const VORNCurve3DHandle& profile = {}) const;
  VORNConstRadiusRBBlendDef getConstRadiusRBBlend(const Gk_Surface3Handle& support1 = {},
                                                  const Gk_Surface3Handle& support2 = {},
                                                  const VORNCurve3DHandle& spine = {}) const;
  // Takes the definition's parameters to the kernel's.
  Gk_BiLinMap getMap() const;

  Gk_Span getSpan() const;
  // The unlimited directions of an offset, swept, spun or blend surface are narrowed to its faces.
  Gk_Span getSpanForAllFaces() const;
  // [0, 0] for an open direction.
  Gk_Domain uPrincipalRange() const;
  Gk_Domain vPrincipalRange() const;
  // The length of the range, periodic or not.
  double uPeriod() const { return getSpan().u.length(); }
  double vPeriod() const { return getSpan().v.length(); }
  VORNDynamicArray<Gk_SurfacePole> getPoles() const;

  VORNPoint3D eval(const VORNPoint2D& uv, Gk_Flat3* derivatives = nullptr) const;
  VORNPoint2D invert(const VORNPoint3D& p, Gk_Flat3* derivatives = nullptr) const;
  VORNResult GetBoundingBox(const Gk_Span& span, VORNBox3D& box) const;

  // The span, widened to all the faces that share the surface.
  void GetSpanForBSpline(const Gk_Span& span, VORNMILSpan& wanted) const;
  // With the surface's own parameters; a B-surface gives its whole net. Raises Gk_Exception when no
  // tolerance that the options allow can be met.
  VORNBSplineNetDef3D bspline(const Gk_Span& span) const;
  VORNBSplineNetDef3D getApproxSurface(const Gk_Span& span) const { return bspline(span); }
  VORNBSplineNetDef3D getSplineSurface() const;

  // The caller owns the copy.
  Ps_SurfaceTag copy() const { return Ps_SurfaceTag(ask(VORNMILCopyEntity, tag_)); }
  // Saves a sheet over the whole surface, for diagnosis.
  bool dump(const VORNFilePath& path) const;

 protected:
  // The poles at the ends of v, which run along u; and the other way round.
  VORNDynamicArray<Gk_SurfacePole> uPoles(const VORNMILParamDef& v) const;
  VORNDynamicArray<Gk_SurfacePole> vPoles(const VORNMILParamDef& u) const;
  // The profile to export, and the part of it that the surface uses.
  VORNBaseCurve3DHandle subsetProfileCurve(int curve, VORNMILDomain& domain) const;
};
