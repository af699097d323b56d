// Bodies given by the operation that makes them.
#pragma once

#include "vorn/export.h"
#include "vorn/geometry_exporter.h"

enum class VORNProceduralKind { Unknown = 0, Extrusion = 1, Revolution = 2, Sweep = 3 };

class VORN_EXPORT VORNProceduralBodyExporter : public VORNExportRepresentation {
 public:
  static constexpr char VORNProceduralBodyTypeBody[] = "VORNProceduralBodyTypeBody";

  using VORNExportRepresentation::VORNExportRepresentation;
  VORNRepType GetType() const final { return VORNRepType::ProceduralBody; }

  virtual VORNResult GetGeometryExporter(VORNGeometryExporter*&) { return failed; }
  virtual VORNResult GetNumberOfBodies(int& count) { return none(count); }
  virtual VORNResult GetBodyAt(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetBodyKind(const VORNIdentifier&, VORNProceduralKind&) { return failed; }
  virtual VORNResult GetExtrusionData(const VORNIdentifier&, VORNIdentifier& /*profile*/,
                                      VORNPoint3D& /*direction*/, double& /*distance*/) {
    return failed;
  }
  virtual VORNResult GetNumberOfProfileMembers(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetProfileMemberAt(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetMemberCurve(const VORNIdentifier&, VORNIdentifier&) { return failed; }
  virtual VORNResult GetMemberDomain(const VORNIdentifier&, Gk_Domain&) { return failed; }
  virtual VORNResult GetVertexPoint(const VORNIdentifier&, VORNIdentifier&) { return failed; }
};

class VORN_EXPORT VORNProceduralBodyImporter : public VORNImportRepresentation {
 public:
  using VORNImportRepresentation::VORNImportRepresentation;
  VORNRepType GetType() const final { return VORNRepType::ProceduralBody; }
};
