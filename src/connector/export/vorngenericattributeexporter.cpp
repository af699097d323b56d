/*
 * Answers questions about names, colours, layers and properties for an identifier, which may stand
 * for a kernel entity, an occurrence in an assembly or a container of properties. Occurrences and
 * containers are read from the object the identifier points to, entities from attributes found by
 * tag. Layers are looked up through the group tables of the document class, with an entity's own
 * layer attribute as fallback. Property containers are first obtained from a definition and then
 * passed back in to read their name and contents.
 */
#include "export/vorngenericattributeexporter.h"

#include "attributes/ps_attribtransfer.h"
#include "document/ps_documenttag.h"
#include "vorn/assembly.h"

namespace {

using Access = Ps_AttribTransfer;

VORNResult foundIf(bool found) { return VORNResult::Of(found, VORNResult::NotFound); }

bool isPath(const VORNIdentifier& id) {
  return id.GetType() == VORNAssemblyExporter::VORNAssemblyTypeComponentDefinitionPath;
}
bool isContainer(const VORNIdentifier& id) { return id.GetType() == VORNPropertyContainer::kind; }

// 0 where the identifier holds an address, whose low bits might be some entity's tag.
int tagOf(const VORNIdentifier& id) {
  // An entity value that changes when cut down to a tag is an address: 0x100000007, for instance,
  // would otherwise read as tag 7.
  return isPath(id) || isContainer(id) || id.GetEntity() != id.GetTag() ? 0 : id.GetTag();
}

const VORNComponentEntity* occurrenceOf(const VORNIdentifier& id) {
  return isPath(id) ? id.GetObject<const VORNComponentEntity>() : nullptr;
}

const VORNPropertyContainer* containerOf(const VORNIdentifier& id) {
  return isContainer(id) ? id.GetObject<const VORNPropertyContainer>() : nullptr;
}

// Null for anything but a component definition, and also when the representation behind it is not
// an assembly exporter.
VORNAssemblyExporter* issuerOfDefinition(const VORNIdentifier& id) {
  if (id.GetType() != VORNAssemblyExporter::VORNAssemblyTypeComponentDefinition) return nullptr;
  return dynamic_cast<VORNAssemblyExporter*>(id.GetRepresentation());
}

// What precedes the first ';' is the name of a definition that an importer put there.
VORNString withoutDefinitionName(const VORNString& label) {
  // "Plate;Bolt" gives "Bolt", and "A;B;C" gives "B;C". A label that starts with ';' is kept
  // whole, because the position must be greater than 0.
  const int end = label.indexOf(";");
  return end > 0 ? label.from(end + 1) : label;
}

// The older attribute is consulted only if the newer one is absent and old attributes are in use.
// Callers set their default in value beforehand.
bool readEitherStyle(const Ps_Reader<int>& read, const Ps_Reader<int>& readOld, int entity, int& value) {
  return read(entity, value) || (Ps_UsesOldAttributes() && readOld(entity, value));
}

}  // namespace

VORNResult VORNGenericAttributeExporter::GetColor(const VORNIdentifier& id, VORNRGBColor& colour) {
  if (const auto* occurrence = occurrenceOf(id)) {
    // An occurrence without a colour of its own leaves the caller's colour as it was and answers
    // NotFound.
    colour = occurrence->colour.value_or(colour);
    return foundIf(occurrence->colour.has_value());
  }
  const int entity = tagOf(id);
  const bool isAxisSystem = Ps_AttGroupType::of(entity) == VORNGenericGroupType::WorkingCoordinateSystem;
  // An alpha of -1 stands for not given. A translucency attribute replaces it, so 0.3 becomes an
  // alpha of 0.7. The caller's colour is written only once a colour has been found.
  VORNRGBColor found{0, 0, 0, -1};
  if (!(isAxisSystem ? Ps_VORAttribColor::GetColor(entity, found) : Access::GetColor(entity, found)))
    return VORNResult::NotFound;
  if (double translucency = 0; Access::GetTranslucency(entity, translucency)) found.alpha = 1 - translucency;
  colour = found;
  return {};
}

VORNResult VORNGenericAttributeExporter::GetName(const VORNIdentifier& id, VORNString& name) {
  if (const auto* container = containerOf(id)) {
    // A container always succeeds, even if its name is empty.
    name = container->name;
    return {};
  }
  name = {};
  if (!Access::getAttLabel(tagOf(id), name)) return VORNResult::NotFound;
  name = withoutDefinitionName(name);
  return {};
}

// Unlike GetName, this leaves the caller's name alone when there is no second label.
VORNResult VORNGenericAttributeExporter::GetSecondName(const VORNIdentifier& id, VORNString& name) {
  VORNString found;
  if (!Access::getSecondLabel(tagOf(id), found)) return VORNResult::NotFound;
  name = withoutDefinitionName(found);
  return {};
}

