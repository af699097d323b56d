/*
 * Takes bodies apart into loose sheets and checks what sewing makes of them: a solid, a sheet, or
 * the untouched input with a failure. The sewing options are static state, set before a stitcher
 * is built and run. StitchBodies rewrites the list it is given, so the tests read the result from
 * that same list and keep a copy where they need the input afterwards.
 */
#include "building/ps_stitcher.h"
#include "connector/connector_test.h"
#include "session/ps_optiondoc.h"
#include "support/damaged.h"
#include "support/sheets.h"

namespace {

using namespace samples;
using Stitcher = ConnectorTest;

Ps_Bodies sheetsOf(int body, double gap = 0) { return handlesOf<Ps_BodyTag>(looseFaces(body, gap)); }

TEST_F(Stitcher, LooseFacesWithGapsComeBackAsOneSoundSolid) {
  for (bool rollback : {true, false}) {
    Ps_OptionDoc::RollbackSewOnError.set(rollback);
    const Ps_Bodies sheets = sheetsOf(plateWithHoles(4), 1e-5);
    const Ps_BodyTag other(cylinder());
    Ps_Bodies bodies = sheets;
    bodies.push_back(other);
    Ps_Stitcher stitcher(rollback);
    ASSERT_EQ(stitcher.StitchBodies(bodies, true, false), VORNResult::Success);
    ASSERT_EQ(bodies.size(), 2u);
    // The cylinder went in last and comes out first: bodies that took no part in the sewing stand
    // ahead of the sewn one.
    EXPECT_EQ(bodies[0], other);
    EXPECT_EQ(bodies[1].getBodyType(), Ps_BodyType::Solid);
    EXPECT_NEAR(volumeOf(bodies[1]) / volumeOf(plateWithHoles(4)), 1, 0.01);
    EXPECT_TRUE(faultsOf(bodies[1]).empty());
    EXPECT_FALSE(stitcher.IsProblemGroup() || stitcher.IsTopologyErrorAfterSewing() || isEntity(sheets[1]));
  }
}

TEST_F(Stitcher, AFaceThatCannotBeTracedIsKeptAndToldAsAFault) {
  Ps_Bodies bodies{Ps_BodyTag(sheetWithStrayChart())};
  Ps_Stitcher stitcher(true);
  EXPECT_EQ(stitcher.StitchBodies(bodies, false, false), VORNResult::Success);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(ask(VORNMILBodyGetFaces, bodies[0]).size(), 2u);
  // The call reports success even so, so a caller learns of the bad face from this flag alone.
  EXPECT_TRUE(stitcher.IsTopologyErrorAfterSewing());
}

TEST_F(Stitcher, OpenShellsAndThoseAskedForStaySheets) {
  // The open box has no closed volume to fill, so it stays a sheet unasked; the block would close,
  // and the third argument keeps it a sheet.
  for (const auto& [body, keepAsSheet] : {std::pair{openBox(), false}, std::pair{block(), true}}) {
    Ps_Bodies bodies = sheetsOf(body);
    ASSERT_EQ(Ps_Stitcher(false).StitchBodies(bodies, true, keepAsSheet), VORNResult::Success);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].getBodyType(), Ps_BodyType::Sheet);
  }
}

TEST_F(Stitcher, ASheetLeftOverFailsTheSewingOnlyWithRollback) {
  Ps_Bodies sheets = sheetsOf(block());
  sheets.push_back(sheetsOf(block({1, 1, 1}, {2, 2, 2}))[0]);
  Ps_Bodies bodies = sheets;
  EXPECT_EQ(Ps_Stitcher(true).StitchBodies(bodies, true, false), VORNResult::SewingFailed);
  EXPECT_EQ(bodies, sheets);
  for (Ps_BodyTag sheet : sheets) EXPECT_EQ(ask(VORNMILBodyGetFaces, sheet).size(), 1u);

  Ps_OptionDoc::RollbackSewOnError.set(false);
  EXPECT_EQ(Ps_Stitcher(true).StitchBodies(bodies, true, false), VORNResult::Success);
  // The option overrules the true given to the constructor. The stray sheet comes first, and the
  // sewn body carries on the tag of the first sheet.
  EXPECT_EQ(bodies, (Ps_Bodies{sheets.back(), sheets.front()}));
}

