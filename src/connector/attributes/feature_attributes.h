// Manufacturing features: a group for each feature, with one attribute for each of its properties.
#pragma once

#include "attributes/ps_baseattrib.h"

using Ps_AttMfgType = IntegerAttribute<definitions::mfgType>;
using Ps_AttCalloutFeatType = IntegerAttribute<definitions::calloutFeatType>;

// ---- holes

using Ps_AttHoleBottomLimitExtentType = IntegerAttribute<definitions::holeBottomLimitExtentType>;
using Ps_AttHoleTopFace = IntegerAttribute<definitions::holeTopFace>;
using Ps_AttHoleDepth = RealAttribute<definitions::holeDepth>;
using Ps_AttHoleDiameter = RealAttribute<definitions::holeDiameter>;
using Ps_AttHoleDiaMaxTol = RealAttribute<definitions::holeDiaMaxTol>;
using Ps_AttHoleDiaMinTol = RealAttribute<definitions::holeDiaMinTol>;
using Ps_AttHoleDirection = VectorAttribute<definitions::holeDirection>;
using Ps_AttHolePosition = ValueAttribute<definitions::holePosition, VORNMILVector, 1>;
using Ps_AttHoleTaperAngle = RealAttribute<definitions::holeTaperAngle>;
using Ps_AttHoleTipAngle = RealAttribute<definitions::holeTipAngle>;
using Ps_AttHoleCBDepth = RealAttribute<definitions::holeCBDepth>;
using Ps_AttHoleCBDiameter = RealAttribute<definitions::holeCBDiameter>;
using Ps_AttHoleCBDiaMaxTol = RealAttribute<definitions::holeCBDiaMaxTol>;
using Ps_AttHoleCBDiaMinTol = RealAttribute<definitions::holeCBDiaMinTol>;
using Ps_AttHoleCDDepth = RealAttribute<definitions::holeCDDepth>;
using Ps_AttHoleCDDiameter1 = RealAttribute<definitions::holeCDDiameter1>;
using Ps_AttHoleCDDiameter2 = RealAttribute<definitions::holeCDDiameter2>;
using Ps_AttHoleCDDiaMaxTol = RealAttribute<definitions::holeCDDiaMaxTol>;
using Ps_AttHoleCDDiaMinTol = RealAttribute<definitions::holeCDDiaMinTol>;
using Ps_AttHoleCDTaperAngle = RealAttribute<definitions::holeCDTaperAngle>;
using Ps_AttHoleCSDiameter = RealAttribute<definitions::holeCSDiameter>;
using Ps_AttHoleCSDiaMaxTol = RealAttribute<definitions::holeCSDiaMaxTol>;
using Ps_AttHoleCSDiaMinTol = RealAttribute<definitions::holeCSDiaMinTol>;
using Ps_AttHoleCSTaperAngle = RealAttribute<definitions::holeCSTaperAngle>;
using Ps_AttHoleThreaded = FlagAttribute<definitions::holeThreaded>;
using Ps_AttHoleThreadDepth = RealAttribute<definitions::holeThreadDepth>;
using Ps_AttHoleThreadDiameter = RealAttribute<definitions::holeThreadDiameter>;
using Ps_AttHoleThreadDirection = IntegerAttribute<definitions::holeThreadDirection>;
using Ps_AttHoleThreadMaxTol = RealAttribute<definitions::holeThreadMaxTol>;
using Ps_AttHoleThreadMinTol = RealAttribute<definitions::holeThreadMinTol>;
using Ps_AttHoleThreadPitch = RealAttribute<definitions::holeThreadPitch>;
using Ps_AttHoleThreadSize = TextAttribute<definitions::holeThreadSize>;
using Ps_AttHoleThreadType = TextAttribute<definitions::holeThreadType>;

// ---- threads

using Ps_AttThreadBottomLimitFace = IntegerAttribute<definitions::threadBottomLimitFace>;
using Ps_AttThreadBottomType = IntegerAttribute<definitions::threadBottomType>;
using Ps_AttThreadDirection = IntegerAttribute<definitions::threadDirection>;
using Ps_AttThreadLimitFace = ListAttribute<definitions::threadLimitFace>;
using Ps_AttThreadDepth = RealAttribute<definitions::threadDepth>;
using Ps_AttThreadDiameter = RealAttribute<definitions::threadDiameter>;
using Ps_AttThreadIsMetric = IntegerAttribute<definitions::threadIsMetric>;
using Ps_AttThreadPitch = RealAttribute<definitions::threadPitch>;
using Ps_AttThreadSupportDiameter = RealAttribute<definitions::threadSupportDiameter>;
using Ps_AttThreadSupportHeight = RealAttribute<definitions::threadSupportHeight>;

