/*
 * Damages small bodies on purpose, runs the healer's whole pass or one of its single repairs on
 * them, and judges the outcome by area, volume, remaining faults and counts of faces or edges. A
 * repair can change the body in place, put sheets into the healer's cocoon or leave one final
 * body, so resultsOf falls back on the body when the cocoon is empty, and tests that expect a
 * final body ask for it themselves. Options have to be set before the healer runs. The later tests
 * use flat outlines whose areas can be worked out by hand.
 */
#include "healing/ps_healer.h"

#include <set>

#include "checks/queries.h"
#include "connector/connector_test.h"
#include "healing/trimmed_sheets.h"
#include "repairs/shared_repairs.h"
#include "session/ps_optiondoc.h"
#include "support/damaged.h"
#include "support/faulty.h"
#include "support/outlines.h"

namespace {

using namespace samples;
using OldHealer = ConnectorTest;
using enum Ps_FaultState;
using Outline = std::vector<VORNMILVector>;

// A square of side cm has the area cm2 = 1e-4, and most expected areas below are multiples of it.
constexpr double cm = 0.01, cm2 = cm * cm;

// Takes whichever face the kernel lists first, so in a body of several faces the caller has to
// know that it is the wanted one.
int faceOf(int body) { return ask(VORNMILBodyGetFaces, body).at(0); }

// Positions are compared exactly, and skip is counted down only on a match because && tests the
// position first. With two vertices at one point, skip = 0 gives the first and skip = 1 the
// second; 0 comes back when none is left.
int vertexAt(int body, const VORNMILVector& position, int skip = 0) {
  for (int vertex : ask(VORNMILBodyGetVertices, body))
    if (positionOfVertex(vertex) == position && skip-- == 0) return vertex;
  return 0;
}

// An empty cocoon means that the repair worked on the body itself, so the list has at least one
// tag and callers may read its first element.
VORNMILTags resultsOf(const Ps_Healer& healer, int body) {
  return healer.getCocoon().empty() ? VORNMILTags{body} : healer.getCocoon();
}

// Of bodies that must be sound.
double soundArea(const VORNMILTags& bodies) {
  double area = 0;
  for (int body : bodies) {
    EXPECT_EQ(bodyFaults(body).firstState(), None);
    area += areaOf(body);
  }
  return area;
}

// Drops what healBody returns, since the callers judge the bodies instead. The tags have to stay
// usable after the healer is gone.
VORNMILTags healed(int body) {
  Ps_Healer healer(body);
  healer.healBody();
  EXPECT_FALSE(healer.shdRemoveBody());
  return resultsOf(healer, body);
}

TEST_F(OldHealer, ClosesTheGapsOfEverySolid) {
  for (const Solid& solid : solids()) {
    SCOPED_TRACE(solid.name);
    const int body = roughened(solid.make());
    Ps_Healer healer(body);
    EXPECT_TRUE(healer.healBody());
    EXPECT_TRUE(healer.getCocoon().empty());
    EXPECT_NEAR(soundArea({body}), solid.area, 2e-3 * solid.area);
    EXPECT_NEAR(volumeOf(body), solid.volume, 2e-3 * solid.volume);
  }
}

TEST_F(OldHealer, MendsDamagedBodies) {
  const std::pair<const char*, Damaged> cases[] = {{"gap", blockWithGap()},
                                                   {"short edge", shortEdgePrism()},
                                                   {"short edge of a sheet", shortEdgeSheet()},
                                                   {"spike", spikedSheet()},
                                                   {"omega", omegaSheet()},
                                                   {"sliver", sheetWithSliver()},
                                                   {"bad loop", blockWithBadLoop()},
                                                   {"inside out", insideOutBlock()},
                                                   {"tangent sliver", tangentSliverPrism(4e-7)},
                                                   {"wider tangent sliver", tangentSliverPrism(1e-6)}};
  for (const auto& [name, damaged] : cases) {
    SCOPED_TRACE(name);
    const VORNMILTags results = healed(damaged.body);
    EXPECT_NEAR(soundArea(results), damaged.area, 1e-2 * damaged.area);
    // The area is summed over all the results, but the volume is read from the first alone, so
    // that one has to hold all of it.
    EXPECT_NEAR(volumeOf(results[0]), damaged.volume, 1e-2 * damaged.volume);
  }
}

TEST_F(OldHealer, MendsEachStateItCanAndOwnsUpToTheRest) {
  // Names that must still be faulty after healing. The comparison below works both ways: a body in
  // this set that gets mended fails the test, just as one outside it that does not.
  const std::set<std::string> beyondIt{"BrokenLoop",           "RingOnLine",         "BranchedWire",
                                       "CurveOffItsSurface",   "OutsideSizeBox",     "HoleBesideItsFace",
                                       "HoleTheWrongWayRound", "HoleJustOverTheRim", "LumpsOverlapping",
                                       "SphereThroughFace",    "CurveWithLoop",      "CurveWithCusp",
                                       "ImpossibleColour",     "SwallowedSliver"};
  Ps_OptionDoc::CureSpikes.set(true);
  for (const Faulty& faulty : faultyBodies()) {
    SCOPED_TRACE(faulty.name);
    const int body = faulty.make();
    Ps_Healer healer(body);
    const bool claimed = healer.healBody();
    const bool mended =
        !healer.shdRemoveBody() &&
        std::ranges::all_of(resultsOf(healer, body), [](int result) { return faultsOf(result).empty(); });
    EXPECT_EQ(mended, !beyondIt.contains(faulty.name));
    // An unmended body must not be reported as healed. FacesCross is left out, so for that state
    // either return value passes.
    if (!mended && faulty.state != FacesCross) {
      EXPECT_FALSE(claimed);
    }
  }
}

TEST_F(OldHealer, LeavesAloneWhatIsSoundOrNotToBeHealed) {
  const int body = cylinder();
  EXPECT_TRUE(Ps_Healer(body).healBody());
  for (int edge : ask(VORNMILBodyGetEdges, body))
    EXPECT_EQ(toleranceOfEdge(edge), VORNMILLimits::exactTolerance);

  // With healing switched off healBody returns true and leaves the faults in, so true alone does
  // not mean that a body is sound.
  Ps_OptionDoc::DoHealing.set(false);
  const int rough = blockWithGap().body;
  EXPECT_TRUE(Ps_Healer(rough).healBody());
  EXPECT_FALSE(faultsOf(rough).empty());
}

TEST_F(OldHealer, CutsOutAFaceItCannotSaveAndSaysSo) {
  const int body = cylinder(cm, cm);
  const VORNMILTags faces = ask(VORNMILBodyGetFaces, body);
  // Only the flat one of the two faces can be saved: once the wall is gone, a disc of radius cm
  // remains, with the area pi * 1e-4. The sheet keeps its tag and one loss is recorded.
  int sheet = ask(VORNMILFaceMakeSheetBody, {faces[0], faces[1]});
  dropLoop(ask(VORNMILFaceGetLoops, faceOf(sheet))[1]);  // the wall now has no upper end
  EXPECT_NEAR(soundArea(healed(sheet)), std::numbers::pi * cm2, 1e-9);
  EXPECT_TRUE(isEntity(sheet));
  EXPECT_EQ(events.losses.size(), 1u);

  // Here the wall is the only face, so cutting it out leaves nothing, and the healer returns false
  // and asks for the body to be removed.
  sheet = ask(VORNMILFaceMakeSheetBody, {faces[0]});
  dropLoop(ask(VORNMILFaceGetLoops, faceOf(sheet))[1]);
  Ps_Healer healer(sheet);
  EXPECT_FALSE(healer.healBody());
  EXPECT_TRUE(healer.shdRemoveBody());
}

TEST_F(OldHealer, KeepsABodyThatItBreaksIntoSheets) {
  const int body = bodyWith(ShellDisconnected);
  const double area = areaOf(body);
  const VORNMILTags results = healed(body);
  EXPECT_NEAR(soundArea(results), area, 1e-9);
  EXPECT_TRUE(isEntity(body));
}

TEST_F(OldHealer, GivesBareEdgesTheIntersectionTheRightWayRound) {
  for (int body : {block(), cylinder()}) {
    const double volume = volumeOf(body);
    Ps_Healer healer(body);
    for (int edge : ask(VORNMILBodyGetEdges, body)) {
      // RepairEdge runs while the edge still has its curve; then the curve is taken away and
      // AttachMissingCurve has to supply it again. A curve put in backwards should show in the
      // faults or the volume, measured once all edges are done.
      EXPECT_TRUE(healer.RepairEdge(edge));
      asserted(VORNMILTplgyDeleteGeom(edge));
      EXPECT_TRUE(healer.AttachMissingCurve(edge));
    }
    EXPECT_TRUE(faultsOf(body).empty());
    EXPECT_NEAR(volumeOf(body), volume, 1e-6 * volume);
  }
  const int sheet = sheetWithin({{0, 0, 0}, {cm, 0, 0}, {0, cm, 0}});
  EXPECT_FALSE(Ps_Healer(sheet).RepairEdge(ask(VORNMILBodyGetFirstEdge, sheet)));
}

TEST_F(OldHealer, SetsTolerancesToWhatIsNeeded) {
  const int body = bodyWith(SPCurvesApart), edge = faultsOf(body).at(0).entity, vertex = endsOfEdge(edge)[0];
  Ps_Healer healer(body);
  EXPECT_TRUE(healer.fixEdgeBadSPCurves(edge));
  EXPECT_TRUE(edgeFaults(edge).empty());
  EXPECT_LT(toleranceOfEdge(edge), 2.1e-5);

  // The vertex is made far looser than it needs to be, 1e-3 against less than 2.1e-5 for the edge.
  // Reducing it must reach the same bound without giving the edge a new fault.
  asserted(VORNMILVertexSetTolerance(vertex, 1e-3));
  EXPECT_TRUE(ok(healer.reduceVertexTolerance(vertex)));
  EXPECT_LT(toleranceOfVertex(vertex), 2.1e-5);
  EXPECT_TRUE(edgeFaults(edge).empty());
}

TEST_F(OldHealer, CollapsesShortEdgesOnly) {
  const auto clipped = [](double cut) {
    // A square with one corner cut off by an edge of length cut * sqrt(2): about 7.1e-6 for a cut
    // of 5e-6, and 1.41e-5 for 1e-5. These lie either side of 1e-5, so the first is collapsed,
    // leaving four edges, and the second stays.
    return sheetWithin({{0, 0, 0}, {cm, 0, 0}, {cm, cm - cut, 0}, {cm - cut, cm, 0}, {0, cm, 0}});
  };
  for (double cut : {5e-6, 1e-5}) {
    const int first = clipped(cut), second = clipped(cut);
    EXPECT_EQ(Ps_Healer(first).removeSmallEdges(ask(VORNMILBodyGetEdges, first)[1]), cut < 1e-5);
    EXPECT_EQ(Ps_Healer(second).removeSmallEdgesFromVertex(vertexAt(second, {cm, cm - cut, 0}), 1e-5),
              cut < 1e-5);
    for (int body : {first, second}) EXPECT_EQ(ask(VORNMILBodyGetEdges, body).size(), cut < 1e-5 ? 4u : 5u);
  }
}

TEST_F(OldHealer, CutsAWireAtItsCornersItselfWhenTheKernelMayNot) {
  const int body = std::ranges::find(faultyBodies(), "KinkedWire", &Faulty::name)->make();
  Ps_OptionDoc::SplitenOnWire.set(false);
  EXPECT_TRUE(Ps_Healer(body).healBody());
  EXPECT_EQ(ask(VORNMILBodyGetEdges, body).size(), 2u);
  EXPECT_FALSE(Ps_Healer(block()).fixWireCurveDiscontinuity());
}

// Only a loft that follows the fold stands, alone or beside another face: no sheet made instead is as faulty.
TEST_F(OldHealer, ReplacesAFoldedSurfaceByALoftThatFollowsIt) {
  for (bool even : {true, false})
    for (bool beside : {false, true}) {
      SCOPED_TRACE(testing::Message() << (even ? "even" : "uneven") << (beside ? " beside a face" : ""));
      const Damaged folded = foldedSheet(even);
      if (beside) {
        VORNMILSewResult sewn;
        // The neighbour shares the side x = cm with the folded sheet. The sewn body goes on under
        // the tag folded.body, as the face count below confirms.
        asserted(VORNMILStitchBodies(
            {folded.body, sheetWithin({{cm, 0, 0}, {2 * cm, 0, 0}, {2 * cm, cm, 0}, {cm, cm, 0}})}, 1e-6,
            {true, {1e-6}}, sewn));
      }
      const double area = areaOf(folded.body);
      const std::size_t faces = ask(VORNMILBodyGetFaces, folded.body).size();
      ASSERT_EQ(faces, beside ? 2u : 1u);
      const VORNMILCheckError fault = faultsOf(folded.body).at(0);
      Ps_Healer healer(folded.body);
      EXPECT_EQ(healer.fixSurface(fault.entity, fault.point, true, false), even);
      // The result can be in one of three places, tried in this order: a final body, the sheets in
      // the cocoon, or the original body changed in place.
      const VORNMILTags results =
          healer.getFinalBody() ? VORNMILTags{healer.getFinalBody()} : resultsOf(healer, folded.body);
      if (even) {
        // The neighbour is about as large as the folded sheet, so two faces should give about
        // twice folded.area; the loft may differ by 5 percent of one.
        EXPECT_NEAR(soundArea(results), folded.area * faces, 0.05 * folded.area);
      } else {
        EXPECT_TRUE(results == VORNMILTags{folded.body} && areaOf(folded.body) == area);
      }
    }
}

TEST_F(OldHealer, LoftsAFoldThatThePassesAreStuckOn) {
  Ps_OptionDoc::HealByLoftingSurf.set(true);
  const int body = loopedSheet();
  ASSERT_EQ(faultsOf(body).at(0).state, SelfIntersecting);
  EXPECT_NEAR(soundArea(healed(body)), cm2, 0.01 * cm2);
}

TEST_F(OldHealer, DropsOnlyASliverForAnInvalidParameterCurveAndSaysSo) {
  const int wide = sheetWithStrayCurve(cm), narrow = sheetWithStrayCurve(1e-4);
  ASSERT_EQ(faultsOf(narrow).at(0).state, InvalidGeometry);
  // The wide sheet has to be healed first: it keeps its 1.5 cm2 and the list of losses is still
  // empty, which shows that the single entry counted at the end comes from the narrow sheet.
  EXPECT_NEAR(areaOf(healed(wide).at(0)), 1.5 * cm2, 1e-8);
  EXPECT_TRUE(events.losses.empty());
  EXPECT_NEAR(soundArea(healed(narrow)), cm2, 1e-9);
  EXPECT_EQ(events.losses.size(), 1u);
}

TEST_F(OldHealer, TurnsOverALemonThatTakesInItsTips) {
  const int body = lemonBandInsideOut();
  ASSERT_TRUE(bodyFaults(body).has(MissingVertex));
  EXPECT_GT(soundArea(healed(body)), 0);
  EXPECT_TRUE(ask(VORNMILBodyGetVertices, body).empty());
}

TEST_F(OldHealer, CutsASmallLoopOffTheEndOfATrimmedCurve) {
  const int body = sheetWithin({{0, 0, 0}, {cm, 0, 0}, {0, cm, 0}}),
            edge = ask(VORNMILBodyGetFirstEdge, body);
  constexpr double d = 1e-4;
  // Eight poles of degree 2 need 8 + 2 + 1 = 11 knots, which 3 + 5 * 1 + 3 gives. The poles go out
  // to 3d, back to d and then on to cm, so the loop lies within the first 4d = 4e-4 of the edge.
  const VORNMILBSplCrvDef looped{.vertices = {0, 0, 0, 3 * d, d, 0, 3 * d,  -d, 0, d,  -d, 0,
                                              d, 0, 0, 4 * d, 0, 0, cm / 2, 0,  0, cm, 0,  0},
                                 .knots = {2, {0, 1, 2, 3, 4, 50, 100}, {3, 1, 1, 1, 1, 1, 3}}};
  // The curve made next crosses itself, so the guard has to live until it has been created and
  // attached.
  const Ps_SelfIntersectionCheckGuard unchecked(false);
  int trimmed = 0;
  asserted(VORNMILCreateTrimCurve(ask(VORNMILCreateBSplineCurve, looped), {0, 100}, trimmed));
  asserted(VORNMILEdgeAttachCurves({edge}, {trimmed}));
  ASSERT_EQ(faultsOf(body).at(0).state, SelfIntersecting);
  Ps_Healer(body).fixCrvSelfIntersection(faultsOf(body)[0].entity, faultsOf(body)[0].point);
  EXPECT_NEAR(soundArea({body}), cm2 / 2, 1e-2 * cm2);
}

TEST_F(OldHealer, ClosesAWireWhoseEndsCross) {
  // The curve sets out from x = 0 along the x axis and comes back along the same axis to x = cm /
  // 10, past its own start, so the ends overlap instead of meeting.
  const VORNMILBSplCrvDef open{
      .vertices = {0, 0, 0, cm, 0, 0, cm, cm, 0, -cm, cm, 0, -cm, 0, 0, cm / 10, 0, 0},
      .knots = {3, {0, 1, 2, 3}, {4, 1, 1, 4}}};
  const Ps_SelfIntersectionCheckGuard unchecked(false);
  int body = 0;
  asserted(VORNMILCreateWireBodyFromCurve(ask(VORNMILCreateBSplineCurve, open), {0, 3}, body));
  Ps_Healer healer(body);
  healer.fixCrvSelfIntersection(ask(VORNMILEdgeGetCurve, ask(VORNMILBodyGetFirstEdge, body)), {});
  ASSERT_TRUE(healer.getFinalBody());
  EXPECT_TRUE(faultsOf(healer.getFinalBody()).empty());
  EXPECT_LT(ask(VORNMILBodyGetVertices, healer.getFinalBody()).size(), 2u);
}

TEST_F(OldHealer, UnslitsATinyFaceWhoseTwoEdgesCross) {
  const int body = sheetWithSliver(1e-6).body;
  // Other repairs that might deal with the sliver are switched off, so that the healer's own has
  // to do it.
  for (const char* rival : {VORNOptionName::XNorva_Import_Postprocess_CleanModel,
                            VORNOptionName::XNorva_Import_Repair_FixSelfIntersectingFaces})
    VORNInternalOptionManager::GetOption(rival)->SetValue(false);
  EXPECT_NEAR(soundArea(healed(body)), sheetWithSliver().area, 1e-7);
  EXPECT_EQ(ask(VORNMILBodyGetFaces, body).size(), 1u);
}

TEST_F(OldHealer, SewsWhatIsLeftOfASolidWhenAsked) {
  Ps_OptionDoc::StitchSheetBodies.set(true);
  EXPECT_NEAR(soundArea(healed(endlessCylinder())), std::numbers::pi * cm2, 1e-9);
  EXPECT_EQ(events.losses.size(), 1u);
}

// Over the unit square of its parameters, with the side v = 1 shrunk to a point.
int triangularPatch() {
  const VORNMILKnotsDef straight{1, {0, 1}, {2, 2}};
  // v runs fastest: the poles are (0, 0) and (0, cm) for u = 0, then (cm, 0) and (0, cm) for u =
  // 1. The shared point at v = 1 makes the patch a triangle of area cm2 / 2.
  const VORNMILBSplSrfDef net{
      .vertices = {0, 0, 0, 0, cm, 0, cm, 0, 0, 0, cm, 0}, .u = straight, .v = straight};
  int sheet = 0;
  asserted(VORNMILSurfaceMakeSheetBody(ask(VORNMILCreateBSplSurface, net), {{0, 1}, {0, 1}}, sheet));
  return sheet;
}

TEST_F(OldHealer, KnowsTheTipOfATriangularPatchAndKeepsItsAreaWhenRebuildingIt) {
  const int body = triangularPatch(), face = faceOf(body);
  VORNMILVector tip;
  ASSERT_TRUE(getCollapsedBoundaryPoint(face, tip));
  EXPECT_EQ(tip, (VORNMILVector{0, cm, 0}));
  EXPECT_FALSE(getCollapsedBoundaryPoint(faceOf(foldedSheet().body), tip));

  Ps_Healer healer(body);
  // The steps build on one healer, which then holds the new sheet as its final body. Old and new
  // sheet have cm2 / 2 each, which gives the cm2 expected of both together.
  healer.fixdegeneracy(ask(VORNMILFaceGetSurface, face));
  EXPECT_TRUE(healer.fixSurfaceDiscontinuity(face, false));
  ASSERT_TRUE(healer.fixTrCurve(0));
  EXPECT_NEAR(soundArea({body, healer.getFinalBody()}), cm2, 1e-8);
}

TEST_F(OldHealer, SwapsAnEndlessSurfaceForOneOfTheFacesSize) {
  const int body = sheetWithin({{0, 0, 0}, {cm, 0, 0}, {0, cm, 0}});
  Ps_Healer(body).fixEntityStateInvalid(ask(VORNMILFaceGetSurface, faceOf(body)));
  EXPECT_EQ(classOf(ask(VORNMILFaceGetSurface, faceOf(body))), Ps_Class::BSurface);
  EXPECT_NEAR(soundArea({body}), cm2 / 2, 1e-9);
}

TEST_F(OldHealer, ReplacesCurvesThatLoopOrStall) {
  // Along the first edge of a block's bottom, which runs in y.
  const Outline stalling{{0, 2 * cm, 0}, {0, 0, 0}}, looping{{cm, 4 * cm, 0}, {cm, -2 * cm, 0}};
  // The two inner poles pull the edge far out one way in y and then back, from 4 cm to -2 cm in
  // the looping case. The area is compared with that of a fresh block, whose edges are straight.
  for (const Outline& poles : {stalling, looping}) {
    const int body = withCurvedEdge(block(), 0, poles);
    ASSERT_FALSE(faultsOf(body).empty());
    EXPECT_NEAR(soundArea(healed(body)), areaOf(block()), 1e-8);
  }
}

TEST_F(OldHealer, CollapsesAnEdgeThatFoldsBackOnItself) {
  // The second and third corners are only 1e-6 apart, and the pole at x = 2 cm sends the edge
  // between them out and back. Collapsing it leaves a triangle; the area given up is cm * 1e-6 / 2
  // = 5e-9, within the limit of 1e-8.
  const Outline outline{{0, 0, 0}, {cm, 0, 0}, {cm, 1e-6, 0}, {0, cm, 0}};
  const int body = withCurvedEdge(sheetWithin(outline), 1, {{2 * cm, 0, 0}});
  const int curve = ask(VORNMILEdgeGetCurve, ask(VORNMILBodyGetEdges, body)[1]);
  EXPECT_TRUE(Ps_Healer(body).TrySpecialCaseofCrvSefX(curve));
  EXPECT_NEAR(soundArea({body}), cm2 / 2, 1e-8);
}

TEST_F(OldHealer, MendsWiresOnlyWhenAsked) {
  const Ps_BodyTag looped(bodyWith(SelfIntersecting));
  EXPECT_EQ(Ps_Healer::fixCurveGeomErrors(looped), Ps_Bodies{looped});
  Ps_OptionDoc::FixCurveGeomErrors.set(true);
  for (Ps_FaultState state : {SelfIntersecting, BadWire, TangentBreak}) {
    const Ps_BodyTag body(state == TangentBreak
                              ? std::ranges::find(faultyBodies(), "KinkedWire", &Faulty::name)->make()
                              : bodyWith(state));
    const Ps_Bodies wires = Ps_Healer::fixCurveGeomErrors(body);
    EXPECT_FALSE(wires.empty());
    EXPECT_EQ(std::ranges::count(wires, body), 0);
  }
}

TEST_F(OldHealer, SplitsALoopedWireWithoutLengtheningIt) {
  const int curve = ask(VORNMILEdgeGetCurve, ask(VORNMILBodyGetFirstEdge, bodyWith(SelfIntersecting)));
  int wire = 0;
  // Only the part from 0.03 to 0.97 of the curve is used, so pieces built on more of the curve, or
  // pieces that overlap, would add up to more than the length measured before.
  asserted(VORNMILCreateWireBodyFromCurve(curve, {0.03, 0.97}, wire));
  const double before = lengthOfEdge(ask(VORNMILBodyGetFirstEdge, wire)).value();
  Ps_OptionDoc::FixCurveGeomErrors.set(true);
  const Ps_Bodies pieces = Ps_Healer::fixCurveGeomErrors(Ps_BodyTag(wire));
  double after = 0;
  for (int piece : pieces) after += lengthOfEdge(ask(VORNMILBodyGetFirstEdge, piece)).value();
  EXPECT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(after, before, 1e-2 * before);
}

TEST_F(OldHealer, DeletesASqueezedFaceAndSewsTheSolidAgain) {
  const int body = blockWithSqueezedFace();
  const Ps_Faults faults = bodyFaults(body, checkOnly(Ps_Tests::Boundary));
  ASSERT_EQ(faults.firstState(), BoundaryCrosses);
  ASSERT_TRUE(Ps_Healer(body).fixSpecialFaceXCase(faults));
  EXPECT_EQ(ask(VORNMILBodyGetFaces, body).size(), 6u);
  EXPECT_TRUE(faultsOf(body).empty());
  EXPECT_NEAR(volumeOf(body), volumeOf(block()), 1e-9);
}

// Whether each face's normal is its surface's.
std::vector<bool> sensesOf(int body) {
  std::vector<bool> senses;
  for (int face : ask(VORNMILBodyGetFaces, body)) {
    int surface = 0;
    bool sense = true;
    asserted(VORNMILFaceGetOrientedSurface(face, surface, sense));
    senses.push_back(sense);
  }
  return senses;
}

TEST_F(OldHealer, TurnsOnlyWhatTheCheckFindsInsideOut) {
  const VORNScopedOption turn(Ps_OptionDoc::_checkAndFixReverseBody, true);
  for (const int sound : {openBox(), block()}) {
    const std::vector<bool> senses = sensesOf(sound);
    EXPECT_TRUE(Ps_Healer(sound).healBody());
    EXPECT_EQ(sensesOf(sound), senses);
  }
  const Damaged insideOut = insideOutBlock();
  EXPECT_TRUE(Ps_Healer(insideOut.body).healBody());
  EXPECT_NEAR(volumeOf(insideOut.body), insideOut.volume, 1e-9 * insideOut.volume);
}

TEST_F(OldHealer, PartsLumpsOnlyWhereFacesOfTwoRegionsCut) {
  EXPECT_EQ(Ps_Healer::fixFaFaInconsistencyAcrossRegions(Ps_BodyTag(bodyWith(FacesCross)), false).size(), 2u);
  // The ball's face has a shell only in front, the block's that it cuts.
  EXPECT_TRUE(Ps_Healer::fixFaFaInconsistencyAcrossRegions(Ps_BodyTag(ballBeforeALump()), false).empty());
}

TEST_F(OldHealer, PartsACocoonWhereFacesCutEachOther) {
  Ps_Healer healer(bodyWith(FacesCross));
  healer.processCocoon();
  EXPECT_GT(healer.getCocoon().size(), 1u);
  EXPECT_GT(soundArea(healer.getCocoon()), 0);
}

// ---- boundaries that meet themselves

Outline inCm(Outline outline) {
  for (VORNMILVector& corner : outline) corner *= cm;
  return outline;
}

// The second and fourth edges cross at (1, 1), which leaves two triangles of 1 cm2 each.
const Outline bowTie = inCm({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}});
// The fourth corner (2, 0) lies in the middle of the first edge, between two triangles of 2 cm2
// each.
const Outline vertexOnFarEdge = inCm({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 0, 0}, {0, 2, 0}});
// The outline runs on to (3, 0) and back to (2, 0), a spike of no area on a rectangle of 2 cm2.
const Outline spikeAlongEdge = inCm({{0, 0, 0}, {3, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
// The spike to (3, -1) starts and ends at (2, 0), so the outline has two vertices at that point.
const Outline needle = inCm({{0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
// Two triangles of 1 cm2 that touch at (1, 1), where the outline passes twice and has two
// vertices; neither is a spike.
const Outline hourglass = inCm({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}});

TEST_F(OldHealer, MendsABoundaryWhereItMeetsItself) {
  using Repair = std::function<bool(Ps_Healer&, int body)>;
  // fixFaceIntxn gets only the face and the point and has to choose the repair by itself, while
  // the other two helpers call one particular repair.
  const auto dispatched = [](VORNMILVector at) -> Repair {
    return [=](Ps_Healer& healer, int body) { return healer.fixFaceIntxn(faceOf(body), at * cm); };
  };
  const auto atTwins = [](auto member, VORNMILVector at) -> Repair {
    return [=](Ps_Healer& healer, int body) {
      return (healer.*member)(faceOf(body), at * cm, vertexAt(body, at * cm), vertexAt(body, at * cm, 1));
    };
  };
  const Repair mergeAlongEdge = [](Ps_Healer& healer, int body) {
    return healer.fixFaceIntxnOnAdjacentEdges(
        faceOf(body), {2 * cm, 0, 0}, ask(VORNMILBodyGetFirstEdge, body), vertexAt(body, {2 * cm, 0, 0}));
  };
  const struct {
    const char* name;
    const Outline& outline;
    Repair repair;
    std::size_t sheets;  // 0: mended in place
  } cases[] = {
      {"edges cross", bowTie, dispatched({1, 1, 0}), 2},
      {"vertex on a far edge", vertexOnFarEdge, dispatched({2, 0, 0}), 2},
      {"spike, split", spikeAlongEdge, dispatched({2, 0, 0}), 1},
      {"spike, merged", spikeAlongEdge, mergeAlongEdge, 0},
      {"needle, split", needle,
       atTwins(&Ps_Healer::fixFaceIntxnOnAdjacentEdgesWithVertsUsingSpCrvs, {2, 0, 0}), 1},
      {"needle, merged", needle, atTwins(&Ps_Healer::fixFaceIntxnOnAdjacentEdgesWithVerts, {2, 0, 0}), 0},
      {"far vertices", hourglass, atTwins(&Ps_Healer::fixFaceIntxnOnAdjacentEdgesWithVerts, {1, 1, 0}), 2},
  };
  for (const auto& [name, outline, repair, sheets] : cases) {
    SCOPED_TRACE(name);
    const int body = sheetWithin(outline);
    Ps_Healer healer(body);
    EXPECT_TRUE(repair(healer, body));
    EXPECT_EQ(healer.getCocoon().size(), sheets);
    // Compares addresses, which works because the table holds references to the named outlines;
    // with copies in the table the 4 cm2 case would not be recognised.
    EXPECT_NEAR(soundArea(resultsOf(healer, body)), (&outline == &vertexOnFarEdge ? 4 : 2) * cm2, 1e-8);
  }
}

TEST_F(OldHealer, MendsTwoEdgesThatCrossBesideTheirVertex) {
  for (bool split : {true, false}) {
    const Damaged spiked = spikedSheet();
    // Read before the repair, as the two crossing coedges belong to the unrepaired sheet. For the
    // same reason each pass makes its own sheet.
    const VORNMILCheckError fault = faultsOf(spiked.body).at(0);
    const VORNMILTags edges{ask(VORNMILCoedgeGetEdge, fault.entity),
                            ask(VORNMILCoedgeGetEdge, fault.entity2)};
    Ps_Healer healer(spiked.body);
    EXPECT_TRUE(split ? healer.fixFaceIntxn(faceOf(spiked.body), fault.point)
                      : healer.fixFaceIntxnOnAdjacentEdges(faceOf(spiked.body), fault.point, edges));
    EXPECT_NEAR(soundArea(resultsOf(healer, spiked.body)), spiked.area, 1e-2 * spiked.area);
  }
}

TEST_F(OldHealer, MergesASpikeOfUpToAMillimetre) {
  // The spikes are 0.9 mm and 1.1 mm long, either side of the limit of 1 mm. The outline has five
  // edges, and merging the spike leaves four.
  for (double length : {0.09, 0.11}) {
    const int body = sheetWithin(inCm({{0, 0, 0}, {2 + length, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(mergeShortEdgeAtPoint(faceOf(body), {2 * cm, 0, 0}, true), length < 0.1);
    EXPECT_EQ(ask(VORNMILBodyGetEdges, body).size(), length < 0.1 ? 4u : 5u);
  }
}

TEST_F(OldHealer, SplitsAFaceWhoseRingClosesOnTwoVertices) {
  // The ring passes (0, 0) twice, round a diamond of 2 cm2 and round a rectangle of 6 by 3. The
  // diamond is run the other way and is therefore a hole, so the split has to keep 18 - 2 = 16
  // cm2.
  const int body = sheetWithin(inCm({{0, 0, 0},
                                     {-1, 1, 0},
                                     {0, 2, 0},
                                     {1, 1, 0},
                                     {0, 0, 0},
                                     {3, 0, 0},
                                     {3, 3, 0},
                                     {-3, 3, 0},
                                     {-3, 0, 0}}));
  Ps_Healer::splitFaceAtOverlappingVertices(faceOf(body), {});
  EXPECT_EQ(ask(VORNMILBodyGetFaces, body).size(), 2u);
  EXPECT_NEAR(soundArea({body}), 16 * cm2, 1e-8);
}

TEST_F(OldHealer, MakesASheetOfAnEdgeThatClosesAndOneOfTheRest) {
  // The first edge joins corners 1e-7 apart but swings out towards x = cm on the way, so it bounds
  // a piece almost by itself, and the other three edges bound the rest.
  const Outline outline{{0, 0, 0}, {0, 1e-7, 0}, {-cm, cm, 0}, {-cm, -cm, 0}};
  const int body = withCurvedEdge(sheetWithin(outline), 0, {{cm, -cm, 0}, {cm, cm, 0}});
  Ps_Healer healer(body);
  ASSERT_TRUE(healer.makeTwoSheets(ask(VORNMILBodyGetFirstEdge, body)));
  EXPECT_EQ(healer.getCocoon().size(), 2u);
  EXPECT_NEAR(soundArea(healer.getCocoon()), areaOf(body), 1e-7);
}

TEST_F(OldHealer, SplitsAFigureOfEightAtItsWaist) {
  const int body = bodyWith(BadEdgeOrder);
  Ps_Healer healer(body);
  ASSERT_TRUE(healer.fixFaceIntxnOnBadlyOrderedEdges(faceOf(body), vertexAt(body, {})));
  EXPECT_EQ(healer.getCocoon().size(), 2u);
  EXPECT_NEAR(soundArea(healer.getCocoon()), 2.5 * cm2, 1e-8);
}

// Which edges leave the waist is read from the loop, which leaves it twice whichever way the edges run.
TEST_F(OldHealer, RemakesAFigureOfEightAsTwoSheets) {
  for (bool arriving : {false, true}) {
    SCOPED_TRACE(arriving ? "every edge arrives at the waist" : "edges as made");
    const int body = bodyWith(BadEdgeOrder);
    if (arriving)
      for (int edge : ask(VORNMILBodyGetEdges, body))
        if (endsOfEdge(edge)[0] == vertexAt(body, {})) asserted(VORNMILReverseEdge(edge));
    Ps_Healer healer(body);
    ASSERT_TRUE(healer.removeBadEdgeOrder(faceOf(body)));
    EXPECT_EQ(healer.getCocoon().size(), 2u);
    EXPECT_NEAR(soundArea(healer.getCocoon()), 2.5 * cm2, 1e-8);
  }
}

// A lobe that cannot be made again, for an edge has lost its curve, leaves the face as it was.
TEST_F(OldHealer, KeepsAFigureOfEightOneOfWhoseLobesCannotBeMade) {
  // The curve is taken from two different edges in turn. The repair must fail as a whole: no sheet
  // in the cocoon, and all six edges still in the body.
  for (int bare : {0, 4}) {
    const int body = bodyWith(BadEdgeOrder);
    asserted(VORNMILTplgyDeleteGeom(ask(VORNMILBodyGetEdges, body).at(bare)));
    Ps_Healer healer(body);
    EXPECT_FALSE(healer.fixFaceIntxnOnBadlyOrderedEdges(faceOf(body), vertexAt(body, {})));
    EXPECT_TRUE(healer.getCocoon().empty());
    EXPECT_EQ(ask(VORNMILBodyGetEdges, body).size(), 6u);
  }
}

TEST_F(OldHealer, CutsAHoleAgainWithoutItsSpike) {
  // The frame measures 5 by 3 and the hole 2, so 13 cm2 are right after the repair. The hole's
  // corners are passed in reverse, against the frame's direction.
  const Outline frame = inCm({{-1, -1, 0}, {4, -1, 0}, {4, 2, 0}, {-1, 2, 0}});
  const int body = sheetWithin(frame, {spikeAlongEdge.rbegin(), spikeAlongEdge.rend()});
  Ps_Healer healer(body);
  ASSERT_TRUE(healer.fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(
      faceOf(body), {2 * cm, 0, 0}, ask(VORNMILBodyGetEdges, body)[7], vertexAt(body, {2 * cm, 0, 0})));
  EXPECT_TRUE(healer.getCocoon().empty());
  EXPECT_NEAR(soundArea({body}), 13 * cm2, 1e-8);
  EXPECT_FALSE(healer.fixFaceIntxn(faceOf(body), {0, 0, 1}));
}

TEST_F(OldHealer, RemakesAFaceWithoutAnEdgeThatLeavesItsSurface) {
  // The outline overshoots (1, 1) to (1.1, 1.1) and comes back through it on the closing edge.
  // Without the overshoot a triangle of base 2 and height 1 is left, 1 cm2. The edge lies in the
  // plane, so it is dropped because the caller names it.
  const int body = sheetWithin(inCm({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1.1, 1.1, 0}}));
  const int edge = ask(VORNMILBodyGetEdges, body)[2];
  EXPECT_FALSE(edgeLeavesFaceSurface(faceOf(body), edge));
  int sheet = 0;
  ASSERT_TRUE(remakeFaceAsTrimmedSheet(faceOf(body), edge, sheet, {cm, cm, 0}));
  EXPECT_NEAR(soundArea({sheet}), cm2, 1e-8);
}

// The sheet of the outline, in two faces either side of the line x = at.
int cutAcross(const Outline& outline, double at) {
  const int body = sheetWithin(outline);
  const int surface = ask(VORNMILFaceGetSurface, faceOf(body));
  VORNMILUVPoint low, high;
  // Two points of the line are inverted to see which parameter stays the same along it: equal u
  // means a line of constant u, split with direction 0; otherwise the face is split at v, with
  // direction 1.
  asserted(VORNMILInvertOnSurface(surface, {at, 0, 0}, low));
  asserted(VORNMILInvertOnSurface(surface, {at, cm, 0}, high));
  const bool alongV = low.u == high.u;
  VORNMILTags made;
  asserted(VORNMILFaceSplitAtParam(faceOf(body), alongV ? low.u : low.v,
                                   VORNMILParameterSplitDirnEnm(alongV ? 0 : 1), made));
  return body;
}

int faceWithMostEdges(int body) {
  return std::ranges::max(ask(VORNMILBodyGetFaces, body), {},
                          [](int face) { return ask(VORNMILFaceGetEdges, face).size(); });
}

// The neighbour of the face that is cut keeps its own sheet, and neither piece takes it in.
TEST_F(OldHealer, CutsAFaceBesideAnotherIntoSheetsThatLeaveItOut) {
  const int body = cutAcross(vertexOnFarEdge, 3 * cm);
  // Zero makes the next check fail if the cut did not give two faces. Left of x = 3 lie 2 + 0.5
  // cm2, right of it 1.5, so the area also proves that the right face was picked.
  const int touching = ask(VORNMILBodyGetFaces, body).size() == 2 ? faceOf(body) : 0;
  ASSERT_NEAR(areaOf(ask(VORNMILFaceMakeSheetBody, {touching})), 2.5 * cm2, 1e-8);
  Ps_Healer healer(body);
  ASSERT_TRUE(healer.fixFaceIntxn(touching, {2 * cm, 0, 0}));
  EXPECT_EQ(healer.getCocoon().size(), 3u);
  EXPECT_NEAR(soundArea(healer.getCocoon()), 4 * cm2, 1e-8);
}

// Which of the spike's edges are next to each other, and which way they run, is read from the face's own
// loop: in a body that has other faces the list of its edges does not follow the loop, nor need its edges
// run the loop's way.
TEST_F(OldHealer, MergesASpikeOfAFaceBesideAnother) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "edges run against the loop" : "edges run with the loop");
    const int body = cutAcross(spikeAlongEdge, cm);
    if (reversed)
      for (int edge : ask(VORNMILBodyGetEdges, body)) asserted(VORNMILReverseEdge(edge));
    ASSERT_EQ(ask(VORNMILBodyGetFaces, body).size(), 2u);
    // The cut at x = 1 leaves a square of four edges and the spiked piece with five, so the count
    // picks the spiked one. It has to be taken now, because after the merge both have four.
    const int spiked = faceWithMostEdges(body);
    Ps_Healer healer(body);
    ASSERT_TRUE(healer.fixFaceIntxn(spiked, {2 * cm, 0, 0}));
    EXPECT_TRUE(healer.getCocoon().empty());
    EXPECT_EQ(ask(VORNMILBodyGetFaces, body).size(), 2u);
    EXPECT_EQ(ask(VORNMILFaceGetEdges, spiked).size(), 4u);
    EXPECT_NEAR(soundArea({body}), 2 * cm2, 1e-8);
  }
}

// Two edges that leave the touching point and meet again bound a lobe when one is curved: that is no spike
// to merge or cut away, in a face alone or beside another.
TEST_F(OldHealer, KeepsALobeThatIsNoSpike) {
  for (bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "alone" : "beside another");
    const int body = withCurvedEdge(alone ? sheetWithin(spikeAlongEdge) : cutAcross(spikeAlongEdge, cm), 1,
                                    {{2.5 * cm, -0.5 * cm, 0}});
    const int lobed = faceWithMostEdges(body);
    const double area = areaOf(body);
    Ps_Healer healer(body);
    EXPECT_FALSE(healer.fixFaceIntxn(lobed, {2 * cm, 0, 0}));
    EXPECT_TRUE(healer.getCocoon().empty());
    EXPECT_NEAR(areaOf(body), area, 1e-8);
  }
  // Nor is either half of an hourglass.
  const int body = sheetWithin(hourglass);
  Ps_Healer healer(body);
  // The call that cuts the needle off has to refuse here, since both halves have an area;
  // fixFaceIntxnOnAdjacentEdgesWithVerts is the one that parts them.
  EXPECT_FALSE(healer.fixFaceIntxnOnAdjacentEdgesWithVertsUsingSpCrvs(
      faceOf(body), {cm, cm, 0}, vertexAt(body, {cm, cm, 0}), vertexAt(body, {cm, cm, 0}, 1)));
  EXPECT_TRUE(healer.getCocoon().empty());
}

}  // namespace
