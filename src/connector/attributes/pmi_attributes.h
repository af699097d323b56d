// Product and manufacturing information: a group for each item, with one record of the item's kind.
// The numbers are fields of the definition.
// Part of the connector's interface, though nothing in the library calls it: `SetDimensionLineExtremities`.
#pragma once

#include "attributes/ps_baseattrib.h"

// Each constant is a callable bound to the definition's row and one field number, and is called
// like a function with the group and the value. A reader and its writer must carry the same
// number, or a value that was written would be looked for in another field. Field 7 has no
// constant here, because it holds two reals and goes through `getPrecision` and `setPrecision`.
struct Ps_AttPMIDimension : DefinedAttribute<definitions::pmiDimension> {
  static constexpr Ps_Reader<int> getFirstEntityTag{row, 0}, getSecondEntityTag{row, 1},
      getDimensionType{row, 2}, getSubDimensionType{row, 3};
  static constexpr Ps_Writer<int> setFirstEntityTag{row, 0}, setSecondEntityTag{row, 1},
      setDimensionType{row, 2}, setSubDimensionType{row, 3};
  // The limits as numbers are in fields 5 and 6, and the limits as text in 8 and 9. Writing one
  // form does not bring the other up to date.
  static constexpr Ps_Reader<double> getDimensionValue{row, 4}, getDimTolUpperLimit{row, 5},
      getDimTolLowerLimit{row, 6};
  static constexpr Ps_Writer<double> setDimensionValue{row, 4}, setDimTolUpperLimit{row, 5},
      setDimTolLowerLimit{row, 6};
  static constexpr Ps_Reader<VORNString> getAlphaNumTolUpperVal{row, 8}, getAlphaNumTolLowerVal{row, 9},
      getNote{row, 10};
  static constexpr Ps_Writer<VORNString> setAlphaNumTolUpperVal{row, 8}, setAlphaNumTolLowerVal{row, 9},
      setNote{row, 10};
  // The tolerance's precision is the first real of the field and the value's the second. When only
  // the second cannot be read the result is false, though `ofTolerance` may have changed by then.
  static bool getPrecision(int group, double& ofTolerance, double& ofValue);
  static bool setPrecision(int group, double ofTolerance, double ofValue);
};

// Both ends are in field 0 as a list of two vectors, so they are written together and one end
// cannot be set by itself.
struct VORNGenericAttribDimensionExtremities : DefinedAttribute<definitions::dimensionExtremities> {
  static bool GetDimensionLineExtremities(int group, VORNMILVector& start, VORNMILVector& end);
  static bool SetDimensionLineExtremities(int group, const VORNMILVector& start, const VORNMILVector& end);
};

struct Ps_AttPMIDisplay : DefinedAttribute<definitions::pmiDisplay> {
  static constexpr Ps_Reader<VORNMILVector> getDisplayPoint{row, 0}, getPlaneNormal{row, 1},
      getPrimaryDirection{row, 2};
  static constexpr Ps_Writer<VORNMILVector> setDisplayPoint{row, 0}, setPlaneNormal{row, 1},
      setPrimaryDirection{row, 2};
  static constexpr Ps_Reader<VORNMILTags> getLeaderTags{row, 3};
  static constexpr Ps_Writer<VORNMILTags> setLeaderTags{row, 3};
};

// Unlike the ends of a dimension line, head and tail have a field each, so one can be read or
// written without the other.
struct Ps_AttPMILeaderPoints : DefinedAttribute<definitions::pmiLeaderPoints> {
  static constexpr Ps_Reader<VORNMILVector> getHeadPoint{row, 0}, getTailPoint{row, 1};
  static constexpr Ps_Writer<VORNMILVector> setHeadPoint{row, 0}, setTailPoint{row, 1};
};

