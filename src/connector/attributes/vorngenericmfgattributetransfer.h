// One manufacturing or PMI value at a time, by name: `GetAttHoleDepth(group, depth)`,
// `SetAttHoleDepth(group, depth)`. A text that is absent comes back empty; other outputs stay as they were.
// Part of the connector's interface, though nothing in the library calls them:
// `GetAttDeactivatedPatternInstances`, `GetAttID`, `GetAttPMIDimensionPrecision`,
// `GetAttPMIDimensionTolerancePrecision`, `GetAttRoughnessFieldAt`,
// `GetAttVisibleInstancesInSimplifiedPattern`, `IsAttPatternSimplifiedFlag`, `ReleaseMemoryOf`,
// `SetAttHoleTopFace`, `SetAttPatternSimplifiedFlag`.
#pragma once

#include "attributes/feature_attributes.h"
#include "attributes/layer_attributes.h"
#include "attributes/model_attributes.h"
#include "attributes/pmi_attributes.h"
#include "attributes/text_attributes.h"

// Gives callers one flat set of names over many attribute types, with no state and no object to
// make. The bulk of the members are compile-time copies of a reader, writer or function that an
// attribute type owns, so a call runs that type's code directly. The few declared functions stand
// where the call underneath has another shape, such as a second output to drop or an answer that
// is fixed. A value goes in by a setter and comes out by the getter bound to the same type or row,
// so the two halves of a pair must change together.
class VORNGenericMfgAttributeTransfer {
 public:
  // ---- holes
  static constexpr auto GetAttHoleDepth = Ps_AttHoleDepth::get;
  // Bound to the same type as the getter above, which is what makes a written depth readable
  // again. Rebinding one half alone could still compile, and the getter would then look in another
  // attribute.
  static constexpr auto SetAttHoleDepth = Ps_AttHoleDepth::set;
  static constexpr auto GetAttHoleDiameter = Ps_AttHoleDiameter::get;
  static constexpr auto SetAttHoleDiameter = Ps_AttHoleDiameter::set;
  // The tolerances are attributes of their own beside the diameter, so a hole may have a diameter
  // and no limits. Start the output at a known value, since an absent limit leaves it alone.
  static constexpr auto GetAttHoleDiaMaxTol = Ps_AttHoleDiaMaxTol::get;
  static constexpr auto SetAttHoleDiaMaxTol = Ps_AttHoleDiaMaxTol::set;
  static constexpr auto GetAttHoleDiaMinTol = Ps_AttHoleDiaMinTol::get;
  static constexpr auto SetAttHoleDiaMinTol = Ps_AttHoleDiaMinTol::set;
  static constexpr auto GetAttHoleTaperAngle = Ps_AttHoleTaperAngle::get;
  static constexpr auto SetAttHoleTaperAngle = Ps_AttHoleTaperAngle::set;
  static constexpr auto GetAttHoleTipAngle = Ps_AttHoleTipAngle::get;
  static constexpr auto SetAttHoleTipAngle = Ps_AttHoleTipAngle::set;
  static constexpr auto GetAttHoleDirection = Ps_AttHoleDirection::get;
  static constexpr auto SetAttHoleDirection = Ps_AttHoleDirection::set;
  static constexpr auto GetAttHolePosition = Ps_AttHolePosition::get;
  static constexpr auto SetAttHolePosition = Ps_AttHolePosition::set;
  static constexpr auto GetAttHoleBottomLimitExtentType = Ps_AttHoleBottomLimitExtentType::get;
  static constexpr auto SetAttHoleBottomLimitExtentType = Ps_AttHoleBottomLimitExtentType::set;
  // The names differ here: `HasThread` in this interface is `Ps_AttHoleThreaded` underneath, and
  // that is the name to search for.
  static constexpr auto GetAttHoleHasThread = Ps_AttHoleThreaded::get;
  static constexpr auto SetAttHoleHasThread = Ps_AttHoleThreaded::set;
  // From here the hole values come in families, `CB`, `CS` and `CD`, each with its own types. A
  // depth set by `SetAttHoleCBDepth` is to be read by `GetAttHoleCBDepth`, not by
  // `GetAttHoleDepth`.
  static constexpr auto GetAttHoleCBDepth = Ps_AttHoleCBDepth::get;
  static constexpr auto SetAttHoleCBDepth = Ps_AttHoleCBDepth::set;
  static constexpr auto GetAttHoleCBDiameter = Ps_AttHoleCBDiameter::get;
  static constexpr auto SetAttHoleCBDiameter = Ps_AttHoleCBDiameter::set;
  static constexpr auto GetAttHoleCBDiaMaxTol = Ps_AttHoleCBDiaMaxTol::get;
  static constexpr auto SetAttHoleCBDiaMaxTol = Ps_AttHoleCBDiaMaxTol::set;
  static constexpr auto GetAttHoleCBDiaMinTol = Ps_AttHoleCBDiaMinTol::get;
  static constexpr auto SetAttHoleCBDiaMinTol = Ps_AttHoleCBDiaMinTol::set;
  // The `CS` family has no depth accessor. It offers a diameter, two tolerances and a taper angle.
  static constexpr auto GetAttHoleCSDiameter = Ps_AttHoleCSDiameter::get;
  static constexpr auto SetAttHoleCSDiameter = Ps_AttHoleCSDiameter::set;
  static constexpr auto GetAttHoleCSDiaMaxTol = Ps_AttHoleCSDiaMaxTol::get;
  static constexpr auto SetAttHoleCSDiaMaxTol = Ps_AttHoleCSDiaMaxTol::set;
  static constexpr auto GetAttHoleCSDiaMinTol = Ps_AttHoleCSDiaMinTol::get;
  static constexpr auto SetAttHoleCSDiaMinTol = Ps_AttHoleCSDiaMinTol::set;
  static constexpr auto GetAttHoleCSTaperAngle = Ps_AttHoleCSTaperAngle::get;
  static constexpr auto SetAttHoleCSTaperAngle = Ps_AttHoleCSTaperAngle::set;
  static constexpr auto GetAttHoleCDDepth = Ps_AttHoleCDDepth::get;
  static constexpr auto SetAttHoleCDDepth = Ps_AttHoleCDDepth::set;
  static constexpr auto GetAttHoleCDDiameter1 = Ps_AttHoleCDDiameter1::get;
  static constexpr auto SetAttHoleCDDiameter1 = Ps_AttHoleCDDiameter1::set;
  static constexpr auto GetAttHoleCDDiameter2 = Ps_AttHoleCDDiameter2::get;
  static constexpr auto SetAttHoleCDDiameter2 = Ps_AttHoleCDDiameter2::set;
  // One pair of tolerances serves the family although it has two diameters, so this interface
  // can't give `CDDiameter1` and `CDDiameter2` limits of their own.
  static constexpr auto GetAttHoleCDDiaMaxTol = Ps_AttHoleCDDiaMaxTol::get;
  static constexpr auto SetAttHoleCDDiaMaxTol = Ps_AttHoleCDDiaMaxTol::set;
  static constexpr auto GetAttHoleCDDiaMinTol = Ps_AttHoleCDDiaMinTol::get;
  static constexpr auto SetAttHoleCDDiaMinTol = Ps_AttHoleCDDiaMinTol::set;
  static constexpr auto GetAttHoleCDTaperAngle = Ps_AttHoleCDTaperAngle::get;
  static constexpr auto SetAttHoleCDTaperAngle = Ps_AttHoleCDTaperAngle::set;
  // The thread values of a hole use `Ps_AttHoleThread...` types, while the thread section below
  // uses `Ps_AttThread...` ones. Depth, diameter and pitch exist in both, so take getter and
  // setter from the same section.
  static constexpr auto GetAttHoleThreadDepth = Ps_AttHoleThreadDepth::get;
  static constexpr auto SetAttHoleThreadDepth = Ps_AttHoleThreadDepth::set;
  static constexpr auto GetAttHoleThreadDiameter = Ps_AttHoleThreadDiameter::get;
  static constexpr auto SetAttHoleThreadDiameter = Ps_AttHoleThreadDiameter::set;
  static constexpr auto GetAttHoleThreadMaxTol = Ps_AttHoleThreadMaxTol::get;
  static constexpr auto SetAttHoleThreadMaxTol = Ps_AttHoleThreadMaxTol::set;
  static constexpr auto GetAttHoleThreadMinTol = Ps_AttHoleThreadMinTol::get;
  static constexpr auto SetAttHoleThreadMinTol = Ps_AttHoleThreadMinTol::set;
  static constexpr auto GetAttHoleThreadPitch = Ps_AttHoleThreadPitch::get;
  static constexpr auto SetAttHoleThreadPitch = Ps_AttHoleThreadPitch::set;
  // `clearingFirst` gives a reader that empties the text before it looks. Without it, a variable
  // that still held "M8" from one hole would seem to be the type of the next hole, even if that
  // one has none.
  static constexpr auto GetAttHoleThreadType = Ps_AttHoleThreadType::get.clearingFirst();
  static constexpr auto SetAttHoleThreadType = Ps_AttHoleThreadType::set;
  // A hole with no stored direction reads as true, so false comes back when false was stored.
  // Dropping `whenAbsent` would turn the answer round for holes that never had the attribute
  // written.
  static constexpr Ps_SwitchReader GetAttHoleThreadDirection{.row = definitions::holeThreadDirection,
                                                             .whenAbsent = true};
  // Writes the row that the switch above reads. Storing true spells out what absence already
  // means; storing false is what changes the reading.
  static constexpr Ps_Writer<bool> SetAttHoleThreadDirection{definitions::holeThreadDirection};
  // The value is the running count kept by the function below, not the tag of a face.
  static constexpr auto GetAttHoleTopFace = Ps_AttHoleTopFace::get;
  // It takes no value, unlike its neighbours. On an entity without the attribute, one call makes
  // the getter give 1 and a second makes it give 2, so calling it again is not harmless
  // repetition.
  static bool SetAttHoleTopFace(int entity);  // counts its calls

