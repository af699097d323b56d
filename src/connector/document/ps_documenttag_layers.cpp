// Layers, layer filters, coordinate systems and sets of user properties: all are groups of the dummy body.
#include "attributes/ps_attribtransfer.h"
#include "attributes/ps_layermembers.h"
#include "document/ps_documenttag.h"
#include "session/ps_optiondoc.h"

namespace {

using GroupType = VORNGenericGroupType;

// The body itself is not in the list, so callers deal with it on their own. A query that fails
// gives way to the fallback of askOr, and the other two kinds are still collected.
VORNMILTags facesEdgesAndVertices(int body) {
  VORNMILTags entities;
  for (auto query : {VORNMILBodyGetFaces, VORNMILBodyGetEdges, VORNMILBodyGetVertices})
    appendAll(entities, askOr(query, body));
  return entities;
}

// Returns -1 when the entity has no layer attribute. Callers test for a negative number, so layer
// 0 is a real layer.
int layerOf(int entity) {
  int layer = -1;
  Ps_AttribTransfer::getAttLayer(entity, layer);
  return layer;
}

VORNString layerNameOf(int entity) {
  VORNString name;
  Ps_AttribTransfer::getAttLayer(entity, name);
  return name;
}

// An entity in two layers keeps the first.
void mapMembersOf(const VORNMILTags& layers, VORNHashMap<int, int>& layerByStoredTag) {
  for (int layer : layers)
    for (int storedTag : Ps_AttribTransfer::GetEntitiesWithTag(layer))
      layerByStoredTag.insert(storedTag, layer);
}

// Zero is no valid group tag, so it stands for "not found" in the lookups of this file.
VORNResult found(int group) { return VORNResult::Of(group != 0); }

}  // namespace

VORNResult Ps_DocumentTag::CreateGroupUnderFileLevelDataBody(int& group, GroupType type) {
  // The group needs an owner, so the dummy body is made first if there is none yet.
  CreateDummyBodyForFileLevelData();
  group = Ps_AttGroupType::createGroup(dummyBody_, type);
  return {};
}

// The name is part of the key, so layers that share a number but not a name stay apart: 3 with
// "Walls" gives "3+Walls", and 3 without a name gives "3".
VORNString Ps_DocumentTag::GetKeyForLayerGroups(int id, const VORNString& name) {
  return VORNStringFromInteger(id) + (name.empty() ? name : "+" + name);
}

// Both tables must be filled together: the map serves lookups by number and name, the array
// lookups by tag and the member map.
void Ps_DocumentTag::AddLayerGroup(int id, const VORNString& name, int group) {
  layerGroups_[GetKeyForLayerGroups(id, name)] = group;
  _layerArray.push_back(group);
}

VORNResult Ps_DocumentTag::GetLayerGroup(int id, const VORNString& name, int& group) const {
  // Assigns and tests in one step, so on failure group is 0 and not what the caller had in it.
  return found(group = layerGroups_.valueOr(GetKeyForLayerGroups(id, name), 0));
}

// The first entity of a layer creates the group and is handed over along with its properties;
// later ones with the same number and name are only added. Registering the group at the end is
// what lets the next call find it.
VORNResult Ps_DocumentTag::CreateOrAddLayerGroup(int entity, const VORNString& name, int id) {
  int group = 0;
  if (GetLayerGroup(id, name, group).IsSuccess()) {
    Ps_AttribTransfer::AddEntityToLayerGroup(group, entity);
    return {};
  }
  const VORNResult result = CreateLayerGroup(group);
  Ps_AttribTransfer::TransferLayerProperties(group, name, false, id, {}, entity);
  AddLayerGroup(id, name, group);
  return result;
}

// Works from the stored tag of the member entity, and relies on the map having been filled before
// by FillEntityTagToLayerGroupMap or restoreLayerTables.
VORNResult Ps_DocumentTag::GetLayerGroupFromEntityTag(int storedTag, int& group) {
  return found(group = _entityTagToLayerGroupMap.valueOr(storedTag, 0));
}