VORNResult VORNGenericAttributeExporter::GetId(const VORNIdentifier& id, VORNString& text) {
  return foundIf(Access::getAttId(tagOf(id), text));
}

VORNResult VORNGenericAttributeExporter::GetXNorvaFaceId(const VORNIdentifier& id, int& number) {
  return foundIf(Access::getAttFaceId(tagOf(id), number));
}

VORNResult VORNGenericAttributeExporter::GetNumberOfPNames(const VORNIdentifier& id, int& count) {
  return foundIf(Access::GetAttPNameCount(tagOf(id), count));
}

VORNResult VORNGenericAttributeExporter::GetPNameAt(const VORNIdentifier& id, int index, VORNString& name) {
  return foundIf(Access::GetAttPNameAt(tagOf(id), index, name));
}

// Visible is the default, and the result tells whether that was stated: without any attribute the
// caller gets true together with NotFound.
VORNResult VORNGenericAttributeExporter::GetShow(const VORNIdentifier& id, bool& shown) {
  if (const auto* occurrence = occurrenceOf(id)) {
    shown = occurrence->visible.value_or(true);
    return foundIf(occurrence->visible.has_value());
  }
  int value = 1;
  const bool found = readEitherStyle(Ps_AttShow::get, Ps_AttGSShow::get, tagOf(id), value);
  shown = value != 0;
  return foundIf(found);
}

// Here the lack of an attribute is not an error: the entity is pickable and the call succeeds.
VORNResult VORNGenericAttributeExporter::GetPick(const VORNIdentifier& id, bool& pickable) {
  int value = 1;
  readEitherStyle(Ps_AttPick::get, Ps_AttGSPick::get, tagOf(id), value);
  pickable = value != 0;
  return {};
}

VORNResult VORNGenericAttributeExporter::GetSuppressed(const VORNIdentifier& id, bool& suppressed) {
  int value = 0;
  const bool found = Access::getAttSuppressed(tagOf(id), value);
  suppressed = value != 0;
  return foundIf(found);
}

VORNResult VORNGenericAttributeExporter::GetThickness(const VORNIdentifier& id, double& thickness) {
  if (Access::getAttThickness(tagOf(id), thickness)) return {};
  // The older attribute holds whole numbers, so it is read into an integer and then widened. If
  // neither attribute exists, the thickness comes back as -1 with NotFound.
  int old = -1;
  const bool found = Ps_UsesOldAttributes() && Ps_AttGSThickness::get(tagOf(id), old);
  thickness = old;
  return foundIf(found);
}

// Not to be confused with GetLineFont, which goes through getAttLineType and starts from 0, where
// this one starts from -1.
VORNResult VORNGenericAttributeExporter::GetLineType(const VORNIdentifier& id, int& type) {
  type = -1;
  return foundIf(readEitherStyle(Ps_AttLineType::get, Ps_AttGSLineType::get, tagOf(id), type));
}

VORNResult VORNGenericAttributeExporter::GetLineFont(const VORNIdentifier& id, int& font) {
  font = 0;
  return foundIf(Access::getAttLineType(tagOf(id), font));
}

VORNResult VORNGenericAttributeExporter::GetLineStyle(const VORNIdentifier& id, VORNLineStyle& style) {
  style.font = 0;
  return GetLineFont(id, style.font);
}

VORNResult VORNGenericAttributeExporter::GetPlaneUnboundedness(const VORNIdentifier& id, bool& unbounded) {
  return VORNResult::Of(id.IsValid() && Access::GetPlaneUnboundedness(tagOf(id), unbounded));
}

// Goes in two steps: the entity's attribute gives a stored tag, and the document's table gives the
// group for that tag. The table is keyed by the stored tag, not by the entity's present one. 0
// means no group.
int VORNGenericAttributeExporter::GetLayerGroupFromEntityTag(int entity) {
  int storedTag = 0, group = 0;
  if (Ps_AttPsTag::get(entity, storedTag)) Ps_DocumentTag::GetLayerGroupFromEntityTag(storedTag, group);
  return group;
}

// A group cannot own a layer number, so it is kept as the group's identifier.
int VORNGenericAttributeExporter::GetLayerNumber(int group) {
  // The number stays -1 for a group without an identifier.
  int number = -1;
  if (VORNString text; Access::getAttId(group, text)) VORNStringToInteger(text, number);
  return number;
}

int VORNGenericAttributeExporter::GetLayerCount() { return Ps_DocumentTag::GetLayerGroupSize(); }

int VORNGenericAttributeExporter::GetIthLayer(int index) {
  return GetLayerNumber(Ps_DocumentTag::GetLayerGroupAt(index));
}

