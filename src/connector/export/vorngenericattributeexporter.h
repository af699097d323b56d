// Answers the framework's questions about the attributes of what this connector's exporters hand out: kernel
// entities, occurrences in an assembly, and sets of user properties.
#pragma once

#include "vorn/attributes.h"

class VORNGenericAttributeExporter : public VORNQELAttributeExporter {
 public:
  // The alpha is -1 for an entity without translucency.
  VORNResult GetColor(const VORNIdentifier& id, VORNRGBColor& colour) override;
  // Without the definition name that a label may start with.
  VORNResult GetName(const VORNIdentifier& id, VORNString& name) override;
  VORNResult GetSecondName(const VORNIdentifier& id, VORNString& name) override;
  VORNResult GetId(const VORNIdentifier& id, VORNString& text) override;
  VORNResult GetXNorvaFaceId(const VORNIdentifier& id, int& number) override;
  VORNResult GetNumberOfPNames(const VORNIdentifier& id, int& count) override;
  VORNResult GetPNameAt(const VORNIdentifier& id, int index, VORNString& name) override;

  // These set their default where the entity has no value.
  VORNResult GetShow(const VORNIdentifier& id, bool& shown) override;
  VORNResult GetPick(const VORNIdentifier& id, bool& pickable) override;
  VORNResult GetSuppressed(const VORNIdentifier& id, bool& suppressed) override;
  VORNResult GetThickness(const VORNIdentifier& id, double& thickness) override;
  VORNResult GetLineType(const VORNIdentifier& id, int& type) override;
  VORNResult GetLineFont(const VORNIdentifier& id, int& font) override;
  VORNResult GetLineStyle(const VORNIdentifier& id, VORNLineStyle& style) override;
  VORNResult GetPlaneUnboundedness(const VORNIdentifier& id, bool& unbounded) override;

  // A model has no place for these.
  VORNResult GetFillPattern(const VORNIdentifier&, int&) override { return VORNResult::NotFound; }
  VORNResult GetLineWeight(const VORNIdentifier&, int&) override { return VORNResult::NotFound; }
  VORNResult GetOverlapControl(const VORNIdentifier&, int&) override { return VORNResult::NotFound; }
  VORNResult GetPenPattern(const VORNIdentifier&, int&) override { return VORNResult::NotFound; }

  // The entity's layer group holds over its own layer attributes.
  VORNResult GetLayer(const VORNIdentifier& id, int& layer) override;
  VORNResult GetLayerName(const VORNIdentifier& id, VORNString& name) override;
  VORNResult GetLayerColor(const VORNIdentifier& id, VORNRGBColor& colour) override;
  VORNResult GetLayerState(const VORNIdentifier& id, bool& current) override;
  // Of the first layer with that number.
  VORNResult GetLayerName(int layer, VORNString& name) override;
  VORNResult GetLayerColor(int layer, VORNRGBColor& colour) override;
  VORNResult GetLayerState(int layer, bool& current) override;
  static int GetLayerCount();
  static int GetIthLayer(int index);  // its number, or -1
  static int GetLayerNumber(int group);

  VORNResult GetNumberOfUserProperties(const VORNIdentifier& definition, int& count) override;
  // Succeeds past the end too, with a container that the other two refuse.
  VORNResult GetIthUserProperties(int index, const VORNIdentifier& definition,
                                  VORNIdentifier& container) override;
  VORNResult GetNumberOfUserProperty(const VORNIdentifier& container, int& count) override;
  VORNResult GetUserPropertyAt(const VORNIdentifier& container, int index, VORNProperty& property) override;

 private:
  // Both answer 0 for none.
  static int GetLayerGroupFromEntityTag(int entity);
  static int GetLayerGroup(int layer);

  VORNHashList<VORNPropertyContainerHandle> handedOut_;  // an identifier does not keep its container alive
};
