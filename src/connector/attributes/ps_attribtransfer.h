// The common attributes of an entity by their meaning, and their transfer from another connector's entity
// or from another kernel entity. It keeps no state: call the members on the class or on an object.
// Part of the connector's interface, though nothing in the library calls them: `GetAttDensity`,
// `GetAttFreeCurve`, `GetAttFreeSurface`, `GetAttUnboundedCurve`, `GetAttUnboundedSurface`, `SetPIDAtt`,
// `setScaleAttributeOnInstance`.
#pragma once

#include "attributes/display_attributes.h"
#include "attributes/layer_attributes.h"
#include "attributes/model_attributes.h"
#include "attributes/text_attributes.h"

class Ps_AttribTransfer {
 public:
  // ---- one definition each, called as `getAttShow(entity, value)` and `setAttShow(entity, value)`
  static constexpr auto getAttColor = Ps_AttColor::get;
  static constexpr auto setAttColor = Ps_AttColor::set;
  static constexpr auto getAttColor2 = Ps_AttColor2::get;
  static constexpr auto setAttColor2 = Ps_AttColor2::set;
  static constexpr auto GetAttTranslucency = Ps_AttTranslucency::get;
  static constexpr auto SetAttTranslucency = Ps_AttTranslucency::set;
  static constexpr auto GetAttTransparency2 = Ps_AttTransparency2::get;
  static constexpr auto SetAttTransparency2 = Ps_AttTransparency2::set;
  static constexpr auto getAttLineType = Ps_AttLineType::get;
  static constexpr auto setAttLineType = Ps_AttLineType::set;
  static constexpr auto getAttPick = Ps_AttPick::get;
  static constexpr auto setAttPick = Ps_AttPick::set;
  static constexpr auto getAttShow = Ps_AttShow::get;
  static constexpr auto setAttShow = Ps_AttShow::set;
  static constexpr auto getAttSuppressed = Ps_AttSuppressed::get;
  static constexpr auto setAttSuppressed = Ps_AttSuppressed::set;
  static constexpr auto getAttMockupSolid = Ps_AttMockupSolid::get;
  static constexpr auto setAttMockupSolid = Ps_AttMockupSolid::set;
  static constexpr auto getAttId = Ps_AttId::get;
  static constexpr auto setAttId = Ps_AttId::set;
  static constexpr auto getAttStoragePath = Ps_AttStoragePath::get;
  static constexpr auto setAttStoragePath = Ps_AttStoragePath::set;
  static constexpr auto getAttGVPArea = Ps_AttGVPArea::get;
  static constexpr auto setAttGVPArea = Ps_AttGVPArea::set;
  static constexpr auto getAttGVPLength = Ps_AttGVPLength::get;
  static constexpr auto setAttGVPLength = Ps_AttGVPLength::set;
  static constexpr auto getAttGVPVolume = Ps_AttGVPVolume::get;
  static constexpr auto setAttGVPVolume = Ps_AttGVPVolume::set;
  static constexpr auto getAttGVPCG = Ps_AttGVPCG::get;
  static constexpr auto setAttGVPCG = Ps_AttGVPCG::set;
  static constexpr auto getAttPartDefinition = VORNGenericAttPartDefinition::get;
  static constexpr auto setAttPartDefinition = VORNGenericAttPartDefinition::set;
  static constexpr auto GetAttMaterial = VORNGenericAttMaterial::get;
  static constexpr auto SetAttMaterial = VORNGenericAttMaterial::set;
  static constexpr auto GetAttCompDef = VORNGenericAttCompDef::get;
  static constexpr auto SetAttCompDef = VORNGenericAttCompDef::set;
  static constexpr auto GetAttCompDefStorageName = VORNGenericAttCompStorageName::get;
  static constexpr auto SetAttCompDefStorageName = VORNGenericAttCompStorageName::set;
  static constexpr auto getAttFaceId = Ps_AttFaceID::get;
  static constexpr Ps_Reader<int> getSectionId{definitions::sectionId};
  static bool getAttThickness(int entity, int& thickness) { return Ps_AttThickness::get(entity, thickness); }
  static bool setAttThickness(int entity, int thickness) { return Ps_AttThickness::set(entity, thickness); }
  static bool getAttThickness(int entity, double& thickness) {
    return Ps_AttThickness::get(entity, thickness);
  }
  static bool setAttThickness(int entity, double thickness) {
    return Ps_AttThickness::set(entity, thickness);
  }
  static bool GetAttDensity(int entity, double& density, VORNString& unit);
  static bool setScaleAttributeOnInstance(int instance, double scale);

  // The first kind, else the second.
  static bool GetColor(int entity, VORNRGBColor& colour);
  static bool GetTranslucency(int entity, double& translucency);

