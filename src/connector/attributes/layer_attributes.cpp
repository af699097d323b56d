/*
 * Picks the definition for Unicode layer names, makes and finds groups by type, and reads the
 * layers and the type of a filter. The type attribute links the group methods: `createGroup`
 * writes it, `of` reads it, and `groupsOf` selects by it. A filter's layers are read afresh at
 * each call, so nothing is cached between calls.
 */
#include "attributes/layer_attributes.h"

#include "session/kernel_call.h"
#include "vornmil/assemblies.h"

namespace {

const Ps_AttribDefinition& unicodeLayerName() {
  // Asked again at each construction, so the choice can change once the old definition is present.
  const bool fromFile = Ps_BaseAttrib(definitions::oldLayerUnicodeName).getAttributeDefinition() != 0;
  return fromFile ? definitions::oldLayerUnicodeName : definitions::layerUnicodeName;
}

}  // namespace

VORNGenericAttLayerUnicodeName::VORNGenericAttLayerUnicodeName() : Ps_BaseAttrib(unicodeLayerName()) {}

VORNGenericGroupType Ps_AttGroupType::of(int group) {
  auto type = VORNGenericGroupType::None;
  get(group, type);
  return type;
}

int Ps_AttGroupType::createGroup(int entity, VORNGenericGroupType type) {
  int group = 0;
  ignore(VORNMILGroupCreateFromEntities(entity, VORNMILEntityClassEnm::Any, {}, group), Dropped::Preset);
  if (type != VORNGenericGroupType::None) set(group, type);
  return group;
}

VORNMILTags Ps_AttGroupType::groupsOf(int part, VORNGenericGroupType type) {
  VORNMILTags groups;
  if (part) ignore(VORNMILPartGetGroups(part, groups), Dropped::Preset);
  // A group without a type counts as None, so asking for None finds the untyped groups.
  std::erase_if(groups, [&](int group) { return of(group) != type; });
  return groups;
}

bool VORNGenAttCurrent::Get(int entity, bool& current) {
  int value = 0;
  if (!VORNGenAttCurrent().read(entity, 0, value)) return false;
  current = value == 1;
  return true;
}

bool VORNGenAttCurrent::Set(int entity, bool current) {
  const int attribute = VORNGenAttCurrent().addTo(entity);
  return attribute && writeField(attribute, 0, current);
}

bool Ps_AttLayerFilter::GetIthLayer(int filter, int index, int& layer) {
  VORNMILTags layers;
  const bool found = Ps_AttManfEntity::get(filter, layers);
  // With layers {40, 41}, index 2 gives -1 but still returns true: the result is about the list,
  // not the index.
  layer = index >= 0 && index < countOf(layers) ? layers[index] : -1;
  return found;
}

bool Ps_AttLayerFilter::GetNumberOfLayers(int filter, int& count) {
  VORNMILTags layers;
  if (!Ps_AttManfEntity::get(filter, layers)) return false;
  count = countOf(layers);
  return true;
}

bool Ps_AttLayerFilter::GetFilterType(int filter, int& type) {
  // Stops at the first attribute whose type field can be read.
  return std::ranges::any_of(Ps_AttLayerFilter().allOn(filter),
                             [&](int attribute) { return readField(attribute, SetFilterType.field, type); });
}

void VORNGenericLayerEntitiesHolder::RemoveAt(int index) {
  if (index >= 0 && index < Size()) entities_.erase(entities_.begin() + index);
}

bool VORNGenericLayerEntitiesHolder::GetEntityAt(int index, int& entity) const {
  entity = (*this)[index];
  // Tells a stored 0 from the 0 that an index out of range reads as.
  return index >= 0 && index < Size();
}