  // ---- threads
  static constexpr auto GetAttThreadDepth = Ps_AttThreadDepth::get;
  static constexpr auto SetAttThreadDepth = Ps_AttThreadDepth::set;
  static constexpr auto GetAttThreadDiameter = Ps_AttThreadDiameter::get;
  static constexpr auto SetAttThreadDiameter = Ps_AttThreadDiameter::set;
  static constexpr auto GetAttThreadPitch = Ps_AttThreadPitch::get;
  static constexpr auto SetAttThreadPitch = Ps_AttThreadPitch::set;
  static constexpr auto GetAttThreadSupportDiameter = Ps_AttThreadSupportDiameter::get;
  static constexpr auto SetAttThreadSupportDiameter = Ps_AttThreadSupportDiameter::set;
  static constexpr auto GetAttThreadSupportHeight = Ps_AttThreadSupportHeight::get;
  static constexpr auto SetAttThreadSupportHeight = Ps_AttThreadSupportHeight::set;
  static constexpr auto GetAttThreadBottomType = Ps_AttThreadBottomType::get;
  static constexpr auto SetAttThreadBottomType = Ps_AttThreadBottomType::set;
  // This uses the reader of `Ps_AttThreadDirection`, not a switch with `whenAbsent = true`. Don't
  // carry the rule for a hole's absent direction over to a thread.
  static constexpr auto GetAttThreadDirection = Ps_AttThreadDirection::get;
  static constexpr auto SetAttThreadDirection = Ps_AttThreadDirection::set;
  // Separate from `GetAttThreadLimitFace` further down, which reads the row `threadLimitFace`.
  // Setting one of the two faces is no way to set the other.
  static constexpr auto GetAttThreadBottomLimitFace = Ps_AttThreadBottomLimitFace::get;
  static constexpr auto SetAttThreadBottomLimitFace = Ps_AttThreadBottomLimitFace::set;
  static constexpr auto GetAttThreadPolarity = Ps_AttThreadPolarity::get;
  static constexpr auto SetAttThreadPolarity = Ps_AttThreadPolarity::set;
  // The size comes from a hole type, `Ps_AttHoleThreadSize`, though the accessor stands among the
  // threads. A change to that type therefore reaches callers of this name.
  static constexpr auto GetAttThreadSize = Ps_AttHoleThreadSize::get.clearingFirst();
  // The partner of `GetAttThreadSize`, in spite of the doubled `Att` in its name. Callers use this
  // spelling, so renaming it breaks them.
  static constexpr auto SetAttAttThreadSize = Ps_AttHoleThreadSize::set;
  static constexpr auto GetAttThreadDescription = Ps_AttThreadDescription::get;
  static constexpr auto SetAttThreadDescription = Ps_AttThreadDescription::set;
  // The stored switch is `threadIsMetric`: true means metric, and so does an absent value. A
  // thread that is not metric must have false written to it.
  static constexpr Ps_SwitchReader GetAttThreadType{.row = definitions::threadIsMetric, .whenAbsent = true};
  // Takes a bool and not a type code. Passing an integer would compile, with 0 turned into false
  // and every other number into true.
  static constexpr Ps_Writer<bool> SetAttThreadType{definitions::threadIsMetric};
  // Built straight on its row, as no attribute type is named for it here. The writer below must
  // keep the same row and the same value type.
  static constexpr Ps_Reader<int> GetAttThreadLimitFace{definitions::threadLimitFace};
  static constexpr Ps_Writer<int> SetAttThreadLimitFace{definitions::threadLimitFace};

