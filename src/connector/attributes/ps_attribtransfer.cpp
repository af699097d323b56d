/*
 * Reads and writes names, colours, layers, identifiers and flags of an entity, choosing among the
 * several definitions that can hold the same meaning. For texts, `Ps_WritesWideText` decides which
 * form is tried first, and most getters and setters fall back to the other. Lists of group members
 * all pass through `SetEntityTagAttrib`, whether one member is added directly or many are
 * collected in `Ps_LayerMembers` and written when it is destroyed. The last functions copy
 * attributes from one kernel entity to another, either whole or just name, identifier and colour.
 */
#include "attributes/ps_attribtransfer.h"

#include "attributes/ps_attmark.h"
#include "attributes/ps_layermembers.h"
#include "session/kernel_call.h"
#include "session/ps_optiondoc.h"

namespace {

using FieldType = VORNMILFieldTypeEnm;

// An empty text counts as absent and leaves `name` alone, so that `getAttLabel` can go on to the
// narrow form.
bool readWideLabel(int entity, VORNString& name) {
  VORNString found;
  if (!VORNGenericAttUnicodeName::Get(entity, found) || found.empty()) return false;
  name = found;
  return true;
}

bool readFlagIf(bool rightClass, const Ps_FlagReader& read, int entity, bool& flag) {
  if (!rightClass) flag = false;
  return rightClass && read(entity, flag);
}

// A list names its members by this value, which a file keeps where it cannot keep their tags.
void stampOwnTag(int entity) {
  // An entity may carry a value that is not its own tag: if 120 is stored on entity 345, it is
  // replaced by 345. One that is already right is not written again.
  if (int stored = 0; !Ps_AttPsTag::get(entity, stored) || stored != entity) Ps_AttPsTag::set(entity, entity);
}

int definitionOf(int attribute) { return askOr(VORNMILAttribGetAttribDef, attribute); }

// The types come in field order, so an index into this list is also the field number.
std::vector<FieldType> fieldsOf(int attribute) {
  return askOr(VORNMILAttribDefGetData, definitionOf(attribute)).fields;
}

template <class Values>
void copyValues(VORNMILResult (*get)(int, int, Values&), VORNMILResult (*set)(int, int, const Values&),
                int from, int to, int field) {
  // A field that cannot be read is skipped, and the target's field stays as it was created.
  if (Values values; ok(get(from, field, values))) ignore(set(to, field, values), Dropped::Known);
}

void copyField(FieldType type, int from, int to, int field) {
  switch (type) {
    // Tags are copied as plain integers, so the copy refers to the same entities as the source and
    // not to their counterparts near the target.
    case FieldType::Integer:
    case FieldType::Tag:
      return copyValues(VORNMILAttribGetIntegers, VORNMILAttribSetIntegers, from, to, field);
    case FieldType::Real:
      return copyValues(VORNMILAttribGetDoubles, VORNMILAttribSetDoubles, from, to, field);
    case FieldType::String:
      return copyValues(VORNMILAttribGetString, VORNMILAttribSetString, from, to, field);
    case FieldType::Unicode:
      return copyValues(VORNMILAttribGetUniCodeString, VORNMILAttribSetUniCodeString, from, to, field);
    case FieldType::Pointer:
      return copyValues(VORNMILAttribGetPointers, VORNMILAttribSetPointers, from, to, field);
    case FieldType::Vector:
    case FieldType::Position:
    case FieldType::Direction:
    case FieldType::Axis: return copyValues(VORNMILAttribGetVectors, VORNMILAttribSetVector, from, to, field);
  }
}

}  // namespace

// The fields are the file's, so they are told by their types.
bool Ps_AttribTransfer::GetAttDensity(int entity, double& density, VORNString& unit) {
  const Ps_BaseAttrib definition(definitions::density);
  bool found = false;
  // If several attributes or fields match, the last one read wins. Either part is enough for true:
  // an attribute with only a text field sets `unit` and leaves `density` as it was, so a caller
  // should give both a starting value.
  for (int attribute : definition.allOn(entity)) {
    const auto fields = fieldsOf(attribute);
    for (int i = 0; i < countOf(fields); ++i) {
      if (fields[i] == FieldType::Real) found |= definition.readField(attribute, i, density);
      if (fields[i] == FieldType::String) found |= definition.readField(attribute, i, unit);
    }
  }
  return found;
}