// Stored inverted: 0 is true.
struct Ps_AttThreadPolarity : DefinedAttribute<definitions::threadPolarity> {
  // False means that no value was read, not that the polarity is false, and `polarity` then keeps
  // what the caller put there. A stored 0 gives true; 1 or another nonzero number gives false.
  static bool get(int group, bool& polarity);
  // True goes in as 0 and false as 1, and the result tells only whether the write worked. Code
  // that reads the field as a plain integer sees the opposite sense. Turning the mapping round
  // here needs the same change in `get`, and would still flip the polarity of values already
  // stored.
  static bool set(int group, bool polarity);
};

// The definition's one field is real, so the text is kept as its UTF-16 units.
struct Ps_AttThreadDescription : DefinedAttribute<definitions::threadDescription> {
  // Each number must lie from 0 to 65535; one outside, such as -1, fails the whole read and leaves
  // `text` as it was. A fraction within the range is cut off, not refused: 65.7 becomes 65, the
  // letter A. A list that reads as empty gives an empty text and true.
  static bool get(int group, VORNString& text);
  // Each unit becomes one real, so "M6" is stored as 77 and 54. A character outside the basic
  // plane takes two units and so two reals, which must stay in order for `get` to join them again.
  static bool set(int group, const VORNString& text);
};

// ---- patterns

using Ps_AttPattSimpRep = IntegerAttribute<definitions::pattSimpRep>;
using Ps_AttPatternInstances = ListAttribute<definitions::patternInstances>;
using Ps_AttPatternAnchorPoint = VectorAttribute<definitions::patternAnchorPoint>;
using Ps_AttPatternFirstDirCount = IntegerAttribute<definitions::patternFirstDirCount>;
using Ps_AttPatternSecondDirCount = IntegerAttribute<definitions::patternSecondDirCount>;
using Ps_AttPatternFirstDirPos = IntegerAttribute<definitions::patternFirstDirPos>;
using Ps_AttPatternSecondDirPos = IntegerAttribute<definitions::patternSecondDirPos>;
using Ps_AttPatternFirstDirStep = RealAttribute<definitions::patternFirstDirStep>;
using Ps_AttPatternSecondDirStep = RealAttribute<definitions::patternSecondDirStep>;
using Ps_AttPatternOriginalHole = IntegerAttribute<definitions::patternOriginalHole>;
using Ps_AttCircularPatternAxisOfRotation = VectorAttribute<definitions::circularPatternAxisOfRotation>;
using Ps_AttCircularPatternCenterOfRotation = VectorAttribute<definitions::circularPatternCenterOfRotation>;
using Ps_AttCircularPatternInstRot = IntegerAttribute<definitions::circularPatternInstRot>;
using Ps_AttRectangularPatternFirstDir = VectorAttribute<definitions::rectangularPatternFirstDir>;
using Ps_AttRectangularPatternSecondDir = VectorAttribute<definitions::rectangularPatternSecondDir>;

// Reading and writing do not mirror each other: reading adds to the caller's list, while writing
// hands over the list as it stands. A list of 2 that is read into from a group with 3 positions
// holds 5, and writing it back would offer all 5.
struct Ps_AttPatternInstancePositions : DefinedAttribute<definitions::patternInstancePositions> {
  // A caller that wants this group's positions alone must pass an empty list. With elements
  // already there, the size says nothing about success, so use the result.
  static bool get(int group, VORNDynamicArray<VORNMILVector>& positions);  // appends
  // The 1 is the field index, which `get` takes from here as `set.field`. Changing it moves both
  // sides at once, but positions stored under the former index would no longer be found there.
  static constexpr Ps_Writer<VORNDynamicArray<VORNMILVector>> set{row, 1};
};

// `Row` is a reference to a definition, so each definition makes a separate type with its own
// reader and writer. The members name `Row` and not `row`, because the base depends on the
// template parameter and an unqualified name is not looked up in such a base.
template <const Ps_AttribDefinition& Row>
struct InstancePositionsAttribute : DefinedAttribute<Row> {
  // No index is given here or in the writer below. If one of them gets an index, the other needs
  // the same, or the text read is not the text written.
  static constexpr Ps_Reader<VORNString> GetInstPosString{Row};
  static constexpr Ps_Writer<VORNString> SetInstPosString{Row};
};
using Ps_AttPattInsDeactive = InstancePositionsAttribute<definitions::pattInsDeactive>;
using Ps_AttPattSimpRepInstVisible = InstancePositionsAttribute<definitions::pattSimpRepInstVisible>;