  // ---- patterns; an instance's position and the original's are one value
  static constexpr auto GetAttPatternAnchorPoint = Ps_AttPatternAnchorPoint::get;
  static constexpr auto SetAttPatternAnchorPoint = Ps_AttPatternAnchorPoint::set;
  static constexpr auto GetAttPatternFeatureOriginalHole = Ps_AttPatternOriginalHole::get;
  static constexpr auto SetAttPatternFeatureOriginalHole = Ps_AttPatternOriginalHole::set;
  static constexpr auto GetAttPatternInstancePosInFirstDir = Ps_AttPatternFirstDirPos::get;
  // Shares its value with `SetAttPatternOriginalPosInFirstDir`. If 3 is set by this name and 5 by
  // the other, both getters give 5, so a group can't hold the two positions side by side.
  static constexpr auto SetAttPatternInstancePosInFirstDir = Ps_AttPatternFirstDirPos::set;
  static constexpr auto GetAttPatternOriginalPosInFirstDir = Ps_AttPatternFirstDirPos::get;
  static constexpr auto SetAttPatternOriginalPosInFirstDir = Ps_AttPatternFirstDirPos::set;
  static constexpr auto GetAttPatternInstancePosInSecondDir = Ps_AttPatternSecondDirPos::get;
  static constexpr auto SetAttPatternInstancePosInSecondDir = Ps_AttPatternSecondDirPos::set;
  static constexpr auto GetAttPatternOriginalPosInSecondDir = Ps_AttPatternSecondDirPos::get;
  // The second direction follows the same rule as the first: this writes what
  // `SetAttPatternInstancePosInSecondDir` writes, and the later call wins.
  static constexpr auto SetAttPatternOriginalPosInSecondDir = Ps_AttPatternSecondDirPos::set;
  // Reads `Ps_AttPatternFirstDirCount`. Count, step and position are separate attributes for each
  // direction, so a change to a pattern's layout may need several setters.
  static constexpr auto GetAttPatternNumberOfDuplicationsInFirstDir = Ps_AttPatternFirstDirCount::get;
  static constexpr auto SetAttPatternNumberOfDuplicationsInFirstDir = Ps_AttPatternFirstDirCount::set;
  static constexpr auto GetAttPatternNumberOfDuplicationsInSecondDir = Ps_AttPatternSecondDirCount::get;
  static constexpr auto SetAttPatternNumberOfDuplicationsInSecondDir = Ps_AttPatternSecondDirCount::set;
  static constexpr auto GetAttPatternStepInFirstDir = Ps_AttPatternFirstDirStep::get;
  static constexpr auto SetAttPatternStepInFirstDir = Ps_AttPatternFirstDirStep::set;
  static constexpr auto GetAttPatternStepInSecondDir = Ps_AttPatternSecondDirStep::get;
  static constexpr auto SetAttPatternStepInSecondDir = Ps_AttPatternSecondDirStep::set;
  // A rectangular pattern is described by two directions, a circular one by an axis and a centre.
  // The caller picks the names that suit the pattern, as these bindings don't choose between them.
  static constexpr auto GetAttRectangularPatternFirstDir = Ps_AttRectangularPatternFirstDir::get;
  static constexpr auto SetAttRectangularPatternFirstDir = Ps_AttRectangularPatternFirstDir::set;
  static constexpr auto GetAttRectangularPatternSecondDir = Ps_AttRectangularPatternSecondDir::get;
  static constexpr auto SetAttRectangularPatternSecondDir = Ps_AttRectangularPatternSecondDir::set;
  static constexpr auto GetAttCircularPatternAxisOfRotation = Ps_AttCircularPatternAxisOfRotation::get;
  static constexpr auto SetAttCircularPatternAxisOfRotation = Ps_AttCircularPatternAxisOfRotation::set;
  static constexpr auto GetAttCircularPatternCenterOfRotation = Ps_AttCircularPatternCenterOfRotation::get;
  static constexpr auto SetAttCircularPatternCenterOfRotation = Ps_AttCircularPatternCenterOfRotation::set;
  // These positions have a type of their own, apart from the single position per direction above
  // and from the instances below. Setting one of these leaves the caller to set the others.
  static constexpr auto GetAttPatternInstancePositions = Ps_AttPatternInstancePositions::get;
  static constexpr auto SetAttPatternInstancePositions = Ps_AttPatternInstancePositions::set;
  // With no `whenAbsent` given, an absent value reads as false, the opposite of the switches for
  // thread direction and thread type.
  static constexpr Ps_SwitchReader GetAttCircularPatternInstRot{.row = definitions::circularPatternInstRot};
  static constexpr Ps_Writer<bool> SetAttCircularPatternInstRot{definitions::circularPatternInstRot};
  static constexpr auto GetAttPatternInstances = Ps_AttPatternInstances::get;
  // Bound to `append` where its neighbours are bound to `set`. A caller that repeats the call
  // should expect to extend what is there, not to replace it.
  static constexpr auto SetAttPatternInstances = Ps_AttPatternInstances::append;
  // The writer is bound directly and gives its own answer. Its getter, declared below, answers
  // true in any case, so a failure to write can be noticed while a failure to read can't.
  static constexpr auto SetAttDeactivatedPatternInstances = Ps_AttPattInsDeactive::SetInstPosString;
  static constexpr auto SetAttVisibleInstancesInSimplifiedPattern =
      Ps_AttPattSimpRepInstVisible::SetInstPosString;
  // These four always answer true; what is absent is empty or false.
  static bool GetAttDeactivatedPatternInstances(int group, VORNString& positions);
  // Since the answer is fixed, look at the text: it is emptied before the read, and stays empty if
  // no positions are found.
  static bool GetAttVisibleInstancesInSimplifiedPattern(int group, VORNString& positions);
  // Look at `simplified` and not at the returned value. A group without the flag gives false in
  // the first and true in the second.
  static bool IsAttPatternSimplifiedFlag(int group, bool& simplified);
  // Writes 1 and takes no value, so this interface can raise the flag but has no call to lower it.
  // The answer doesn't tell whether the write succeeded.
  static bool SetAttPatternSimplifiedFlag(int group);

