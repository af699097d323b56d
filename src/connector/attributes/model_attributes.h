// What is known about a model rather than its look: notes, materials, coordinate systems, validation
// properties, and the bookkeeping of assemblies and of sewing.
// Part of the connector's interface, though nothing in the library calls it: `CopyNotes`.
#pragma once

#include "attributes/ps_baseattrib.h"

// An entity has one attribute for each note.
class Ps_NoteAttrib : public Ps_BaseAttrib {
 public:
  bool Set(int entity, const VORNProperty& note) const;  // adds
  // In stored order, without those that lack a value type.
  VORNDynamicArray<VORNProperty> GetNotes(int entity) const;
  bool CopyNotes(int source, int target) const;

 protected:
  using Ps_BaseAttrib::Ps_BaseAttrib;
};

// For groups only.
struct VORNGenericAttNote : Ps_NoteAttrib {
  VORNGenericAttNote() : Ps_NoteAttrib(definitions::note) {}
};
struct VORNGenericAttNote2 : Ps_NoteAttrib {
  VORNGenericAttNote2() : Ps_NoteAttrib(definitions::note2) {}
};

struct Ps_AttMaterialProperty : DefinedAttribute<definitions::materialProperty> {
  // Adds.
  static bool Set(int group, const VORNString& name, double value, const VORNString& unit,
                  VORNPropertyType type);
};

// It reads back with scale 1, and its translation multiplied by the scale that it had.
struct VORNGenAttCoordinateSystem : DefinedAttribute<definitions::coordinateSystem> {
  static bool Get(int group, VORNMorph3D& morph);
  static bool Set(int group, const VORNMorph3D& morph);  // once, on a working coordinate system's group
};

using Ps_AttGVPArea = RealAttribute<definitions::gvpArea>;
using Ps_AttGVPLength = RealAttribute<definitions::gvpLength>;
using Ps_AttGVPVolume = RealAttribute<definitions::gvpVolume>;
using Ps_AttGVPCG = VectorAttribute<definitions::gvpCentre>;

using VORNGenericAttCompDef = IntegerAttribute<definitions::compDef>;
using VORNGenericAttCompStorageName = TextAttribute<definitions::compStorageName>;
using Ps_AttFileLevelDataDummyBody = FlagAttribute<definitions::fileLevelDataDummyBody>;

// Marking an entity again is refused.
struct VORNGenericAssemblyCutFeatureAttrib : DefinedAttribute<definitions::assemblyCutFeature> {
  static bool MarkAsAssemblyCutFeature(int assembly) {
    return !isOn(assembly) && Ps_FlagWriter{row}(assembly);
  }
  static bool IsAssemblyCutFeature(int entity) { return isOn(entity); }
};
struct VORNGenericAssemblyCutToolAttrib : DefinedAttribute<definitions::assemblyCutTool> {
  static bool MarkAsAssemblyCutTool(int body) { return !isOn(body) && Ps_FlagWriter{row}(body); }
  static bool IsAssemblyCutTool(int entity) { return isOn(entity); }
};

// What body building leaves on a sheet for the sewing afterwards. `Get` and `Set` are for its sew group.
struct VORNParasolidAttribSewSheet : DefinedAttribute<definitions::sewSheet> {
  static constexpr Ps_Reader<int> Get{row, 0}, GetSewProc{row, 1}, GetIsRetrySolid{row, 2};
  static constexpr Ps_Writer<int> Set{row, 0}, SetSewProc{row, 1}, SetIsRetrySolid{row, 2};
};
