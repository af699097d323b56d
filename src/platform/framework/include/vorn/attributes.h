// The attributes of whatever a representation exports. What an exporter does not override fails.
#pragma once

#include <array>
#include <memory>

#include "vorn/containers.h"
#include "vorn/export.h"
#include "vorn/identifier.h"
#include "vorn/math.h"
#include "vorn/options.h"

// From 0 to 1; a component that was not given is -1.
struct VORN_EXPORT VORNRGBColor {
  // The -1 defaults lie outside the valid range, so black, which is 0, 0, 0, stays distinct from
  // no colour at all.
  double red = -1, green = -1, blue = -1, alpha = -1;

  // Alpha is left out: 0.2, 0.4, 0.6 with alpha -1 is a colour, while 1, 0, -1 is not, since blue
  // is missing.
  bool hasColour() const { return red >= 0 && green >= 0 && blue >= 0; }
  // Compares all four numbers exactly, without a tolerance; two colours that differ only in
  // whether alpha was given are unequal.
  bool operator==(const VORNRGBColor&) const = default;
};

// Unknown and Unset are different answers: a property starts as Unset, and Unknown has to be
// assigned.
enum class VORNPropertyType { Unknown = -1, Unset = 0, Text = 1, Integer = 2, Real = 3, Boolean = 4 };

struct VORNProperty {
  VORNString name;
  VORNPropertyType type = VORNPropertyType::Unset;
  // Held as text whatever the type says, so a reader has to convert it according to `type`.
  VORNString value;
};
using VORNPropertyHandle = std::shared_ptr<VORNProperty>;

struct VORN_EXPORT VORNPropertyContainer {
  static constexpr char kind[] = "VORNPropertyContainer";

  VORNString name;
  // The entries are shared handles, so a copied container refers to the same properties, and a
  // change made through one copy shows in the other.
  VORNDynamicArray<VORNPropertyHandle> properties;
};
using VORNPropertyContainerHandle = std::shared_ptr<VORNPropertyContainer>;

// What the identifier of a material parameter points to.
struct VORNParamInfo {
  VORNString name;
  // Unlike a property's value this is not plain text, and its unit travels beside it as a separate
  // string.
  VORNValue value;
  VORNString unit;
};

// A measure that was not given is -1.
struct VORNValidationProperties {
  double volume = -1, area = -1, length = -1;
  // Optional rather than marked by -1, because -1 is an ordinary coordinate.
  std::optional<VORNPoint3D> centre;
};

struct VORNLineStyle {
  int font = 0;
};

// Each query answers through its last argument and reports success in its result. The defaults
// leave that argument untouched, so a caller must look at the result or set a value beforehand. A
// connector overrides just the queries that its source can answer.
class VORN_EXPORT VORNAttributeExporter {
 public:
  virtual ~VORNAttributeExporter() = default;
  // Whether the exporter is of the framework's own family of connectors.
  virtual bool IsVornelExporter() const { return false; }

  virtual VORNResult GetColor(const VORNIdentifier&, VORNRGBColor&) { return failed; }
  virtual VORNResult GetName(const VORNIdentifier&, VORNString&) { return failed; }
  // A source that keeps a name in two text forms, plain and Unicode, may hold two names: this is the one in
  // the other form than GetName's, where it differs.
  virtual VORNResult GetSecondName(const VORNIdentifier&, VORNString&) { return failed; }
  // Unlike the names, aliases come as one list in a single call, without a count query.
  virtual VORNResult GetAlias(const VORNIdentifier&, std::vector<VORNString>&) { return failed; }
  virtual VORNResult GetId(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetIntId(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetXNorvaFaceId(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetStepProductId(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetPersistentID(const VORNIdentifier&, VORNString&) { return failed; }
  // Goes with GetPNameAt as a pair: the count comes first, then one call for each index. A
  // connector that overrides one needs the other as well.
  virtual VORNResult GetNumberOfPNames(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetPNameAt(const VORNIdentifier&, int, VORNString&) { return failed; }

  virtual VORNResult GetShow(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetPick(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetSuppressed(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetThickness(const VORNIdentifier&, double&) { return failed; }
  virtual VORNResult GetLineStyle(const VORNIdentifier&, VORNLineStyle&) { return failed; }
  virtual VORNResult GetLineType(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetLineFont(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetFillPattern(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetLineWeight(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetOverlapControl(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetPenPattern(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetPlaneUnboundedness(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetCorvelAlderMockupSolid(const VORNIdentifier&, bool&) { return failed; }

  virtual VORNResult GetLayer(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetLayerName(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetLayerColor(const VORNIdentifier&, VORNRGBColor&) { return failed; }
  virtual VORNResult GetLayerState(const VORNIdentifier&, bool& /*current*/) { return failed; }
  // These three take the layer's number, the three above an entity's identifier. Overriding one
  // overload in a derived class hides the others of that name there, unless a using declaration
  // brings them back.
  virtual VORNResult GetLayerName(int /*layer*/, VORNString&) { return failed; }
  virtual VORNResult GetLayerColor(int /*layer*/, VORNRGBColor&) { return failed; }
  virtual VORNResult GetLayerState(int /*layer*/, bool& /*current*/) { return failed; }

  virtual VORNResult GetMaterialProperties(const VORNIdentifier&, VORNIdentifiers& /*parameters*/) {
    return failed;
  }
  // The overload is chosen by the type of the output argument: a string receives the material's
  // name, a list of identifiers its parameters, each pointing to a VORNParamInfo.
  virtual VORNResult GetMaterialProperties(const VORNIdentifier&, VORNString& /*materialName*/) {
    return failed;
  }
  virtual VORNResult GetValidationProperties(const VORNIdentifier&, VORNValidationProperties&) {
    return failed;
  }

  virtual VORNResult GetNumberOfUserProperties(const VORNIdentifier&, int&) { return failed; }
  // User properties take two levels: this gives the identifier of a container, and the two queries
  // below count and read the properties inside it. Mind the order of arguments, as the index comes
  // first here and last in GetUserPropertyAt.
  virtual VORNResult GetIthUserProperties(int, const VORNIdentifier&, VORNIdentifier& /*container*/) {
    return failed;
  }
  virtual VORNResult GetNumberOfUserProperty(const VORNIdentifier& /*container*/, int&) { return failed; }
  virtual VORNResult GetUserPropertyAt(const VORNIdentifier& /*container*/, int, VORNProperty&) {
    return failed;
  }
  // Piping and multi-discipline properties have no container level; they are counted and read
  // directly on the entity.
  virtual VORNResult GetNumberOfPipingProperty(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetPipingPropertyAt(const VORNIdentifier&, int, VORNProperty&) { return failed; }
  virtual VORNResult GetNumberOfMultDisciplineProperty(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetMultDisciplinePropertyAt(const VORNIdentifier&, int, VORNProperty&) { return failed; }

 private:
  // May stand after its uses, since the bodies of member functions are compiled as if the class
  // were complete.
  static constexpr VORNResult failed = VORNResult::Failure;
};

class VORN_EXPORT VORNQELAttributeExporter : public VORNAttributeExporter {
 public:
  // Still open to overriding, so a connector derived from this class can answer otherwise.
  bool IsVornelExporter() const override { return true; }
};
