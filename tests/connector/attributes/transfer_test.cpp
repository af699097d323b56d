/*
 * Checks how attributes are set, read and carried from one entity to another, covering names,
 * colours, layers, notes, identifiers and material data. Most tests put attributes on the source
 * body, run a transfer to the target or one of its faces, and read the result either through the
 * static getters or through the exporter, which is also what the transfer asks for the source's
 * values. Session options decide the stored form of texts, the cleaning of names and which colour
 * wins, so a test has to set an option before the call that it should affect.
 */
#include "attributes/ps_attribtransfer.h"
#include "connector/connector_test.h"
#include "export/vorngenericattributeexporter.h"
#include "session/ps_optiondoc.h"
#include "vorn/assembly.h"
#include "vorn/brep.h"

namespace {

using Access = Ps_AttribTransfer;

const VORNRGBColor red{1, 0, 0, 0.5}, blue{0, 0, 1};
const VORNString gear = u"歯車";

class TransferTest : public ConnectorTest {
 protected:
  static VORNIdentifier idOf(int entity) { return {entity, "entity"}; }
  // The result of the call is ignored on purpose: an entity without a colour gives the default
  // value, for which hasColour is false.
  VORNRGBColor colourOf(int entity) {
    VORNRGBColor colour;
    exporter.GetColor(idOf(entity), colour);
    return colour;
  }
  // The getter's success is dropped, so an absent value and an empty one both read as T{}. Tests
  // that must tell them apart ask isOn or check the return value themselves.
  template <class T, class Read>
  static T read(const Read& get, int entity) {
    T value{};
    get(entity, value);
    return value;
  }

