// Geometry as plain numbers, by identifier. docs/platform.md gives the conventions.
#pragma once

#include "vorn/export.h"
#include "vorn/representation.h"
#include "vorn/surfaces.h"

enum class VORN3DCurveType { Unknown = 0, Line = 1, Circle = 2, Ellipse = 3, Nurbs = 4, PCurve = 6 };
enum class VORN2DCurveType { Unknown = 0, Nurbs = 1 };
enum class VORNSurfaceType {
  Unknown = 0,
  Plane = 1,
  Cylinder = 2,
  Cone = 3,
  Sphere = 4,
  Torus = 5,
  Nurbs = 6,
  Revolved = 7,
  Extruded = 8,
  Offset = 9,
};
enum class VORNTorusKind { Ordinary = 1, Apple = 2, Lemon = 3 };

// Where a conic or an analytic surface lies.
struct VORNPlacement {
  VORNPoint3D origin;
  VORNPoint3D d1;  // the reference direction
  VORNPoint3D d2;  // the normal; a cylinder's or cone's axis is -d2
};

class VORN_EXPORT VORNGeometryExporter {
 public:
  static constexpr char VORNGeometryTypePoint[] = "VORNGeometryTypePoint";
  static constexpr char VORNGeometryTypeCurve[] = "VORNGeometryTypeCurve";
  static constexpr char VORNGeometryTypePCurve[] = "VORNGeometryTypePCurve";
  static constexpr char VORNGeometryTypeSurface[] = "VORNGeometryTypeSurface";

  virtual ~VORNGeometryExporter() = default;

  virtual VORNResult GetCartesianPointData(const VORNIdentifier&, VORNPoint3D&) { return failed; }

  virtual VORNResult GetCurveType(const VORNIdentifier&, VORN3DCurveType&) { return failed; }
  virtual VORNResult GetCurveDomain(const VORNIdentifier&, Gk_Domain&) { return failed; }
  // The map takes the curve's own parameter to that of its data.
  virtual VORNResult GetCurveParameterization(const VORNIdentifier&, Gk_LinMap&, bool& /*sense*/) {
    return failed;
  }
  virtual VORNResult GetLinearCurveData(const VORNIdentifier&, VORNPoint3D& /*root*/,
                                        VORNPoint3D& /*direction*/) {
    return failed;
  }
  virtual VORNResult GetCircularCurveData(const VORNIdentifier&, double& /*radius*/, VORNPlacement&) {
    return failed;
  }
  virtual VORNResult GetEllipticalCurveData(const VORNIdentifier&, double& /*r1*/, double& /*r2*/,
                                            VORNPlacement&) {
    return failed;
  }
  virtual VORNResult GetNurbsCurveData(const VORNIdentifier&, VORNBSplineDef3D&) { return failed; }

  virtual VORNResult GetPCurveType(const VORNIdentifier&, VORN2DCurveType&) { return failed; }
  // The map takes the parameter of the data to the pcurve's own.
  virtual VORNResult GetPCurveParameterization(const VORNIdentifier&, Gk_LinMap&, bool& /*sense*/) {
    return failed;
  }
  virtual VORNResult GetNurbsPCurveData(const VORNIdentifier&, VORNBSplineDef2D&) { return failed; }

  virtual VORNResult GetSurfaceType(const VORNIdentifier&, VORNSurfaceType&) { return failed; }
  virtual VORNResult GetSurfaceSpan(const VORNIdentifier&, Gk_Span&) { return failed; }
  // The map takes the parameters of the surface as an importer builds it to the source's; `forward` says
  // that the source's normal is the natural one of its own parameters.
  virtual VORNResult GetSurfaceParameterization(const VORNIdentifier&, Gk_BiLinMap&, bool& /*forward*/) {
    return failed;
  }
  virtual VORNResult GetPlanarSurfaceData(const VORNIdentifier&, VORNPlacement&) { return failed; }
  virtual VORNResult GetCylindricalSurfaceData(const VORNIdentifier&, double& /*radius*/, VORNPlacement&) {
    return failed;
  }
  virtual VORNResult GetConicalSurfaceData(const VORNIdentifier&, double& /*radius*/, double& /*halfAngle*/,
                                           VORNPlacement&) {
    return failed;
  }
  virtual VORNResult GetSphericalSurfaceData(const VORNIdentifier&, double& /*radius*/, VORNPlacement&) {
    return failed;
  }
  // A lemon's major radius is given positive, and its d1 negated.
  virtual VORNResult GetToroidalSurfaceData(const VORNIdentifier&, double& /*major*/, double& /*minor*/,
                                            VORNTorusKind&, VORNPlacement&) {
    return failed;
  }
  virtual VORNResult GetRevolvedSurfaceData(const VORNIdentifier&, VORNPoint3D& /*axisPoint*/,
                                            VORNPoint3D& /*axisDirection*/, VORNIdentifier& /*profile*/) {
    return failed;
  }
  virtual VORNResult GetExtrudedSurfaceData(const VORNIdentifier&, VORNPoint3D& /*direction*/,
                                            VORNIdentifier& /*profile*/) {
    return failed;
  }
  virtual VORNResult GetOffsetSurfaceData(const VORNIdentifier&, double& /*distance*/,
                                          VORNIdentifier& /*base*/) {
    return failed;
  }
  virtual VORNResult GetNurbsSurfaceData(const VORNIdentifier&, VORNBSplineNetDef3D&) { return failed; }

