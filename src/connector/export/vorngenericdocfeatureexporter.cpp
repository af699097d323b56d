/*
 * Answers the framework's questions about what a document holds besides its bodies: layer filters,
 * reference axis systems and sets of user properties. The framework asks for a count, then for an
 * identifier by index, and passes that identifier back to learn the details. Identifiers of
 * filters and axis systems carry a kernel tag, while those of property sets and properties carry a
 * pointer to an object. The type in the identifier therefore has to be tested before the pointer
 * is used, and the object has to stay alive elsewhere.
 */
#include "export/vorngenericdocfeatureexporter.h"

#include "attributes/ps_attribtransfer.h"
#include "document/entry_points.h"
#include "document/ps_documenttag.h"

namespace {

// Class name given with identifiers that carry a kernel tag, for layer filters and axis systems
// alike.
constexpr char groupClass[] = "VORNMILEntity";

// The type is tested before the object is read, because the pointer of any other identifier leads
// to something that is no property set. Null stands for such an identifier, and the callers turn
// it into a failure.
const VORNPropertyContainer* setOf(const VORNIdentifier& id) {
  const bool isSet = id.GetType() == VORNDocumentFeatureExporter::VORNDocumentFeatureTypeUserProperties;
  return isSet ? id.GetObject<const VORNPropertyContainer>() : nullptr;
}

}  // namespace

int VORNCreateParasolidDocFeatureExporter(VORNDocument* document, VORNRepresentation** out) {
  return VORNCreateRepresentation<VORNGenericDocFeatureExporter, Ps_DocumentTag>(document, out);
}

VORNGenericDocFeatureExporter::VORNGenericDocFeatureExporter(Ps_DocumentTag* document)
    : VORNDocumentFeatureExporter(document), document_(document) {}

VORNResult VORNGenericDocFeatureExporter::GetAttributeExporter(VORNAttributeExporter*& out) {
  out = &attributes_;
  return {};
}

// Guards the questions about a single filter: in a document without filter groups they fail before
// the identifier's tag is looked at.
bool VORNGenericDocFeatureExporter::hasFilters() const {
  return document_ && document_->GetNumberOfLayerFilterGroup() > 0;
}

// A document without filters is a success with a count of 0; only a missing document fails.
VORNResult VORNGenericDocFeatureExporter::GetNumberLayerFilters(int& count) {
  if (document_) count = document_->GetNumberOfLayerFilterGroup();
  return VORNResult::Of(document_);
}

VORNResult VORNGenericDocFeatureExporter::GetIthLayerFilter(int index, VORNIdentifier& filter) {
  if (!document_) return failed;
  // A group of 0 means none at this index: the call still succeeds, and filter stays as the caller
  // passed it.
  if (const int group = document_->GetLayerFilterGroupAt(index))
    filter = VORNIdentifier(group, VORNDocumentFeatureTypeLayerFilter, this, groupClass);
  return {};
}

VORNResult VORNGenericDocFeatureExporter::GetNumberOfLayersInLayerFilter(const VORNIdentifier& filter,
                                                                         int& count) {
  return VORNResult::Of(hasFilters() && Ps_AttLayerFilter::GetNumberOfLayers(filter.GetTag(), count));
}

// Three steps lead to the number: the filter stores a tag for each layer, the document finds the
// layer group for that tag, and the attribute exporter reads the layer number from the group.
VORNResult VORNGenericDocFeatureExporter::GetIthLayerInLayerFilter(const VORNIdentifier& filter, int index,
                                                                   int& layer) {
  int storedTag = 0, group = 0;
  // Each test fills the value that the next one needs, so the order is fixed. A negative stored
  // tag is refused before the search for its group.
  if (!hasFilters() || !Ps_AttLayerFilter::GetIthLayer(filter.GetTag(), index, storedTag) || storedTag < 0 ||
      Ps_DocumentTag::GetLayerGroupFromTag(storedTag, group).IsFailure())
    return failed;
  layer = VORNGenericAttributeExporter::GetLayerNumber(group);
  return {};
}

VORNResult VORNGenericDocFeatureExporter::GetLayerFilterType(const VORNIdentifier& filter, int& type) {
  if (!hasFilters()) return failed;
  // Set ahead of the query, so a filter whose type cannot be read leaves -1 and a failure. Without
  // any filters the type is not touched.
  type = -1;
  return VORNResult::Of(Ps_AttLayerFilter::GetFilterType(filter.GetTag(), type));
}

