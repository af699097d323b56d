/*
 * Runs the command line program on small files made for each test and checks its exit code, its
 * two output streams and the files it leaves. Bodies are saved first, then a command runs, and the
 * result is read back as text, as bodies or as the measures that inspection reports. The exit
 * codes are kept apart throughout: 0 for done, 1 for a failure, 2 for wrong usage and 3 for a file
 * written with something missing or left open.
 */
#include "host/vorn_test.h"
#include "store/navigate.h"
#include "support/damaged.h"
#include "support/faulty.h"
#include "support/pieces.h"

namespace {

using namespace samples;
using Commands = VornTest;

bool holds(const std::string& text, const std::string& piece) { return text.find(piece) != text.npos; }

// Counts without overlap, as the search resumes behind each find: "aa" occurs once in "aaa". The
// piece must not be empty, since its length is what moves the search on.
int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (auto at = text.find(piece); at != text.npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

TEST_F(Commands, InspectCountsEachBodyOnceAndEveryPlacement) {
  const int brick = coloured(named(block(), u"Brick \u00e9\x1b[2J"), {1, 0.5, 0});
  const int pair = named(assemblyOf({{brick, {}}, {brick, turned}}), u"Pair");
  // The pair holds the brick twice and the top holds the pair twice, so one body is placed 2 x 2 =
  // 4 times, with 4 x 6 = 24 faces.
  save({assemblyOf({{pair, {}}, {pair, {}}})}, "in.x_t");

  const auto report = measured("in.x_t");
  EXPECT_EQ(report["header"]["Document Type"], "Assembly");
  ASSERT_EQ(report["bodies"].size(), 1U);
  const auto expected =
      R"({"name": "Brick \u00e9\u001b[2J", "type": "solid", "faces": 6, "edges": 12, "vertices": 8,
                            "colours": [[1, 0.5, 0]], "faults": 0})"_json;
  // Only the expected keys are compared, so the report may carry more.
  for (const auto& [key, value] : expected.items()) EXPECT_EQ(report["bodies"][0][key], value) << key;
  EXPECT_EQ(report["placed"]["solids"], 4);
  EXPECT_EQ(report["placed"]["faces"], 24);
  EXPECT_NEAR(report["placed"]["volume"], 4 * 6e-6, 1e-12);
  // The brick is 0.01 wide, so its centre lies at 0.005, and the turned one's at 0.09. Half of the
  // four placements are turned, which makes the plain mean right.
  EXPECT_NEAR(report["placed"]["centre"][0], (0.005 + 0.09) / 2, 1e-9);

  const std::string text = vorn("inspect in.x_t").out;
  // The escape character in the name is shown as a space, so a name cannot steer the terminal,
  // whereas the JSON above keeps it in escaped form.
  EXPECT_TRUE(holds(text, "\n  assembly \"Pair\"\n    solid \"Brick \u00e9 [2J\": 6 faces")) << text;
  EXPECT_FALSE(holds(text, "volume"));
}

TEST_F(Commands, ABodyWithTwoNamesShowsAndKeepsBothWhenRebuilt) {
  const int body = named(block(), u"Halter \u00e9");
  int definition = 0, attribute = 0;
  // Answers 5 with the tag when the definition exists.
  (void)VORNMILCreateAttribDef({.name = "ATTRIB_XNORVA_NAME",
                                .owners = {VORNMILEntityClassEnm::Body},
                                .fields = {VORNMILFieldTypeEnm::String}},
                               definition);
  // The second name goes on as an attribute beside the first. Both files must report the same
  // combined string, so a rebuild that dropped either name would show.
  EXPECT_TRUE(ok(VORNMILCreateEmptyAttrib(body, definition, attribute)));
  ASSERT_TRUE(ok(VORNMILAttribSetString(attribute, 0, "Bracket")));
  save({body}, "in.x_t");
  convert("in.x_t out.x_t --rebuild");
  for (const char* file : {"in.x_t", "out.x_t"})
    EXPECT_EQ(measured(file)["bodies"][0]["name"], "Halter \u00e9 (Bracket)") << file;
}

TEST_F(Commands, WrongUsageIsExitTwo) {
  // None of these input files exists, and a missing file gives exit 1. Getting 2 therefore shows
  // that the arguments are judged before any file is opened.
  for (const char* arguments : {"", "convert a.x_t", "convert a.x_t b", "convert a.step b.stp",
                                "convert a.x_t b.x_t --set Heeling=true", "convert a.x_t b.x_t --set Healing",
                                "inspect a.x_t --set DeepHealing=0.5"})
    EXPECT_EQ(vorn(arguments).exit, 2) << arguments;
  const Run help = vorn("convert --help");
  EXPECT_EQ(help.exit, 0);
  EXPECT_TRUE(holds(help.out, "ClassVIAsTrimStitch=true|false"));
}

TEST_F(Commands, AFailureIsOneLineWithFileAndReasonAndLeavesTheOutputAlone) {
  save({block()}, "good.x_t");
  convert("good.x_t good.step");
  // Both lengths must stay below the size of the whole file, or the cut would remove nothing and
  // the conversion would succeed.
  write("cut.x_t", contents("good.x_t").substr(0, 2000));
  write("cut.step", contents("good.step").substr(0, 5000));
  write("old.x_t", "old");
  const std::pair<const char*, const char*> cases[] = {
      {"convert cut.x_t old.x_t", "vorn: cut.x_t: the file ends early"},
      {"inspect cut.x_t", "vorn: cut.x_t: the file ends early"},
      {"convert cut.step old.x_t", "vorn: cut.step: this is not a STEP file"},
      {"convert none.step old.x_t", "vorn: none.step: cannot read the file"},
      {"convert good.x_t none/a.x_b", "vorn: none/a.x_b: cannot write the file"},
      {"convert good.x_t none/a.step", "vorn: none/a.step: cannot write the file"}};
  for (const auto& [arguments, message] : cases) {
    const Run run = vorn(arguments);
    EXPECT_EQ(run.exit, 1) << arguments;
    // Only the start is compared, as more detail may follow the reason, but the count below holds
    // all of it to one line.
    EXPECT_TRUE(run.err.starts_with(message)) << run.err;
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(contents("old.x_t"), "old");
}

TEST_F(Commands, AFileCanBeConvertedOntoItself) {
  save({block()}, "é b.x_t");
  EXPECT_EQ(vorn("convert --quiet 'é b.x_t' 'é b.x_t'").err, "");
  EXPECT_NEAR(volumeOf(read("é b.x_t").at(0)), 6e-6, 1e-12);
}

TEST_F(Commands, TheSummaryNamesTheBodiesWhoseFaultsRemain) {
  save({block(), bodyWith(FaultState::EdgeOffFace), named(bodyWith(FaultState::EdgeOffFace), u"Lid\x1b[2J")},
       "in.x_t");
  const Run run = vorn("convert in.x_t out.x_t --set Healing=false");
  EXPECT_EQ(run.exit, 0);
  EXPECT_TRUE(holds(run.err, "Faults remain in 2 of 3 bodies: body 2, \"Lid [2J\"\n")) << run.err;

  // Healing is left on here and the fault still remains. The summary must appear even when the
  // command is told to be quiet.
  save({bodyWith(FaultState::FacesCross)}, "in.x_t");
  EXPECT_TRUE(holds(vorn("convert in.x_t out.x_t --quiet").err, "Faults remain in 1 of 1 body: body 1\n"));

  // A long list is cut, and so is a long name, between characters.
  VORNMILTags faulty{named(bodyWith(FaultState::EdgeOffFace), std::u16string(38, u'a') + u"\u00e9")};
  for (int i = 0; i < 4; ++i) faulty.push_back(bodyWith(FaultState::EdgeOffFace));
  save(faulty, "in.x_t");
  const std::string err = vorn("convert in.x_t out.x_t --set Healing=false").err;
  EXPECT_TRUE(holds(err, ": \"" + std::string(38, 'a') + "..., body 2, body 3 and 2 more\n")) << err;
}

TEST_F(Commands, ASolidThatComesOutAsSheetsUnaskedIsExitThree) {
  // The gap is 2 mm, too wide for sewing to close.
  save({blockWithGap(0.002).body}, "in.x_t");
  const Run run = vorn("convert in.x_t out.x_t --rebuild --set ClassVIAsTrimStitch=true");
  EXPECT_EQ(run.exit, 3);
  EXPECT_TRUE(holds(run.err, "A solid could not be closed")) << run.err;
  // The loss must be told once, not again by a second stage.
  EXPECT_EQ(countOf(run.err, "solid"), 1) << run.err;
  convert("in.x_t out.x_t --rebuild --set TranslateSolidAsSheets=true");
}

TEST_F(Commands, AFaceThatCannotBeCarriedOverIsExitThreeAndNoSolid) {
  const int body = named(block(), u"Holed");
  // Takes the surface away from one face. The five that remain enclose nothing, so the STEP file
  // must not claim a closed solid.
  setSurface(facesOf(body)[0], 0, true);
  save({body}, "in.x_t");
  const Run run = vorn("convert in.x_t out.step --quiet");
  EXPECT_EQ(run.exit, 3);
  EXPECT_TRUE(holds(run.err, "of body \"Holed\"") && holds(run.err, "missing: 1 face")) << run.err;
  EXPECT_FALSE(holds(contents("out.step"), "MANIFOLD_SOLID_BREP"));
}

TEST_F(Commands, TheExampleConverts) {
  convert("'" VORN_EXAMPLES "/bracket.step' out.x_t");
  const auto report = measured("out.x_t");
  for (const auto& body : report["bodies"]) EXPECT_EQ(body["faults"], 0);
}

}  // namespace
