// Attribute definitions and attributes. A field holds any number of values of its type, and a write
// replaces them all. Definition 0 finds and deletes nothing.
#pragma once

#include <string>
#include <string_view>

#include "vornmil/export.h"
#include "vornmil/types.h"

// An entity has several attributes of class Several, and one of the others. Values are never transformed.
enum class VORNMILAttbDefnClassEnm { Plain = 0, Size = 1, Place = 4, Several = 5 };

struct VORNMILAttribDefnDef {
  std::string name;
  VORNMILAttbDefnClassEnm definitionClass = VORNMILAttbDefnClassEnm::Plain;
  std::vector<VORNMILEntityClassEnm> owners;
  std::vector<VORNMILFieldTypeEnm> fields;
};

struct VORNMIL_EXPORT VORNMILAttribDef2ndDef : VORNMILAttribDefnDef {
  std::vector<std::string> fieldNames;  // one for each field
};

struct VORNMIL_EXPORT VORNMILAttribDefCallbackFunctions {
  // After a split has copied the attributes of `original` to `made`.
  void (*split)(int original, const VORNMILTags& attributes, int made) = nullptr;
  // After a file has brought the attributes.
  void (*receive)(int owner, const VORNMILTags& attributes) = nullptr;
};

struct VORNMILAttribDefCallbackFlags {
  bool split = true, receive = true;
};

// DefinitionExists hands back the definition of that name.
VORNMIL_EXPORT VORNMILResult VORNMILCreateAttribDef(const VORNMILAttribDefnDef& record, int& definition);
VORNMIL_EXPORT VORNMILResult VORNMILCreateAttribDef_2(const VORNMILAttribDef2ndDef& record, int& definition);
// 0 for an unknown name.
VORNMIL_EXPORT VORNMILResult VORNMILGetAttribDefByName(std::string_view name, int& definition);
VORNMIL_EXPORT VORNMILResult VORNMILAttribDefGetData(int definition, VORNMILAttribDef2ndDef& record);
// Those of all attributes in the part of `entity`.
VORNMIL_EXPORT VORNMILResult VORNMILPartGetAllAttribDefs(int entity, VORNMILTags& definitions);

// Replaces the definition's callbacks and switches them on. The two names do the same.
VORNMIL_EXPORT VORNMILResult
VORNMILAttribDefRegisterCallbacks(int definition, const VORNMILAttribDefCallbackFunctions& functions);
VORNMIL_EXPORT VORNMILResult VORNMILAttribDefRegisterCB(int definition,
                                                        const VORNMILAttribDefCallbackFunctions& functions);
VORNMIL_EXPORT VORNMILResult VORNMILAttribDefSetCallbacksFlags(int definition,
                                                               const VORNMILAttribDefCallbackFlags& flags);

VORNMIL_EXPORT VORNMILResult VORNMILEntityCanOwnAttribDefn(int entity, int definition, bool& canOwn);
// AttributeExists hands back the one that the entity has.
VORNMIL_EXPORT VORNMILResult VORNMILCreateEmptyAttrib(int entity, int definition, int& attribute);
// 0 when the entity has none.
VORNMIL_EXPORT VORNMILResult VORNMILEntityGetFirstAttrib(int entity, int definition, int& attribute);
VORNMIL_EXPORT VORNMILResult VORNMILEntityGetAttribs(int entity, int definition, VORNMILTags& attributes);
// Of whatever definition.
VORNMIL_EXPORT VORNMILResult VORNMILEntityGetAllAttribs(int entity, VORNMILTags& attributes);
VORNMIL_EXPORT VORNMILResult VORNMILEntityDeleteAttribs(int entity, int definition);
VORNMIL_EXPORT VORNMILResult VORNMILAttribGetAttribDef(int attribute, int& definition);

VORNMIL_EXPORT VORNMILResult VORNMILAttribGetIntegers(int attribute, int field, std::vector<int>& values);
VORNMIL_EXPORT VORNMILResult VORNMILAttribGetDoubles(int attribute, int field, std::vector<double>& values);
// Vectors, positions and directions. An axis is two: its location, then its direction.
VORNMIL_EXPORT VORNMILResult VORNMILAttribGetVectors(int attribute, int field,
                                                     std::vector<VORNMILVector>& values);
VORNMIL_EXPORT VORNMILResult VORNMILAttribGetPointers(int attribute, int field, std::vector<void*>& values);
VORNMIL_EXPORT VORNMILResult VORNMILAttribGetString(int attribute, int field, std::string& text);
VORNMIL_EXPORT VORNMILResult VORNMILAttribGetUniCodeString(int attribute, int field, std::u16string& text);

VORNMIL_EXPORT VORNMILResult VORNMILAttribGetIthInteger(int attribute, int field, int index, int& value);
VORNMIL_EXPORT VORNMILResult VORNMILAttribGetIthDouble(int attribute, int field, int index, double& value);
VORNMIL_EXPORT VORNMILResult VORNMILAttribGetIthVector(int attribute, int field, int index,
                                                       VORNMILVector& value);

VORNMIL_EXPORT VORNMILResult VORNMILAttribSetIntegers(int attribute, int field,
                                                      const std::vector<int>& values);
// BadColour for a component of a predefined colour outside 0 to 1.
VORNMIL_EXPORT VORNMILResult VORNMILAttribSetDoubles(int attribute, int field,
                                                     const std::vector<double>& values);
VORNMIL_EXPORT VORNMILResult VORNMILAttribSetVector(int attribute, int field,
                                                    const std::vector<VORNMILVector>& values);
VORNMIL_EXPORT VORNMILResult VORNMILAttribSetPointers(int attribute, int field,
                                                      const std::vector<void*>& values);
VORNMIL_EXPORT VORNMILResult VORNMILAttribSetString(int attribute, int field, const std::string& text);
VORNMIL_EXPORT VORNMILResult VORNMILAttribSetUniCodeString(int attribute, int field,
                                                           const std::u16string& text);