// Searches the table from the start, so the first of several groups with the same number wins.
// Empty slots are skipped, and 0 means that no group has this layer.
int VORNGenericAttributeExporter::GetLayerGroup(int layer) {
  for (int i = 0; i < GetLayerCount(); ++i)
    if (const int group = Ps_DocumentTag::GetLayerGroupAt(i); group && GetLayerNumber(group) == layer)
      return group;
  return 0;
}

VORNResult VORNGenericAttributeExporter::GetLayer(const VORNIdentifier& id, int& layer) {
  if (isPath(id)) return VORNResult::NotFound;
  const int group = GetLayerGroupFromEntityTag(tagOf(id));
  // The group has precedence. With a group, the || stops before the entity's own attribute is
  // read, so the number from the group stands; without one, the -1 set here is there for the
  // attribute to replace.
  layer = GetLayerNumber(group);
  return foundIf(group || Access::getAttLayer(tagOf(id), layer));
}

// Without a group, the entity's layer attribute is read as text and serves as the name.
VORNResult VORNGenericAttributeExporter::GetLayerName(const VORNIdentifier& id, VORNString& name) {
  const int group = GetLayerGroupFromEntityTag(tagOf(id));
  Access::getAttLabel(group, name);
  return foundIf(group || Access::getAttLayer(tagOf(id), name));
}

// The colour belongs to the group, so a layer known only from the entity's own attribute gives
// NotFound.
VORNResult VORNGenericAttributeExporter::GetLayerColor(const VORNIdentifier& id, VORNRGBColor& colour) {
  const int group = GetLayerGroupFromEntityTag(tagOf(id));
  Ps_VORAttribColor::GetColor(group, colour);
  return foundIf(group);
}

VORNResult VORNGenericAttributeExporter::GetLayerState(const VORNIdentifier& id, bool& current) {
  if (isPath(id)) return VORNResult::NotFound;
  const int group = GetLayerGroupFromEntityTag(tagOf(id));
  current = false;
  VORNGenAttCurrent::Get(group, current);
  return foundIf(group);
}

// The overloads that take a number find the group by searching the table, where those that take an
// identifier start from the entity's stored tag.
VORNResult VORNGenericAttributeExporter::GetLayerName(int layer, VORNString& name) {
  const int group = GetLayerGroup(layer);
  Access::getAttLabel(group, name);
  return VORNResult::Of(group);
}

VORNResult VORNGenericAttributeExporter::GetLayerColor(int layer, VORNRGBColor& colour) {
  const int group = GetLayerGroup(layer);
  Ps_VORAttribColor::GetColor(group, colour);
  return VORNResult::Of(group);
}

VORNResult VORNGenericAttributeExporter::GetLayerState(int layer, bool& current) {
  const int group = GetLayerGroup(layer);
  VORNGenAttCurrent::Get(group, current);
  return VORNResult::Of(group);
}

// Properties of a definition are kept by the assembly exporter that issued the identifier, so the
// question is passed on to it.
VORNResult VORNGenericAttributeExporter::GetNumberOfUserProperties(const VORNIdentifier& definition,
                                                                   int& count) {
  VORNAssemblyExporter* issuer = issuerOfDefinition(definition);
  return issuer ? issuer->GetNumberOfUserProperties(definition, count) : VORNResult::Failure;
}

VORNResult VORNGenericAttributeExporter::GetIthUserProperties(int index, const VORNIdentifier& definition,
                                                              VORNIdentifier& container) {
  VORNAssemblyExporter* issuer = issuerOfDefinition(definition);
  if (!issuer) return VORNResult::Failure;
  VORNPropertyContainerHandle handle;
  issuer->GetUserPropertiesAt(definition, index, handle);
  // The identifier below holds only a bare pointer, so the handle is kept here to keep the
  // container alive while callers use it.
  handedOut_.insert(handle);
  container = VORNIdentifier(handle.get(), VORNPropertyContainer::kind);
  return {};
}

// Expects a container identifier as made by GetIthUserProperties; for any other kind the count is
// left unchanged.
VORNResult VORNGenericAttributeExporter::GetNumberOfUserProperty(const VORNIdentifier& id, int& count) {
  const auto* container = containerOf(id);
  if (container) count = countOf(container->properties);
  return VORNResult::Of(container);
}

VORNResult VORNGenericAttributeExporter::GetUserPropertyAt(const VORNIdentifier& id, int index,
                                                           VORNProperty& property) {
  const auto* container = containerOf(id);
  const VORNPropertyHandle found = container ? elementAt(container->properties, index) : nullptr;
  // The property is copied out, so changes the caller makes do not reach the container. If nothing
  // is found, the caller's property stays as it was.
  if (found) property = *found;
  return VORNResult::Of(found != nullptr);
}
