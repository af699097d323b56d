// Names, identifiers and other texts.
#pragma once

#include "attributes/ps_baseattrib.h"

// Whether texts that have two forms are written as Unicode just now.
bool Ps_WritesWideText();

// A name follows its entity through a split.
struct Ps_AttName : DefinedAttribute<definitions::name> {
  Ps_AttName();
  static constexpr Ps_Reader<VORNString> get{row};
  // Cleans the name where the option asks for it. An empty one writes nothing.
  static bool set(int entity, const VORNString& name);
};

// Narrow or Unicode; `get` finds either.
struct Ps_AttId : DefinedAttribute<definitions::id> {
  static bool get(int entity, VORNString& id);
  static bool set(int entity, const VORNString& id);
};

// Both clean the alias as a name is cleaned.
struct Ps_AttAlias : DefinedAttribute<definitions::alias> {
  static constexpr Ps_Reader<VORNString> get{row};
  static bool set(int entity, const VORNString& alias);
};
struct Ps_AttUnicodeAlias : DefinedAttribute<definitions::unicodeAlias> {
  static constexpr Ps_Reader<VORNString> get{row};
  static bool set(int entity, const VORNString& alias);
};

// A text under a definition that the caller names.
struct Ps_AttString : Ps_BaseAttrib {
  explicit Ps_AttString(const VORNString& name) : Ps_BaseAttrib(definitions::namedString, name.utf8()) {}
  bool get(int entity, VORNString& text) const { return read(entity, 0, text); }
  bool set(int entity, const VORNString& text) const { return write(entity, 0, text); }
};
struct Ps_AttUnicodeString : Ps_BaseAttrib {
  explicit Ps_AttUnicodeString(const VORNString& name)
      : Ps_BaseAttrib(definitions::namedUnicodeString, name.utf8()) {}
  bool Get(int entity, VORNString& text) const { return read(entity, 0, text); }
  bool Set(int entity, const VORNString& text) const { return write(entity, 0, text); }
};

// An entity has any number of persistent names.
struct VORNParasolidAttribPNAME : DefinedAttribute<definitions::persistentName> {
  static bool Add(int entity, const VORNString& name);
  static bool GetCount(int entity, int& count);
  static bool GetAt(int entity, int index, VORNString& name);
};

using VORNGenericAttUnicodeName = TextAttribute<definitions::unicodeName>;
using Ps_AttStoragePath = TextAttribute<definitions::storagePath>;
using VORNParasolidAttribPID = TextAttribute<definitions::persistentId>;
using VORNGenericAttPartDefinition = TextAttribute<definitions::partDefinition>;
using VORNGenericAttMaterial = TextAttribute<definitions::material>;
using Ps_AttFaceID = IntegerAttribute<definitions::faceId>;
// The tag that the entity had when a list took it in. Copies and files keep it, and so stay in the list.
using Ps_AttPsTag = IntegerAttribute<definitions::ownTag>;