TEST_F(Stitcher, TheLadderComesFromTheOptionsUnlessTheyAreUnusable) {
  struct Case {
    double least, most, step;
    std::size_t steps;
  };
  // From 1e-6 to 1e-3 by 10 the steps are 1e-6, 1e-5, 1e-4 and 1e-3, so 4 with the top included. A
  // start not above 0, a factor not above 1 or a top below the start gives none.
  for (const Case& c :
       {Case{1e-6, 1e-3, 10, 4}, Case{1e-6, 1e-2, 10, 5}, Case{0, 1e-3, 10, 0}, Case{-1e-6, 1e-3, 10, 0},
        Case{1e-6, 1e-3, 1, 0}, Case{1e-6, 1e-3, 0.5, 0}, Case{1e-6, 1e-3, -2, 0}, Case{1e-3, 1e-6, 10, 0}}) {
    Ps_OptionDoc::MinSewTol.set(c.least), Ps_OptionDoc::MaxSewTol.set(c.most),
        Ps_OptionDoc::SewTolStep.set(c.step);
    events.errors.clear();
    Ps_Bodies bodies = sheetsOf(block());
    EXPECT_EQ(Ps_Stitcher(true).StitchBodies(bodies, true, false),
              c.steps ? VORNResult::Success : VORNResult::SewingFailed);
    EXPECT_EQ(events.errors.size(), c.steps ? 0u : 1u);
    EXPECT_EQ(Ps_Stitcher::optionsFor(false).value_or(VORNMILSewBodiesOpt{}).tolerances.size(), c.steps);
  }
}

TEST_F(Stitcher, TolerancesFromFaceAreasLastForOneSewing) {
  Ps_OptionDoc::SetSewTolerancesFromFaceAreas.set(true);
  for (int depth : {0, 1}) {
    Ps_OptionDoc::_deepHealing.set(depth);
    Ps_Bodies bodies = sheetsOf(block(), 3e-4);  // the largest face is 6e-4, which allows gaps of 2e-4
    const bool sewn = Ps_Stitcher(true).StitchBodies(bodies, true, false).IsSuccess();
    // At depth 0 the limit of 1e-3 still covers the gap of 3e-4; at depth 1 the limit from the
    // areas is 2e-4, so the gap stays open.
    EXPECT_EQ(sewn && bodies[0].getBodyType() == Ps_BodyType::Solid, depth == 0);
    EXPECT_EQ(Ps_OptionDoc::MaxSewTol(), 1e-3);
  }
}

TEST_F(Stitcher, SliversAreRemovedButWholeSpheresAndToriAreSewn) {
  Ps_OptionDoc::RemoveSliverSheets.set(true);
  for (const int solid : {sphere(), torus()}) {
    Ps_Bodies bodies = sheetsOf(solid);
    // Without edges there is nothing to sew along, yet the sheet has to become a solid and not be
    // dropped with the sliver.
    ASSERT_TRUE(ask(VORNMILBodyGetEdges, bodies.at(0)).empty());
    int sliver = 0;
    asserted(VORNMILSurfaceMakeSheetBody(ask(VORNMILCreatePlane, {}), {{0, 0.01}, {0, 1e-8}}, sliver));
    bodies.push_back(Ps_BodyTag(sliver));
    ASSERT_EQ(Ps_Stitcher(true).StitchBodies(bodies, true, false), VORNResult::Success);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].getBodyType(), Ps_BodyType::Solid);
    EXPECT_NEAR(volumeOf(bodies[0]) / volumeOf(solid), 1, 1e-9);
  }
}

}  // namespace
