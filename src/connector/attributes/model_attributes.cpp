/*
 * Stores notes, material properties and coordinate systems as attributes with several fields or
 * vectors. Each setter first adds an attribute and then fills it, giving up at the first field
 * that fails. The readers therefore check what they find: notes need their type, and a coordinate
 * system needs its full set of vectors.
 */
#include "attributes/model_attributes.h"

#include "attributes/layer_attributes.h"
#include "session/kernel_call.h"

bool Ps_NoteAttrib::Set(int entity, const VORNProperty& note) const {
  const int attribute = addTo(entity);
  // The type goes last, so a note whose writing stopped earlier has none and `GetNotes` passes
  // over it.
  return attribute && writeField(attribute, 0, note.name) && writeField(attribute, 1, note.value) &&
         writeField(attribute, 2, note.type);
}

VORNDynamicArray<VORNProperty> Ps_NoteAttrib::GetNotes(int entity) const {
  VORNDynamicArray<VORNProperty> notes;
  for (int attribute : allOn(entity)) {
    VORNProperty note;
    readField(attribute, 0, note.name);
    readField(attribute, 1, note.value);
    if (readField(attribute, 2, note.type)) notes.push_back(std::move(note));
  }
  return notes;
}

bool Ps_NoteAttrib::CopyNotes(int source, int target) const {
  // Both ends are checked before the first note is copied.
  if (!canBeOn(source) || !canBeOn(target)) return false;
  bool done = true;
  for (const VORNProperty& note : GetNotes(source)) done = Set(target, note);
  return done;
}

bool Ps_AttMaterialProperty::Set(int group, const VORNString& name, double value, const VORNString& unit,
                                 VORNPropertyType type) {
  const Ps_AttMaterialProperty property;
  const int attribute = property.addTo(group);
  // The texts are written through `property`; the numbers need no object, as this method is
  // static.
  return attribute && property.writeField(attribute, 0, name) && writeField(attribute, 1, value) &&
         property.writeField(attribute, 2, unit) && writeField(attribute, 3, type);
}

// Stored as the origin and the three axes.
bool VORNGenAttCoordinateSystem::Get(int group, VORNMorph3D& morph) {
  std::vector<VORNMILVector> stored;
  // Exactly four vectors are needed, since 0 is used as the origin and 1 to 3 as the columns.
  if (!VORNGenAttCoordinateSystem().read(group, 0, stored) || stored.size() != 4) return false;
  const auto point = [&](int i) { return VORNPoint3D(stored[i].x, stored[i].y, stored[i].z); };
  VORNAffine3D axes;
  for (int column = 0; column < 3; ++column) axes.SetColumn(column, point(column + 1));
  morph = VORNMorph3D(axes, point(0), 1);
  return true;
}

bool VORNGenAttCoordinateSystem::Set(int group, const VORNMorph3D& morph) {
  if (Ps_AttGroupType::of(group) != VORNGenericGroupType::WorkingCoordinateSystem ||
      classOf(group) != Ps_Class::Group)
    return false;
  const auto m = morph.toComponentTransform().Get();
  // The scale is folded into the origin alone: a translation of (1, 2, 3) with scale 2 is stored
  // as (2, 4, 6), and the axes go in unscaled.
  const std::vector<VORNMILVector> stored{VORNMILVector{m[9], m[10], m[11]} * morph.scale,
                                          {m[0], m[1], m[2]},
                                          {m[3], m[4], m[5]},
                                          {m[6], m[7], m[8]}};
  const int attribute = VORNGenAttCoordinateSystem().addTo(group);
  return attribute && writeField(attribute, 0, stored);
}