 private:
  static constexpr VORNResult failed = VORNResult::Failure;
};

// Answers for identifiers of Gk_Surface3, VORNCurve3D, VORNCurve2D and VORNPoint3D objects. Whatever is not
// analytic or procedural is handed out as a B-spline, which is worked out once.
class VORN_EXPORT VORNGkGeometryExporter : public VORNGeometryExporter {
 public:
  explicit VORNGkGeometryExporter(VORNDocument* document);
  ~VORNGkGeometryExporter() override;
  VORNDocument* GetDocument() const { return document_; }

  VORNResult GetCartesianPointData(const VORNIdentifier&, VORNPoint3D&) override;
  VORNResult GetCurveType(const VORNIdentifier&, VORN3DCurveType&) override;
  VORNResult GetCurveDomain(const VORNIdentifier&, Gk_Domain&) override;
  VORNResult GetCurveParameterization(const VORNIdentifier&, Gk_LinMap&, bool& sense) override;
  VORNResult GetLinearCurveData(const VORNIdentifier&, VORNPoint3D& root, VORNPoint3D& direction) override;
  VORNResult GetCircularCurveData(const VORNIdentifier&, double& radius, VORNPlacement&) override;
  VORNResult GetEllipticalCurveData(const VORNIdentifier&, double& r1, double& r2, VORNPlacement&) override;
  VORNResult GetNurbsCurveData(const VORNIdentifier&, VORNBSplineDef3D&) override;
  VORNResult GetPCurveType(const VORNIdentifier&, VORN2DCurveType&) override;
  VORNResult GetPCurveParameterization(const VORNIdentifier&, Gk_LinMap&, bool& sense) override;
  VORNResult GetNurbsPCurveData(const VORNIdentifier&, VORNBSplineDef2D&) override;
  VORNResult GetSurfaceType(const VORNIdentifier&, VORNSurfaceType&) override;
  VORNResult GetSurfaceSpan(const VORNIdentifier&, Gk_Span&) override;
  VORNResult GetSurfaceParameterization(const VORNIdentifier&, Gk_BiLinMap&, bool& forward) override;
  VORNResult GetPlanarSurfaceData(const VORNIdentifier&, VORNPlacement&) override;
  VORNResult GetCylindricalSurfaceData(const VORNIdentifier&, double& radius, VORNPlacement&) override;
  VORNResult GetConicalSurfaceData(const VORNIdentifier&, double& radius, double& halfAngle,
                                   VORNPlacement&) override;
  VORNResult GetSphericalSurfaceData(const VORNIdentifier&, double& radius, VORNPlacement&) override;
  VORNResult GetToroidalSurfaceData(const VORNIdentifier&, double& major, double& minor, VORNTorusKind&,
                                    VORNPlacement&) override;
  VORNResult GetRevolvedSurfaceData(const VORNIdentifier&, VORNPoint3D& axisPoint, VORNPoint3D& axisDirection,
                                    VORNIdentifier& profile) override;
  VORNResult GetExtrudedSurfaceData(const VORNIdentifier&, VORNPoint3D& direction,
                                    VORNIdentifier& profile) override;
  VORNResult GetOffsetSurfaceData(const VORNIdentifier&, double& distance, VORNIdentifier& base) override;
  VORNResult GetNurbsSurfaceData(const VORNIdentifier&, VORNBSplineNetDef3D&) override;

  static const VORNCurve2D* GetPCurve(const VORNIdentifier& id);
  void RemoveCurveFromApproxCache(const VORNIdentifier& id);
  void RemoveSurfaceFromApproxCache(const VORNIdentifier& id);

 protected:
  double scale_ = 1;  // of every length handed out; parameters are left alone

 private:
  class Definitions;
  VORNDocument* document_;
  std::unique_ptr<Definitions> definitions_;
};

class VORN_EXPORT VORNGkScaledGeometryExporter : public VORNGkGeometryExporter {
 public:
  using VORNGkGeometryExporter::VORNGkGeometryExporter;
  double scaleFactor() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
};