  // ---- datums
  static constexpr auto GetAttDatumTargets = Ps_AttDatum::getDatumTargets;
  // Targets belong to the datum itself. The values of a single target, such as its type, name and
  // positions, go through the `DatumTarget` accessors further down.
  static constexpr auto SetAttDatumTargets = Ps_AttDatum::setDatumTargets;
  static constexpr auto GetAttDatumLabel = Ps_AttDatum::getDatumLabel.clearingFirst();
  static constexpr auto SetAttDatumLabel = Ps_AttDatum::setDatumLabel;
  // One link in a chain: a tolerance has a reference frame, the frame has datum references, and a
  // reference has the datum tags read here. Each step uses the accessor of its own type, on the
  // group found by the step before.
  static constexpr auto GetAttDatumRefDatumAnnotTags = Ps_AttDatumReference::getDatumTags;
  static constexpr auto SetAttDatumRefDatumAnnotTags = Ps_AttDatumReference::setDatumTags;
  static constexpr auto GetAttDatumRefDatumModifiers = Ps_AttDatumReference::getDatumModifiers;
  static constexpr auto SetAttDatumRefDatumModifiers = Ps_AttDatumReference::setDatumModifiers;
  // The label of a reference, kept under `Ps_AttDatumReference`. `GetAttDatumLabel` reads that of
  // the datum, and setting either doesn't go through the other.
  static constexpr auto GetAttDatumRefLabel = Ps_AttDatumReference::getLabel.clearingFirst();
  static constexpr auto SetAttDatumRefLabel = Ps_AttDatumReference::setLabel;
  // Gives the references of the frame, not the datums. To get from a frame to its datums, pass
  // each reference on to `GetAttDatumRefDatumAnnotTags`.
  static constexpr auto GetAttDatumRefFrameDatumReferenceTags =
      Ps_AttDatumReferenceFrame::getDatumReferenceTags;
  static constexpr auto SetAttDatumRefFrameDatumReferenceTags =
      Ps_AttDatumReferenceFrame::setDatumReferenceTags;
  static constexpr auto GetAttDatumRefFrameNote = Ps_AttDatumReferenceFrame::getNote.clearingFirst();
  static constexpr auto SetAttDatumRefFrameNote = Ps_AttDatumReferenceFrame::setNote;
  // Not cleared before the read, unlike the name and the note below. When looping over targets,
  // reset the output for each one or the last type found carries over.
  static constexpr auto GetAttDatumTargetType = Ps_AttDatumTarget::getDatumTargetType;
  static constexpr auto SetAttDatumTargetType = Ps_AttDatumTarget::setDatumTargetType;
  static constexpr auto GetAttDatumTargetName = Ps_AttDatumTarget::getDatumTargetName.clearingFirst();
  static constexpr auto SetAttDatumTargetName = Ps_AttDatumTarget::setDatumTargetName;
  static constexpr auto GetAttDatumTargetNote = Ps_AttDatumTarget::getDatumTargetNote.clearingFirst();
  static constexpr auto SetAttDatumTargetNote = Ps_AttDatumTarget::setDatumTargetNote;
  // The two positions are separate accessors, and their names have no `Att`, unlike the others in
  // this section. A target that needs one point can leave the second unset.
  static constexpr auto GetDatumTargetPostion1 = Ps_AttDatumTarget::getDatumTargetPostion1;
  static constexpr auto SetDatumTargetPostion1 = Ps_AttDatumTarget::setDatumTargetPostion1;
  static constexpr auto GetDatumTargetPostion2 = Ps_AttDatumTarget::getDatumTargetPostion2;
  static constexpr auto SetDatumTargetPostion2 = Ps_AttDatumTarget::setDatumTargetPostion2;

