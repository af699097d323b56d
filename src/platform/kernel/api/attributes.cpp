/*
 * Defines kinds of attribute, attaches attributes to entities and reads or writes their typed
 * fields. Searches by definition go through `attributesOf`, while field access goes through
 * `valuesOf`, which checks the index and the stored type. The exported getters and setters just
 * fix the value type and pass on to `readAll`, `readOne` or `writeAll`. A definition has to exist
 * before an attribute can be made from it, and its name is what identifies it when it is created
 * or looked up.
 */
#include "vornmil/attributes.h"

#include "store/attributes.h"
#include "store/links.h"
#include "topology/assemble.h"

using namespace mil;

namespace {

// Returns a separate list, so callers may destroy what it names while the owner's own list
// changes. Definition 0 gives an empty list, not an error.
Tags attributesOf(Tag owner, Tag definition) {
  const Tags& all = entity(owner).attributes;
  Tags found;
  if (definition == 0) return found;
  // Called for its check alone: a tag that is no definition is refused even when the owner has no
  // attributes to compare.
  get<Definition>(definition);
  for (Tag attribute : all)
    if (answersTo(attribute, definition)) found.push_back(attribute);
  return found;
}

// The marker is of the plain class in files, but an entity has one for each marker name.
bool allowsSeveral(const Definition& definition) {
  // Relies on the order of the enum: classes numbered from Several upwards allow more than one
  // attribute per entity.
  return definition.attributeClass >= static_cast<int>(VORNMILAttbDefnClassEnm::Several) ||
         definition.name == "ATTRIB_XNORVA_MARKER";
}

const Definition& definitionOf(Tag attribute) {
  return get<Definition>(get<Attribute>(attribute).definition);
}

// Refuses a field that is out of range or holds another type, such as doubles asked of an integer
// field. The reference points into the stored attribute, so it must not be kept across an edit.
template <class Values>
const Values& valuesOf(Tag attribute, int field) {
  const auto& fields = get<Attribute>(attribute).fields;
  require(field >= 0 && field < std::ssize(fields) && std::holds_alternative<Values>(fields[field]));
  return std::get<Values>(fields[field]);
}

template <class Values>
Result readAll(Tag attribute, int field, Values& values) {
  return call([&] { values = valuesOf<Values>(attribute, field); });
}

// A wrong attribute, field or type fails inside `call`, while a bad index is noted in `present`
// and reported without throwing. With 3 values, index 3 gives BadArgument and leaves `value` as it
// was.
template <class T>
Result readOne(Tag attribute, int field, int index, T& value) {
  bool present = false;  // an empty field is too common to throw for
  const Result result = call([&] {
    const auto& values = valuesOf<std::vector<T>>(attribute, field);
    present = index >= 0 && index < std::ssize(values);
    if (present) value = values[index];
  });
  // Tests the result first, so an earlier failure keeps its own code.
  return ok(result) && !present ? Result::BadArgument : result;
}

// Accepts value types that have no rule of their own; the two overloads below are preferred for
// doubles and vectors because they are not templates.
template <class Values>
void checkValues(const Definition&, int, const Values&) {}

void checkValues(const Definition& definition, int, const std::vector<double>& values) {
  if (definition.name != colourName && definition.name != colour2Name) return;
  // Written as what must hold, so NaN is refused along with values outside 0 to 1.
  for (double value : values) require(value >= 0 && value <= 1, Result::BadColour);
}

// An Axis field takes its vectors in pairs: 4 pass, 3 do not. `field` was range-checked by
// `valuesOf` before this call.
void checkValues(const Definition& definition, int field, const std::vector<Vec3>& values) {
  require(definition.fields[field] != FieldType::Axis || values.size() % 2 == 0);
}

template <class Values>
Result writeAll(Tag attribute, int field, const Values& values) {
  return call([&] {
    // The value is ignored; the call makes sure the field already holds this type, since assigning
    // to the variant would otherwise change the type of the field.
    valuesOf<Values>(attribute, field);
    checkValues(definitionOf(attribute), field, values);
    edit<Attribute>(attribute).fields[field] = values;
  });
}

}  // namespace

// Leaves the field names empty, which the second form accepts as unnamed fields.
Result VORNMILCreateAttribDef(const VORNMILAttribDefnDef& record, int& definition) {
  return VORNMILCreateAttribDef_2({record}, definition);
}

Result VORNMILCreateAttribDef_2(const VORNMILAttribDef2ndDef& record, int& definition) {
  // Looked up before the record is checked, so a known name returns its existing tag with
  // DefinitionExists, even if the rest of the record differs from it.
  if (const Tag known = findDefinition(record.name)) {
    definition = known;
    return Result::DefinitionExists;
  }
  return call([&] {
    require(!record.name.empty() && !record.owners.empty());
    // Field names are optional, but if given there must be one for each field.
    require(record.fieldNames.empty() || record.fieldNames.size() == record.fields.size());
    // Depends on Integer and Unicode being the first and last accepted values of the enum.
    for (FieldType type : record.fields) require(type >= FieldType::Integer && type <= FieldType::Unicode);
    Definition made;
    made.name = record.name;
    made.attributeClass = static_cast<int>(record.definitionClass);
    made.owners = record.owners;
    made.fields = record.fields;
    made.fieldNames = record.fieldNames;
    definition = adoptDefinition(std::move(made));
  });
}

// An unknown name is no error: the result is Ok and `definition` becomes 0.
Result VORNMILGetAttribDefByName(std::string_view name, int& definition) {
  definition = findDefinition(name);
  return Result::Ok;
}