bool Ps_AttribTransfer::setScaleAttributeOnInstance(int instance, double scale) {
  // The scale is a list of one real in the instance's entity data, and is refused if the instance
  // has two such attributes.
  return Ps_AttEnt::setDoubleAttribs(instance, {scale});
}

bool Ps_AttribTransfer::GetColor(int entity, VORNRGBColor& colour) {
  return getAttColor(entity, colour) || getAttColor2(entity, colour);
}

bool Ps_AttribTransfer::GetTranslucency(int entity, double& translucency) {
  return GetAttTranslucency(entity, translucency) || GetAttTransparency2(entity, translucency);
}

bool Ps_AttribTransfer::getAttLabel(int entity, VORNString& name) {
  // The last attempt matters when the option is narrow: an entity that has only a Unicode name
  // still gives its label.
  return (Ps_WritesWideText() && readWideLabel(entity, name)) || Ps_AttName::get(entity, name) ||
         readWideLabel(entity, name);
}

bool Ps_AttribTransfer::setAttLabel(int entity, const VORNString& name, LabelMode mode) {
  // The option is resolved first, so the tests below see only `Narrow`, `Unicode` or `Both`. With
  // `Both`, one successful write is enough for true.
  if (mode == LabelMode::ByOption) mode = Ps_WritesWideText() ? LabelMode::Unicode : LabelMode::Narrow;
  bool written = false;
  if (mode == LabelMode::Narrow || mode == LabelMode::Both) written |= Ps_AttName::set(entity, name);
  if (mode == LabelMode::Unicode || mode == LabelMode::Both)
    written |= VORNGenericAttUnicodeName::Set(entity, name);
  return written;
}

bool Ps_AttribTransfer::getSecondLabel(int entity, VORNString& name) {
  VORNString narrow, wide;
  // Equal forms count as a single label. With the wide option, narrow "Part1" and wide "Part2"
  // give "Part1", as `getAttLabel` already gives the other.
  if (!Ps_AttName::get(entity, narrow) || !readWideLabel(entity, wide) || narrow.empty() || narrow == wide)
    return false;
  name = Ps_WritesWideText() ? narrow : wide;
  return true;
}

bool Ps_AttribTransfer::setSecondLabel(int entity, const VORNString& name) {
  // The form is the opposite of what `ByOption` picks, which is the one that `getSecondLabel`
  // returns. The two conditions have to change together.
  return setAttLabel(entity, name, Ps_WritesWideText() ? LabelMode::Narrow : LabelMode::Unicode);
}

bool Ps_AttribTransfer::SetDefinitionName(int entity, const VORNString& definitionName) {
  if (!entity || definitionName.empty()) return false;
  VORNString label;
  // Without a label the text stays empty and the result is "definitionName;". A second call puts
  // another name in front, giving "B;A;label".
  getAttLabel(entity, label);
  setAttLabel(entity, definitionName + ";" + label);
  return true;
}

bool Ps_AttribTransfer::setAttAlias(int entity, const VORNString& alias) {
  return Ps_WritesWideText() ? Ps_AttUnicodeAlias::set(entity, alias) : Ps_AttAlias::set(entity, alias);
}

// Both forms go by the one name, and the first to be used in a session has fixed the field's type.
bool Ps_AttribTransfer::setAttString(const char* definitionName, int entity, const VORNString& text) {
  const auto wide = [&] { return Ps_AttUnicodeString(definitionName).Set(entity, text); };
  return (Ps_WritesWideText() && wide()) || Ps_AttString(definitionName).set(entity, text) || wide();
}

bool Ps_AttribTransfer::wantsPID(int entity) {
  enum Bit { vertices = 1, edges = 2, faces = 4 };
  // The option is a sum of bits: 5 is 1 + 4, so vertices and faces get an identifier and edges do
  // not. Other classes get none, whatever the value.
  const int wanted = Ps_OptionDoc::_pTransferAttributePID();
  switch (classOf(entity)) {
    case Ps_Class::Vertex: return wanted & vertices;
    case Ps_Class::Edge: return wanted & edges;
    case Ps_Class::Face: return wanted & faces;
    default: return false;
  }
}

