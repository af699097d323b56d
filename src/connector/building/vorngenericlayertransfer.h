// Puts new entities into the layer groups of the target document, and builds its layer filters.
// Part of the connector's interface, though nothing in the library calls it: `DoTransferLayer`.
#pragma once

#include "attributes/ps_attribtransfer.h"
#include "attributes/ps_layermembers.h"

class Ps_DocumentTag;
class VORNDocumentFeatureExporter;

class VORNGenericLayerTransfer : public Ps_AttribTransfer {
 public:
  explicit VORNGenericLayerTransfer(Ps_DocumentTag* document) : document_(document) {}

  // NotSet without an entity or an exporter; a failure when the source is on no layer.
  VORNResult TransferLayer(const VORNIdentifier& source, int entity, VORNAttributeExporter* exporter) const {
    return DoTransferLayer(source, entity, exporter);
  }
  VORNResult DoTransferLayer(const VORNIdentifier& source, int entity, VORNAttributeExporter* exporter) const;

  // While the answer lives, the groups' lists wait for their further members.
  [[nodiscard]] std::shared_ptr<Ps_LayerMembers> startBatch();

  // A copied body and its entities still carry the marks of the source's layer groups, which are not copied.
  void TransferLayersOfCopy(int body, VORNAttributeExporter* exporter) const;

  // For a layer that no entity has led to.
  VORNResult RegisterLayerGroup(int group, int layer, VORNAttributeExporter* exporter) const;
  static VORNResult TransferLayerPropertiesOfEntity(const VORNIdentifier& source, int group,
                                                    VORNAttributeExporter* exporter, int layer, int entity);
  static VORNResult TransferLayerPropertiesOfNumber(int group, VORNAttributeExporter* exporter, int layer);

 private:
  Ps_DocumentTag* document_;
  std::weak_ptr<Ps_LayerMembers> batch_;
};

class VORNGenericLayerFilterTransfer {
 public:
  explicit VORNGenericLayerFilterTransfer(Ps_DocumentTag* document) : document_(document) {}

  // A failure when the source has none.
  VORNResult TransferLayerFilters(VORNDocumentFeatureExporter* source, const VORNGenericLayerTransfer& layers,
                                  VORNAttributeExporter* exporter) const;
  // Makes those that the document lacks.
  VORNMILTags GetLayerGroupsOfFilter(VORNDocumentFeatureExporter* source,
                                     const VORNGenericLayerTransfer& layers, VORNAttributeExporter* exporter,
                                     const VORNIdentifier& filter) const;

 private:
  Ps_DocumentTag* document_;
};