VORNResult VORNGenericDocFeatureExporter::GetLayerFilterName(const VORNIdentifier& filter, VORNString& name) {
  return VORNResult::Of(hasFilters() && Ps_AttribTransfer::getAttLabel(filter.GetTag(), name));
}

VORNResult VORNGenericDocFeatureExporter::GetIsLayerFilterCurrent(const VORNIdentifier& filter,
                                                                  bool& current) {
  return VORNResult::Of(hasFilters() && VORNGenAttCurrent::Get(filter.GetTag(), current));
}

VORNResult VORNGenericDocFeatureExporter::GetNumberOfReferenceAxisSystems(int& count) {
  if (document_) count = document_->GetNumberOfWCS();
  return VORNResult::Of(document_);
}

// The identifier carries the group's tag, from which the two queries below read the placement and
// the state.
VORNResult VORNGenericDocFeatureExporter::GetReferenceAxisSystemAt(int index, VORNIdentifier& system) {
  if (document_)
    system = VORNIdentifier(document_->GetWCSAt(index), VORNDocumentFeatureTypeReferenceAxisSystem, this,
                            groupClass);
  return VORNResult::Of(document_);
}

VORNResult VORNGenericDocFeatureExporter::GetTransformFromReferenceAxisSystem(
    const VORNIdentifier& system, VORNAssemblyComponentTransform& transform) {
  VORNMorph3D morph;
  // The placement is an attribute on the group. A group without one fails, and transform keeps its
  // old value.
  if (!VORNGenAttCoordinateSystem::Get(system.GetTag(), morph)) return failed;
  transform = morph.toComponentTransform();
  return {};
}

VORNResult VORNGenericDocFeatureExporter::GetStateFromReferenceAxisSystem(const VORNIdentifier& system,
                                                                          bool& current) {
  // The same attribute marks the current layer filter, so both are read alike.
  return VORNResult::Of(VORNGenAttCurrent::Get(system.GetTag(), current));
}

VORNResult VORNGenericDocFeatureExporter::GetNumberOfUserProperties(int& count) {
  if (!document_) return failed;
  count = document_->GetNumberOfUDASets();
  // Unlike the counts of filters and axis systems, 0 is a failure here, though count has been
  // written by then.
  return VORNResult::Of(count > 0);
}

// The identifier keeps only the bare pointer, and the local handle ends with this call, so the
// identifier is good for as long as something else, such as the document, holds the set.
VORNResult VORNGenericDocFeatureExporter::GetIthUserProperties(int index, VORNIdentifier& set) {
  const VORNPropertyContainerHandle container = document_ ? document_->GetUDASetAt(index) : nullptr;
  if (!container) return failed;
  set = VORNIdentifier(container.get(), VORNDocumentFeatureTypeUserProperties, this, "VORNParasolidUDASet");
  return {};
}

// An identifier that is not a property set fails and leaves the name alone.
VORNResult VORNGenericDocFeatureExporter::GetNameOfUserProperties(const VORNIdentifier& set,
                                                                  VORNString& name) {
  if (setOf(set)) name = setOf(set)->name;
  return VORNResult::Of(setOf(set));
}

VORNResult VORNGenericDocFeatureExporter::GetNumberOfUserProperty(const VORNIdentifier& set, int& count) {
  if (setOf(set)) count = countOf(setOf(set)->properties);
  return VORNResult::Of(setOf(set));
}

// The property stays owned by its set, and the new identifier only points at it. Its type lets
// GetUserPropertyInfo recognise it later.
VORNResult VORNGenericDocFeatureExporter::GetIthUserProperty(const VORNIdentifier& set, int index,
                                                             VORNIdentifier& property) {
  const VORNPropertyHandle found = setOf(set) ? elementAt(setOf(set)->properties, index) : nullptr;
  if (!found) return failed;
  property = VORNIdentifier(found.get(), VORNDocumentFeatureTypeUserProperty, this, "VORNParasolidUDA");
  return {};
}

VORNResult VORNGenericDocFeatureExporter::GetUserPropertyInfo(const VORNIdentifier& property,
                                                              VORNProperty& data) {
  // As in setOf, the type has to be right before the pointer is read as a property.
  if (!property.IsValid() || property.GetType() != VORNDocumentFeatureTypeUserProperty) return failed;
  // Assigned by value, so the caller's data does not depend on the set afterwards.
  data = *property.GetObject<const VORNProperty>();
  return {};
}