  // Has to stay ahead of faces, whose initialiser queries the target.
  int source = samples::block(), target = samples::block();
  VORNMILTags faces = ask(VORNMILBodyGetFaces, target);
  VORNGenericAttributeExporter exporter;
};

TEST_F(TransferTest, TextsReadBackWhicheverFormTheyWereWrittenIn) {
  // Going back to false covers the switch in both directions.
  for (bool wide : {false, true, false}) {
    Ps_OptionDoc::EnableWideCharacter.set(wide);
    const int body = samples::block();
    Access::setAttLabel(body, "first");
    // Replaces "first", which must not appear in any of the texts read below.
    Access::setAttLabel(body, gear);
    Access::SetDefinitionName(body, "Part");
    Access::setAttLayer(body, gear);
    EXPECT_TRUE(Access::setAttString("ATTRIB_GENERIC_NAME", body, gear));
    // The source is shared by all rounds, unlike body, so each round overwrites an identifier that
    // was written in the other form. The newest must win over what the round before left.
    Access::setAttId(source, wide ? gear : "narrow");

    // Flipped between writing and reading, so each text is looked for while the option prefers the
    // other form.
    Ps_OptionDoc::EnableWideCharacter.set(!wide);
    VORNString name, layer;
    EXPECT_EQ(read<VORNString>(Access::getAttLabel, body), "Part;" + gear);
    EXPECT_EQ(read<VORNString>(Access::getAttId, source), wide ? gear : "narrow");
    // The exporter gives the bare name, whereas the label read above has the definition name in
    // front, separated by a semicolon.
    exporter.GetName(idOf(body), name);
    exporter.GetLayerName(idOf(body), layer);
    EXPECT_EQ(name, gear);
    EXPECT_EQ(layer, gear);
  }
}

// A plain and a Unicode name that differ are two names, and each keeps its form.
TEST_F(TransferTest, BothNamesOfAnEntityCrossWhicheverFormIsPreferred) {
  const auto names = [](int entity) {
    return std::pair(read<VORNString>(Ps_AttName::get, entity),
                     read<VORNString>(VORNGenericAttUnicodeName::Get, entity));
  };
  const std::pair<VORNString, VORNString> cases[] = {
      {"Bracket", gear}, {"Bracket", ""}, {"", gear}, {gear, gear}};
  for (bool wide : {false, true})
    for (const auto& [narrow, unicode] : cases) {
      Ps_OptionDoc::EnableWideCharacter.set(wide);
      const int from = samples::block(), to = samples::block();
      // The explicit mode fixes the stored form whatever the option says, which lets one entity
      // carry both names.
      if (!narrow.empty()) Access::setAttLabel(from, narrow, Access::LabelMode::Narrow);
      if (!unicode.empty()) Access::setAttLabel(from, unicode, Access::LabelMode::Unicode);
      ASSERT_TRUE(Access::transferAttribs(idOf(from), to, &exporter, false, false));
      // A single name, or two equal ones, arrives once and in the preferred form. For {gear, gear}
      // the target holds {"", gear} when wide is set and {gear, ""} when it is not.
      if (narrow.empty() || unicode.empty() || narrow == unicode) {
        const VORNString only = narrow.empty() ? unicode : narrow;
        EXPECT_EQ(names(to), wide ? std::pair(VORNString(), only) : std::pair(only, VORNString()));
      } else {
        EXPECT_EQ(names(to), names(from));
      }
    }
}

TEST_F(TransferTest, NamesAndAliasesAreCleanedOnlyByOption) {
  Access::setAttLabel(source, "a*b");
  EXPECT_TRUE(events.warnings.empty());
  Ps_OptionDoc::ReplaceInvalidCharactersInName.set(true);
  // The asterisk is replaced, but "%s" has to pass through untouched, both in the name and in the
  // warning that quotes it.
  Access::setAttLabel(target, "a*b%s");
  Ps_AttUnicodeAlias::set(target, gear + "|");
  // This name was written before the option was set and still has its asterisk, so cleaning
  // happens on writing and not on reading.
  EXPECT_EQ(read<VORNString>(Access::getAttLabel, source), "a*b");
  EXPECT_EQ(read<VORNString>(Access::getAttLabel, target), "a_b%s");
  EXPECT_EQ(read<VORNString>(Ps_AttUnicodeAlias::get, target), gear + "_");
  EXPECT_EQ(events.warnings.at(0), "Invalid character in Name attribute, changed from a*b%s to a_b%s");
}

TEST_F(TransferTest, ARefusedColourIsLoggedLeavesNoneAndFails) {
  for (const auto set : {Access::setAttColor, Access::setAttColor2}) {
    set(target, blue);
    // Keeps the count below to the one refused call, also in the second round of the loop.
    events.warnings.clear();
    EXPECT_FALSE(set(target, {0, 255, 0}));
    EXPECT_FALSE(colourOf(target).hasColour());
    EXPECT_EQ(events.warnings.size(), 1u);
  }
}

TEST_F(TransferTest, ABodysColourGoesToWhatHasNoneOfItsOwn) {
  Access::setAttColor2(source, red);
  Access::SetAttTransparency2(source, 0.5);
  Access::setAttColor(faces[0], blue);
  ASSERT_TRUE(Access::transferAttribs(idOf(source), target, &exporter, false, false));
  EXPECT_EQ(colourOf(target), red);
  // The face keeps its own blue but has no transparency, so it takes 0.5 from the body. The next
  // face has neither and becomes red as a whole, while an edge gets the colour without a
  // transparency, seen as -1.
  EXPECT_EQ(colourOf(faces[0]), (VORNRGBColor{0, 0, 1, 0.5}));
  EXPECT_EQ(colourOf(faces[1]), red);
  EXPECT_EQ(colourOf(ask(VORNMILBodyGetEdges, target)[0]), (VORNRGBColor{1, 0, 0, -1}));

  // Overriding, the face takes the body's translucency as well as its colour, and the body keeps its own.
  Access::SetAttTranslucency(faces[0], 0.9);
  Ps_OptionDoc::OverrideFaceColorWithBodyColor.set(true);
  // A translucency of 0.2 reads back as 1 - 0.2 = 0.8 in the body's colour. The face's 0.9 is
  // replaced by the 0.5 that belongs to red.
  Access::SetAttTranslucency(target, 0.2);
  Access::ApplyColorToFaces(target, red);
  EXPECT_EQ(colourOf(faces[0]), red);
  EXPECT_EQ(colourOf(target), (VORNRGBColor{1, 0, 0, 0.8}));
  // Set again so that the lump transfer has something to override.
  Access::SetAttTranslucency(faces[0], 0.9);
  const int lump = ask(VORNMILBodyGetLumps, target).back();
  Access::setAttLabel(source, "not for a lump");
  // A lump passes its colour on to its faces and keeps nothing itself, neither colour nor label.
  Access::transferAttribs({source, VORNBRepExporter::VORNBRepTypeLump}, lump, &exporter, false, false);
  EXPECT_EQ(colourOf(faces[0]), red);
  EXPECT_TRUE(ask(VORNMILEntityGetAllAttribs, lump).empty());
}

TEST_F(TransferTest, OnlyTheFrameworksOwnConnectorsAreAskedForTheirExtras) {
  struct Foreign : VORNGenericAttributeExporter {
    bool IsVornelExporter() const override { return false; }
  } foreign;
  Ps_OptionDoc::TranslateOldBraskGenericAttributes.set(true);
  Ps_AttGSShow::set(source, 0);
  // Reads back as the integer 2 on the faces, so the fraction is cut off and not rounded.
  Access::setAttThickness(source, 2.7);
  Access::setAttLayer(source, 3);
  for (const char* name : {"one", "-1", "two"}) Access::SetPNameAtt(source, name);

  Access::transferAttribs(idOf(source), faces[0], &exporter, false, false);
  Access::transferAttribs(idOf(source), faces[1], &foreign, true, false);
  for (int face : {faces[0], faces[1]}) {
    int shown = 1;
    EXPECT_TRUE(Access::getAttShow(face, shown) && shown == 0);
    EXPECT_EQ(read<int>(Ps_AttGSThickness::get, face), 2);
    EXPECT_FALSE(Ps_AttPick::isOn(face));
    // Three names were offered, but the count that arrives is 2 through the framework's exporter
    // and 0 through the foreign one. The layer is likewise missing from the second face, while
    // show and thickness reach both.
    EXPECT_EQ(read<int>(Access::GetAttPNameCount, face), face == faces[0] ? 2 : 0);
    EXPECT_EQ(Ps_AttLayer::isOn(face), face == faces[0]);
  }
}

TEST_F(TransferTest, PersistentIdentifiersFollowTheirOptions) {
  Ps_OptionDoc::_pTransferAttributePID.set(3);
  // Under this option value a face is refused an identifier and an edge is given one.
  EXPECT_FALSE(Access::SetPIDAtt(faces[0], "f"));
  EXPECT_TRUE(Access::SetPIDAtt(ask(VORNMILBodyGetEdges, target)[0], "e"));
  Ps_OptionDoc::_pPreserveModelAssociativity.set(false);
  EXPECT_FALSE(Access::SetPNameAtt(target, "p"));
}

TEST_F(TransferTest, ACopyBetweenEntitiesKeepsEveryRecordWhole) {
  const VORNGenericAttNote2 notes;
  notes.Set(target, {"old", VORNPropertyType::Text, "replaced"});
  notes.Set(source, {"a", VORNPropertyType::Text, "1"});
  notes.Set(source, {"b", VORNPropertyType::Real, "2"});
  Access::setAttGVPCG(source, {1, 2, 3});
  // The second round copies the target onto itself, which must neither lose nor double its notes.
  for (int from : {source, target}) ASSERT_TRUE(Access::transferAttribs(from, target));

  const auto copied = notes.GetNotes(target);
  // The earlier note "old" is gone, so the copied notes replace those of the target instead of
  // joining them; merging would give 3.
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_TRUE(copied[0].name == "a" && copied[1].value == "2" && copied[1].type == VORNPropertyType::Real);
  EXPECT_EQ(read<VORNMILVector>(Access::getAttGVPCG, target), (VORNMILVector{1, 2, 3}));
  // An attribute that the receiver cannot own is left out without making the whole transfer fail.
  EXPECT_TRUE(Access::transferAttribs(source, faces[0]));
  EXPECT_FALSE(Ps_AttGVPCG::isOn(faces[0])) << "a face cannot own it";
  EXPECT_FALSE(Access::transferAttribs(0, target));
}

TEST_F(TransferTest, MaterialPropertiesAreInAMaterialGroupEvenWithoutAName) {
  const VORNParamInfo density{"Density", 7850.0, "kg/m3"}, unnamed{"VORATTRIB_MATERIAL_NAME", ""};
  const int group = Ps_AttGroupType::createGroup(target);
  // The call turns the group into a material group even though the name it is given is empty, and
  // the density ends up in field 1.
  EXPECT_TRUE(Access::TransferMaterialProperties(group, {{&density, ""}, {&unnamed, ""}}));
  EXPECT_EQ(Ps_AttGroupType::of(group), VORNGenericGroupType::MaterialProperties);
  double value = 0;
  EXPECT_TRUE(Ps_AttMaterialProperty().read(group, 1, value) && value == 7850);
}

TEST_F(TransferTest, ADensityIsReadOnlyWhereAFileDefinedIt) {
  const int solid = samples::block();
  double density = 0;
  VORNString unit;
  EXPECT_FALSE(Ps_AttribTransfer::GetAttDensity(solid, density, unit));
  using enum VORNMILFieldTypeEnm;
  // Has to come after the failed read above, which relies on the definition not existing yet, and
  // before the writes below, which need it.
  ask(VORNMILCreateAttribDef,
      {.name = "SDL/TYSA_DENSITY", .owners = {Ps_Class::Body}, .fields = {Real, String}});
  const Ps_BaseAttrib stored(definitions::density);
  ASSERT_TRUE(stored.write(solid, 0, 7850.0) && stored.write(solid, 1, VORNString("kg/m3")));
  EXPECT_TRUE(Ps_AttribTransfer::GetAttDensity(solid, density, unit) && density == 7850 && unit == "kg/m3");
}

TEST_F(TransferTest, AnAddressIsNeverTakenForATag) {
  const VORNPropertyContainer container{"Properties"};
  const VORNComponentEntity occurrence{.colour = red, .visible = false};
  const VORNIdentifier path(&occurrence, VORNAssemblyExporter::VORNAssemblyTypeComponentDefinitionPath);
  Access::setAttLabel(source, "body");
  VORNString name;
  VORNRGBColor colour;
  bool shown = true;
  // The lower 32 bits of this number are the tag of source. Cutting it down to an int would find
  // the name "body", so the exporter must check the range first.
  EXPECT_EQ(exporter.GetName({(std::intptr_t{1} << 40) + source, "other"}, name), VORNResult::NotFound);
  exporter.GetName({&container, VORNPropertyContainer::kind}, name);
  // The identifier holds the address of a component, and its type string is what tells the
  // exporter to read the colour and visibility from there.
  exporter.GetColor(path, colour);
  exporter.GetShow(path, shown);
  EXPECT_TRUE(name == "Properties" && colour == red && !shown);
}

}  // namespace