VORNResult Ps_DocumentTag::GetLayerGroupFromTag(int storedTag, int& group) {
  // Here the tag is the one stored on the layer group itself. Groups without a stored tag are
  // passed over, and the search is linear over the array.
  const auto match = std::ranges::find_if(_layerArray, [&](int layer) {
    int own = 0;
    return Ps_AttPsTag::get(layer, own) && own == storedTag;
  });
  return found(group = match == _layerArray.end() ? 0 : *match);
}

// An explicit argument wins over the TransferAttribute option. If attributes are to be
// transferred, the definition stays 0 and CreateLayersForBody returns at once, so the layer
// attributes stay in place. Otherwise they are taken off the faces, edges and vertices.
VORNResult Ps_DocumentTag::CreateLayers(std::optional<bool> transferAttributes) {
  int layerDefinition = 0;
  if (!transferAttributes.value_or(Ps_OptionDoc::TransferAttribute()))
    ignore(VORNMILGetAttribDefByName(definitions::layer.name, layerDefinition), Dropped::Preset);
  CreateLayersForBodies(layerDefinition);
  CreateLayersForAssemblies(layerDefinition);
  return {};
}

// Fails when there are no bodies, which CreateLayers ignores, because a document may consist of
// assemblies only.
VORNResult Ps_DocumentTag::CreateLayersForBodies(int layerDefinition) {
  for (Ps_BodyTag body : bodies_) CreateLayersForBody(body, layerDefinition, false);
  return VORNResult::Of(!bodies_.empty());
}

VORNResult Ps_DocumentTag::CreateLayersForAssemblies(int layerDefinition) {
  for (Ps_AssemblyTag assembly : assemblies_)
    for (Ps_BodyTag body : assembly.getSolidsEnum()) CreateLayersForBody(body, layerDefinition, false);
  return VORNResult::Of(!assemblies_.empty());
}

VORNResult Ps_DocumentTag::CreateLayersForBody(int body, int layerDefinition, bool makeGroups) {
  // With neither a definition to delete by nor groups to make there is no work, and the walk over
  // all topology is spared.
  if (!layerDefinition && !makeGroups) return {};
  // Read once before the loop, since entities on the layer of their body need no membership of
  // their own.
  const int bodyLayer = layerOf(body);
  // The body joins its group first.
  if (makeGroups && bodyLayer >= 0) CreateOrAddLayerGroup(body, layerNameOf(body), bodyLayer);
  Ps_LayerMembers members;
  for (int entity : facesEdgesAndVertices(body)) {
    const int layer = layerOf(entity);
    if (layer < 0) continue;
    ignore(VORNMILEntityDeleteAttribs(entity, layerDefinition), Dropped::Cleanup);
    if (!makeGroups || layer == bodyLayer) continue;
    const VORNString name = layerNameOf(entity);
    // An existing group only collects the entity in members, while a layer met for the first time
    // gets its group at once. Later entities of that layer then find it here.
    if (int group = 0; GetLayerGroup(layer, name, group).IsSuccess())
      members.add(group, entity);
    else
      CreateOrAddLayerGroup(entity, name, layer);
  }
  return {};
}

VORNResult Ps_DocumentTag::RectifyLayers() const {
  VORNHashMap<int, VORNString> names;
  for (Ps_BodyTag body : GetAllBodies()) RectifyLayerForABody(body, names);
  return {};
}

// Enters a name for the body and each of its faces, edges and vertices, keyed by tag. Entities
// without a layer name are left out, and nothing is entered if layers are not transferred.
VORNResult Ps_DocumentTag::RectifyLayerForABody(int body, VORNHashMap<int, VORNString>& names) {
  if (!Ps_OptionDoc::TransferLayer()) return {};
  VORNMILTags entities{body};
  appendAll(entities, facesEdgesAndVertices(body));
  for (int entity : entities)
    if (const VORNString name = layerNameOf(entity); !name.empty()) names.insert(entity, name);
  return {};
}