bool Ps_AttribTransfer::SetPIDAtt(int entity, const VORNString& pid) {
  return wantsPID(entity) && VORNParasolidAttribPID::Set(entity, pid);
}

bool Ps_AttribTransfer::SetPNameAtt(int entity, const VORNString& name) {
  const VORNOption* associative = Ps_OptionDoc::_pPreserveModelAssociativity;
  // A missing option counts as yes, and an instance gets its name even when the option says no.
  const bool wanted =
      !associative || VORNOptionUtils::GetBoolValue(associative) || classOf(entity) == Ps_Class::Instance;
  return wanted && VORNParasolidAttribPNAME::Add(entity, name);
}

bool Ps_AttribTransfer::GetAttFreeCurve(int body, bool& flag) {
  return readFlagIf(classOf(body) == Ps_Class::Body, VORNParasolidAttribFreeCurve::Get, body, flag);
}

bool Ps_AttribTransfer::GetAttFreeSurface(int body, bool& flag) {
  return readFlagIf(classOf(body) == Ps_Class::Body, VORNParasolidAttribFreeSurface::Get, body, flag);
}

bool Ps_AttribTransfer::GetAttUnboundedCurve(int edge, bool& flag) {
  return readFlagIf(classOf(edge) == Ps_Class::Edge, VORNParasolidAttribUnboundedCurve::Get, edge, flag);
}

bool Ps_AttribTransfer::GetAttUnboundedSurface(int face, bool& flag) {
  return readFlagIf(classOf(face) == Ps_Class::Face, VORNParasolidAttribUnboundedSurface::Get, face, flag);
}

bool Ps_AttribTransfer::GetPlaneUnboundedness(int entity, bool& flag) {
  // A body passes only with exactly one face, whose flag is then read. With none or several the
  // result is false and `flag` is not changed.
  if (classOf(entity) != Ps_Class::Body)
    return readFlagIf(classOf(entity) == Ps_Class::Face, Ps_AttUnboundPlane::get, entity, flag);
  const VORNMILTags faces = askOr(VORNMILBodyGetFaces, entity);
  return faces.size() == 1 && Ps_AttUnboundPlane::get(faces.front(), flag);
}

bool Ps_AttribTransfer::getAttLayer(int entity, VORNString& name) {
  // A file may have brought the Unicode form under the shared name, whatever the session has.
  const auto wide = [&](const Ps_AttribDefinition& row) {
    return Ps_Reader<VORNString>{row}(entity, name) && !name.empty();
  };
  // The first form that answers wins: narrow, then Unicode under the old name, then Unicode under
  // the present one. An empty Unicode text does not stop the search.
  return VORNGenericAttLayerName::Get(entity, name) || wide(definitions::oldLayerUnicodeName) ||
         wide(definitions::layerUnicodeName);
}

bool Ps_AttribTransfer::setAttLayer(int entity, const VORNString& name) {
  const auto wide = [&] { return VORNGenericAttLayerUnicodeName::Set(entity, name); };
  // The last attempt serves the narrow setting, where the narrow write can fail because the shared
  // definition already has a Unicode field.
  return (Ps_WritesWideText() && wide()) || VORNGenericAttLayerName::Set(entity, name) || wide();
}

bool Ps_AttribTransfer::SetEntityTagAttrib(int group, const VORNMILTags& tags) {
  // With a list {10, 20} and tags {20, 30, 30}, `lacking` starts as {20, 30} and is cut to {30}.
  // The first 30 is erased and appended, the second finds nothing to erase, and the list becomes
  // {10, 20, 30}. Stored members keep their order.
  VORNMILTags list = GetEntitiesWithTag(group);
  if (list.empty()) return Ps_AttManfEntity::set(group, tags);
  std::unordered_set<int> lacking(tags.begin(), tags.end());
  for (int tag : list) lacking.erase(tag);
  for (int tag : tags)
    if (lacking.erase(tag)) list.push_back(tag);
  return Ps_AttManfEntity::set(group, list);
}

