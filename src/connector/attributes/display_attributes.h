// How an entity is shown. Colours are stored without their alpha.
#pragma once

#include "attributes/ps_baseattrib.h"

// A colour that the kernel refuses is logged and removed, and that counts as done.
bool Ps_SetCheckedColor(const Ps_BaseAttrib& definition, int entity, const VORNRGBColor& colour);

template <const Ps_AttribDefinition& Row>
struct ColorAttribute : DefinedAttribute<Row> {
  static constexpr Ps_Reader<VORNRGBColor> get{Row};
  static bool set(int entity, const VORNRGBColor& colour) {
    return Ps_SetCheckedColor(ColorAttribute(), entity, colour);
  }
};
using Ps_AttColor = ColorAttribute<definitions::color>;
using Ps_AttColor2 = ColorAttribute<definitions::color2>;
using Ps_AttTranslucency = RealAttribute<definitions::translucency>;
using Ps_AttTransparency2 = RealAttribute<definitions::transparency2>;

// The colour of a layer or a coordinate system.
struct Ps_VORAttribColor : DefinedAttribute<definitions::groupColor> {
  static bool GetColor(int entity, VORNRGBColor& colour);  // of several, the last
  static constexpr Ps_Writer<VORNRGBColor> SetColor{row};
};

using Ps_AttShow = IntegerAttribute<definitions::show>;
using Ps_AttPick = IntegerAttribute<definitions::pick>;
using Ps_AttSuppressed = IntegerAttribute<definitions::suppressed>;
using Ps_AttLineType = IntegerAttribute<definitions::lineType>;
using Ps_AttMockupSolid = IntegerAttribute<definitions::mockupSolid>;

// The integer and the real are two values.
struct Ps_AttThickness : DefinedAttribute<definitions::thickness> {
  static bool get(int entity, int& thickness) { return Ps_AttThickness().read(entity, 0, thickness); }
  static bool set(int entity, int thickness) { return Ps_AttThickness().write(entity, 0, thickness); }
  static bool get(int entity, double& thickness) { return Ps_AttThickness().read(entity, 1, thickness); }
  static bool set(int entity, double thickness) { return Ps_AttThickness().write(entity, 1, thickness); }
};

// Copies in the older style, which are written and read only by option.
bool Ps_UsesOldAttributes();
using Ps_AttGSLayer = IntegerAttribute<definitions::gsLayer>;
using Ps_AttGSLineType = IntegerAttribute<definitions::gsLineType>;
using Ps_AttGSPick = IntegerAttribute<definitions::gsPick>;
using Ps_AttGSShow = IntegerAttribute<definitions::gsShow>;
using Ps_AttGSThickness = IntegerAttribute<definitions::gsThickness>;

// Geometry that came without a body, or without bounds.
using Ps_AttUnboundPlane = FlagAttribute<definitions::unboundPlane>;
using VORNParasolidAttribFreeCurve = FlagAttribute<definitions::freeCurve>;
using VORNParasolidAttribFreeSurface = FlagAttribute<definitions::freeSurface>;
using VORNParasolidAttribUnboundedCurve = FlagAttribute<definitions::unboundedCurve>;
using VORNParasolidAttribUnboundedSurface = FlagAttribute<definitions::unboundedSurface>;

struct Ps_AttConvUnit : DefinedAttribute<definitions::convUnit> {
  static bool get(int entity, double& factor);  // 1 when absent
  static constexpr Ps_Writer<double> set{row};
};