// The filters are replaced, but the layers are merged: groups added by AddLayerGroup stay in the
// array, and a group already there is not entered twice. Repeated calls are therefore harmless to
// the array.
void Ps_DocumentTag::collectLayersAndFilters() {
  layerFilterGroups_ = Ps_AttGroupType::groupsOf(dummyBody_, GroupType::LayerFilter);
  for (int layer : Ps_AttGroupType::groupsOf(dummyBody_, GroupType::Layer))
    if (!holds(_layerArray, layer)) _layerArray.push_back(layer);
}

int Ps_DocumentTag::GetNumberOfLayerFilterGroup() {
  // An empty list doubles as "not yet read", so a document without filters asks the dummy body
  // again on each call.
  if (layerFilterGroups_.empty()) collectLayersAndFilters();
  return countOf(layerFilterGroups_);
}

int Ps_DocumentTag::GetNumberOfWCS() {
  if (wcsGroups_.empty())
    wcsGroups_ = Ps_AttGroupType::groupsOf(dummyBody_, GroupType::WorkingCoordinateSystem);
  return countOf(wcsGroups_);
}

VORNResult Ps_DocumentTag::FillGroupsFromFileLevelDataBody() {
  // Filters or coordinate systems already present mean that the groups were read before.
  if (!wcsGroups_.empty() || !layerFilterGroups_.empty()) return {};
  GetNumberOfWCS();
  // Has to come before the map is filled, because the map is built from _layerArray.
  collectLayersAndFilters();
  return FillEntityTagToLayerGroupMap();
}

VORNResult Ps_DocumentTag::FillEntityTagToLayerGroupMap() {
  // Built once; a filled map is not refreshed when layers are added later.
  if (_entityTagToLayerGroupMap.empty()) mapMembersOf(_layerArray, _entityTagToLayerGroupMap);
  return {};
}

// Unlike the fill above, this adds to a map that already has entries, and reads the layers
// straight from the dummy body instead of the array.
void Ps_DocumentTag::restoreLayerTables() {
  collectLayersAndFilters();
  mapMembersOf(Ps_AttGroupType::groupsOf(dummyBody_, GroupType::Layer), _entityTagToLayerGroupMap);
}

int Ps_DocumentTag::GetNumberOfUDASets() {
  if (udaSets_.empty()) RestoreUDAs();
  return countOf(udaSets_);
}

VORNResult Ps_DocumentTag::GetUDASetsFromFileLevelDataBody(
    int body, VORNDynamicArray<VORNPropertyContainerHandle>& sets) {
  for (int group : Ps_AttGroupType::groupsOf(body, GroupType::Notes)) {
    auto set = std::make_shared<VORNPropertyContainer>();
    // A group without notes makes no set, so it is dropped before its name is read.
    if (FillUDASet(group, set->properties).IsFailure()) continue;
    VORNGenericAttUnicodeName::Get(group, set->name);
    sets.push_back(std::move(set));
  }
  return VORNResult::Of(!sets.empty());
}

// Older files have only the first kind of note.
VORNResult Ps_DocumentTag::FillUDASet(int group, VORNDynamicArray<VORNPropertyHandle>& properties) {
  auto notes = VORNGenericAttNote2().GetNotes(group);
  if (notes.empty()) notes = VORNGenericAttNote().GetNotes(group);
  // Each note is copied into its own shared property, so the set does not depend on the local
  // list.
  for (const VORNProperty& note : notes) properties.push_back(std::make_shared<VORNProperty>(note));
  return VORNResult::Of(!notes.empty());
}

bool Ps_DocumentTag::AlreadyNotesImported() const {
  return !Ps_AttGroupType::groupsOf(dummyBody_, GroupType::Notes).empty();
}

bool Ps_DocumentTag::AlreadyUserPropertiesImported() const {
  return !Ps_AttGroupType::groupsOf(dummyBody_, GroupType::UserProperties).empty();
}

// Wraps loose entities in a local document, so that they go through the same pass as a whole
// model.
void VORNGenericLayerUtil::CreateLayers(const VORNMILTags& entities, std::optional<bool> transferAttributes) {
  Ps_DocumentTag document(true, false);
  document.SetNativeDocumentCaptive(false);
  for (int entity : entities) document.AddEntity(entity);
  document.CreateLayers(transferAttributes);
}
