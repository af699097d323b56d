// The connector's own working data on entities, which means something only while one translation runs.
// Part of the connector's interface, though nothing in the library calls them: `deleteCallback`,
// `deleteMark`, `setMark`, `testMark`.
#pragma once

#include "attributes/ps_baseattrib.h"

// The base of what a marker may own.
class Ps_AttVDClass {
 public:
  virtual ~Ps_AttVDClass() = default;
};

// Marks and user pointers under a name; an entity has one attribute for each name.
class Ps_Attmark {
 public:
  // For the start and the end of a session. In between `Clear` and `init` nothing is found.
  static void init();
  static void Clear() { psAtDef = 0; }
  static int getAtDef() { return psAtDef; }

  static void* getPtr(int entity, const Gk_Marker& marker);
  static Ps_AttVDClass* getVDCPtr(int entity, const Gk_Marker& marker);
  // Both answer the attribute, and assert that the pointer reads back.
  static int setPtr(int entity, const Gk_Marker& marker, void* pointer);
  static int setVDCPtr(int entity, const Gk_Marker& marker, Ps_AttVDClass* owned);

  static void setMark(int entity, const Gk_Marker& marker);
  static bool testMark(int entity, const Gk_Marker& marker);
  static void deleteMark(int entity, const Gk_Marker& marker);

  // An address from a file is never used: it is zeroed, or else its marker goes.
  static void receiveCallback(int owner, const VORNMILTags& attributes);
  // Never registered: a copied entity shares the owned object, which would be deleted twice.
  static void deleteCallback(int owner, const VORNMILTags& attributes);

 private:
  static int psAtDef;
};

struct VORNGenericAttribCallbackSupport {
  static void Init() { count = std::max(count, 1); }
  static int count;
};

struct Ps_AttPointer : Ps_BaseAttrib {
  explicit Ps_AttPointer(const char* name = nullptr)
      : Ps_BaseAttrib(definitions::userPointer, name ? name : definitions::userPointer.name) {}
  bool get(int entity, void*& pointer) const { return read(entity, 0, pointer); }
  bool set(int entity, void* pointer) const { return write(entity, 0, pointer); }
};

// Numbers that a face, edge, coedge or instance carries over from a conversion. The reads append, and fail
// for an empty field; all four fail on an entity that has two of these attributes.
struct Ps_AttEnt : DefinedAttribute<definitions::entityData> {
  static bool getDoubleAttribs(int entity, VORNDynamicArray<double>& values);
  static bool getIntegerAttribs(int entity, VORNDynamicArray<int>& values);
  static bool setDoubleAttribs(int entity, const VORNDynamicArray<double>& values);
  static bool setIntegerAttribs(int entity, const VORNDynamicArray<int>& values);
};