  // ---- texts: written narrow or as Unicode by option, and read in either form
  enum class LabelMode { Narrow = -1, ByOption = 0, Unicode = 1, Both = 2 };
  static bool getAttLabel(int entity, VORNString& name);
  static bool setAttLabel(int entity, const VORNString& name, LabelMode mode = LabelMode::ByOption);
  // The name in the form that getAttLabel does not prefer, where the entity has both and they differ.
  static bool getSecondLabel(int entity, VORNString& name);
  static bool setSecondLabel(int entity, const VORNString& name);
  // The label becomes "definitionName;label".
  static bool SetDefinitionName(int entity, const VORNString& definitionName);
  static bool setAttAlias(int entity, const VORNString& alias);
  static bool setAttString(const char* definitionName, int entity, const VORNString& text);

  // ---- persistent identifiers; the two setters write only what the options ask for
  static constexpr auto GetAttPID = VORNParasolidAttribPID::Get;
  static constexpr auto GetAttPNameCount = VORNParasolidAttribPNAME::GetCount;
  static constexpr auto GetAttPNameAt = VORNParasolidAttribPNAME::GetAt;
  static bool SetPIDAtt(int entity, const VORNString& pid);
  static bool SetPNameAtt(int entity, const VORNString& name);

  // ---- flags; a getter lowers the flag only for an entity of the wrong class
  static constexpr auto SetAttFreeCurve = VORNParasolidAttribFreeCurve::Set;
  static constexpr auto SetAttFreeSurface = VORNParasolidAttribFreeSurface::Set;
  static constexpr auto SetAttUnboundedCurve = VORNParasolidAttribUnboundedCurve::Set;
  static constexpr auto SetAttUnboundedSurface = VORNParasolidAttribUnboundedSurface::Set;
  static constexpr auto SetPlaneUnboundedness = Ps_AttUnboundPlane::set;
  static bool GetAttFreeCurve(int body, bool& flag);
  static bool GetAttFreeSurface(int body, bool& flag);
  static bool GetAttUnboundedCurve(int edge, bool& flag);
  static bool GetAttUnboundedSurface(int face, bool& flag);
  static bool GetPlaneUnboundedness(int entity, bool& flag);  // of a face, or of a body's only face

  // ---- layers and the lists of groups
  static bool getAttLayer(int entity, int& layer) { return Ps_AttLayer::get(entity, layer); }
  static bool setAttLayer(int entity, int layer) { return Ps_AttLayer::set(entity, layer); }
  static bool getAttLayer(int entity, VORNString& name);
  static bool setAttLayer(int entity, const VORNString& name);
  // Adds the tags that the list lacks; a first list is taken as it is.
  static bool SetEntityTagAttrib(int group, const VORNMILTags& tags);
  static VORNMILTags GetEntitiesWithTag(int group);
  static bool AddEntityToLayerGroup(int group, int member);
  // False for a negative number without a name.
  static bool TransferLayerProperties(int group, const VORNString& name, bool current, int layerNumber,
                                      const VORNRGBColor& colour, int member);
  static bool TransferLayerFilterProperties(int group, const VORNString& name, bool current, int filterType,
                                            const VORNMILTags& layers);

  // ---- from another connector; true once the arguments are good, whatever each step gave
  // With `layersElsewhere` the layer's number and name are left to the caller.
  static bool transferAttribs(const VORNIdentifier& source, int entity, VORNAttributeExporter* exporter,
                              bool layersElsewhere, bool withAlias);
  static bool transferPIDAndPNameAttributes(const VORNIdentifier& source, int entity,
                                            VORNAttributeExporter* exporter);
  static bool transferPIDAttribute(const VORNIdentifier& source, int entity, VORNAttributeExporter* exporter);
  static bool transferPNameAttribute(const VORNIdentifier& source, int entity,
                                     VORNAttributeExporter* exporter);
  static bool TransferValidationProperties(const VORNIdentifier& source, int entity,
                                           VORNAttributeExporter* exporter, double scale);
  static void SetValidationProperties(int entity, const VORNValidationProperties& properties, double scale);
  // The identifiers point to VORNParamInfo.
  static bool TransferMaterialProperties(int group, const VORNIdentifiers& properties);
  static bool TransferBodyMaterialProperties(int body, const VORNIdentifiers& properties);
  // Of a body or a lump. Faces keep their own colour unless the option overrides it.
  static bool ApplyColorToFaces(int body, const VORNRGBColor& colour);
  // Leaves the type alone unless the value is a real, a boolean or a text.
  static VORNResult GetType(const VORNValue& value, VORNPropertyType& type);

  // ---- between kernel entities
  // Every attribute that the target can own, in place of its own of the same definition.
  static bool transferAttribs(int source, int target);
  // Name and identifier, and an edge's colour. True when anything was written.
  static bool transferEdgeAttribs(int source, int target);
  static bool transferVertexAttribs(int source, int target);

 private:
  static bool wantsPID(int entity);
};
