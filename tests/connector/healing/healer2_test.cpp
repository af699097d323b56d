/*
 * Makes bodies with known damage, runs them through the healers and checks what comes back for
 * faults, area, volume and kept tags. Most tests go through one path: the depth option is set, a
 * cocoon takes the body, repairs it and hands back its solids, which may be the same body, several
 * bodies or none. The rest call single steps of the healers directly. Warnings and losses gather
 * in the events of the test, so the order of calls within a test matters wherever they are
 * counted.
 */
#include "healing/ps_healer2.h"

#include "attributes/ps_attribtransfer.h"
#include "connector/connector_test.h"
#include "healing/ps_healer.h"
#include "healing/ps_healerremovefaceselfintersection.h"
#include "model/ps_cocoontag.h"
#include "repairs/shared_repairs.h"
#include "session/ps_optiondoc.h"
#include "support/damaged.h"
#include "support/faulty.h"

namespace {

using samples::faultsOf;
using Healer2 = ConnectorTest;

// The depth is a shared option that is written on each call, so leaving it out puts it back to 0
// even after a deeper run. The body is healed in place where possible: callers compare the
// returned tags with the one they passed in.
Ps_Bodies healed(int body, int depth = 0) {
  Ps_OptionDoc::_deepHealing.set(depth);
  Ps_CocoonTag cocoon({Ps_BodyTag(body)});
  cocoon.doRepair();
  return cocoon.extractSolids();
}

// The body must be faulty to begin with, or a repair that does nothing would pass. An ASSERT here
// ends this function but not the caller's loop, so the remaining cases still run. Area may drift
// by 0.2 percent and volume by 0.1 percent, which catches a repair that clears the faults by
// dropping a piece of the body.
void expectHealed(const samples::Damaged& damaged, int depth) {
  ASSERT_FALSE(faultsOf(damaged.body).empty());
  const Ps_Bodies bodies = healed(damaged.body, depth);
  ASSERT_EQ(bodies.size(), 1u);
  for (const VORNMILCheckError& fault : faultsOf(bodies[0])) ADD_FAILURE() << static_cast<int>(fault.state);
  EXPECT_NEAR(samples::areaOf(bodies[0]), damaged.area, 2e-3 * damaged.area);
  EXPECT_NEAR(samples::volumeOf(bodies[0]), damaged.volume, 1e-3 * damaged.volume);
}

TEST_F(Healer2, EachStageMendsTheDamageItIsFor) {
  struct Case {
    const char* name;
    samples::Damaged (*make)();
    // The lowest depth at which the damage is mended. A case with 0 runs at depths 0 and 1, a case
    // with 1 runs once, so the twelve rows give 9 * 2 + 3 = 21 runs.
    int leastDepth;
  };
  const Case cases[] = {
      {"gap", [] { return samples::blockWithGap(); }, 0},
      {"wide gap", [] { return samples::blockWithGap(3e-4); }, 0},
      {"short edge of a solid", samples::shortEdgePrism, 0},
      {"short edge of a sheet", samples::shortEdgeSheet, 0},
      {"short edge that rounding has turned round", samples::turnedFilletSheet, 0},
      {"spike", samples::spikedSheet, 0},
      {"omega", samples::omegaSheet, 0},
      {"inside out", samples::insideOutBlock, 0},
      {"bad loop", samples::blockWithBadLoop, 0},
      {"sliver", [] { return samples::sheetWithSliver(); }, 1},
      {"fold to loft over", [] { return samples::foldedSheet(true); }, 1},
      {"fold to iron out", [] { return samples::foldedSheet(false); }, 1},
  };
  for (const Case& one : cases)
    for (int depth = one.leastDepth; depth <= 1; ++depth) {
      SCOPED_TRACE(std::string(one.name) + " at depth " + std::to_string(depth));
      // The body is made anew for each depth, because healing changes it and a second run on the
      // same body would find nothing to mend.
      expectHealed(one.make(), depth);
    }
}

TEST_F(Healer2, MendsRoughSolidsAndLeavesSoundOnesExact) {
  for (const samples::Solid& solid : samples::solids())
    for (int depth : {0, 1}) {
      SCOPED_TRACE(solid.name);
      const int sound = solid.make();
      const VORNMILTags edges = ask(VORNMILBodyGetEdges, sound);
      // Equal tags mean that the solid was neither copied nor replaced. The edge list was taken
      // before healing, so comparing it afterwards, order included, also shows that no edge was
      // rebuilt.
      EXPECT_EQ(tagsOf(healed(sound, depth)), VORNMILTags{sound});
      EXPECT_EQ(ask(VORNMILBodyGetEdges, sound), edges);
      for (int edge : edges) EXPECT_EQ(toleranceOfEdge(edge), VORNMILLimits::exactTolerance);
      // A solid without edges is checked in its sound state only. For the others the rough body is
      // compared with the nominal volume and area of the solid.
      if (!edges.empty())
        expectHealed({samples::roughened(sound, 1e-6, true), solid.volume, solid.area}, depth);
    }
  // Checked once after all solids at both depths, so a single warning or loss from any of them
  // fails the test.
  EXPECT_TRUE(events.warnings.empty() && events.losses.empty());
}

TEST_F(Healer2, ASliverThatIsCutOutIsNoLossButAFaceIs) {
  EXPECT_EQ(healed(samples::sheetWithSliver().body, 1).at(0).getNumberOfFaces(), 1);
  EXPECT_EQ(events.warnings.size(), 1u);
  // This has to come before the second half, which does record losses in the same events.
  EXPECT_TRUE(events.losses.empty());

  // Either way up, its two loops bound no region.
  const int body =
      std::ranges::find(samples::faultyBodies(), "HoleTheWrongWayRound", &samples::Faulty::name)->make();
  // The first fault names the face whose surface is attached again. After healing, the old body is
  // neither among the results nor alive, and that has to be reported as a loss.
  asserted(reattachFaceSurface(faultsOf(body).at(0).entity));
  EXPECT_FALSE(holds(healed(body, 1), body));
  EXPECT_FALSE(isEntity(body));
  EXPECT_FALSE(events.losses.empty());
}

TEST_F(Healer2, ACrossingThatCannotBeRemovedLeavesNoTrace) {
  const int body = samples::sheetWithSliver().body;
  const VORNMILTags edges = ask(VORNMILBodyGetEdges, body);
  // Without a depth this heals at 0, where a sliver is not yet mended: the table of stages lists
  // it from depth 1. The edges must then be the same ones in the same order, so a failed attempt
  // may not leave split or replaced edges behind.
  healed(body);
  EXPECT_EQ(ask(VORNMILBodyGetEdges, body), edges);
}

TEST_F(Healer2, OptionsDecideWhetherASolidIsHealed) {
  // One body serves for all three attempts. It has to stay faulty through both options, since the
  // direct call to mendBody at the end must still have something to mend.
  const int body = samples::blockWithGap().body;
  for (const auto& [option, value] :
       {std::pair{&Ps_OptionDoc::DoHealing, false}, {&Ps_OptionDoc::HealBodyPostProcessMelo, true}}) {
    const VORNScopedOption scope(*option, value);
    EXPECT_EQ(tagsOf(healed(body)), VORNMILTags{body});
    EXPECT_FALSE(faultsOf(body).empty());
  }
  EXPECT_TRUE(Ps_Healer2(body).mendBody());
  EXPECT_TRUE(faultsOf(body).empty());
}

// The environment caps the tolerance of the kernel's edge repair; beyond it, an edge is made tolerant.
// The cap is read once in a process, so the capped repair runs in a process of its own.
TEST_F(Healer2, TheEnvironmentCapsTheToleranceOfEdgeRepair) {
  const auto lidEdgeTolerance = [] {
    const int body = samples::blockWithGap(3e-4).body;
    // The edge is picked before healing, while the gap is still open. If it does not survive, or
    // the body stays faulty, the result is -1, which the range check in the child process rejects.
    const int edge = ask(VORNMILFaceGetEdges, ask(VORNMILBodyGetFaces, body).back()).front();
    healed(body);
    return isEntity(edge) && faultsOf(body).empty() ? toleranceOfEdge(edge) : -1;
  };
  // In this style the child starts the test program afresh instead of forking it, so a cap that
  // earlier tests have already caused to be read is not inherited. The variable is set in the
  // child alone, which leaves the last check of this test uncapped. There the gap of 3e-4 is
  // closed with an exact edge, while under the cap of 1e-4 the edge ends up with a tolerance
  // between 1e-4 and 1e-3.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("QEL_FORCE_TOLERANCE", "1e-4", 1);
        const double tolerance = lidEdgeTolerance();
        std::exit(tolerance > 1e-4 && tolerance < 1e-3 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(lidEdgeTolerance(), VORNMILLimits::exactTolerance);
}

TEST_F(Healer2, OnAFileWithoutPartsItHasNoBody) {
  Ps_Healer2 healer((folder / "absent.x_t").string().c_str());
  EXPECT_FALSE(healer.shdRemoveBody());
  // Solid is also the answer when there is no body, so the type alone does not tell whether a part
  // was read.
  EXPECT_EQ(healer.getBodyType(), Ps_BodyType::Solid);
  EXPECT_TRUE(healer.getCocoon().empty());
}

// Either healer, deleting its body, leaves the body's instances in place, placing nothing.
TEST_F(Healer2, DeletingTheBodyKeepsItsInstances) {
  const std::pair<const char*, bool (*)(int)> healers[] = {
      {"old healer", [](int body) { return Ps_Healer(body).delBody(); }},
      {"healer 2", [](int body) { return Ps_Healer2(body).delBody(); }},
  };
  for (const auto& [name, deleteBody] : healers) {
    SCOPED_TRACE(name);
    const int body = samples::block();
    int assembly = 0;
    asserted(VORNMILCreateEmptyAssembly(assembly));
    const int instance = ask(VORNMILInstanceCreate, {.part = body, .assembly = assembly});
    EXPECT_TRUE(deleteBody(body));
    EXPECT_FALSE(isEntity(body));
    // The instance outlives the block and now refers to an assembly, so code that walks instances
    // still finds a valid part behind it.
    EXPECT_EQ(classOf(ask(VORNMILInstanceGetData, instance).part), Ps_Class::Assembly);
  }
}

TEST_F(Healer2, IsSetUpOnTheFirstPartOfATextOrBinaryFile) {
  using enum VORNMILFileFormatEnm;
  for (const auto& [name, format] : {std::pair{"sheet.x_t", Text}, {"sheet.x_b", Binary}}) {
    SCOPED_TRACE(name);
    asserted(VORNMILSave({samples::openBox()}, folder / name, {.format = format}));
    // A sheet is saved on purpose: a healer that failed to read the file would answer Solid.
    EXPECT_EQ(Ps_Healer2((folder / name).string().c_str()).getBodyType(), Ps_BodyType::Sheet);
  }
}

TEST_F(Healer2, LumpsThatOverlapBecomeBodiesOfTheirOwn) {
  const int body = samples::bodyWith(Ps_FaultState::FacesCross);
  // Measured before healing, because the body keeps its tag but loses a lump. The new body comes
  // first in the result and the original last, and together they must keep the whole area.
  const double area = samples::areaOf(body);
  const Ps_Bodies bodies = healed(body, 1);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1], body);
  EXPECT_TRUE(faultsOf(bodies[0]).empty() && faultsOf(bodies[1]).empty());
  EXPECT_NEAR(samples::areaOf(bodies[0]) + samples::areaOf(bodies[1]), area, 1e-9);
}