// The constants are grouped by value type and not by field number, which is why the numbers jump.
// Taken together they use 0 to 20 once each for reading and once for writing; a new field needs a
// number outside that range.
struct Ps_AttGeomTol : DefinedAttribute<definitions::geomTol> {
  static constexpr Ps_Reader<VORNMILTags> getGeometryTags{row, 0};
  static constexpr Ps_Writer<VORNMILTags> setGeometryTags{row, 0};
  // Fields 14 to 19 hold the composite part. Writing one of them does not raise the composite flag
  // in field 13, so a caller sets both.
  static constexpr Ps_Reader<int> getTolType{row, 1}, getModDiaType{row, 2}, getZoneModifierType1{row, 7},
      getZoneModifierType2{row, 8}, getDatumReferenceFrame{row, 12}, getCompositeDiaType{row, 14},
      getCompositeZoneModifierType{row, 18}, getCompositeDatumReferenceFrame{row, 19};
  static constexpr Ps_Writer<int> setTolType{row, 1}, setModDiaType{row, 2}, setZoneModifierType1{row, 7},
      setZoneModifierType2{row, 8}, setDatumReferenceFrame{row, 12}, setCompositeDiaType{row, 14},
      setCompositeZoneModifierType{row, 18}, setCompositeDatumReferenceFrame{row, 19};
  static constexpr Ps_Reader<double> getTolMagnitude{row, 3}, getRefinementTol{row, 4}, getRateUnit1{row, 5},
      getRateUnit2{row, 6}, getProjectedMagnitude{row, 9}, getProfileShift{row, 10},
      getCompositeTolMagnitude{row, 15}, getCompositeTolRateUnit1{row, 16}, getCompositeTolRateUnit2{row, 17};
  static constexpr Ps_Writer<double> setTolMagnitude{row, 3}, setRefinementTol{row, 4}, setRateUnit1{row, 5},
      setRateUnit2{row, 6}, setProjectedMagnitude{row, 9}, setProfileShift{row, 10},
      setCompositeTolMagnitude{row, 15}, setCompositeTolRateUnit1{row, 16}, setCompositeTolRateUnit2{row, 17};
  static constexpr Ps_Reader<VORNString> getNote{row, 20};
  static constexpr Ps_Writer<VORNString> setNote{row, 20};
  static constexpr Ps_SwitchReader IsAllAround{row, 11}, IsComposite{row, 13};
  static constexpr Ps_FlagWriter setAllAround{row, 11}, setComposite{row, 13};
};

// Height and slant share a field, and the colour sits in the one named "Height": stored files hold them so.
struct Ps_AttPMIText : DefinedAttribute<definitions::pmiText> {
  static constexpr Ps_Reader<VORNMILTags> getGeometryTags{row, 0};
  static constexpr Ps_Writer<VORNMILTags> setGeometryTags{row, 0};
  static constexpr Ps_Reader<VORNString> getString{row, 1};
  static constexpr Ps_Writer<VORNString> setString{row, 1};
  static constexpr Ps_Reader<int> getFontType{row, 2};
  static constexpr Ps_Writer<int> setFontType{row, 2};
  // Fields are found by number, so slant and height are one stored value: `setSlant` with 15 and
  // then `setHeight` with 3.5 leaves 3.5 for both getters. Giving either a field of its own would
  // misread the files already stored.
  static constexpr Ps_Reader<double> getRatio{row, 9}, getSlant{row, 10}, getHeight{row, 10};
  static constexpr Ps_Writer<double> setRatio{row, 9}, setSlant{row, 10}, setHeight{row, 10};
  static constexpr Ps_Reader<VORNRGBColor> getColorRGB{row, 11};
  static constexpr Ps_Writer<VORNRGBColor> setColorRGB{row, 11};
  // Each flag has a whole field from 3 to 8, not a bit in a shared one, so setting one leaves the
  // others alone.
  static constexpr Ps_FlagReader IsFixedPitch{row, 3}, IsTextBold{row, 4}, IsTextItalic{row, 5},
      IsTextUnderLine{row, 6}, IsTextStrikeThru{row, 7}, IsTextOverLine{row, 8};
  static constexpr Ps_FlagWriter setFixedPitch{row, 3}, setTextBold{row, 4}, setTextItalic{row, 5},
      setTextUnderLine{row, 6}, setTextStrikeThru{row, 7}, setTextOverLine{row, 8};
};

