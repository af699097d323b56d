/*
 * Keeps named markers on entities, each an attribute with a name, an address and an ownership
 * flag, and lists of numbers under a second definition. `init` has to run first, since marker
 * lookups go through the definition it stores. Reads and writes of a marker both search the
 * entity's markers by name, and a write makes the marker if the search finds none. Addresses that
 * arrive with received attributes are cleared by the callback that `init` registers.
 */
#include "attributes/ps_attmark.h"

#include <bit>

#include "session/kernel_call.h"
#include "vornmil/entities.h"

int Ps_Attmark::psAtDef = 0;
int VORNGenericAttribCallbackSupport::count = 0;

namespace {

// The order gives the field numbers in the definition, so an enumerator cannot be moved or
// inserted without changing what is read.
enum MarkerField { nameField, addressField, ownedField };
enum CarriedField { realsField, integersField };

// The list starts empty, so a failed query counts as an entity without markers.
VORNMILTags markersOn(int entity) {
  VORNMILTags attributes;
  ignore(VORNMILEntityGetAttribs(entity, Ps_Attmark::getAtDef(), attributes), Dropped::Preset);
  return attributes;
}

// Markers are matched by the text of the name, so two `Gk_Marker` objects with equal names reach
// the same attribute.
int findMarker(int entity, const Gk_Marker& marker) {
  for (int attribute : markersOn(entity))
    if (std::string name; ok(VORNMILAttribGetString(attribute, nameField, name)) && name == marker.name)
      return attribute;
  return 0;
}

int findOrMakeMarker(int entity, const Gk_Marker& marker) {
  int attribute = findMarker(entity, marker);
  // The name is written at once because it is all that `findMarker` goes by; a marker left without
  // it would be missed, and the next call would make another.
  if (!attribute && ok(VORNMILCreateEmptyAttrib(entity, Ps_Attmark::getAtDef(), attribute)))
    ignore(VORNMILAttribSetString(attribute, nameField, marker.name), Dropped::Known);
  return attribute;
}

// The address is kept as the bits of a real.
void* addressIn(int attribute) {
  // Zero bits are the null pointer, so a missing marker and a stored null look the same to the
  // caller. `std::bit_cast` compiles only where a pointer is as wide as a double.
  double bits = 0;
  if (attribute) Ps_BaseAttrib::readField(attribute, addressField, bits);
  return std::bit_cast<void*>(bits);
}

int storeAddress(int entity, const Gk_Marker& marker, void* address, bool owned) {
  const int attribute = findOrMakeMarker(entity, marker);
  Ps_BaseAttrib::writeField(attribute, addressField, std::bit_cast<double>(address));
  // The flag is written on each store, so `setPtr` on a marker that `setVDCPtr` filled also takes
  // the ownership away.
  Ps_BaseAttrib::writeField(attribute, ownedField, owned);
  Gk_ErrMgr::checkAbort();
  VORNAssert(attribute && Ps_Attmark::getPtr(entity, marker) == address);
  return attribute;
}

VORNMILTags carriedOn(int entity) {
  VORNMILTags attributes;
  VORNAssert(ok(VORNMILEntityGetAttribs(entity, Ps_AttEnt().getAttributeDefinition(), attributes)));
  return attributes;
}

// Reading into a local list keeps what the caller has collected: {1, 2} with a stored {3} becomes
// {1, 2, 3}. With no attribute, or with two, `stored` stays empty and the result is false.
template <class T>
bool appendCarried(int entity, int field, std::vector<T>& values) {
  const VORNMILTags attributes = carriedOn(entity);
  std::vector<T> stored;
  if (attributes.size() == 1) Ps_BaseAttrib::readField(attributes.front(), field, stored);
  appendAll(values, stored);
  return !stored.empty();
}

}  // namespace

void Ps_Attmark::init() {
  psAtDef = Ps_BaseAttrib(definitions::marker).getAttributeDefinition();
  VORNAssert(ok(VORNMILAttribDefRegisterCallbacks(psAtDef, {.receive = receiveCallback})));
  VORNAssert(ok(VORNMILAttribDefSetCallbacksFlags(psAtDef, {.split = true, .receive = true})));
}

void* Ps_Attmark::getPtr(int entity, const Gk_Marker& marker) {
  return addressIn(findMarker(entity, marker));
}

// The cast is right only for an address stored by `setVDCPtr`, whose parameter makes it a
// `Ps_AttVDClass*` before it becomes a `void*`. A derived pointer given to `setPtr` may have a
// different address.
Ps_AttVDClass* Ps_Attmark::getVDCPtr(int entity, const Gk_Marker& marker) {
  return static_cast<Ps_AttVDClass*>(getPtr(entity, marker));
}

int Ps_Attmark::setPtr(int entity, const Gk_Marker& marker, void* pointer) {
  return storeAddress(entity, marker, pointer, false);
}

int Ps_Attmark::setVDCPtr(int entity, const Gk_Marker& marker, Ps_AttVDClass* owned) {
  return storeAddress(entity, marker, owned, true);
}

void Ps_Attmark::setMark(int entity, const Gk_Marker& marker) { findOrMakeMarker(entity, marker); }

bool Ps_Attmark::testMark(int entity, const Gk_Marker& marker) { return findMarker(entity, marker) != 0; }

void Ps_Attmark::deleteMark(int entity, const Gk_Marker& marker) {
  if (const int attribute = findMarker(entity, marker))
    ignore(VORNMILDeleteEntity(attribute), Dropped::Cleanup);
}

void Ps_Attmark::receiveCallback(int owner, const VORNMILTags& attributes) {
  // Only markers in the received list are touched, so one that was already on the owner keeps its
  // address.
  for (int attribute : markersOn(owner))
    if (holds(attributes, attribute) && !Ps_BaseAttrib::writeField(attribute, addressField, 0.0))
      ignore(VORNMILDeleteEntity(attribute), Dropped::Cleanup);
}

void Ps_Attmark::deleteCallback(int owner, const VORNMILTags& attributes) {
  // The flag picks out what `setVDCPtr` stored; addresses from `setPtr` belong to the caller and
  // are left alone.
  for (int attribute : markersOn(owner))
    if (int owned = 0;
        holds(attributes, attribute) && Ps_BaseAttrib::readField(attribute, ownedField, owned) && owned == 1)
      std::default_delete<Ps_AttVDClass>()(static_cast<Ps_AttVDClass*>(addressIn(attribute)));
}

bool Ps_AttEnt::getDoubleAttribs(int entity, VORNDynamicArray<double>& values) {
  return appendCarried(entity, realsField, values);
}

bool Ps_AttEnt::getIntegerAttribs(int entity, VORNDynamicArray<int>& values) {
  return appendCarried(entity, integersField, values);
}

bool Ps_AttEnt::setDoubleAttribs(int entity, const VORNDynamicArray<double>& values) {
  // None or one attribute passes. With two, the reads would refuse the entity, so the write does
  // too.
  return carriedOn(entity).size() <= 1 && Ps_AttEnt().write(entity, realsField, values);
}

bool Ps_AttEnt::setIntegerAttribs(int entity, const VORNDynamicArray<int>& values) {
  return carriedOn(entity).size() <= 1 && Ps_AttEnt().write(entity, integersField, values);
}
