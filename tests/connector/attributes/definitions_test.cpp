/*
 * Writes values for a long list of attribute definitions to a small model, takes it through text
 * and binary files, and checks what comes back; further tests pin how the typed attribute wrappers
 * treat bad input and in which form they store values. The round trip flows from the list of rows
 * through the choice of an owner down to a check of each single field. Writing and reading run the
 * same code with a flag, and the expected values are computed again from the row's position, not
 * remembered. Both passes must therefore visit rows and fields in the same order. A reload starts
 * a new kernel session, so tags taken earlier must be fetched again.
 */
#include "attributes/ps_attmark.h"
#include "attributes/ps_attribtransfer.h"
#include "attributes/vorngenericmfgattributetransfer.h"
#include "connector/connector_test.h"

namespace {

using Mfg = VORNGenericMfgAttributeTransfer;
using FieldType = VORNMILFieldTypeEnm;

// The rows are returned by address because exerciseAll recognises special ones by comparing
// pointers, so copies would not do. The order decides the seed of each row, but only has to be the
// same for writing and reading within one run.
std::vector<const Ps_AttribDefinition*> everyDefinition() {
  using namespace definitions;
  return {&color,
          &color2,
          &translucency,
          &transparency2,
          &name,
          &unicodeName,
          &id,
          &unicodeId,
          &alias,
          &unicodeAlias,
          &storagePath,
          &namedString,
          &namedUnicodeString,
          &persistentId,
          &persistentName,
          &partDefinition,
          &material,
          &faceId,
          &ownTag,
          &marker,
          &userPointer,
          &entityData,
          &show,
          &pick,
          &suppressed,
          &thickness,
          &lineType,
          &mockupSolid,
          &gsLayer,
          &gsLineType,
          &gsPick,
          &gsShow,
          &gsThickness,
          &unboundPlane,
          &freeCurve,
          &freeSurface,
          &unboundedCurve,
          &unboundedSurface,
          &convUnit,
          &groupColor,
          &layer,
          &layerName,
          &layerUnicodeName,
          &groupType,
          &manfEntity,
          &current,
          &layerFilter,
          &note,
          &note2,
          &materialProperty,
          &coordinateSystem,
          &gvpArea,
          &gvpCentre,
          &gvpLength,
          &gvpVolume,
          &compDef,
          &compStorageName,
          &assemblyCutFeature,
          &assemblyCutTool,
          &fileLevelDataDummyBody,
          &sewSheet,
          &pmiDimension,
          &dimensionExtremities,
          &pmiDisplay,
          &pmiLeaderPoints,
          &geomTol,
          &pmiText,
          &datum,
          &datumReference,
          &datumReferenceFrame,
          &datumTarget,
          &flagNote,
          &roughness,
          &mfgType,
          &calloutFeatType,
          &holeBottomLimitExtentType,
          &holeTopFace,
          &holeDepth,
          &holeDiameter,
          &holeDiaMaxTol,
          &holeDiaMinTol,
          &holeDirection,
          &holePosition,
          &holeTaperAngle,
          &holeTipAngle,
          &holeCBDepth,
          &holeCBDiameter,
          &holeCBDiaMaxTol,
          &holeCBDiaMinTol,
          &holeCDDepth,
          &holeCDDiameter1,
          &holeCDDiameter2,
          &holeCDDiaMaxTol,
          &holeCDDiaMinTol,
          &holeCDTaperAngle,
          &holeCSDiameter,
          &holeCSDiaMaxTol,
          &holeCSDiaMinTol,
          &holeCSTaperAngle,
          &holeThreaded,
          &holeThreadDepth,
          &holeThreadDiameter,
          &holeThreadDirection,
          &holeThreadMaxTol,
          &holeThreadMinTol,
          &holeThreadPitch,
          &holeThreadSize,
          &holeThreadType,
          &threadBottomLimitFace,
          &threadBottomType,
          &threadDescription,
          &threadDirection,
          &threadLimitFace,
          &threadPolarity,
          &threadDepth,
          &threadDiameter,
          &threadIsMetric,
          &threadPitch,
          &threadSupportDiameter,
          &threadSupportHeight,
          &pattSimpRep,
          &patternInstances,
          &pattInsDeactive,
          &pattSimpRepInstVisible,
          &patternAnchorPoint,
          &patternInstancePositions,
          &patternFirstDirCount,
          &patternSecondDirCount,
          &patternFirstDirPos,
          &patternSecondDirPos,
          &patternFirstDirStep,
          &patternSecondDirStep,
          &patternOriginalHole,
          &circularPatternAxisOfRotation,
          &circularPatternCenterOfRotation,
          &circularPatternInstRot,
          &rectangularPatternFirstDir,
          &rectangularPatternSecondDir};
}

// Longer than any fixed buffer, and with what a text file has to escape.
const VORNString awkwardText = VORNString(u"Größe 歯車 😀 \\n \n;  ") + std::string(3000, 'x') + " ";

// Writes a field, or checks that it holds what was written. Pointers do not survive a file.
void exercise(const Ps_BaseAttrib& definition, int entity, int field, FieldType type, int seed, bool write) {
  // One lambda serves both directions: the conditional evaluates only the write or only the read,
  // so a reading pass never repairs a missing value by writing it. The read value must equal the
  // written one exactly, list length and order included.
  const auto with = [&]<class T>(const T& value) {
    T found{};
    EXPECT_TRUE(write ? definition.write(entity, field, value)
                      : definition.read(entity, field, found) && found == value)
        << "field " << field;
  };
  // The address of the parameter is just a handy non-null pointer. It differs between calls, which
  // does no harm because the reading pass expects the read to fail and compares nothing.
  void* pointer = &seed;
  switch (type) {
    // With seed 4 and field 2 this is {4, -2, 0}, so a mixed-up row or field, a lost sign or a
    // dropped trailing zero shows.
    case FieldType::Integer: return with(std::vector{seed, -field, 0});
    // Adding 3 keeps the divisor above zero, as seeds start at 0. Seed 0 gives 1/3, which like 0.1
    // has no exact binary form, so a text file passes only if it keeps enough digits for exact
    // equality.
    case FieldType::Real: return with(std::vector{1.0 / (seed + 3), 0.1, 1.0});
    case FieldType::String:
    // Plain and Unicode fields get the same text, so non-ASCII characters have to survive in both.
    // Seed 3 with field 1 puts "4" in front of the awkward part.
    case FieldType::Unicode: return with(VORNStringFromInteger(seed + field) + awkwardText);
    case FieldType::Pointer:
      EXPECT_TRUE(write ? definition.write(entity, field, pointer)
                        : !definition.read(entity, field, pointer));
      return;
    // Every remaining field type gets two vectors, both of unit length: 0.6 squared plus 0.8
    // squared is 1.
    default: return with(std::vector<VORNMILVector>{{0.6, 0, 0.8}, {0, -1, 0}});
  }
}

class AttributeTest : public ConnectorTest {
 protected:
  // The part after a trip through a file into a fresh kernel.
  int reloaded(int part, VORNMILFileFormatEnm format) {
    // The save has to finish before the kernel is unloaded, and the format used for reading must
    // match the one used for saving. Afterwards only the returned tag may be used; the fixture's
    // own body and group still hold numbers from the old session.
    EXPECT_TRUE(ok(VORNMILSave({part}, folder / "part", {.format = format})));
    VORNParasolidUnloader();
    VORNParasolidLoader();
    VORNMILTags parts;
    EXPECT_TRUE(ok(VORNMILRead(folder / "part", {format}, parts)));
    return elementAt(parts, 0);
  }