VORNMILTags Ps_AttribTransfer::GetEntitiesWithTag(int group) {
  VORNMILTags tags;
  Ps_AttManfEntity::get(group, tags);
  return tags;
}

// A layer known only by its number has no member yet, and 0 would be written as one.
bool Ps_AttribTransfer::AddEntityToLayerGroup(int group, int member) {
  if (!member) return false;
  stampOwnTag(member);
  return SetEntityTagAttrib(group, {member});
}

// The member is stamped now, but the group's list does not change until the destructor runs, so
// `GetEntitiesWithTag` does not show it before then.
void Ps_LayerMembers::add(int group, int member) {
  stampOwnTag(member);
  byGroup_[group].insert(member);
}

Ps_LayerMembers::~Ps_LayerMembers() {
  // Each group's list is written once here, not once for each member. This writes attributes, so
  // the object has to be destroyed while the session still runs.
  for (const auto& [group, members] : byGroup_) Ps_AttribTransfer::SetEntityTagAttrib(group, members.list());
}

bool Ps_AttribTransfer::TransferLayerProperties(int group, const VORNString& name, bool current,
                                                int layerNumber, const VORNRGBColor& colour, int member) {
  // Number 0 without a name is accepted, and so is -1 with a name; the identifier is then made
  // from the -1.
  if (layerNumber < 0 && name.empty()) return false;
  VORNGenAttCurrent::Set(group, current);
  Ps_VORAttribColor::SetColor(group, colour);
  setAttId(group, VORNStringFromInteger(layerNumber));
  setAttLabel(group, name);
  // The result is not used, because a layer without a member is still a good layer.
  AddEntityToLayerGroup(group, member);
  return true;
}

bool Ps_AttribTransfer::TransferLayerFilterProperties(int group, const VORNString& name, bool current,
                                                      int filterType, const VORNMILTags& layers) {
  setAttLabel(group, name);
  VORNGenAttCurrent::Set(group, current);
  Ps_AttLayerFilter::SetFilterType(group, filterType);
  // A filter lists layers the way a layer lists its members, so they need the same stamp.
  for (int layer : layers) stampOwnTag(layer);
  SetEntityTagAttrib(group, layers);
  return true;
}

bool Ps_AttribTransfer::transferAttribs(int source, int target) {
  VORNMILTags attributes;
  // This has to come before the deletions below, which would otherwise remove the very attributes
  // to be copied.
  if (source == target) return true;
  if (!ok(VORNMILEntityGetAllAttribs(source, attributes))) return false;
  std::erase_if(attributes, [&](int attribute) {
    // Starting from false, a failed query drops the attribute from the transfer, and the target
    // keeps its own of that definition.
    bool canOwn = false;
    ignore(VORNMILEntityCanOwnAttribDefn(target, definitionOf(attribute), canOwn), Dropped::Preset);
    return !canOwn;
  });
  // All deletions come before the first copy. If the source has two attributes of one definition,
  // deleting inside the copying loop would remove the first copy when the second is made.
  for (int attribute : attributes)
    ignore(VORNMILEntityDeleteAttribs(target, definitionOf(attribute)), Dropped::Cleanup);
  for (int attribute : attributes) {
    int copy = 0;
    ignore(VORNMILCreateEmptyAttrib(target, definitionOf(attribute), copy), Dropped::Preset);
    const auto fields = fieldsOf(attribute);
    for (int i = 0; i < countOf(fields); ++i) copyField(fields[i], attribute, copy, i);
  }
  // True means that the source's attributes could be listed, not that each field was copied.
  return true;
}

bool Ps_AttribTransfer::transferVertexAttribs(int source, int target) {
  VORNString name, id;
  // The name is copied in a statement of its own, and the identifier stands left of the `||`, so
  // neither success keeps the other from being copied.
  const bool named = getAttLabel(source, name) && setAttLabel(target, name);
  return (getAttId(source, id) && setAttId(target, id)) || named;
}

bool Ps_AttribTransfer::transferEdgeAttribs(int source, int target) {
  const bool identified = transferVertexAttribs(source, target);
  VORNRGBColor colour;
  // The colour is on the left for the same reason: with `identified` first, an edge that got a
  // name would miss its colour.
  return (getAttColor(source, colour) && setAttColor(target, colour)) || identified;
}
