// What belongs to a document as a whole. What an exporter does not override counts 0 or fails.
#pragma once

#include "vorn/attributes.h"
#include "vorn/export.h"
#include "vorn/representation.h"

class VORN_EXPORT VORNDocumentFeatureExporter : public VORNExportRepresentation {
 public:
  static constexpr char VORNDocumentFeatureTypeLayerFilter[] = "VORNDocumentFeatureTypeLayerFilter";
  static constexpr char VORNDocumentFeatureTypeReferenceAxisSystem[] =
      "VORNDocumentFeatureTypeReferenceAxisSystem";
  static constexpr char VORNDocumentFeatureTypeUserProperties[] = "VORNDocumentFeatureTypeUserProperties";
  static constexpr char VORNDocumentFeatureTypeUserProperty[] = "VORNDocumentFeatureTypeUserProperty";

  using VORNExportRepresentation::VORNExportRepresentation;
  VORNRepType GetType() const final { return VORNRepType::DocumentFeature; }

  virtual VORNResult GetNumberOfReferenceAxisSystems(int& count) { return none(count); }
  virtual VORNResult GetReferenceAxisSystemAt(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetTransformFromReferenceAxisSystem(const VORNIdentifier&,
                                                         VORNAssemblyComponentTransform&) {
    return failed;
  }
  virtual VORNResult GetStateFromReferenceAxisSystem(const VORNIdentifier&, bool& /*current*/) {
    return failed;
  }

  virtual VORNResult GetNumberOfSelectionSets(int& count) { return none(count); }
  virtual VORNResult GetIthSelectionSet(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNoEntitiesForSelectionSet(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetIthEntityFromSelectionSet(const VORNIdentifier&, int, VORNIdentifier&) {
    return failed;
  }

  virtual VORNResult GetNumberLayerFilters(int& count) { return none(count); }
  virtual VORNResult GetIthLayerFilter(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNumberOfLayersInLayerFilter(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetIthLayerInLayerFilter(const VORNIdentifier&, int, int& /*layer*/) { return failed; }
  virtual VORNResult GetLayerFilterType(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetLayerFilterName(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetIsLayerFilterCurrent(const VORNIdentifier&, bool&) { return failed; }

  virtual VORNResult GetNumberOfNotes(int& count) { return none(count); }
  virtual VORNResult GetIthNote(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNameOfNote(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetNumberOfParametersInNote(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetIthParameterFromNote(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetParameterInfo(const VORNIdentifier&, VORNProperty&) { return failed; }

  virtual VORNResult GetNumberOfUserProperties(int& count) { return none(count); }
  virtual VORNResult GetIthUserProperties(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetNameOfUserProperties(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetNumberOfUserProperty(const VORNIdentifier&, int& count) { return none(count); }
  virtual VORNResult GetIthUserProperty(const VORNIdentifier&, int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetUserPropertyInfo(const VORNIdentifier&, VORNProperty&) { return failed; }

  virtual VORNResult GetNumberOfMaterialPropertyParams(int& count) { return none(count); }
  virtual VORNResult GetIthMaterialPropertyParam(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetValidationProperties(VORNValidationProperties&) { return failed; }
};

class VORN_EXPORT VORNDocumentFeatureImporter : public VORNImportRepresentation {
 public:
  using VORNImportRepresentation::VORNImportRepresentation;
  VORNRepType GetType() const final { return VORNRepType::DocumentFeature; }
};