  // ---- geometric tolerances
  static constexpr auto GetAttGeomTolTolType = Ps_AttGeomTol::getTolType;
  // From here a whole family of values hangs on one type, `Ps_AttGeomTol`, where the hole values
  // have a type each. The getter and setter of a pair must name the same member of it.
  static constexpr auto SetAttGeomTolTolType = Ps_AttGeomTol::setTolType;
  static constexpr auto GetAttGeomTolModDiaType = Ps_AttGeomTol::getModDiaType;
  static constexpr auto SetAttGeomTolModDiaType = Ps_AttGeomTol::setModDiaType;
  static constexpr auto GetAttGeomTolTolMagnitude = Ps_AttGeomTol::getTolMagnitude;
  static constexpr auto SetAttGeomTolTolMagnitude = Ps_AttGeomTol::setTolMagnitude;
  static constexpr auto GetAttGeomTolRefinementTol = Ps_AttGeomTol::getRefinementTol;
  static constexpr auto SetAttGeomTolRefinementTol = Ps_AttGeomTol::setRefinementTol;
  // The rate has two units, each read on its own. `RateUnit1` and `RateUnit2` have one signature
  // pattern, so a swapped binding would be hard to notice.
  static constexpr auto GetAttGeomTolRateUnit1 = Ps_AttGeomTol::getRateUnit1;
  static constexpr auto SetAttGeomTolRateUnit1 = Ps_AttGeomTol::setRateUnit1;
  static constexpr auto GetAttGeomTolRateUnit2 = Ps_AttGeomTol::getRateUnit2;
  static constexpr auto SetAttGeomTolRateUnit2 = Ps_AttGeomTol::setRateUnit2;
  static constexpr auto GetAttGeomTolZoneModifierType1 = Ps_AttGeomTol::getZoneModifierType1;
  static constexpr auto SetAttGeomTolZoneModifierType1 = Ps_AttGeomTol::setZoneModifierType1;
  static constexpr auto GetAttGeomTolZoneModifierType2 = Ps_AttGeomTol::getZoneModifierType2;
  static constexpr auto SetAttGeomTolZoneModifierType2 = Ps_AttGeomTol::setZoneModifierType2;
  static constexpr auto GetAttGeomTolProjectedMagnitude = Ps_AttGeomTol::getProjectedMagnitude;
  static constexpr auto SetAttGeomTolProjectedMagnitude = Ps_AttGeomTol::setProjectedMagnitude;
  static constexpr auto GetAttGeomTolProfileShift = Ps_AttGeomTol::getProfileShift;
  static constexpr auto SetAttGeomTolProfileShift = Ps_AttGeomTol::setProfileShift;
  // Where the chain of datums starts for a tolerance: the result leads to
  // `GetAttDatumRefFrameDatumReferenceTags`.
  static constexpr auto GetAttGeomTolDatumReferenceFrame = Ps_AttGeomTol::getDatumReferenceFrame;
  static constexpr auto SetAttGeomTolDatumReferenceFrame = Ps_AttGeomTol::setDatumReferenceFrame;
  // The composite part repeats the main tolerance's diameter type, magnitude, rate units and frame
  // under names of its own. Refinement, projected magnitude and profile shift have no composite
  // accessor.
  static constexpr auto GetAttGeomTolCompositeDiaType = Ps_AttGeomTol::getCompositeDiaType;
  static constexpr auto SetAttGeomTolCompositeDiaType = Ps_AttGeomTol::setCompositeDiaType;
  static constexpr auto GetAttGeomTolCompositeTolMagnitude = Ps_AttGeomTol::getCompositeTolMagnitude;
  static constexpr auto SetAttGeomTolCompositeTolMagnitude = Ps_AttGeomTol::setCompositeTolMagnitude;
  static constexpr auto GetAttGeomTolCompositeTolRateUnit1 = Ps_AttGeomTol::getCompositeTolRateUnit1;
  static constexpr auto SetAttGeomTolCompositeTolRateUnit1 = Ps_AttGeomTol::setCompositeTolRateUnit1;
  static constexpr auto GetAttGeomTolCompositeTolRateUnit2 = Ps_AttGeomTol::getCompositeTolRateUnit2;
  static constexpr auto SetAttGeomTolCompositeTolRateUnit2 = Ps_AttGeomTol::setCompositeTolRateUnit2;
  // The main tolerance has two zone modifiers and the composite part has this one, so copying the
  // main values across leaves `ZoneModifierType2` without a place.
  static constexpr auto GetAttGeomTolCompositeZoneModifierType = Ps_AttGeomTol::getCompositeZoneModifierType;
  static constexpr auto SetAttGeomTolCompositeZoneModifierType = Ps_AttGeomTol::setCompositeZoneModifierType;
  // A second frame, apart from `GetAttGeomTolDatumReferenceFrame`. Code that follows the datums of
  // a composite tolerance has to walk both.
  static constexpr auto GetAttGeomTolCompositeDatumReferenceFrame =
      Ps_AttGeomTol::getCompositeDatumReferenceFrame;
  static constexpr auto SetAttGeomTolCompositeDatumReferenceFrame =
      Ps_AttGeomTol::setCompositeDatumReferenceFrame;
  static constexpr auto GetAttGeomTolNote = Ps_AttGeomTol::getNote.clearingFirst();
  static constexpr auto SetAttGeomTolNote = Ps_AttGeomTol::setNote;
  // The `Is` names are readers like the `Get` ones. They are called with the flag as an output, so
  // don't take the returned value for the flag.
  static constexpr auto IsAttGeomTolAllAround = Ps_AttGeomTol::IsAllAround;
  static constexpr auto SetAttGeomTolAllAround = Ps_AttGeomTol::setAllAround;
  // Tells whether the tolerance is composite. The composite values above have their own getters,
  // so ask for this flag as well before deciding how to use them.
  static constexpr auto IsAttGeomTolComposite = Ps_AttGeomTol::IsComposite;
  static constexpr auto SetAttGeomTolComposite = Ps_AttGeomTol::setComposite;

