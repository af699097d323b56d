// Attribute definitions and attributes. A field holds any number of values of its type, and a write
// replaces them all. Definition 0 finds and deletes nothing.
#pragma once

#include <string>
#include <string_view>

#include "vornmil/types.h"

// An entity has several attributes of class Several, and one of the others. Values are never transformed.
enum class VORNMILAttbDefnClassEnm { Plain = 0, Size = 1, Place = 4, Several = 5 };

struct VORNMILAttribDefnDef {
  std::string name;
  VORNMILAttbDefnClassEnm definitionClass = VORNMILAttbDefnClassEnm::Plain;
  std::vector<VORNMILEntityClassEnm> owners;
  std::vector<VORNMILFieldTypeEnm> fields;
};

struct VORNMILAttribDef2ndDef : VORNMILAttribDefnDef {
  std::vector<std::string> fieldNames;  // one for each field
};

struct VORNMILAttribDefCallbackFunctions {
  // After a split has copied the attributes of `original` to `made`.
  void (*split)(int original, const VORNMILTags& attributes, int made) = nullptr;
  // After a file has brought the attributes.
  void (*receive)(int owner, const VORNMILTags& attributes) = nullptr;
};

struct VORNMILAttribDefCallbackFlags {
  bool split = true, receive = true;
};

// DefinitionExists hands back the definition of that name.
VORNMILResult VORNMILCreateAttribDef(const VORNMILAttribDefnDef& record, int& definition);
VORNMILResult VORNMILCreateAttribDef_2(const VORNMILAttribDef2ndDef& record, int& definition);
// 0 for an unknown name.
VORNMILResult VORNMILGetAttribDefByName(std::string_view name, int& definition);
VORNMILResult VORNMILAttribDefGetData(int definition, VORNMILAttribDef2ndDef& record);
// Those of all attributes in the part of `entity`.
VORNMILResult VORNMILPartGetAllAttribDefs(int entity, VORNMILTags& definitions);

// Replaces the definition's callbacks and switches them on. The two names do the same.
VORNMILResult VORNMILAttribDefRegisterCallbacks(int definition,
                                                const VORNMILAttribDefCallbackFunctions& functions);
VORNMILResult VORNMILAttribDefRegisterCB(int definition, const VORNMILAttribDefCallbackFunctions& functions);
VORNMILResult VORNMILAttribDefSetCallbacksFlags(int definition, const VORNMILAttribDefCallbackFlags& flags);

VORNMILResult VORNMILEntityCanOwnAttribDefn(int entity, int definition, bool& canOwn);
// AttributeExists hands back the one that the entity has.
VORNMILResult VORNMILCreateEmptyAttrib(int entity, int definition, int& attribute);
// 0 when the entity has none.
VORNMILResult VORNMILEntityGetFirstAttrib(int entity, int definition, int& attribute);
VORNMILResult VORNMILEntityGetAttribs(int entity, int definition, VORNMILTags& attributes);
// Of whatever definition.
VORNMILResult VORNMILEntityGetAllAttribs(int entity, VORNMILTags& attributes);
VORNMILResult VORNMILEntityDeleteAttribs(int entity, int definition);
VORNMILResult VORNMILAttribGetAttribDef(int attribute, int& definition);

VORNMILResult VORNMILAttribGetIntegers(int attribute, int field, std::vector<int>& values);
VORNMILResult VORNMILAttribGetDoubles(int attribute, int field, std::vector<double>& values);
// Vectors, positions and directions. An axis is two: its location, then its direction.
VORNMILResult VORNMILAttribGetVectors(int attribute, int field, std::vector<VORNMILVector>& values);
VORNMILResult VORNMILAttribGetPointers(int attribute, int field, std::vector<void*>& values);
VORNMILResult VORNMILAttribGetString(int attribute, int field, std::string& text);
VORNMILResult VORNMILAttribGetUniCodeString(int attribute, int field, std::u16string& text);

VORNMILResult VORNMILAttribGetIthInteger(int attribute, int field, int index, int& value);
VORNMILResult VORNMILAttribGetIthDouble(int attribute, int field, int index, double& value);
VORNMILResult VORNMILAttribGetIthVector(int attribute, int field, int index, VORNMILVector& value);

VORNMILResult VORNMILAttribSetIntegers(int attribute, int field, const std::vector<int>& values);
// BadColour for a component of a predefined colour outside 0 to 1.
VORNMILResult VORNMILAttribSetDoubles(int attribute, int field, const std::vector<double>& values);
VORNMILResult VORNMILAttribSetVector(int attribute, int field, const std::vector<VORNMILVector>& values);
VORNMILResult VORNMILAttribSetPointers(int attribute, int field, const std::vector<void*>& values);
VORNMILResult VORNMILAttribSetString(int attribute, int field, const std::string& text);
VORNMILResult VORNMILAttribSetUniCodeString(int attribute, int field, const std::u16string& text);
