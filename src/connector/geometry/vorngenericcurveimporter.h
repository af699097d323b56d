// Kernel curves from the numbers that a source's geometry exporter gives. Each importer serves once.
#pragma once

#include "session/kernel_call.h"
#include "vorn/geometry_exporter.h"

class VORNGenericCurveImporter {
 public:
  explicit VORNGenericCurveImporter(bool skipSelfIntersectionFix)
      : skipSelfIntersectionFix_(skipSelfIntersectionFix) {}

  void SetMorph(const VORNMorph3D& morph) { morph_ = morph; }
  void SetDomain(const Gk_Domain& domain) { domain_ = domain; }
  void SetParamMap(const Gk_LinMap& map) { map_ = map; }

  // With `expectedSense` false the curve runs against the source's, its parameter negated as the domain of
  // such an edge is. A conic that the kernel refuses raises Gk_Exception.
  VORNResult ImportCurve(const VORNIdentifier& id, VORNGeometryExporter* exporter, bool expectedSense);

  // 0 after a failure.
  int GetCurve() const { return curve_; }
  // In the kernel curve's parameters.
  Gk_Domain GetDomain() const { return domain_; }
  bool HasValidDomain() const { return !domain_.isSame({0, 0}); }
  // From the parameter that the domain was given in to the kernel curve's.
  const Gk_LinMap& GetDomainMap() const { return domainMap_; }

 private:
  VORNResult importLine(const VORNIdentifier& id, VORNGeometryExporter& exporter);
  VORNResult importConic(const VORNIdentifier& id, VORNGeometryExporter& exporter, bool isCircle);
  VORNResult importNurbs(const VORNIdentifier& id, VORNGeometryExporter& exporter);

  int curve_ = 0;
  Gk_Domain domain_;
  VORNMorph3D morph_;
  Gk_LinMap map_, domainMap_;
  bool skipSelfIntersectionFix_;
};

class VORNGenericPCurveImporter {
 public:
  void SetMorph(const VORNMorph3D& morph) { morph_ = morph; }
  void SetDomain(const Gk_Domain& domain) { domain_ = domain; }
  // From the kernel surface's parameters to the source's.
  void SetBiLinMap(const Gk_BiLinMap& map) { surfaceMap_ = map; }
  void SetSense(bool sense) { sense_ = sense; }

  // Partial for every B-spline, made or not: judge by the curve.
  VORNResult ImportPCurve(const VORNIdentifier& id, VORNGeometryExporter* exporter);

  int GetCurve() const { return curve_; }
  Gk_Domain GetDomain() const { return domain_; }

 private:
  int curve_ = 0;
  Gk_Domain domain_;
  VORNMorph3D morph_;
  bool sense_ = true;
  Gk_BiLinMap surfaceMap_;
};
