/*
 * Ties a row of the definition table to a kernel attribute definition, and moves values between
 * attribute fields and C++ types. The constructor settles the definition first, by lookup or
 * creation, and the member functions then work with the tag it stored. Reads go to the entity's
 * first attribute, while writes may add one after asking the kernel whether the entity can own it.
 * Field access picks the kernel call by C++ type, and for texts and flags also by the field type
 * in the row. Kernel failures come back as false, 0 or an empty list.
 */
#include "attributes/ps_baseattrib.h"

#include "session/kernel_call.h"

namespace {

// Builds the kernel's record from the row and returns the new tag, or 0 if creation failed.
int define(const Ps_AttribDefinition& row, std::string_view name) {
  VORNMILAttribDef2ndDef record{{std::string(name), row.definitionClass, row.owners}};
  for (const auto& field : row.fields) {
    record.fields.push_back(field.type);
    if (field.name) record.fieldNames.emplace_back(field.name);
  }
  int definition = 0;
  // The second call is the one that takes field names, so it is used as soon as one field has a
  // name.
  if (record.fieldNames.empty())
    ignore(VORNMILCreateAttribDef(record, definition), Dropped::Preset);
  else
    ignore(VORNMILCreateAttribDef_2(record, definition), Dropped::Preset);
  // The kernel's result was ignored above, so a tag still at 0 is the sign of failure. Only rows
  // marked Asserted raise it; for the others the caller just gets 0.
  if (!definition && row.creation == Ps_AttribDefinition::Creation::Asserted) {
    Gk_ErrMgr::checkAbort();
    Gk_ErrMgr::doAssert();
  }
  return definition;
}

// The range is checked before the row is indexed. A field outside it has no type, so callers fall
// back to narrow text or integer.
bool hasType(const Ps_AttribDefinition& row, int field, VORNMILFieldTypeEnm type) {
  return field >= 0 && field < countOf(row.fields) && row.fields.begin()[field].type == type;
}

}  // namespace

// The tag stays 0 when the name is unknown and the row forbids creation, or when creation fails.
// Adding and deleting attributes then answer 0 or false.
Ps_BaseAttrib::Ps_BaseAttrib(const Ps_AttribDefinition& row, std::string_view name) : row_(&row) {
  ignore(VORNMILGetAttribDefByName(name, definition_), Dropped::Preset);
  if (!definition_ && row.creation != Ps_AttribDefinition::Creation::Never) definition_ = define(row, name);
}

bool Ps_BaseAttrib::DeleteAttrib(int entity) const {
  return definition_ && ok(VORNMILEntityDeleteAttribs(entity, definition_));
}

bool Ps_BaseAttrib::canBeOn(int entity) const {
  bool canOwn = false;
  return definition_ && entity && ok(VORNMILEntityCanOwnAttribDefn(entity, definition_, canOwn)) && canOwn;
}

VORNMILTags Ps_BaseAttrib::allOn(int entity) const {
  VORNMILTags attributes;
  if (entity) ignore(VORNMILEntityGetAttribs(entity, definition_, attributes), Dropped::Preset);
  return attributes;
}

int Ps_BaseAttrib::firstOn(int entity) const {
  int attribute = 0;
  if (entity) ignore(VORNMILEntityGetFirstAttrib(entity, definition_, attribute), Dropped::Preset);
  return attribute;
}

// Ownership is asked first, so a zero entity or a missing definition never reaches the creating
// call.
int Ps_BaseAttrib::addTo(int entity) const {
  int attribute = 0;
  return canBeOn(entity) && ok(VORNMILCreateEmptyAttrib(entity, definition_, attribute)) ? attribute : 0;
}

// Reusing the first attribute keeps repeated writes from piling up attributes on the entity.
int Ps_BaseAttrib::firstOrNewOn(int entity) const {
  const int attribute = firstOn(entity);
  return attribute ? attribute : addTo(entity);
}

// The 0 is the position within the field, so this reads its first value.
bool Ps_BaseAttrib::readField(int attribute, int field, int& value) {
  return ok(VORNMILAttribGetIthInteger(attribute, field, 0, value));
}

bool Ps_BaseAttrib::readField(int attribute, int field, double& value) {
  return ok(VORNMILAttribGetIthDouble(attribute, field, 0, value));
}

bool Ps_BaseAttrib::readField(int attribute, int field, VORNMILVector& value) {
  return ok(VORNMILAttribGetIthVector(attribute, field, 0, value));
}

// Pointers are read as a whole list, of which the first is taken. An empty list counts as a
// failure and leaves `value` as it was.
bool Ps_BaseAttrib::readField(int attribute, int field, void*& value) {
  std::vector<void*> pointers;
  if (!ok(VORNMILAttribGetPointers(attribute, field, pointers)) || pointers.empty()) return false;
  value = pointers.front();
  return true;
}

