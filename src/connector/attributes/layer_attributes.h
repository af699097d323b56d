// Layers, as numbers and names on entities and as groups; and the kinds of group.
// Part of the connector's interface, though nothing in the library calls them: `GetArray`, `GetEntityAt`,
// `RemoveAt`.
#pragma once

#include "attributes/ps_baseattrib.h"

using Ps_AttLayer = IntegerAttribute<definitions::layer>;

// These two share a definition name: whichever is built first in a session fixes the type of its field.
using VORNGenericAttLayerName = TextAttribute<definitions::layerName>;
struct VORNGenericAttLayerUnicodeName : Ps_BaseAttrib {
  VORNGenericAttLayerUnicodeName();
  static bool Get(int entity, VORNString& name) {
    return VORNGenericAttLayerUnicodeName().read(entity, 0, name);
  }
  static bool Set(int entity, const VORNString& name) {
    return VORNGenericAttLayerUnicodeName().write(entity, 0, name);
  }
};

struct Ps_AttGroupType : DefinedAttribute<definitions::groupType> {
  enum class VORNGenericGroupType {
    None = 0,
    Notes = 9,  // and user properties
    WorkingCoordinateSystem = 12,
    MaterialProperties = 13,
    DocumentProperties = 14,
    UserProperties = 15,  // looked for, but never written
    PipingProperties = 16,
    MultiDisciplineProperties = 17,
    Layer = 18,
    LayerFilter = 19,
  };
  static constexpr Ps_Reader<VORNGenericGroupType> get{row};
  static constexpr Ps_Writer<VORNGenericGroupType> set{row};

  static VORNGenericGroupType of(int group);
  // A new empty group of that type in the entity's part; 0 when the kernel refuses.
  static int createGroup(int entity, VORNGenericGroupType type = VORNGenericGroupType::None);
  // The part's groups of that type.
  static VORNMILTags groupsOf(int part, VORNGenericGroupType type);
};
using VORNGenericGroupType = Ps_AttGroupType::VORNGenericGroupType;

// The members of a layer, the layers of a filter, or the entities of a feature.
using Ps_AttManfEntity = ListAttribute<definitions::manfEntity>;

struct VORNGenAttCurrent : DefinedAttribute<definitions::current> {
  static bool Get(int entity, bool& current);
  static bool Set(int entity, bool current);  // refused when the entity has a value already
};

struct Ps_AttLayerFilter : DefinedAttribute<definitions::layerFilter> {
  // The layer is the value of a layer group's Ps_AttPsTag; -1 for an index outside the list.
  static bool GetIthLayer(int filter, int index, int& layer);
  static bool GetNumberOfLayers(int filter, int& count);
  static bool GetFilterType(int filter, int& type);
  static constexpr Ps_Writer<int> SetFilterType{row, 1};
};

class VORNGenericLayerEntitiesHolder {
 public:
  void Add(int entity) { entities_.push_back(entity); }
  // An index out of range removes nothing and reads as 0.
  void RemoveAt(int index);
  int operator[](int index) const { return elementAt(entities_, index); }
  bool GetEntityAt(int index, int& entity) const;
  int Size() const { return countOf(entities_); }
  const int* GetArray() const { return entities_.empty() ? nullptr : entities_.data(); }

 private:
  VORNMILTags entities_;
};

struct VORNGenericLayerUtil {
  // Ps_DocumentTag::CreateLayers for bodies and assemblies that are in no document.
  static void CreateLayers(const VORNMILTags& entities, std::optional<bool> transferAttributes = {});
};
