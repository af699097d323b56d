// What all attribute classes are made of. Entities are kernel tags. Every access answers whether it worked;
// a read that fails leaves its output alone. Narrow texts are stored as UTF-8, so no character is lost.
#pragma once

#include <type_traits>

#include "attributes/definitions.h"
#include "vorn/attributes.h"

// A definition in the running session: found by name, whatever its fields, or else created.
class Ps_BaseAttrib {
 public:
  explicit Ps_BaseAttrib(const Ps_AttribDefinition& row) : Ps_BaseAttrib(row, row.name) {}
  Ps_BaseAttrib(const Ps_AttribDefinition& row, std::string_view name);

  int getAttributeDefinition() const { return definition_; }
  // Removes every attribute of the definition.
  bool DeleteAttrib(int entity) const;

  bool canBeOn(int entity) const;
  VORNMILTags allOn(int entity) const;
  int firstOn(int entity) const;  // 0 for none
  int addTo(int entity) const;    // 0 when it is refused
  int firstOrNewOn(int entity) const;

  // Of the entity's first attribute, which a write creates if need be.
  template <class T>
  bool read(int entity, int field, T& value) const {
    const int attribute = firstOn(entity);
    return attribute && readField(attribute, field, value);
  }
  template <class T>
  bool write(int entity, int field, const T& value) const {
    const int attribute = firstOrNewOn(entity);
    return attribute && writeField(attribute, field, value);
  }

  // A single value is the field's first; a list is the whole field.
  static bool readField(int attribute, int field, int& value);
  static bool readField(int attribute, int field, double& value);
  static bool readField(int attribute, int field, VORNMILVector& value);
  static bool readField(int attribute, int field, void*& value);
  static bool readField(int attribute, int field, VORNRGBColor& colour);  // exactly three reals; no alpha
  static bool readField(int attribute, int field, std::vector<int>& values);
  static bool readField(int attribute, int field, std::vector<double>& values);
  static bool readField(int attribute, int field, std::vector<VORNMILVector>& values);
  bool readField(int attribute, int field, VORNString& text) const;  // an empty narrow text is none

  static bool writeField(int attribute, int field, int value);
  static bool writeField(int attribute, int field, double value);
  static bool writeField(int attribute, int field, const VORNMILVector& value);
  static bool writeField(int attribute, int field, void* value);
  static bool writeField(int attribute, int field, const VORNRGBColor& colour);
  static bool writeField(int attribute, int field, const std::vector<int>& values);
  static bool writeField(int attribute, int field, const std::vector<double>& values);
  static bool writeField(int attribute, int field, const std::vector<VORNMILVector>& values);
  bool writeField(int attribute, int field, const VORNString& text) const;

  template <class Enum>
  requires std::is_enum_v<Enum>
  static bool readField(int attribute, int field, Enum& value) {
    int number = static_cast<int>(value);
    const bool found = readField(attribute, field, number);
    value = static_cast<Enum>(number);
    return found;
  }
  template <class Enum>
  requires std::is_enum_v<Enum>
  static bool writeField(int attribute, int field, Enum value) {
    return writeField(attribute, field, static_cast<int>(value));
  }

 private:
  const Ps_AttribDefinition* row_;
  int definition_ = 0;
};

// ---- Accessors: constants that name a field and are called like member functions.

template <class T>
struct Ps_Reader {
  const Ps_AttribDefinition& row;
  int field = 0;
  bool clears = false;

  constexpr Ps_Reader clearingFirst() const { return {row, field, true}; }
  bool operator()(int entity, T& value) const {
    if (clears) value = T{};
    return Ps_BaseAttrib(row).read(entity, field, value);
  }
};

template <class T>
struct Ps_Writer {
  const Ps_AttribDefinition& row;
  int field = 0;
  bool operator()(int entity, const T& value) const { return Ps_BaseAttrib(row).write(entity, field, value); }
};

// Raises the caller's flag where the field holds 1, and never lowers it.
struct Ps_FlagReader {
  const Ps_AttribDefinition& row;
  int field = 0;
  bool operator()(int entity, bool& flag) const;
};

// Writes 1.
struct Ps_FlagWriter {
  const Ps_AttribDefinition& row;
  int field = 0;
  bool operator()(int entity) const;
};

// Always assigns its output.
struct Ps_SwitchReader {
  const Ps_AttribDefinition& row;
  int field = 0;
  bool whenAbsent = false;
  bool operator()(int entity, bool& on) const;
};

// ---- The shapes that most classes have. Both spellings of `get` and `set` are in use.

template <const Ps_AttribDefinition& Row>
struct DefinedAttribute : Ps_BaseAttrib {
  static constexpr const Ps_AttribDefinition& row = Row;
  DefinedAttribute() : Ps_BaseAttrib(Row) {}
  static bool isOn(int entity) { return DefinedAttribute().firstOn(entity) != 0; }
};

template <const Ps_AttribDefinition& Row, class T, int Field = 0>
struct ValueAttribute : DefinedAttribute<Row> {
  static constexpr Ps_Reader<T> get{Row, Field}, Get = get;
  static constexpr Ps_Writer<T> set{Row, Field}, Set = set;
};

template <const Ps_AttribDefinition& Row>
using IntegerAttribute = ValueAttribute<Row, int>;
template <const Ps_AttribDefinition& Row>
using RealAttribute = ValueAttribute<Row, double>;
template <const Ps_AttribDefinition& Row>
using VectorAttribute = ValueAttribute<Row, VORNMILVector>;
template <const Ps_AttribDefinition& Row>
using TextAttribute = ValueAttribute<Row, VORNString>;

template <const Ps_AttribDefinition& Row>
struct ListAttribute : ValueAttribute<Row, VORNMILTags> {
  // Repeats are kept.
  static bool append(int entity, const VORNMILTags& more) {
    VORNMILTags list;
    ListAttribute::get(entity, list);
    appendAll(list, more);
    return ListAttribute::set(entity, list);
  }
};

template <const Ps_AttribDefinition& Row>
struct FlagAttribute : DefinedAttribute<Row> {
  static constexpr Ps_FlagReader get{Row}, Get = get;
  static constexpr Ps_FlagWriter set{Row}, Set = set;
};