  // ---- dimensions
  static constexpr auto GetAttPMIDimensionFirstEntityTag = Ps_AttPMIDimension::getFirstEntityTag;
  static constexpr auto SetAttPMIDimensionFirstEntityTag = Ps_AttPMIDimension::setFirstEntityTag;
  // A dimension refers to its two entities through separate values. Start the second at 0 before
  // reading it, so that a dimension with one entity can't be mistaken for one with two.
  static constexpr auto GetAttPMIDimensionSecondEntityTag = Ps_AttPMIDimension::getSecondEntityTag;
  static constexpr auto SetAttPMIDimensionSecondEntityTag = Ps_AttPMIDimension::setSecondEntityTag;
  static constexpr auto GetAttPMIDimensionDimensionType = Ps_AttPMIDimension::getDimensionType;
  static constexpr auto SetAttPMIDimensionDimensionType = Ps_AttPMIDimension::setDimensionType;
  static constexpr auto GetAttPMIDimensionSubDimensionType = Ps_AttPMIDimension::getSubDimensionType;
  static constexpr auto SetAttPMIDimensionSubDimensionType = Ps_AttPMIDimension::setSubDimensionType;
  static constexpr auto GetAttPMIDimensionDimensionValue = Ps_AttPMIDimension::getDimensionValue;
  static constexpr auto SetAttPMIDimensionDimensionValue = Ps_AttPMIDimension::setDimensionValue;
  // The limits exist as values here and as texts in the `AlphaNumTol` accessors below. The
  // bindings don't convert between them, so a caller that changes one form must see to the other.
  static constexpr auto GetAttPMIDimensionDimTolUpperLimit = Ps_AttPMIDimension::getDimTolUpperLimit;
  static constexpr auto SetAttPMIDimensionDimTolUpperLimit = Ps_AttPMIDimension::setDimTolUpperLimit;
  static constexpr auto GetAttPMIDimensionDimTolLowerLimit = Ps_AttPMIDimension::getDimTolLowerLimit;
  static constexpr auto SetAttPMIDimensionDimTolLowerLimit = Ps_AttPMIDimension::setDimTolLowerLimit;
  // This limit is a text, hence the clearing. An empty result means that no text was found, and
  // the limit may still be there as a value.
  static constexpr auto GetAttPMIDimensionAlphaNumTolUpperVal =
      Ps_AttPMIDimension::getAlphaNumTolUpperVal.clearingFirst();
  static constexpr auto SetAttPMIDimensionAlphaNumTolUpperVal = Ps_AttPMIDimension::setAlphaNumTolUpperVal;
  static constexpr auto GetAttPMIDimensionAlphaNumTolLowerVal =
      Ps_AttPMIDimension::getAlphaNumTolLowerVal.clearingFirst();
  static constexpr auto SetAttPMIDimensionAlphaNumTolLowerVal = Ps_AttPMIDimension::setAlphaNumTolLowerVal;
  static constexpr auto GetAttPMIDimensionNote = Ps_AttPMIDimension::getNote.clearingFirst();
  static constexpr auto SetAttPMIDimensionNote = Ps_AttPMIDimension::setNote;
  static bool GetAttPMIDimensionTolerancePrecision(int group, double& precision);
  // Shares one underlying read with the tolerance's precision and keeps the other half. A caller
  // that wants both can call `Ps_AttPMIDimension::getPrecision` once instead.
  static bool GetAttPMIDimensionPrecision(int group, double& precision);
  // One writer stands against the two getters above. It is bound to `setPrecision` of the type
  // whose `getPrecision` feeds both of them.
  static constexpr auto SetAttPMIDimensionPrecision = Ps_AttPMIDimension::setPrecision;
  // Has no setter beside it here, and comes from another type than the rest of the dimension
  // values.
  static constexpr auto GetAttDimensionLineExtremities =
      VORNGenericAttribDimensionExtremities::GetDimensionLineExtremities;

