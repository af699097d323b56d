// A kernel surface from the numbers that a source's geometry exporter gives. An importer serves once.
#pragma once

#include "session/kernel_call.h"
#include "vorn/geometry_exporter.h"

class VORNGenericSurfaceImporter {
 public:
  // `sense`: the caller's face and the source's surface face the same way.
  explicit VORNGenericSurfaceImporter(VORNGeometryExporter* exporter = nullptr, bool sense = true,
                                      const Gk_Span& span = {})
      : exporter_(exporter), inputSense_(sense), span_(span) {}

  void SetSense(bool sense) { inputSense_ = sense; }
  void SetMorph(const VORNMorph3D& morph) { morph_ = morph; }

  // An analytic surface that the kernel refuses raises Gk_Exception.
  VORNResult ImportSurface(const VORNIdentifier& id);

  // 0 after a failure.
  int GetSurface() const { return surface_; }
  // The sense to attach it with.
  bool GetSense() const { return sense_; }
  // From the kernel surface's parameters to the source's.
  const Gk_BiLinMap& GetBiLinMap() const { return map_; }
  // Null unless the source's pcurves do not hold on the surface made.
  const Gk_SurfApproxInfoHandle& GetApproxInfo() const { return approx_; }

 private:
  VORNResult importType(VORNSurfaceType type, const VORNIdentifier& id);
  VORNResult importPlane(const VORNIdentifier& id);
  VORNResult importCone(const VORNIdentifier& id, bool isCylinder);
  VORNResult importSphere(const VORNIdentifier& id);
  VORNResult importTorus(const VORNIdentifier& id);
  VORNResult importRevolved(const VORNIdentifier& id);
  VORNResult importExtruded(const VORNIdentifier& id);
  VORNResult importOffset(const VORNIdentifier& id);
  VORNResult importNurbs(const VORNIdentifier& id);

  VORNGeometryExporter* exporter_;
  bool inputSense_;
  bool sense_ = true;
  Gk_Span span_;
  Gk_BiLinMap map_;
  Gk_BiLinMap unscaling_;  // takes the kernel's parameters to those of the source's data, in its unit
  Gk_SurfApproxInfoHandle approx_;
  int surface_ = 0;
  VORNMorph3D morph_;
  int depth_ = 0;  // of offsets
};
