// The curves and surfaces of a geometry exporter as Open CASCADE's. What cannot be had is thrown as an
// exception.
#pragma once

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Ax3.hxx>

#include "vorn/geometry_exporter.h"

namespace step {

// The piece of a curve from `first` to `last`, which is the greater.
struct Arc {
  Handle(Geom_Curve) curve;
  double first = 0, last = 0;
  bool forward = true;  // it runs the way the source's curve does
};

struct OrientedSurface {
  Handle(Geom_Surface) surface;
  bool forward = true;  // its normal is the source's
  // Takes the source's parameters to the surface's own, where that is an affine map.
  std::optional<Gk_BiLinMap> fromSource;
};

class GeometryImporter {
 public:
  // Every point is multiplied by `scale`; a negative one mirrors it in the origin.
  GeometryImporter(VORNGeometryExporter& source, double scale) : source_(source), scale_(scale) {}

  gp_Pnt point(const VORNIdentifier& id) const;
  // An empty domain stands for the whole curve.
  Arc arc(const VORNIdentifier& id, Gk_Domain domain) const;
  OrientedSurface surface(const VORNIdentifier& id) const;
  // A pcurve in the source's parameters of a surface, taken to the surface's own by `fromSource`; null
  // where the source gives none as a spline.
  Handle(Geom2d_BSplineCurve) pcurve(const VORNIdentifier& id, const Gk_BiLinMap& fromSource) const;

 private:
  gp_Pnt position(const VORNPoint3D& p) const;
  gp_Dir direction(const VORNPoint3D& d) const;
  double length(double given) const { return given * std::abs(scale_); }
  gp_Ax3 frame(const VORNPlacement& placement, double axisSign = 1) const;

  Arc line(const VORNIdentifier& id, const Gk_Domain& domain) const;
  Arc conic(const VORNIdentifier& id, bool isCircle, const Gk_Domain& domain) const;
  Arc spline(const VORNIdentifier& id, const Gk_Domain& domain) const;
  Handle(Geom_Surface) analytic(const VORNIdentifier& id, VORNSurfaceType type) const;
  OrientedSurface torus(const VORNIdentifier& id) const;
  OrientedSurface swept(const VORNIdentifier& id, VORNSurfaceType type, const Gk_BiLinMap& map) const;
  OrientedSurface offset(const VORNIdentifier& id, const Gk_BiLinMap& map) const;
  OrientedSurface splineSurface(const VORNIdentifier& id, const Gk_BiLinMap& map) const;
  std::optional<Gk_BiLinMap> parametersFromSource(const VORNIdentifier& id, VORNSurfaceType type,
                                                  const Gk_BiLinMap& toSource,
                                                  const Handle(Geom_Surface) & made) const;

  VORNGeometryExporter& source_;
  double scale_;
};

}  // namespace step