// The layout matches `Ps_AttDatumReference`, two lists and then a text in field 2. Only the row
// tells the two records apart.
struct Ps_AttDatum : DefinedAttribute<definitions::datum> {
  static constexpr Ps_Reader<VORNMILTags> getDatumGeometryTags{row, 0}, getDatumTargets{row, 1};
  static constexpr Ps_Writer<VORNMILTags> setDatumGeometryTags{row, 0}, setDatumTargets{row, 1};
  static constexpr Ps_Reader<VORNString> getDatumLabel{row, 2};
  static constexpr Ps_Writer<VORNString> setDatumLabel{row, 2};
};

// Modifiers use the same list type as tags, so the compiler does not notice when one is passed for
// the other.
struct Ps_AttDatumReference : DefinedAttribute<definitions::datumReference> {
  static constexpr Ps_Reader<VORNMILTags> getDatumTags{row, 0}, getDatumModifiers{row, 1};
  static constexpr Ps_Writer<VORNMILTags> setDatumTags{row, 0}, setDatumModifiers{row, 1};
  static constexpr Ps_Reader<VORNString> getLabel{row, 2};
  static constexpr Ps_Writer<VORNString> setLabel{row, 2};
};

// By their fields the records form a chain: a frame lists datum references, a reference lists
// datums, and a datum lists its targets. The links are bare tags, and nothing in these types
// follows or checks them.
struct Ps_AttDatumReferenceFrame : DefinedAttribute<definitions::datumReferenceFrame> {
  static constexpr Ps_Reader<VORNMILTags> getDatumReferenceTags{row, 0};
  static constexpr Ps_Writer<VORNMILTags> setDatumReferenceTags{row, 0};
  static constexpr Ps_Reader<VORNString> getNote{row, 1};
  static constexpr Ps_Writer<VORNString> setNote{row, 1};
};

struct Ps_AttDatumTarget : DefinedAttribute<definitions::datumTarget> {
  static constexpr Ps_Reader<VORNMILTags> getDatumTargetGeometryTags{row, 0};
  static constexpr Ps_Writer<VORNMILTags> setDatumTargetGeometryTags{row, 0};
  static constexpr Ps_Reader<int> getDatumTargetType{row, 1};
  static constexpr Ps_Writer<int> setDatumTargetType{row, 1};
  // The two positions are separate fields, and neither accessor looks at the target type in field
  // 1. A caller has to decide from that type which positions to use.
  static constexpr Ps_Reader<VORNMILVector> getDatumTargetPostion1{row, 2}, getDatumTargetPostion2{row, 3};
  static constexpr Ps_Writer<VORNMILVector> setDatumTargetPostion1{row, 2}, setDatumTargetPostion2{row, 3};
  static constexpr Ps_Reader<VORNString> getDatumTargetName{row, 4}, getDatumTargetNote{row, 5};
  static constexpr Ps_Writer<VORNString> setDatumTargetName{row, 4}, setDatumTargetNote{row, 5};
};

struct VORNGenericFlagNotePMIAttrib : DefinedAttribute<definitions::flagNote> {
  // No field number is given, so reader and writer both rely on the default of their types, and
  // the two defaults have to agree.
  static constexpr Ps_Reader<VORNString> GetText{row};
  static constexpr Ps_Writer<VORNString> SetText{row};
};

// The numbers go from 3 to 13 because fields 4 to 12 belong to the nine texts, which are reached
// by index.
struct Ps_AttRoughness : DefinedAttribute<definitions::roughness> {
  static constexpr Ps_Reader<VORNMILTags> getGeometryTags{row, 0};
  static constexpr Ps_Writer<VORNMILTags> setGeometryTags{row, 0};
  // The count in field 3 is a plain stored number. `setFieldAt` does not update it, and
  // `getFieldAt` checks its index against nine, not against this count.
  static constexpr Ps_Reader<int> getObtentionType{row, 1}, getApplicabilityType{row, 2},
      getFieldCount{row, 3};
  static constexpr Ps_Writer<int> setObtentionType{row, 1}, setApplicabilityType{row, 2},
      setFieldCount{row, 3};
  static constexpr Ps_Reader<double> getScaleFactor{row, 13};
  static constexpr Ps_Writer<double> setScaleFactor{row, 13};
  // The nine texts round the symbol.
  static bool getFieldAt(int group, int index, VORNString& text);
  // An index outside 0 to 8 gives false, and nothing is written.
  static bool setFieldAt(int group, int index, const VORNString& text);
};