// The field holds no alpha, so the one already in `colour` is carried over.
bool Ps_BaseAttrib::readField(int attribute, int field, VORNRGBColor& colour) {
  std::vector<double> rgb;
  if (!readField(attribute, field, rgb) || rgb.size() != 3) return false;
  colour = {rgb[0], rgb[1], rgb[2], colour.alpha};
  return true;
}

bool Ps_BaseAttrib::readField(int attribute, int field, std::vector<int>& values) {
  return ok(VORNMILAttribGetIntegers(attribute, field, values));
}

bool Ps_BaseAttrib::readField(int attribute, int field, std::vector<double>& values) {
  return ok(VORNMILAttribGetDoubles(attribute, field, values));
}

bool Ps_BaseAttrib::readField(int attribute, int field, std::vector<VORNMILVector>& values) {
  return ok(VORNMILAttribGetVectors(attribute, field, values));
}

bool Ps_BaseAttrib::readField(int attribute, int field, VORNString& text) const {
  // The row decides the encoding, and writing makes the same choice. An empty Unicode text is a
  // successful read, unlike an empty narrow one.
  if (hasType(*row_, field, VORNMILFieldTypeEnm::Unicode)) {
    std::u16string units;
    if (!ok(VORNMILAttribGetUniCodeString(attribute, field, units))) return false;
    text = std::move(units);
  } else {
    std::string bytes;
    if (!ok(VORNMILAttribGetString(attribute, field, bytes)) || bytes.empty()) return false;
    text = bytes;
  }
  return true;
}

// Single values go through the list overload as a list of one, so they replace the whole field:
// writing 7 over {1, 2} leaves {7}.
bool Ps_BaseAttrib::writeField(int attribute, int field, int value) {
  return writeField(attribute, field, std::vector{value});
}

bool Ps_BaseAttrib::writeField(int attribute, int field, double value) {
  return writeField(attribute, field, std::vector{value});
}

bool Ps_BaseAttrib::writeField(int attribute, int field, const VORNMILVector& value) {
  return writeField(attribute, field, std::vector{value});
}

bool Ps_BaseAttrib::writeField(int attribute, int field, void* value) {
  return ok(VORNMILAttribSetPointers(attribute, field, {value}));
}

// Stores exactly the three reals that the colour reader insists on.
bool Ps_BaseAttrib::writeField(int attribute, int field, const VORNRGBColor& colour) {
  return writeField(attribute, field, std::vector{colour.red, colour.green, colour.blue});
}

bool Ps_BaseAttrib::writeField(int attribute, int field, const std::vector<int>& values) {
  return ok(VORNMILAttribSetIntegers(attribute, field, values));
}

bool Ps_BaseAttrib::writeField(int attribute, int field, const std::vector<double>& values) {
  return ok(VORNMILAttribSetDoubles(attribute, field, values));
}

bool Ps_BaseAttrib::writeField(int attribute, int field, const std::vector<VORNMILVector>& values) {
  return ok(VORNMILAttribSetVector(attribute, field, values));
}

bool Ps_BaseAttrib::writeField(int attribute, int field, const VORNString& text) const {
  return ok(hasType(*row_, field, VORNMILFieldTypeEnm::Unicode)
                ? VORNMILAttribSetUniCodeString(attribute, field, text.convertToUTF16())
                : VORNMILAttribSetString(attribute, field, text.utf8()));
}

// One flag, the over-line of a text, sits in a real field.
bool Ps_FlagReader::operator()(int entity, bool& flag) const {
  // Both start at 0 and only one is read, so a failed read cannot raise the flag. A stored 0
  // returns true, as the field was found, and leaves the flag alone.
  double real = 0;
  int integer = 0;
  const bool found = hasType(row, field, VORNMILFieldTypeEnm::Real)
                         ? Ps_BaseAttrib(row).read(entity, field, real)
                         : Ps_BaseAttrib(row).read(entity, field, integer);
  if (real == 1 || integer == 1) flag = true;
  return found;
}

bool Ps_FlagWriter::operator()(int entity) const {
  const Ps_BaseAttrib attribute(row);
  // The literal's type selects the overload, so 1.0 goes to a real field and 1 to an integer one.
  return hasType(row, field, VORNMILFieldTypeEnm::Real) ? attribute.write(entity, field, 1.0)
                                                        : attribute.write(entity, field, 1);
}

bool Ps_SwitchReader::operator()(int entity, bool& on) const {
  // A failed read leaves this default in place. With `whenAbsent` true and no attribute, `on`
  // becomes true and the result is false; a stored 0 or 2 gives off and true.
  int value = whenAbsent;
  const bool found = Ps_BaseAttrib(row).read(entity, field, value);
  on = value == 1;
  return found;
}