  // ---- display, leaders and texts
  static constexpr auto GetAttPMIDisplayPoint = Ps_AttPMIDisplay::getDisplayPoint;
  static constexpr auto SetAttPMIDisplayPoint = Ps_AttPMIDisplay::setDisplayPoint;
  // Point, normal and primary direction are written one by one. A caller that turns a display
  // plane sets both directions, as neither setter is given the other's value.
  static constexpr auto GetAttPMIDisplayPlaneNormal = Ps_AttPMIDisplay::getPlaneNormal;
  static constexpr auto SetAttPMIDisplayPlaneNormal = Ps_AttPMIDisplay::setPlaneNormal;
  static constexpr auto GetAttPMIPrimaryDirection = Ps_AttPMIDisplay::getPrimaryDirection;
  static constexpr auto SetAttPMIPrimaryDirection = Ps_AttPMIDisplay::setPrimaryDirection;
  // Gives the leaders by tag. Their head and tail points are not in the display type but in
  // `Ps_AttPMILeaderPoints`, read by the accessors below.
  static constexpr auto GetAttPMILeaderTags = Ps_AttPMIDisplay::getLeaderTags;
  static constexpr auto SetAttPMILeaderTags = Ps_AttPMIDisplay::setLeaderTags;
  // Head and tail are separate values of one type, so reversing a leader takes two reads before
  // the two writes; writing first would lose one of the points.
  static constexpr auto GetAttLeaderHeadPoint = Ps_AttPMILeaderPoints::getHeadPoint;
  static constexpr auto SetAttLeaderHeadPoint = Ps_AttPMILeaderPoints::setHeadPoint;
  static constexpr auto GetAttLeaderTailPoint = Ps_AttPMILeaderPoints::getTailPoint;
  static constexpr auto SetAttLeaderTailPoint = Ps_AttPMILeaderPoints::setTailPoint;
  // The text of a flag note has its own attribute type. `GetAttPMITextString` looks in
  // `Ps_AttPMIText` and is not a substitute for it.
  static constexpr auto GetAttPMIFlagNoteTextString = VORNGenericFlagNotePMIAttrib::GetText.clearingFirst();
  static constexpr auto SetAttPMIFlagNoteTextString = VORNGenericFlagNotePMIAttrib::SetText;
  static constexpr auto GetAttPMITextString = Ps_AttPMIText::getString.clearingFirst();
  static constexpr auto SetAttPMITextString = Ps_AttPMIText::setString;
  // Font, ratio, height, slant and colour are left alone when absent, unlike the text string. Fill
  // in the defaults before the call and they survive it.
  static constexpr auto GetAttPMITextFontType = Ps_AttPMIText::getFontType;
  static constexpr auto SetAttPMITextFontType = Ps_AttPMIText::setFontType;
  static constexpr auto GetAttPMITextRatio = Ps_AttPMIText::getRatio;
  static constexpr auto SetAttPMITextRatio = Ps_AttPMIText::setRatio;
  static constexpr auto GetAttPMITextHeight = Ps_AttPMIText::getHeight;
  static constexpr auto SetAttPMITextHeight = Ps_AttPMIText::setHeight;
  static constexpr auto GetAttPMITextSlant = Ps_AttPMIText::getSlant;
  static constexpr auto SetAttPMITextSlant = Ps_AttPMIText::setSlant;
  // The colour is read by one accessor and written by one, not component by component.
  static constexpr auto GetAttPMITextColorRGB = Ps_AttPMIText::getColorRGB;
  static constexpr auto SetAttPMITextColorRGB = Ps_AttPMIText::setColorRGB;
  static constexpr auto IsAttPMITextFixedPitch = Ps_AttPMIText::IsFixedPitch;
  static constexpr auto SetAttPMITextFixedPitch = Ps_AttPMIText::setFixedPitch;
  static constexpr auto IsAttPMITextBold = Ps_AttPMIText::IsTextBold;
  // The style setters from here on repeat `Text` in their names, while the matching `Is` readers
  // don't. `IsAttPMITextBold` is the partner of this one.
  static constexpr auto SetAttPMITextTextBold = Ps_AttPMIText::setTextBold;
  static constexpr auto IsAttPMITextItalic = Ps_AttPMIText::IsTextItalic;
  static constexpr auto SetAttPMITextTextItalic = Ps_AttPMIText::setTextItalic;
  static constexpr auto IsAttPMITextUnderLine = Ps_AttPMIText::IsTextUnderLine;
  static constexpr auto SetAttPMITextTextUnderLine = Ps_AttPMIText::setTextUnderLine;
  static constexpr auto IsAttPMITextStrikeThru = Ps_AttPMIText::IsTextStrikeThru;
  static constexpr auto SetAttPMITextTextStrikeThru = Ps_AttPMIText::setTextStrikeThru;
  static constexpr auto IsAttPMITextOverLine = Ps_AttPMIText::IsTextOverLine;
  static constexpr auto SetAttPMITextTextOverLine = Ps_AttPMIText::setTextOverLine;