Result VORNMILAttribDefGetData(int definition, VORNMILAttribDef2ndDef& record) {
  return call([&] {
    const auto& d = get<Definition>(definition);
    record = {{d.name, static_cast<VORNMILAttbDefnClassEnm>(d.attributeClass), d.owners, d.fields},
              d.fieldNames};
  });
}

Result VORNMILPartGetAllAttribDefs(int tag, Tags& definitions) {
  return call([&] {
    // Accepts an entity inside a part and then searches the whole part; a tag without a part is
    // searched by itself.
    const Tag owner = partOf(tag);
    Tags found;
    // Definitions that share a name are reported by one tag, that of `firstOfName`.
    for (Tag member : everythingIn(owner ? owner : tag))
      if (is<Attribute>(member)) found.push_back(definitionOf(member).firstOfName);
    definitions = inCreationOrder(std::move(found));
  });
}

// Replaces the whole record, `on` included, so flags set earlier are lost; set them after
// registering.
Result VORNMILAttribDefRegisterCallbacks(int definition, const VORNMILAttribDefCallbackFunctions& functions) {
  return call([&] { callbacksOf(definition) = {functions}; });
}

Result VORNMILAttribDefRegisterCB(int definition, const VORNMILAttribDefCallbackFunctions& functions) {
  return VORNMILAttribDefRegisterCallbacks(definition, functions);
}

Result VORNMILAttribDefSetCallbacksFlags(int definition, const VORNMILAttribDefCallbackFlags& flags) {
  return call([&] { callbacksOf(definition).on = flags; });
}

Result VORNMILEntityCanOwnAttribDefn(int tag, int definition, bool& answer) {
  return call([&] { answer = canOwn(tag, get<Definition>(definition)); });
}

Result VORNMILCreateEmptyAttrib(int tag, int definition, int& attribute) {
  // Declared outside the lambda because the final return needs it to tell a found attribute from a
  // new one.
  Tags existing;
  const Result result = call([&] {
    const auto& record = get<Definition>(definition);
    require(canOwn(tag, record));
    // Where one per entity is the rule, a second request hands back the first attribute with
    // AttributeExists and adds nothing.
    if (!allowsSeveral(record)) existing = attributesOf(tag, definition);
    attribute = existing.empty() ? addAttribute(tag, definition).tag : existing.front();
  });
  return existing.empty() ? result : Result::AttributeExists;
}

// Having none is not a failure: `attribute` becomes 0 and the result is Ok.
Result VORNMILEntityGetFirstAttrib(int tag, int definition, int& attribute) {
  return call([&] {
    const Tags found = attributesOf(tag, definition);
    attribute = found.empty() ? 0 : found.front();
  });
}

Result VORNMILEntityGetAttribs(int tag, int definition, Tags& attributes) {
  return call([&] { attributes = attributesOf(tag, definition); });
}

// Not filtered by definition, unlike the call above, which gives nothing for definition 0.
Result VORNMILEntityGetAllAttribs(int tag, Tags& attributes) {
  return call([&] { attributes = entity(tag).attributes; });
}

Result VORNMILEntityDeleteAttribs(int tag, int definition) {
  return call([&] { destroyAll(attributesOf(tag, definition)); });
}

// Gives the definition the attribute was stored with, which can differ from the `firstOfName` tag
// listed for a part.
Result VORNMILAttribGetAttribDef(int attribute, int& definition) {
  return call([&] { definition = get<Attribute>(attribute).definition; });
}

// Replaces the contents of `values` on success instead of adding to them; the other whole-field
// getters do the same.
Result VORNMILAttribGetIntegers(int attribute, int field, std::vector<int>& values) {
  return readAll(attribute, field, values);
}

Result VORNMILAttribGetDoubles(int attribute, int field, std::vector<double>& values) {
  return readAll(attribute, field, values);
}

Result VORNMILAttribGetVectors(int attribute, int field, std::vector<Vec3>& values) {
  return readAll(attribute, field, values);
}

Result VORNMILAttribGetPointers(int attribute, int field, std::vector<void*>& values) {
  return readAll(attribute, field, values);
}

Result VORNMILAttribGetString(int attribute, int field, std::string& text) {
  return readAll(attribute, field, text);
}

Result VORNMILAttribGetUniCodeString(int attribute, int field, std::u16string& text) {
  return readAll(attribute, field, text);
}

Result VORNMILAttribGetIthInteger(int attribute, int field, int index, int& value) {
  return readOne(attribute, field, index, value);
}

Result VORNMILAttribGetIthDouble(int attribute, int field, int index, double& value) {
  return readOne(attribute, field, index, value);
}

Result VORNMILAttribGetIthVector(int attribute, int field, int index, Vec3& value) {
  return readOne(attribute, field, index, value);
}

// Swaps the whole field, so the number of values may change; there is no setter here for a single
// index.
Result VORNMILAttribSetIntegers(int attribute, int field, const std::vector<int>& values) {
  return writeAll(attribute, field, values);
}

Result VORNMILAttribSetDoubles(int attribute, int field, const std::vector<double>& values) {
  return writeAll(attribute, field, values);
}

Result VORNMILAttribSetVector(int attribute, int field, const std::vector<Vec3>& values) {
  return writeAll(attribute, field, values);
}

Result VORNMILAttribSetPointers(int attribute, int field, const std::vector<void*>& values) {
  return writeAll(attribute, field, values);
}

Result VORNMILAttribSetString(int attribute, int field, const std::string& text) {
  return writeAll(attribute, field, text);
}

Result VORNMILAttribSetUniCodeString(int attribute, int field, const std::u16string& text) {
  return writeAll(attribute, field, text);
}
