/*
 * Runs the routines that finish a translated document and checks which bodies they return, in what
 * order and with what reported. Bodies are loaded into a document, one routine works on it, and
 * the tags left in the document are compared with the input. Some tests choose a routine's
 * behaviour through shared options, while others call the sliver and spike repairs directly on a
 * body.
 */
#include "attributes/ps_attribtransfer.h"
#include "checks/queries.h"
#include "connector/connector_test.h"
#include "document/ps_documenttag.h"
#include "healing/vorngenericpostprocessutils.h"
#include "repairs/slivers.h"
#include "session/ps_optiondoc.h"
#include "support/damaged.h"
#include "support/faulty.h"
#include "support/sheets.h"

namespace {

using samples::bodyWith;
using samples::faultsOf;
using Utils = VORNGenericPostprocessUtils;

class PostProcess : public ConnectorTest {
 protected:
  // Replaces whatever the document held, so one test can call this repeatedly with fresh bodies.
  // The result member keeps the outcome of the latest call only.
  VORNMILTags after(VORNResult (*routine)(Ps_DocumentTag*), const VORNMILTags& bodies) {
    document.ResetBodyArray(bodies);
    result = routine(&document);
    return tagsOf(document.GetSolids());
  }

  Ps_DocumentTag document{false, true};
  VORNResult result;
};

double lengthOf(const VORNMILTags& wires) {
  double length = 0;
  for (int wire : wires)
    for (int edge : ask(VORNMILBodyGetEdges, wire)) length += lengthOfEdge(edge).value();
  return length;
}

// One curve of degree 1 with a right angle at parameter 0.5 and a total length of 0.02. Routines
// that split at kinks turn it into two edges.
int kinkedWire() {
  const VORNMILBSplCrvDef corner{.vertices = {0, 0, 0, 0.01, 0, 0, 0.01, 0.01, 0},
                                 .knots = {1, {0, 0.5, 1}, {2, 1, 2}}};
  int wire = 0;
  asserted(VORNMILCreateWireBodyFromCurve(ask(VORNMILCreateBSplineCurve, corner), {0, 1}, wire));
  return wire;
}

int strip(double width) {
  int sheet = 0;
  // The parameters of a plane are lengths, so the sheet measures 0.01 by width and its area
  // follows directly.
  asserted(VORNMILSurfaceMakeSheetBody(ask(VORNMILCreatePlane, {}), {{0, 0.01}, {0, width}}, sheet));
  return sheet;
}

TEST_F(PostProcess, WiresAreRepairedWithoutLosingAnyOrAnyLength) {
  for (auto routine : {Utils::postProcessEntitiesBraskBrep, Utils::postProcessEntitiesWolm,
                       Utils::postProcessEntitiesJorv}) {
    // The wires are made afresh for each routine and measured before it runs, since the routine
    // may alter or delete them.
    const VORNMILTags wires{bodyWith(Ps_FaultState::BadWire), bodyWith(Ps_FaultState::SelfIntersecting),
                            kinkedWire(), kinkedWire()};
    const double length = lengthOf(wires);
    const VORNMILTags repaired = after(routine, wires);
    EXPECT_NEAR(lengthOf(repaired), length, 1e-3 * length);
    for (int wire : repaired)
      for (const VORNMILCheckError& fault : faultsOf(wire)) ADD_FAILURE() << static_cast<int>(fault.state);
  }
  EXPECT_TRUE(events.losses.empty());
}

// Each body gives way to what stands for it, in the place where it stood.
TEST_F(PostProcess, TheRoutinesThatReplaceEachBodyKeepTheOrderOfTheBodies) {
  const int block = samples::block(), box = samples::openBox(), sheet = strip(1e-3);
  VORNMILTags made;
  // Cuts a sliver 4e-6 wide off the strip. Once it is removed, 0.01 * (1e-3 - 4e-6) = 9.96e-6 of
  // the area is left. The sliver's own 4e-8 is far above the 1e-11 allowed, so a sliver that stays
  // is noticed.
  asserted(VORNMILFaceSplitAtParam(ask(VORNMILBodyGetFaces, sheet)[0], 4e-6,
                                   VORNMILParameterSplitDirnEnm::ConstantV, made));
  const VORNMILTags jorv = after(Utils::postProcessEntitiesJorv, {kinkedWire(), block, sheet, box});
  ASSERT_EQ(jorv.size(), 4u);
  EXPECT_EQ(ask(VORNMILBodyGetEdges, jorv[0]).size(), 2u);  // split at its kink
  EXPECT_EQ(jorv[1], block);
  EXPECT_NEAR(samples::areaOf(jorv[2]), 0.01 * (1e-3 - 4e-6), 1e-11);
  EXPECT_EQ(jorv[3], box);

  const int crossing = bodyWith(Ps_FaultState::SelfIntersecting);
  const VORNMILTags alder = after(Utils::postProcessEntitiesAlder, {block, crossing, box});
  // The crossing body has to give at least two bodies, and they must lie between the block and the
  // box, which keep their places at the ends.
  ASSERT_GT(alder.size(), 3u);
  EXPECT_EQ(alder.front(), block);
  EXPECT_EQ(alder.back(), box);
  EXPECT_FALSE(holds(alder, crossing));
  EXPECT_TRUE(events.losses.empty());
}

TEST_F(PostProcess, OnlyTheFirstChosenSourceRoutineRuns) {
  const int wire = kinkedWire(), block = samples::block();
  Ps_OptionDoc::HealBodyPostProcessBrask.set(true);
  Ps_OptionDoc::HealBodyPostProcessDunt.set(true);
  // With both options on, the Dunt one wins and the bodies come back as they went in. Once it is
  // off, the Brask one takes effect: the block moves ahead of the wire and the wire is split at
  // its kink.
  EXPECT_EQ(after(Utils::postProcessEntitiesBrep, {wire, block}), (VORNMILTags{wire, block}));
  Ps_OptionDoc::HealBodyPostProcessDunt.set(false);
  const VORNMILTags sorted = after(Utils::postProcessEntitiesBrep, {wire, block});
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(sorted[0], block);
  EXPECT_EQ(ask(VORNMILBodyGetEdges, sorted[1]).size(), 2u);
}

TEST_F(PostProcess, BodiesThatAreLeftOutAreReported) {
  Ps_OptionDoc::OutPutOnlyValidParts.set(true);
  EXPECT_TRUE(after(Utils::postProcessEntitiesBrep, {bodyWith(Ps_FaultState::FacesCross)}).empty());
  EXPECT_TRUE(result.IsFailure());

  Ps_OptionDoc::RemoveSliverSheets.set(true);
  Ps_OptionDoc::_pSewSheetBodies.set(true);
  const int wide = strip(1e-3);
  EXPECT_EQ(after(Utils::postProcessEntitiesWolm, {strip(1e-6), wide}), VORNMILTags{wide});
  // Counts both halves of the test: the faulty body that was left out above and the strip 1e-6
  // wide that was dropped here.
  EXPECT_EQ(events.losses.size(), 2u);
}

TEST_F(PostProcess, TheTrimRouteExplodesSolidsAndKeepsWhatHasNoFace) {
  VORNInternalOptionManager::GetOption(VORNOptionName::XNorva_Import_Mode_Solid_Tplgy)->SetValue(false);
  VORNInternalOptionManager::GetOption(VORNOptionName::XNorva_Import_Mode_Solid_Tplgy_false_Trim)
      ->SetValue(true);
  const int wire = kinkedWire(), block = samples::block();
  const VORNMILTags bodies = after(Utils::postProcessEntitiesBirch, {wire, block});
  // Six sheets from the faces of the block, plus the wire. The wire was passed first but comes
  // last, behind the sheets.
  ASSERT_EQ(bodies.size(), 7u);
  EXPECT_EQ(bodies.back(), wire);
  EXPECT_FALSE(isEntity(block));
}

TEST_F(PostProcess, EachSewGroupIsSewnAndItsMarkRemoved) {
  VORNMILTags bodies{samples::openBox()};
  const int loose = bodies.front();
  // Group 3 is loaded before group 2 so that the result can show which order counts. The cylinder
  // of group 2 comes out first, then the block of group 3, and the unmarked box last although it
  // was passed first.
  for (const auto& [group, solid] : {std::pair{3, samples::block()}, {2, samples::cylinder()}})
    for (int sheet : samples::looseFaces(solid))
      VORNParasolidAttribSewSheet::Set(sheet, group), bodies.push_back(sheet);

  bodies = after(Utils::SewSheetBodies, bodies);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_NEAR(samples::volumeOf(bodies[0]), 3e-6 * std::numbers::pi, 1e-10);
  EXPECT_NEAR(samples::volumeOf(bodies[1]), 6e-6, 1e-10);
  EXPECT_EQ(bodies[2], loose);
  for (int body : bodies) EXPECT_FALSE(VORNParasolidAttribSewSheet::isOn(body));
}

TEST_F(PostProcess, SliverFacesAreSubtractedOnlyWhereThereAreAny) {
  Ps_Bodies output;
  // A body without slivers gives false, which tells the caller to keep the original rather than
  // look for output.
  EXPECT_FALSE(subtractSliverFaces(samples::openBox(), output));
  const int sheet = strip(1e-3);
  VORNMILTags made;
  asserted(VORNMILFaceSplitAtParam(ask(VORNMILBodyGetFaces, sheet)[0], 4e-6,
                                   VORNMILParameterSplitDirnEnm::ConstantV, made));
  ASSERT_TRUE(subtractSliverFaces(sheet, output));
  ASSERT_EQ(output.size(), 1u);
  EXPECT_NEAR(samples::areaOf(output[0]), 0.01 * (1e-3 - 4e-6), 1e-11);
}

TEST_F(PostProcess, SpikesGoWhetherOrNotTheirSidesAreEquallyLong) {
  for (double back : {1.0, 0.6}) {
    const samples::Damaged sheet = samples::needleSheet(back);
    ASSERT_FALSE(faultsOf(sheet.body).empty());
    // The repair works in place, so the checks below look at the same body. The tight area limit
    // makes sure that the spike goes without taking any of the sheet with it.
    EXPECT_TRUE(removeSpikeEdges(sheet.body));
    EXPECT_TRUE(faultsOf(sheet.body).empty());
    EXPECT_NEAR(samples::areaOf(sheet.body), sheet.area, 1e-6 * sheet.area);
  }
}

}  // namespace
