// Turns what another connector knows of its document as a whole into groups of the target's dummy body.
#pragma once

#include "building/vorngenericlayertransfer.h"
#include "vorn/features.h"

class VORNGenericDocFeatureImporter : public VORNDocumentFeatureImporter {
 public:
  explicit VORNGenericDocFeatureImporter(Ps_DocumentTag* document);

  // A step that fails neither stops the others nor shows in the result.
  VORNResult DoImport(VORNExportRepresentation* exporter) override;
  VORNResult DoPostProcess() override;

 private:
  using Source = VORNDocumentFeatureExporter;
  struct PropertySetQueries;

  void ImportWorkingCoordinateSystems(Source& source);
  void ImportWorkingCoordinateSystem(Source& source, const VORNIdentifier& system);
  static void ImportWCSAttributes(Source& source, const VORNIdentifier& system, int group);
  int CreateWCSGroup() {
    return CreateGroupUnderFileLevelDataBody(VORNGenericGroupType::WorkingCoordinateSystem);
  }
  static void SetWCSTransform(int group, const VORNMorph3D& morph) {
    VORNGenAttCoordinateSystem::Set(group, morph);
  }
  void ImportLayerFilters(Source& source);
  void ImportNotes(Source& source);
  void ImportUserProperties(Source& source);
  void importPropertySets(Source& source, const PropertySetQueries& queries);
  void ImportMaterialProperties(Source& source);
  void ImportValidationProperties(Source& source);
  int GetDocumentPropertiesGroup();
  int CreateGroupUnderFileLevelDataBody(VORNGenericGroupType type);

  Ps_DocumentTag* document_;
  VORNGenericLayerTransfer layers_;
  VORNGenericLayerFilterTransfer filters_;
  int propertiesGroup_ = 0;
};
