// Loading, saving, the choice of representations, and the exchange with a host.
#include <fstream>
#include <regex>

#include "connector/conversion_test.h"
#include "export/vorngenericbrepexporter.h"
#include "model/identifiers.h"

namespace {

using namespace samples;
using Type = VORNRepType;
using System = VORNHaloSystem::SystemType;

class Documents : public ConversionTest {
 protected:
  // Reads raw bytes, so that NUL bytes and line ends count as they are. A file that is missing
  // gives an empty string.
  std::string contents(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk when
    // the function returns.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }

  // Reads just the header stage and leaves the document in reader, replacing the one before it.
  // Tests that need the full load call DoLoad themselves.
  VORNResult load(const std::string& name, const NamedValues& options = {}) {
    // The options are global, so they go back to their defaults first. Otherwise the choices of an
    // earlier load would still apply to this one.
    Ps_OptionDoc::initialize();
    reader = std::make_unique<Ps_DocumentTag>(true, false);
    reader->GetUserOptions() = optionsOf(options);
    // The options must be processed before the header is loaded, because what they leave in scope
    // already decides its result.
    reader->ProcessUserOptions();
    reader->SetFileHandle(folder / name);
    return reader->DoLoadHeader();
  }

  std::unique_ptr<Ps_DocumentTag> reader;
};

// By default the block, the open box, the wire and the point count, which makes 4; the hidden cone
// is left out and the placed sphere is not counted. Showing hidden entities gives 5, and the entry
// meant for the reader alone overrides that back to 4. Without solids 3 remain, and with all four
// kinds off just the assembly.
TEST_F(Documents, TheOptionsChooseWhatIsInScope) {
  const int hidden = cone(), assembly = Ps_AssemblyTag::create();
  Ps_AttribTransfer::setAttShow(hidden, 0);
  place(sphere(), assembly);
  save({block(), openBox(), wireBody(), pointBody(), hidden, assembly}, "all.x_t");
  const struct {
    NamedValues options;
    int bodies;
    const char* type = "Part+Assembly";
  } cases[] = {{{}, 4},
               {{{"TranslateHiddenEntities", true}}, 5},
               {{{"TranslateHiddenEntities", true}, {"*.Reader.TranslateHiddenEntities", false}}, 4},
               {{{"TranslateSolidBodies", false}, {"TranslateAssemblies", false}}, 3, "Part"},
               {{{"TranslateSolidBodies", false},
                 {"TranslateSheetBodies", false},
                 {"TranslateFreeCurves", false},
                 {"TranslateFreePoints", false}},
                0,
                "Assembly"}};
  for (const auto& c : cases) {
    EXPECT_EQ(load("all.x_t", c.options), VORNResult::Success);
    EXPECT_EQ(reader->DoLoad(), VORNResult::Success);
    EXPECT_EQ(reader->GetNumberOfSolids(), c.bodies);
    EXPECT_EQ(reader->GetFileHeader().values["Document Type"], VORNValue(c.type));
  }
  save({hidden}, "hidden.x_t");
  // With the hidden cone as its one part, the file has nothing in scope, and that is known from
  // the header stage without a call to DoLoad.
  EXPECT_EQ(load("hidden.x_t"), VORNResult::NothingToDo);
}

TEST_F(Documents, AFileThatCannotBeReadFailsWithItsReason) {
  save({block()}, "good.x_t");
  const std::string good = contents("good.x_t");
  // The replacement reads as group 01 followed by the digits 99, so "SCH_38" would become
  // "SCH_99". Written with a single-digit group, "$199" would be taken as group 19.
  const std::string newer = std::regex_replace(good, std::regex("(version |SCH_)\\d\\d"), "$0199");
  // Cutting the last 200 bytes leaves the start of the file whole, so it is recognised and fails
  // later on. The text must be longer than 200 bytes, or the unsigned subtraction wraps round and
  // nothing is cut.
  write("cut.x_t", good.substr(0, good.size() - 200));
  write("newer.x_t", newer);
  write("newer and cut.x_t", newer.substr(0, newer.size() - 200));
  write("part.P_T", good);
  EXPECT_EQ(load("absent.x_t"), VORNResult::CannotOpen);
  EXPECT_EQ(load("cut.x_t"), VORNResult::NotFound);
  // The log has been collecting since the start of the test, so this also shows that the absent
  // file added no error of its own.
  EXPECT_EQ(events.errors.size(), 1u);
  // A file that is both too new and cut short is reported as too new: the version is the reason
  // that counts.
  EXPECT_EQ(load("newer and cut.x_t"), VORNResult::FileTooNew);
  EXPECT_EQ(load("newer.x_t"), VORNResult::FileTooNew);
  EXPECT_EQ(load("part.P_T"), VORNResult::Success);
  // The contents are those of the good file apart from the version digits, so they load once the
  // version is let through.
  setenv("VORNEnableLatestVersion", "true", true);
  EXPECT_EQ(load("newer.x_t"), VORNResult::Success);
  // The environment belongs to the process and not to the fixture, so the variable would carry
  // over into later tests.
  unsetenv("VORNEnableLatestVersion");
}

// A known extension wins over the mode: "a.X_T" stays text with mode 2 and "b.xmp_bin" stays
// binary with mode 0. Without an extension the mode picks the format and the ending is added, so
// "d" becomes "d.x_b". An unknown extension is kept, and the mode still picks the format.
TEST_F(Documents, TheExtensionAndThenTheModeDecideTheFormat) {
  const struct {
    std::string given;
    int mode;
    std::string written;
    bool text;
  } cases[] = {{"a.X_T", 2, "a.X_T", true},
               {"b.xmp_bin", 0, "b.xmp_bin", false},
               {"c", 0, "c.x_t", true},
               {"d", 2, "d.x_b", false},
               {"e.dat", 7, "e.dat", false}};
  for (const auto& c : cases) {
    Ps_DocumentTag writer(false, true);
    writer.GetUserOptions() = optionsOf({{VORNOptionName::SaveMode, c.mode}});
    writer.ProcessUserOptions();
    writer.AddEntity(block());
    writer.SetFileHandle(folder / c.given);
    EXPECT_EQ(writer.DoSave(), VORNResult::Success);
    // Text is told from binary by the absence of NUL bytes. A missing file would pass for text
    // here, but the load below would then fail.
    EXPECT_EQ(contents(c.written).find('\0') == std::string::npos, c.text) << c.given;
    EXPECT_EQ(load(c.written), VORNResult::Success);
    EXPECT_NEAR(volumeOf(reader->GetSolidAt(0)), 6e-6, 1e-12);
  }
}

TEST_F(Documents, AnEmptyOneSavesAPlaceholderUnlessItIsOnlyQualified) {
  for (const bool point : {false, true}) {
    setenv("VORNPsUseDummyPointBody", point ? "true" : "false", true);
    Ps_DocumentTag writer(false, true);
    writer.SetFileHandle(folder / "empty.x_t");
    EXPECT_EQ(writer.DoSave(), VORNResult::Success);
    EXPECT_EQ(load("empty.x_t"), VORNResult::Success);
    // The placeholder must not be taken for geometry: it can be reached as the dummy body, but
    // does not count as data.
    EXPECT_FALSE(reader->HasBRepData());
    EXPECT_EQ(Ps_BodyTag(reader->GetDummyBodyForFileLevelData()).getBodyType(),
              point ? Ps_BodyType::Minimum : Ps_BodyType::Empty);
  }
  // The checks in the loop do not end the test when they fail, so this line is reached and the
  // variable does not leak into other tests.
  unsetenv("VORNPsUseDummyPointBody");
  Ps_DocumentTag writer(false, true);
  // With a qualification name the empty document still reports success, but writes no file at all.
  writer.GetUserOptions().AddOption(VORNOptionName::QualificationName, "x");
  writer.SetFileHandle(folder / "none.x_t");
  EXPECT_EQ(writer.DoSave(), VORNResult::Success);
  EXPECT_FALSE(std::filesystem::exists(folder / "none.x_t"));
}

TEST_F(Documents, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  save({block()}, "in.x_t");
  write("out.x_t", "old");
  // The prefix aims the version at the writer, so the reader's side of the conversion is left as
  // it was. The failure thus comes from saving, and the bytes already in the target must survive
  // it.
  EXPECT_EQ(convert("in.x_t", "out.x_t", {{std::string("*.Writer.") + VORNOptionName::SaveVersion, 100}}),
            VORNResult::Failure);
  EXPECT_EQ(events.errors, std::vector<std::string>{"Save to PS version 100 failed."});
  EXPECT_EQ(contents("out.x_t"), "old");
}

TEST_F(Documents, AModelBeyondTheSizeBoxIsSavedAllTheSame) {
  const int far = Ps_AssemblyTag::create();
  // The block itself is small; its place 600 units out is what leaves the size box. Unlike the
  // overlong edge of the wire tests, which is dropped, this model is reported as too large and
  // still written.
  place(block(), far, shifted({600, 0, 0}));
  save({far}, "in.x_t");
  EXPECT_EQ(convert("in.x_t", "out.x_t"), VORNResult::TooLarge);
  EXPECT_EQ(read("out.x_t").size(), 1u);
}

// An assembly is offered as such and as geometry, and a qualification name takes the geometry
// away. A free body gains an assembly when a top node is asked for, unless parts are to be
// translated as assemblies as well.
TEST_F(Documents, WhatIsOfferedFollowsContentAndOptions) {
  const int body = block(), assembly = Ps_AssemblyTag::create();
  const struct {
    int part;
    NamedValues options;
    VORNRepTypes offered;
  } cases[] = {{body, {}, {Type::BRep, Type::Visualization}},
               {assembly, {}, {Type::Assembly, Type::BRep}},
               {assembly, {{VORNOptionName::QualificationName, "x"}}, {Type::Assembly}},
               {body, {{"AddTopNodeForFreeParts", true}}, {Type::Assembly, Type::BRep, Type::Visualization}},
               {body,
                {{"AddTopNodeForFreeParts", true}, {VORNOptionName::TranslatePartAsAssembly, true}},
                {Type::BRep, Type::Visualization}}};
  for (const auto& c : cases) {
    VORNConverter converter(optionsOf(c.options));
    SourceWith<VORNGenericBRepExporter> document({c.part});
    // The document has to be adopted before it is asked, since that is how the converter's options
    // reach it.
    converter.Adopt(document);
    VORNRepTypes offered;
    document.GetSupportedExportRepTypes(offered);
    // These two are expected in each case. Each call gives the number it removed, so a sum of 2
    // shows that both were there, and the list that remains can be compared exactly.
    EXPECT_EQ(std::erase(offered, Type::Header) + std::erase(offered, Type::DocumentFeature), 2u);
    EXPECT_EQ(offered, c.offered);
  }
}

TEST_F(Documents, TellTheKernelTheyWereMadeWith) {
  VORNString info;
  ASSERT_TRUE(Ps_DocumentTag(true, false).GetCADSystemKernelAndToolkitInfo(info).IsSuccess());
  // The text holds the kernel's version and date, so it has to change along with the kernel that
  // the tests are linked to.
  EXPECT_EQ(info, VORNString("Parasolid 38.1.0 1-1-2026"));
}

TEST_F(Documents, SiblingLibrariesAreMissingAndTheProcessPoolFallsBack) {
  Ps_DocumentTag input(true, false), writer(false, true);
  VORNImporterHandle importer;
  EXPECT_EQ(writer.GetVornelImportRep(Type::Header, importer), VORNResult::RepNotSupported);
  EXPECT_EQ(writer.GetVornelImportRep(Type::PMI, importer), VORNResult::NotFound);

  input.GetOptions().AddOption("ImportPartsMP", true);
  {
    // In this mode the input's request for several processes is turned down and the flag stays
    // off. The mode ends with the block, and the same call is then made without it.
    const HaloMode halo(System::Exchange);
    EXPECT_EQ(writer.GetVornelImportRep(Type::DocumentFeature, importer), VORNResult::NotFound);
    EXPECT_EQ(writer.SetInputDocumentOptions(&input), VORNResult::Failure);
    EXPECT_FALSE(Ps_OptionDoc::_importPartsMP);
  }
  writer.SetInputDocumentOptions(&input);
  EXPECT_TRUE(Ps_OptionDoc::_importPartsMP && VORNMProcSystemBase::IsMultiProcessMode());
  // Asking for the assembly importer succeeds and clears both flags that were on a moment ago: the
  // work falls back to a single process instead of failing.
  EXPECT_EQ(writer.GetVornelImportRep(Type::Assembly, importer), VORNResult::Success);
  EXPECT_FALSE(Ps_OptionDoc::_importPartsMP || VORNMProcSystemBase::IsMultiProcessMode());
  // The writer's own option beats the input's, which still asks for several processes.
  writer.GetUserOptions().AddOption("ImportPartsMP", false);
  writer.SetInputDocumentOptions(&input);
  EXPECT_FALSE(Ps_OptionDoc::_importPartsMP);
}

TEST_F(Documents, ASubProcessWritesBinaryMetresAndDescribesItsResult) {
  const HaloMode halo(System::Exchange, true);
  VORNConverter converter(optionsOf({{"ImportScaleFactor", 1.0}}));
  SourceWith<VORNGenericBRepExporter> source({block()});
  // Set on this document alone: the check below shows that the global option stays off.
  source.SetInternalOption("AddTopNodeForFreeParts", true);
  EXPECT_FALSE(Ps_OptionDoc::AddTopNodeForFreeParts());
  Ps_DocumentTag writer(false, true);
  writer.InitializeRepLinker();
  // The name asks for text, but in a sub-process the part is found in "part.x_b", with its
  // description beside it in "part.xml".
  writer.SetFileHandle(folder / "part.x_t");
  converter.Adopt(writer);
  EXPECT_EQ(converter.Convert(source, writer), VORNResult::Success);
  EXPECT_FALSE(Ps_OptionDoc::_pDecorateModel());
  EXPECT_EQ(writer.DoSave(), VORNResult::Success);
  EXPECT_NE(contents("part.xml").find("class=\"333\""), std::string::npos);
  ASSERT_EQ(load("part.x_b"), VORNResult::Success);
  EXPECT_NEAR(volumeOf(reader->GetSolidAt(0)), 6e-6, 1e-12);

  // The whole conversion and save must have been silent, so that the single warning expected below
  // can be put down to the call after the mode was switched off.
  EXPECT_TRUE(events.warnings.empty());
  Ps_OptionDoc::_pTopologicalEntityInspectorMode.set(false);
  writer.UpdateQelResultInfo();
  EXPECT_EQ(events.warnings, std::vector<std::string>{"Unable to initialize topological entity data."});
}

TEST_F(Documents, APersistentIdentifierKeepsItsBodysFirstPlace) {
  SourceWith<VORNGenericBRepExporter> document({cone(), block()});
  // The face belongs to the second body, so an index of 1 is expected, and a mix-up with the first
  // would show.
  const Ps_FaceTag face = document.GetSolidAt(1).getFaceAt(3);
  const int number = ask(VORNMILEntityGetIdentifier, face);
  VORNPersistentID id;
  ASSERT_TRUE(document.DoGetPersistentID(identify(face, document.exporter.get()), id));
  // The last field is the kernel's identifier of the face, asked for at run time because it is not
  // fixed. If the variant held the other kind, std::get would throw and fail the test.
  EXPECT_EQ(std::get<VORNPersistentIDSource>(id).text.utf8(), "1-307-" + std::to_string(number));
  document.CopyBodyVector();
  // The document no longer lists its bodies, so the index of 1 expected below has to come from the
  // copy made just before.
  document.EmptyBodyVector();
  // Without an exporter in the identifier, the answer is the kernel's own kind of persistent
  // identifier and not the source's.
  ASSERT_TRUE(document.DoGetPersistentID(identify(face, nullptr), id));
  EXPECT_EQ(std::get<VORNPersistentIDParasolid>(id).bodyIndex, 1);
  EXPECT_FALSE(document.DoGetPersistentID({}, id));
}

TEST_F(Documents, TheHostsPartsAreCopiedInAndHandedOutOnce) {
  const int body = block(), dead = cone(), assembly = Ps_AssemblyTag::create();
  named(place(body, assembly), "one");
  place(body, assembly, shifted({1, 0, 0}));
  EXPECT_TRUE(ok(VORNMILDeleteEntity(dead)));
  VORNMILTags given{dead, assembly};
  // The record merely points into the vector, which must therefore outlive it. The first of its
  // two tags is already dead and costs one loss; the assembly still arrives.
  VORNMILPartStruct record{2, given.data()};
  Ps_DocumentTag document(true, false);
  EXPECT_EQ(document.SetNativeDocument(&record, "other"), VORNResult::InvalidIdentifier);
  EXPECT_EQ(document.SetNativeDocument(&record, "VORNMILPart"), VORNResult::Success);
  EXPECT_EQ(events.losses.size(), 1u);
  ASSERT_EQ(document.DoLoad(), VORNResult::Success);
  const Ps_AssemblyTag copy = document.GetRootAssembly();
  EXPECT_EQ(nameOf(copy.GetComponentAt(0)), "one");
  // The two places of the block lead to one copied body, not to two.
  EXPECT_EQ(copy.getSolidsEnum().size(), 1u);
  // The host's block is still referred to by its own two instances, so the copy has not attached
  // itself to the original.
  EXPECT_EQ(ask(VORNMILPartGetReferringInstances, body).size(), 2u);

  int count = 0, *tags = nullptr;
  ASSERT_EQ(GetNativeEntities(&document, &count, &tags), VORNResult::Success);
  // The tags are copied into a vector before the array is released, because the caller owns that
  // array and must free it through the kernel.
  EXPECT_EQ(VORNMILTags(tags, tags + count), VORNMILTags{copy});
  EXPECT_TRUE(ok(VORNMILMemoryRelease(tags)));
  // The entities are handed over just once, so a second request has to fail.
  EXPECT_EQ(GetNativeEntities(&document, &count, &tags), VORNResult::Failure);
}

TEST_F(Documents, AChangeOfUnitScalesEachBodyOnceAndTheirPlaces) {
  const int free = block(), shared = block(), first = Ps_AssemblyTag::create(),
            second = Ps_AssemblyTag::create();
  for (int assembly : {first, first, second}) place(shared, assembly, shifted({1, 0, 0}));
  SourceWith<VORNGenericBRepExporter> document({free, first, second});
  document.applyUnit({"centimeter", 10});
  EXPECT_NEAR(volumeOf(free), 6, 1e-6);
  // Lengths grow a hundredfold, so the shift of 1 becomes 100 and the block's extent of 0.01
  // becomes 1, which gives 101. If the shared block were scaled once more, its extent would be 100
  // and the sum 200.
  for (int assembly : {first, second}) EXPECT_NEAR(ask(VORNMILBounds, assembly).high.x, 101, 1e-5);
}

TEST_F(Documents, AGeneralBodyIsSplitOnlyWhenTheOptionAllows) {
  const int body = generalBody({openBox()});
  Ps_OptionDoc::_pFixNonManifoldTopology.set(0);
  EXPECT_EQ(Ps_DocumentTag::GetManifoldBodies(body), VORNMILTags{body});
  Ps_OptionDoc::_pFixNonManifoldTopology.set(1);
  EXPECT_EQ(Ps_DocumentTag::GetManifoldBodies(body).size(), 2u);
  // The log covers both calls above, so the two warnings are the total for the option off and on.
  EXPECT_EQ(events.warnings.size(), 2u);
  VORNMILTags sheets;
  EXPECT_TRUE(Ps_DocumentTag::selectedFaces(cylinder(), sheets, {1, 4}));
  EXPECT_EQ(sheets.size(), 2u);
}

}  // namespace
