#include "building/vorngenericlayertransfer.h"

#include "document/ps_documenttag.h"
#include "vorn/features.h"

namespace {

// A layer is asked for by an entity on it or by its number. Only the framework's own connectors tell more
// of it than that number.
template <class Key>
VORNString layerName(VORNAttributeExporter* exporter, const Key& key) {
  VORNString name;
  if (exporter && exporter->IsVornelExporter()) exporter->GetLayerName(key, name);
  return name;
}

template <class Key>
VORNResult describeLayer(int group, VORNAttributeExporter* exporter, const Key& key, int layer, int member) {
  if (!group || !exporter) return VORNResult::Failure;
  VORNRGBColor colour;
  bool current = false;
  if (exporter->IsVornelExporter()) {
    exporter->GetLayerColor(key, colour);
    exporter->GetLayerState(key, current);
  }
  Ps_AttribTransfer::TransferLayerProperties(group, layerName(exporter, key), current, layer, colour, member);
  return {};
}

}  // namespace

VORNResult VORNGenericLayerTransfer::DoTransferLayer(const VORNIdentifier& source, int entity,
                                                     VORNAttributeExporter* exporter) const {
  if (!entity || !exporter) return VORNResult::NotSet;
  int layer = -1, group = 0;
  if (exporter->GetLayer(source, layer).IsFailure() || layer < 0 || !document_) return VORNResult::Failure;
  const VORNString name = layerName(exporter, source);
  if (document_->GetLayerGroup(layer, name, group).IsSuccess()) {
    if (const auto batch = batch_.lock())
      batch->add(group, entity);
    else
      AddEntityToLayerGroup(group, entity);
    return {};
  }
  document_->CreateLayerGroup(group);
  const VORNResult result = TransferLayerPropertiesOfEntity(source, group, exporter, layer, entity);
  if (result.IsSuccess()) document_->AddLayerGroup(layer, name, group);
  return result;
}

std::shared_ptr<Ps_LayerMembers> VORNGenericLayerTransfer::startBatch() {
  auto batch = std::make_shared<Ps_LayerMembers>();
  batch_ = batch;
  return batch;
}

void VORNGenericLayerTransfer::TransferLayersOfCopy(int body, VORNAttributeExporter* exporter) const {
  if (Ps_DocumentTag::GetLayerGroupSize() == 0) return;
  for (const VORNMILTags& entities : {VORNMILTags{body}, askOr(VORNMILBodyGetFaces, body),
                                      askOr(VORNMILBodyGetEdges, body), askOr(VORNMILBodyGetVertices, body)})
    for (int entity : entities)
      if (int mark = 0, group = 0; Ps_AttPsTag::get(entity, mark) &&
                                   Ps_DocumentTag::GetLayerGroupFromEntityTag(mark, group).IsSuccess())
        TransferLayer({entity, ""}, entity, exporter);
}

VORNResult VORNGenericLayerTransfer::RegisterLayerGroup(int group, int layer,
                                                        VORNAttributeExporter* exporter) const {
  if (!group || !document_) return VORNResult::Failure;
  document_->AddLayerGroup(layer, layerName(exporter, layer), group);
  TransferLayerPropertiesOfNumber(group, exporter, layer);
  return {};
}

VORNResult VORNGenericLayerTransfer::TransferLayerPropertiesOfEntity(const VORNIdentifier& source, int group,
                                                                     VORNAttributeExporter* exporter,
                                                                     int layer, int entity) {
  return source.IsValid() ? describeLayer(group, exporter, source, layer, entity) : VORNResult::Failure;
}

VORNResult VORNGenericLayerTransfer::TransferLayerPropertiesOfNumber(int group,
                                                                     VORNAttributeExporter* exporter,
                                                                     int layer) {
  return describeLayer(group, exporter, layer, layer, 0);
}

VORNResult VORNGenericLayerFilterTransfer::TransferLayerFilters(VORNDocumentFeatureExporter* source,
                                                                const VORNGenericLayerTransfer& layers,
                                                                VORNAttributeExporter* exporter) const {
  int count = 0;
  if (source) source->GetNumberLayerFilters(count);
  for (int i = 0; i < count && document_; ++i) {
    VORNIdentifier filter;
    VORNString name;
    int type = -1, group = 0;
    bool current = false;
    source->GetIthLayerFilter(i, filter);
    source->GetLayerFilterType(filter, type);
    source->GetLayerFilterName(filter, name);
    source->GetIsLayerFilterCurrent(filter, current);
    const VORNMILTags members = GetLayerGroupsOfFilter(source, layers, exporter, filter);
    document_->CreateLayerFilterGroup(group);
    Ps_AttribTransfer::TransferLayerFilterProperties(group, name, current, type, members);
  }
  return VORNResult::Of(count > 0);
}

VORNMILTags VORNGenericLayerFilterTransfer::GetLayerGroupsOfFilter(VORNDocumentFeatureExporter* source,
                                                                   const VORNGenericLayerTransfer& layers,
                                                                   VORNAttributeExporter* exporter,
                                                                   const VORNIdentifier& filter) const {
  VORNMILTags groups;
  int count = 0;
  if (source && exporter && document_) source->GetNumberOfLayersInLayerFilter(filter, count);
  for (int i = 0; i < count; ++i) {
    int layer = -1, group = 0;
    source->GetIthLayerInLayerFilter(filter, i, layer);
    if (layer < 0) continue;
    if (document_->GetLayerGroup(layer, layerName(exporter, layer), group).IsFailure()) {
      document_->CreateLayerGroup(group);
      layers.RegisterLayerGroup(group, layer, exporter);
    }
    if (group) groups.push_back(group);
  }
  return groups;
}