  // ---- roughness
  static constexpr auto GetAttRoughnessObtentionType = Ps_AttRoughness::getObtentionType;
  static constexpr auto SetAttRoughnessObtentionType = Ps_AttRoughness::setObtentionType;
  static constexpr auto GetAttRoughnessApplicabilityType = Ps_AttRoughness::getApplicabilityType;
  static constexpr auto SetAttRoughnessApplicabilityType = Ps_AttRoughness::setApplicabilityType;
  // Ask for the count before walking the fields with `GetAttRoughnessFieldAt`. Start the output at
  // 0, so that an absent count makes the loop run no times.
  static constexpr auto GetAttRoughnessFieldCount = Ps_AttRoughness::getFieldCount;
  static constexpr auto SetAttRoughnessFieldCount = Ps_AttRoughness::setFieldCount;
  static constexpr auto GetAttRoughnessScaleFactor = Ps_AttRoughness::getScaleFactor;
  static constexpr auto SetAttRoughnessScaleFactor = Ps_AttRoughness::setScaleFactor;
  // The text is emptied before the read, so an index that yields nothing can't leave the previous
  // field's text behind in a loop.
  static bool GetAttRoughnessFieldAt(int group, int index, VORNString& text);
  static constexpr auto SetAttRoughnessFieldAt = Ps_AttRoughness::setFieldAt;

  // ---- any entity
  static constexpr auto GetAttGroupType = Ps_AttGroupType::get;
  static constexpr auto SetAttGroupType = Ps_AttGroupType::set;
  // Reads the tag stored in the attribute, which need not be the entity's present one. If an
  // entity stored 40 and was then copied, the copy has a new tag and still gives 40.
  static constexpr auto GetAttTag = Ps_AttPsTag::get;
  static constexpr auto SetAttTag = Ps_AttPsTag::set;
  static constexpr auto GetAttMfgType = Ps_AttMfgType::get;
  static constexpr auto SetAttMfgType = Ps_AttMfgType::set;
  static constexpr auto GetAttCalloutFeatType = Ps_AttCalloutFeatType::get;
  static constexpr auto SetAttCalloutFeatType = Ps_AttCalloutFeatType::set;
  static constexpr auto GetAttMIFileLevelDataBody = Ps_AttFileLevelDataDummyBody::get;
  static constexpr auto SetAttMIFileLevelDataBody = Ps_AttFileLevelDataDummyBody::set;
  static constexpr auto GetAttManfEntity = Ps_AttManfEntity::get;
  // Another `Set` name bound to `append`, like `SetAttPatternInstances`. Calling it twice is not
  // the way to correct an earlier entry.
  static constexpr auto SetAttManfEntity = Ps_AttManfEntity::append;
  // The label is the Unicode name attribute, while `GetAttName` further down reads `Ps_AttName`.
  // An entity can have both, and they may differ.
  static constexpr auto GetAttLabel = VORNGenericAttUnicodeName::Get.clearingFirst();
  static constexpr auto SetAttLabel = VORNGenericAttUnicodeName::Set;
  // This and the next accessor ask about two different types, one for the feature and one for the
  // tool. Neither has a setter here.
  static constexpr auto IsAssemblyCutFeature = VORNGenericAssemblyCutFeatureAttrib::IsAssemblyCutFeature;
  static constexpr auto IsAssemblyCutTool = VORNGenericAssemblyCutToolAttrib::IsAssemblyCutTool;
  // Read access alone: names are set through `Ps_AttName::set`, which also cleans them where the
  // option asks for it.
  static constexpr auto GetAttName = Ps_AttName::get.clearingFirst();
  // Finds the narrow form first and then the Unicode one, so callers needn't know which was
  // written.
  static bool GetAttID(int entity, VORNString& id);
  // The partner of `GetAttID`, in spite of the different capitals. It binds a plain function, so
  // the member is a pointer; a second overload of `Ps_AttId::set` would make this `auto` ambiguous
  // and stop it compiling.
  static constexpr auto SetAttId = Ps_AttId::set;

  // Frees a text that a getter gave, sooner than its destructor would.
  static bool ReleaseMemoryOf(VORNString& text);
};
