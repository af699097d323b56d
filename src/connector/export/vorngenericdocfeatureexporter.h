// Shows the framework a document's layer filters, working coordinate systems and sets of user properties.
#pragma once

#include "export/vorngenericattributeexporter.h"
#include "vorn/features.h"

class Ps_DocumentTag;

class VORNGenericDocFeatureExporter : public VORNDocumentFeatureExporter {
 public:
  explicit VORNGenericDocFeatureExporter(Ps_DocumentTag* document);
  VORNResult GetAttributeExporter(VORNAttributeExporter*& out) override;

  // Selection sets are not supported.
  VORNResult GetNumberOfSelectionSets(int&) override { return failed; }
  VORNResult GetNoEntitiesForSelectionSet(const VORNIdentifier&, int&) override { return failed; }

  VORNResult GetNumberLayerFilters(int& count) override;
  // Succeeds past the end too, and leaves the identifier alone.
  VORNResult GetIthLayerFilter(int index, VORNIdentifier& filter) override;
  VORNResult GetNumberOfLayersInLayerFilter(const VORNIdentifier& filter, int& count) override;
  VORNResult GetIthLayerInLayerFilter(const VORNIdentifier& filter, int index, int& layer) override;
  VORNResult GetLayerFilterType(const VORNIdentifier& filter, int& type) override;
  VORNResult GetLayerFilterName(const VORNIdentifier& filter, VORNString& name) override;
  VORNResult GetIsLayerFilterCurrent(const VORNIdentifier& filter, bool& current) override;

  VORNResult GetNumberOfReferenceAxisSystems(int& count) override;
  // Succeeds past the end too, with an identifier that is not valid.
  VORNResult GetReferenceAxisSystemAt(int index, VORNIdentifier& system) override;
  VORNResult GetTransformFromReferenceAxisSystem(const VORNIdentifier& system,
                                                 VORNAssemblyComponentTransform& transform) override;
  VORNResult GetStateFromReferenceAxisSystem(const VORNIdentifier& system, bool& current) override;

  // A count of 0 is a failure.
  VORNResult GetNumberOfUserProperties(int& count) override;
  VORNResult GetIthUserProperties(int index, VORNIdentifier& set) override;
  VORNResult GetNameOfUserProperties(const VORNIdentifier& set, VORNString& name) override;
  VORNResult GetNumberOfUserProperty(const VORNIdentifier& set, int& count) override;
  VORNResult GetIthUserProperty(const VORNIdentifier& set, int index, VORNIdentifier& property) override;
  VORNResult GetUserPropertyInfo(const VORNIdentifier& property, VORNProperty& data) override;

 private:
  bool hasFilters() const;

  Ps_DocumentTag* document_;
  VORNGenericAttributeExporter attributes_;
};