TEST_F(Healer2, FacesThatCutEachOtherAreUnstitchedIntoOneSewGroup) {
  const Ps_BodyTag body(samples::bodyWith(Ps_FaultState::FacesCross));
  const Ps_Bodies sheets = Ps_Healer::fixFaFaInconsistency(body, 3, false);
  ASSERT_GT(sheets.size(), 1u);
  int faces = 0;
  for (Ps_BodyTag sheet : sheets) {
    // Starts at 0 so that a sheet without the mark fails the comparison below.
    int group = 0;
    VORNParasolidAttribSewSheet::Get(sheet, group);
    EXPECT_EQ(group, -5);
    EXPECT_TRUE(faultsOf(sheet).empty());
    faces += sheet.getNumberOfFaces();
  }
  // The faces are counted on the body after the call, so the body must outlive its own unstitching
  // with its faces in place. The sheets stand beside it and do not use it up.
  EXPECT_EQ(faces, body.getNumberOfFaces());
  EXPECT_TRUE(Ps_Healer::fixFaFaInconsistency(Ps_BodyTag(samples::block()), 0, false).empty());
}

// Callers outside the library ask for it; inside, the removal of a crossing finds the vertex by the same
// rule.
TEST_F(Healer2, TheVertexThatTwoEdgesShareIsFoundByTheOrderOfTheirEnds) {
  using Remover = Ps_HealerRemoveFaceSelfIntersection;
  const VORNMILTags edges = ask(VORNMILBodyGetEdges, samples::block());
  const int edge = edges[0];
  const auto [start, end] = ask(VORNMILEdgeGetVertices, edge);
  const auto another = [&](const auto& wanted) {
    // The iterator is dereferenced unchecked, which relies on the block having a match for each
    // search. Of its twelve edges, two others meet at either end of the chosen one and seven touch
    // neither end.
    return *std::ranges::find_if(
        edges, [&](int other) { return other != edge && wanted(ask(VORNMILEdgeGetVertices, other)); });
  };
  const int atStart = another([&](const auto& ends) { return holds(ends, start); });
  const int atEnd = another([&](const auto& ends) { return holds(ends, end); });
  const int apart = another([&](const auto& ends) { return !holds(ends, start) && !holds(ends, end); });

  // Two edges that share no vertex still give Ok and leave the output as it was, so a caller has
  // to preset it to tell that case apart. A zero tag gives NotDone and leaves it alone too.
  constexpr int untouched = -1;
  const struct {
    int first, second;
    VORNMILResult result;
    int vertex;
  } cases[] = {
      {edge, atStart, VORNMILResult::Ok, start},    {edge, atEnd, VORNMILResult::Ok, end},
      {edge, edge, VORNMILResult::Ok, end},  // both ends shared: the first edge's second end comes first
      {edge, apart, VORNMILResult::Ok, untouched},  {edge, 0, VORNMILResult::NotDone, untouched},
      {0, edge, VORNMILResult::NotDone, untouched},
  };
  for (const auto& [first, second, result, vertex] : cases) {
    int found = untouched;
    EXPECT_EQ(Remover::CommonVertexBtwTwoEdges(first, second, found), result) << first << " " << second;
    EXPECT_EQ(found, vertex) << first << " " << second;
  }
}

TEST(ProblemFaces, TheFaceInMostFaultsIsChosenFirst) {
  const auto chosen = [](const VORNMILCheckErrors& faults) {
    bool done = false;
    VORNHashList<int> faces;
    Ps_Healer::FillProbFaces(faults, done, faces);
    return faces.list();
  };
  // Face 1 is in three of the four faults and goes first. That leaves the pair 5 and 6, of which 5
  // is enough. When the same two faces are reported both ways round, both are chosen.
  EXPECT_EQ(chosen({{2, 1}, {1, 3}, {4, 1}, {5, 6}}), (VORNMILTags{1, 5}));
  EXPECT_EQ(chosen({{1, 2}, {2, 1}}), (VORNMILTags{1, 2}));
}

}  // namespace