  // Must stay declared before group, whose initialiser uses it; members are initialised in order
  // of declaration.
  int body = samples::block();
  int group = Ps_AttGroupType::createGroup(body);
};

void exerciseAll(int assembly, bool write) {
  // Everything is found again from the assembly, because after a reload that is the only tag the
  // caller has.
  const int body = ask(VORNMILAssemblyGetParts, assembly).at(0);
  // Ordered from last to first choice, since the search below runs backwards: assembly, then body,
  // face and group.
  const VORNMILTags owners{ask(VORNMILPartGetGroups, body).at(0), ask(VORNMILBodyGetFaces, body).at(0), body,
                           assembly};
  // Counts only the rows that are exercised. The skipped marker does not advance it, in either
  // pass.
  int seed = 0;
  for (const Ps_AttribDefinition* row : everyDefinition()) {
    // The marker is changed on purpose by reading; the two rows without a name, and the second form of the
    // layer name, need one of their own.
    if (row == &definitions::marker) continue;
    const bool borrowed = row->name.empty() || row == &definitions::layerUnicodeName;
    // A borrowed row met at seed 7 is called "own7". The reading pass reaches it with the same
    // seed and so looks up the same name.
    const std::string name = borrowed ? "own" + std::to_string(seed) : std::string(row->name);
    SCOPED_TRACE(name);
    const Ps_BaseAttrib definition(*row, name);
    // Takes the first entity from the back that the definition allows. A body is passed over when
    // the row's creation is Never, and the search goes on to the face and the group.
    const auto owner = std::ranges::find_if(owners.rbegin(), owners.rend(), [&](int entity) {
      return definition.canBeOn(entity) &&
             (entity != body || row->creation != Ps_AttribDefinition::Creation::Never);
    });
    // Ends this function when no entity fits; going on would dereference the end iterator.
    ASSERT_NE(owner, owners.rend());
    // For the name row only field 0 is written and checked; other rows have all their fields
    // exercised.
    for (int field = 0; field < countOf(row->fields); ++field)
      if (row != &definitions::name || field == 0)
        exercise(definition, *owner, field, row->fields.begin()[field].type, seed, write);
    ++seed;
  }
}

TEST_F(AttributeTest, AValueOfEveryDefinitionSurvivesTextAndBinaryFiles) {
  int assembly = 0, instance = 0;
  EXPECT_TRUE(ok(VORNMILCreateEmptyAssembly(assembly)));
  // Puts the body into the assembly, which is how exerciseAll finds it and how it gets into the
  // file with the assembly.
  EXPECT_TRUE(ok(VORNMILInstanceCreate({body, 0, assembly}, instance)));
  exerciseAll(assembly, true);
  // The rounds are chained: the binary file is saved from the model that was read from the text
  // file, so by then the values have made both trips.
  for (auto format : {VORNMILFileFormatEnm::Text, VORNMILFileFormatEnm::Binary}) {
    assembly = reloaded(assembly, format);
    exerciseAll(assembly, false);
  }
}

TEST_F(AttributeTest, MarkersKeepTheirOwnPointersButNoneFromAFile) {
  int first = 0, second = 0;
  Ps_Attmark::Clear();
  Ps_Attmark::init();  // as when the host's session outlives ours
  // The second call for "a" replaces the pointer of the first, while "b" keeps its own even though
  // it was given the same address that "a" had before.
  Ps_Attmark::setPtr(body, {"a"}, &second);
  Ps_Attmark::setPtr(body, {"a"}, &first);
  Ps_Attmark::setPtr(body, {"b"}, &second);
  Ps_Attmark::setMark(body, {"c"});
  Ps_Attmark::deleteMark(body, {"c"});
  EXPECT_EQ(Ps_Attmark::getPtr(body, {"a"}), &first);
  EXPECT_EQ(Ps_Attmark::getPtr(body, {"b"}), &second);
  EXPECT_FALSE(Ps_Attmark::testMark(body, {"c"}));
  EXPECT_THROW(Ps_Attmark::setPtr(0, {"a"}, &first), Gk_Exception);

  // The member has to be replaced, because the old tag belongs to the kernel session that was
  // unloaded. The mark itself comes back from the file, but its pointer reads as null.
  body = reloaded(body, VORNMILFileFormatEnm::Binary);
  EXPECT_TRUE(Ps_Attmark::testMark(body, {"a"}));
  EXPECT_EQ(Ps_Attmark::getPtr(body, {"a"}), nullptr);
}

TEST_F(AttributeTest, AWrongTagFieldOrIndexGivesFalse) {
  int number = 7;
  VORNString text = "kept";
  VORNMILVector start{1, 2, 3}, end;
  // Zero, a negative number, a very large number, and a coedge, which is a live entity but still
  // refused by all of these calls.
  for (int entity : {0, -1, 1 << 30, ask(VORNMILBodyGetCoedges, body).front()}) {
    EXPECT_FALSE(Ps_AttShow::set(entity, 1) || Ps_AttShow::get(entity, number) ||
                 Ps_AttName::set(entity, "x"));
    EXPECT_FALSE(Ps_AttribTransfer::getAttLabel(entity, text) ||
                 VORNGenericAttNote2().CopyNotes(body, entity));
  }
  EXPECT_FALSE(Ps_AttRoughness::setFieldAt(group, 9, "x") || Ps_AttRoughness::setFieldAt(group, -1, "x"));
  // With one value stored, index 0 is the only one that exists, so both neighbours, 1 and -1, have
  // to fail.
  VORNParasolidAttribPNAME::Add(body, "only");
  EXPECT_FALSE(VORNParasolidAttribPNAME::GetAt(body, 1, text) ||
               VORNParasolidAttribPNAME::GetAt(body, -1, text));

  // What a file may hold: empty and short fields, and a known name with other fields.
  Ps_AttPsTag().addTo(body);
  // The attribute is present but its field is empty, so the getter has to fail instead of taking a
  // first element.
  Ps_AttThreadLimitFace::set(group, {});
  // Only the first of the two ends is stored. The getter must fail as a whole, without having
  // already copied that end into start.
  VORNGenericAttribDimensionExtremities().write(group, 0, end);
  EXPECT_FALSE(Ps_AttPsTag::get(body, number) || Mfg::GetAttThreadLimitFace(group, number));
  EXPECT_FALSE(Mfg::GetAttDimensionLineExtremities(group, start, end));
  int definition = 0;
  // Answers 5 with the tag when the definition exists.
  (void)VORNMILCreateAttribDef({"VORATTRIB_NOTE",
                                VORNMILAttbDefnClassEnm::Several,
                                {Ps_Class::Group},
                                {FieldType::Real, FieldType::Real, FieldType::Integer}},
                               definition);
  EXPECT_FALSE(VORNGenericAttNote().Set(group, {"name", VORNPropertyType::Text, "value"}));

  // None of the failed reads above may have touched its output.
  EXPECT_EQ(number, 7);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(start, (VORNMILVector{1, 2, 3}));
}

TEST_F(AttributeTest, FeatureValuesKeepTheirStoredForms) {
  bool flag = false;
  int number = -1;
  double real = 0;
  VORNString text = "stale";
  VORNMILTags list;

  // Unlike the getters in the previous test, these two do change their output when nothing is
  // stored: the flag goes from false to true and the stale text is emptied, although both calls
  // return false.
  EXPECT_FALSE(Mfg::GetAttThreadType(group, flag));
  EXPECT_TRUE(flag) << "absent reads as metric";
  EXPECT_FALSE(Mfg::GetAttDatumLabel(group, text));
  EXPECT_TRUE(text.empty());

  // The stored integer is the reverse of what the flag suggests: true is kept as 0.
  Mfg::SetAttThreadPolarity(group, true);
  EXPECT_TRUE(Ps_AttThreadPolarity().read(group, 0, number) && number == 0);
  // Each call adds one to a stored count, so three calls read back as 3.
  for (int i = 0; i < 3; ++i) Mfg::SetAttHoleTopFace(body);
  EXPECT_TRUE(Mfg::GetAttHoleTopFace(body, number) && number == 3);
  // The second call appends to the first, giving three entries of 4; the parentheses below mean a
  // count and a value, not a list of 3 and 4.
  Mfg::SetAttManfEntity(group, {4});
  Mfg::SetAttManfEntity(group, {4, 4});
  EXPECT_TRUE(Mfg::GetAttManfEntity(group, list) && list == VORNMILTags(3, 4));
  // The getter hands back the second of the two numbers, 0.001.
  Mfg::SetAttPMIDimensionPrecision(group, 0.01, 0.001);
  EXPECT_TRUE(Mfg::GetAttPMIDimensionPrecision(group, real) && real == 0.001);
  Mfg::SetAttPMITextHeight(group, 5);
  Mfg::SetAttPMITextSlant(group, 0.1);
  EXPECT_TRUE(Mfg::GetAttPMITextHeight(group, real) && real == 0.1);

  flag = false;
  EXPECT_TRUE(Mfg::SetAttPMITextTextOverLine(group) && Mfg::IsAttPMITextOverLine(group, flag) && flag);
  EXPECT_TRUE(Mfg::SetAttThreadDescription(group, u"M8 × 1") && Mfg::GetAttThreadDescription(group, text));
  EXPECT_EQ(text, u"M8 × 1");
}

TEST_F(AttributeTest, ACoordinateSystemIsForItsOwnKindOfGroupAndLosesItsScale) {
  // The group is refused until it has the matching kind. The scale of 2 is folded into the
  // translation, so 1 comes back as 2 with a scale of 1.
  VORNMorph3D morph({}, {1, 0, 0}, 2);
  EXPECT_FALSE(VORNGenAttCoordinateSystem::Set(group, morph));
  Ps_AttGroupType::set(group, VORNGenericGroupType::WorkingCoordinateSystem);
  ASSERT_TRUE(VORNGenAttCoordinateSystem::Set(group, morph) && VORNGenAttCoordinateSystem::Get(group, morph));
  EXPECT_EQ(morph.scale, 1);
  EXPECT_EQ(morph.translation[0], 2);
}

}  // namespace
