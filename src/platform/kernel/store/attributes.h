// Attribute definitions, and attributes on any entity.
#pragma once

#include <string_view>

#include "store/store.h"
#include "vornmil/attributes.h"

namespace mil {

inline constexpr std::string_view colourName = "ATTRIB_XNORVA_COLOUR", colour2Name = "ATTRIB_XNORVA_COLOUR_2";

// 0 for an unknown name.
Tag findDefinition(std::string_view name);
// The known definition of that name and those fields, else a new one. Definitions that share a name
// all answer to it.
Tag adoptDefinition(Definition definition);

void forgetDefinitions();
// The same, and makes the predefined ones.
void resetDefinitions();
bool canOwn(Tag owner, const Definition& definition);
// Whether the attribute's definition has the name of this one.
bool answersTo(Tag attribute, Tag definition);

struct AttributeCallbacks {
  VORNMILAttribDefCallbackFunctions functions;
  VORNMILAttribDefCallbackFlags on = {};
};
AttributeCallbacks& callbacksOf(Tag definition);

void addToGroup(Tag group, Tag member);

// A new attribute with empty fields, whatever the owner already has.
Attribute& addAttribute(Tag owner, Tag definition);
void copyAttributes(Tag from, Tag to);
// `made` was split off `original`: it gets its attributes and groups, and the split callbacks fire.
void inheritAfterSplit(Tag original, Tag made);
// Fires the receive callbacks on attributes that a file brought.
void announceReceived(const Tags& attributes);

// Gives every entity of the part that needs one an identifier of its own.
void settleIdentifiers(Tag part);
// The entity's identifier, given now if need be; 0 for a part and for what is in none.
int identifierOf(Tag entity);

}  // namespace mil
