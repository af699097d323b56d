/*
 * Stores names, identifiers, aliases and persistent names as attributes on kernel entities. Names
 * and aliases meet in one cleaning writer that consults the option; identifiers choose between a
 * narrow and a Unicode form. A split callback carries a name on to the new entity.
 */
#include "attributes/text_attributes.h"

#include "session/kernel_call.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

namespace {

using UnicodeId = TextAttribute<definitions::unicodeId>;

// Writes the text without the characters that other systems refuse in a name, if the option says so.
bool writeCleaned(const Ps_BaseAttrib& definition, int entity, const VORNString& text) {
  // Tested first, so an entity that can't have the attribute gets no warning either.
  if (!definition.canBeOn(entity)) return false;
  VORNString cleaned = text;
  // With the option on, "A/B" becomes "A_B"; each replacement is one character for one.
  if (Ps_OptionDoc::ReplaceInvalidCharactersInName())
    for (char16_t invalid : std::u16string_view(u"*/\\?:\"<>|")) cleaned = cleaned.replaced(invalid, u'_');
  if (cleaned != text)
    VORNWarningEvent::Fire("Invalid character in Name attribute, changed from " + text.utf8() + " to " +
                           cleaned.utf8());
  return definition.write(entity, 0, cleaned);
}

// Setting goes through `Ps_AttName::set`, so the copy is cleaned under the option as it stands at
// the split.
void copyName(int original, const VORNMILTags& attributes, int made) {
  VORNString name;
  if (!attributes.empty() && Ps_AttName::get(original, name)) Ps_AttName::set(made, name);
}

}  // namespace

bool Ps_WritesWideText() { return Ps_OptionDoc::EnableWideCharacter(); }

Ps_AttName::Ps_AttName() {
  ignore(VORNMILAttribDefRegisterCB(getAttributeDefinition(), {.split = copyName}), Dropped::Known);
}

// An empty name leaves an existing one alone, and the answer then tells whether the entity could
// have a name.
bool Ps_AttName::set(int entity, const VORNString& name) {
  const Ps_AttName definition;
  return name.empty() ? definition.canBeOn(entity) : writeCleaned(definition, entity, name);
}

// An empty Unicode text counts as no identifier.
bool Ps_AttId::get(int entity, VORNString& id) {
  return Ps_AttId().read(entity, 0, id) || (UnicodeId::get(entity, id) && !id.empty());
}

bool Ps_AttId::set(int entity, const VORNString& id) {
  const Ps_AttId narrow;
  if (!Ps_WritesWideText() || !UnicodeId::set(entity, id)) return narrow.write(entity, 0, id);
  narrow.DeleteAttrib(entity);  // it is read first, and would hide the new one
  return true;
}

bool Ps_AttAlias::set(int entity, const VORNString& alias) {
  return writeCleaned(Ps_AttAlias(), entity, alias);
}

bool Ps_AttUnicodeAlias::set(int entity, const VORNString& alias) {
  return writeCleaned(Ps_AttUnicodeAlias(), entity, alias);
}

// Adds an attribute instead of replacing one; a zero tag means that none was made.
bool VORNParasolidAttribPNAME::Add(int entity, const VORNString& name) {
  const VORNParasolidAttribPNAME names;
  const int attribute = names.addTo(entity);
  return attribute && names.writeField(attribute, 0, name);
}

bool VORNParasolidAttribPNAME::GetCount(int entity, int& count) {
  VORNMILTags attributes;
  if (!ok(VORNMILEntityGetAttribs(entity, VORNParasolidAttribPNAME().getAttributeDefinition(), attributes)))
    return false;
  count = countOf(attributes);
  return true;
}

bool VORNParasolidAttribPNAME::GetAt(int entity, int index, VORNString& name) {
  const VORNParasolidAttribPNAME names;
  const int attribute = elementAt(names.allOn(entity), index);
  return attribute && names.readField(attribute, 0, name);
}
