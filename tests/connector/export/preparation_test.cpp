/*
 * Runs the steps that prepare bodies for export and checks what is left of them: faults, volume,
 * area, face counts and the class of the surfaces. One half takes a table of option sets through
 * whole sequences, on each sample solid and on an assembly; the other calls single steps, such as
 * splitting, merging or giving faces a second surface. The steps work on bodies in place, so the
 * sizes to compare with are measured beforehand or worked out by hand. Options are shared switches
 * that have to be set before the step that reads them.
 */
#include "attributes/ps_attribtransfer.h"
#include "connector/connector_test.h"
#include "export/vorngenericpreprocessutils.h"
#include "geometry/face_spans.h"
#include "model/face_surface.h"
#include "model/ps_coedgetag.h"
#include "model/ps_trimsurf.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "support/damaged.h"
#include "support/outlines.h"
#include "support/sheets.h"

namespace {

using namespace samples;
using Preparation = ConnectorTest;
using Options = Ps_OptionDoc;

constexpr double pi = std::numbers::pi;

// The accuracy is relative: with 1e-5, a volume of 1e-6 may be off by 1e-11. Each fault is
// recorded as a failure of its own and the sizes are still compared.
void expectSound(int body, double volume, double area, double accuracy = 1e-5) {
  for (const VORNMILCheckError& fault : faultsOf(body)) ADD_FAILURE() << "fault " << int(fault.state);
  EXPECT_NEAR(volumeOf(body), volume, accuracy * volume);
  EXPECT_NEAR(areaOf(body), area, accuracy * area);
}

// Gives the first match in the body's order of faces. Without a match the result is a default tag,
// which the callers here do not test for, so they must ask for a class that the body has.
Ps_FaceTag faceOn(int body, Ps_Class surface) {
  for (const Ps_FaceTag face : Ps_BodyTag(body).getFaces())
    if (classOf(face.getSurface()) == surface) return face;
  return {};
}

// The body is moved in place and its own tag comes back, so that a call can stand inside a list of
// bodies.
int moved(int body, double x) {
  Ps_BodyTag(body).apply({{}, {x, 0, 0}, 1});
  return body;
}

struct Target {
  const char* name;
  std::vector<const Ps_Option<bool>*> options;
  // These say what to expect of a sequence and are not passed to it: whether the parts of an
  // assembly become solids, whether no winding loop remains, and whether each face ends on a
  // B-surface.
  bool flattens = false, splits = true, converts = false;
  VORNResult (*run)(Ps_DocumentTag*) = VORNGenericPreprocessUtils::preProcessEntities;
};

// Fields left out keep their defaults. Birch, for one, gives only a name and an option, so it is
// expected to keep assemblies, split faces and convert nothing, and it runs preProcessEntities.
const Target targets[] = {
    {"Untouched", {}, false, false},
    {"Splines", {&Options::ConvertToSpline}, false, true, true},
    {"Alder",
     {&Options::PreprocessBodyPreProcessAlder, &Options::PreprocessBodyPreProcessRanda},
     true,
     true,
     true},
    {"Birch", {&Options::PreprocessBodyPreProcessBirch}},
    {"Halo", {&Options::PreprocessBodyPreProcessHalo}, false, false},
    {"Randa", {&Options::PreprocessBodyPreProcessRanda}, false, false},
    {"Jorv", {&Options::PreprocessBodyPreProcessJorv}, true, true, true},
    {"Wolm", {&Options::PreprocessBodyPreProcessWolm}},
    {"WolmRegions", {&Options::PreprocessBodyPreProcessWolm, &Options::UseNativeRegion}},
    {"Fesk", {}, false, true, false, VORNGenericPreprocessUtils::preProcessEntitiesFesk},
    {"Brask", {}, false, true, false, VORNGenericPreprocessUtils::preProcessEntitiesBrask},
};

// GoogleTest finds this by the type of its argument and prints the name instead of the bytes of
// the struct, so it has to stay in the same namespace as Target.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

struct Sequences : ConnectorTest, testing::WithParamInterface<Target> {
  // The fixture is constructed before the test body runs, so the options are on before a body is
  // made or a document filled.
  Sequences() {
    for (const auto* option : GetParam().options) option->set(true);
  }
};
INSTANTIATE_TEST_SUITE_P(, Sequences, testing::ValuesIn(targets));

TEST_P(Sequences, LeaveEverySolidSoundAndOfItsSize) {
  for (const Solid& solid : solids()) {
    SCOPED_TRACE(solid.name);
    Ps_DocumentTag document(true, false);
    const Ps_BodyTag body(solid.make());
    document.appendSolid(body);
    ASSERT_EQ(GetParam().run(&document), VORNResult::Success);
    // The document must hold the very body that went in and nothing else; the measurements below
    // rely on that tag.
    ASSERT_EQ(document.GetSolids(), Ps_Bodies{body});
    // Sequences that convert, and those listed without options, are held to 1e-3, the others to
    // 1e-5. So Jorv and Fesk get the wider limit and Birch the narrower one.
    expectSound(body, solid.volume, solid.area,
                GetParam().options.empty() || GetParam().converts ? 1e-3 : 1e-5);
    for (const Ps_FaceTag face : body.getFaces()) {
      // Both checks run one way only: a sequence that is not said to convert may still leave a
      // B-surface, and one that is not said to split may leave no winding loop.
      EXPECT_TRUE(!GetParam().converts || classOf(face.getSurface()) == Ps_Class::BSurface);
      for (const Ps_LoopTag loop : face.getLoops())
        EXPECT_TRUE(!GetParam().splits || ask(VORNMILLoopGetType, loop) != VORNMILLoopTypeEnm::Winding);
    }
  }
}

TEST_P(Sequences, KeepOrFlattenAnAssembly) {
  Ps_DocumentTag document(true, false);
  const Ps_AssemblyTag assembly = Ps_AssemblyTag::create();
  const int part = block();
  VORNMILMorphDef shift;
  // Moves the second instance by 1 along x. The part reaches x = 0.01, so the assembly, or the
  // second solid once flattened, must reach 1.01.
  shift.matrix[0][3] = 1;
  assembly.place(part);
  ask(VORNMILInstanceCreate, {part, ask(VORNMILCreateTransform, shift), assembly});
  document.appendAssembly(assembly);
  ASSERT_EQ(GetParam().run(&document), VORNResult::Success);
  EXPECT_EQ(document.GetNumberOfAssemblies(), GetParam().flattens ? 0 : 1);
  // Stops the test if the count is wrong, since GetSolidAt(1) below needs two solids.
  ASSERT_EQ(document.GetNumberOfSolids(), GetParam().flattens ? 2 : 0);
  EXPECT_NEAR(ask(VORNMILBounds, GetParam().flattens ? int(document.GetSolidAt(1)) : assembly).high.x, 1.01,
              1e-5);
}

TEST_F(Preparation, AComponentThatCannotBePlacedIsReported) {
  Options::PreprocessBodyPreProcessJorv.set(true);
  Ps_DocumentTag document(true, false);
  const Ps_AssemblyTag assembly = Ps_AssemblyTag::create();
  VORNMILMorphDef barelyRigid;
  // A slight shear: the first two axes have a dot product of 5e-7 instead of 0. The kernel still
  // makes a transform of it, but the flattening cannot place the part, which must cost one loss
  // and leave no solid.
  barelyRigid.matrix[0][1] = 5e-7;
  ask(VORNMILInstanceCreate, {block(), ask(VORNMILCreateTransform, barelyRigid), assembly});
  document.appendAssembly(assembly);
  VORNGenericPreprocessUtils::preProcessEntities(&document);
  EXPECT_EQ(document.GetNumberOfSolids(), 0);
  EXPECT_EQ(events.losses.size(), 1);
}

TEST_F(Preparation, FacesAreSplitIntoThePiecesAskedFor) {
  // Each case gives a body, the pieces asked for and the faces expected. The flat ends stay whole,
  // so a cylinder in 2 pieces has 2 + 2 faces, while a torus is closed both ways and gives 2 * 2
  // or 3 * 3.
  const std::tuple<int, int, int> cases[] = {{cylinder(), 1, 3}, {cylinder(), 2, 4}, {cone(), 2, 3},
                                             {sphere(), 2, 8},   {torus(), 2, 4},    {torus(), 3, 9}};
  // The bodies are split in place, so the last torus is still in its nine pieces when it is looked
  // at again below.
  for (const auto& [body, pieces, faces] : cases) {
    Ps_BodyTag(body).splitPeriodics(false, pieces);
    EXPECT_EQ(Ps_BodyTag(body).getNumberOfFaces(), faces);
  }
  // A torus's v starts at -pi, and its thirds are still equal.
  for (const Ps_FaceTag face : Ps_BodyTag(std::get<0>(cases[5])).getFaces())
    EXPECT_NEAR(face.getSpan().v.length(), 2 * pi / 3, 1e-9);
}

TEST_F(Preparation, APartialFaceIsSplitOnlyOverTheSeamOrByForce) {
  // The seam lies at 2 pi, about 6.28. The range from 2 to 4 misses it and is split only when
  // forced; the range from 5 to 7 runs across it and is split anyway.
  const std::tuple<VORNMILDomain, bool, int> cases[] = {
      {{2, 4}, false, 1}, {{2, 4}, true, 2}, {{5, 7}, false, 2}};
  for (const auto& [angles, force, faces] : cases) {
    int sheet = 0;
    asserted(VORNMILSurfaceMakeSheetBody(ask(VORNMILCreateCylinder, {{}, 0.01}), {angles, {0, 0.01}}, sheet));
    Ps_BodyTag(sheet).splitPeriodics(force, 2);
    EXPECT_EQ(Ps_BodyTag(sheet).getNumberOfFaces(), faces);
  }
}

TEST_F(Preparation, TheEnvironmentOverridesTheSplittingOption) {
  for (const bool disabled : {false, true}) {
    // The option and the variable are set against each other. With both at true the option asks
    // for splitting and the variable forbids it, and the cylinder keeps 3 faces; with both at
    // false it gets 4.
    Options::SplitPeriodic.set(disabled);
    setenv("VORNDisableSeamEdges", disabled ? "true" : "false", 1);
    const Ps_BodyTag body(cylinder());
    body.splitPeriodics(true, 2);
    EXPECT_EQ(body.getNumberOfFaces(), disabled ? 3 : 4);
  }
  // The variable belongs to the process and outlives the test, so it would decide the splitting in
  // later tests too.
  unsetenv("VORNDisableSeamEdges");
}

TEST_F(Preparation, RingsGetTwoVerticesAndSliversGo) {
  const Ps_BodyTag body(cylinder());
  VORNMILTags made;
  // Cuts a ring only 1.5e-6 high off the wall, which the first call below has to remove. The
  // second call finds nothing more and says so.
  asserted(VORNMILFaceSplitAtParam(faceOn(body, Ps_Class::Cylinder), 1.5e-6,
                                   VORNMILParameterSplitDirnEnm::ConstantV, made));
  EXPECT_TRUE(body.DetectAndRemoveSliverFaces());
  EXPECT_FALSE(body.DetectAndRemoveSliverFaces());
  EXPECT_TRUE(ok(body.SplitRingEdges()));
  EXPECT_EQ(ask(VORNMILBodyGetVertices, body).size(), 4);
  // With a radius of 0.01 and a height of 0.03 the volume is 3e-6 pi and the area 6e-4 pi + 2e-4
  // pi. A height off by the sliver is wrong by 5e-5 of itself, too much for the default accuracy
  // but within 1e-4.
  expectSound(body, 3e-6 * pi, 8e-4 * pi, 1e-4);
}

TEST_F(Preparation, MergingKeepsEveryBodyOrSaysWhichItCouldNot) {
  const double hollow = volumeOf(hollowBlock()), plain = volumeOf(block());
  const auto merged = [](VORNMILTags bodies) {
    return Ps_BodyTag::mergeBodies(handlesOf<Ps_BodyTag>(bodies));
  };
  EXPECT_NEAR(
      volumeOf(merged({block(), moved(hollowBlock(), 1), moved(block(), 2), moved(hollowBlock(), 3)})),
      2 * (hollow + plain), 1e-12);
  EXPECT_TRUE(events.warnings.empty());

  const int target = hollowBlock();
  const VORNMILBox box = ask(VORNMILBounds, target);
  // This block starts at the highest corner of the target's box, so the two share no more than a
  // point. The merge must then return the target, leave the block alive and give one warning.
  const int touchingAtCorner = block(box.high, box.high * 2);
  EXPECT_EQ(merged({target, touchingAtCorner}), target);
  EXPECT_TRUE(isEntity(touchingAtCorner));
  EXPECT_EQ(events.warnings.size(), 1);
}

TEST_F(Preparation, EachRimOfAWallCarriesItsOwnCurves) {
  const Ps_BodyTag body(cylinder());
  const Ps_FaceTag wall = faceOn(body, Ps_Class::Cylinder);
  ASSERT_TRUE(body.regionConverter());
  EXPECT_NE(wall.getSurface(), wall.getSurface2());
  for (const Ps_LoopTag loop : wall.getLoops()) {
    const Ps_CoedgeTag coedge = loop.getCoedgeAt(0);
    // Goes from the coedge's domain through its pcurve to the surface. The rims are 0.03 apart, so
    // a curve taken from the other rim would miss this edge by far more than 1e-6.
    const VORNPoint3D onWall =
        wall.GetSurface()->eval(coedge.GetPCurve()->eval(coedge.getDomain().locate(0.3)));
    EXPECT_LT(coedge.getEdge().getDistance(onWall), 1e-6);
  }
  // Once the nodes are released, the second surface of the face is its ordinary one again.
  Ps_BodyTag::releaseNativeRegionNodes(body);
  EXPECT_EQ(wall.getSurface(), wall.getSurface2());
}

TEST_F(Preparation, CarriedCurvesLieOnTheCarriedSurfaceAndRunTheirCoedgesWay) {
  for (const bool asSpline : {false, true})
    for (const Solid& solid : solids()) {
      SCOPED_TRACE(solid.name + (asSpline ? " as splines" : ""));
      Options::TrimSurfBsurf.set(asSpline);
      const Ps_BodyTag body(solid.make());
      body.splitPeriodics(false, 2);
      body.regionConverter();
      for (const Ps_FaceTag face : body.getFaces()) {
        EXPECT_TRUE(!asSpline || classOf(face.getSurface()) == Ps_Class::BSurface);
        for (const Ps_LoopTag loop : face.getLoops())
          for (const Ps_CoedgeTag coedge : loop.getCoedges()) {
            const VORNCurve2DHandle pcurve = coedge.GetPCurve2();
            ASSERT_TRUE(pcurve);
            const auto at = [&](double part) {
              return face.GetSurface()->eval(pcurve->eval(coedge.getDomain().locate(part)));
            };
            // The start is compared with a vertex because the distance to the edge alone would
            // also accept a pcurve that runs backwards.
            ASSERT_LT(at(0).DistanceTo(coedge.startVertex().getPoint()), 1e-5);
            ASSERT_LT(coedge.getEdge().getDistance(at(0.3)), 1e-5);
          }
      }
    }
}

TEST_F(Preparation, ARegionKeepsOnlyTheLoneVerticesThatItsFaceNeeds) {
  const Ps_BodyTag body(cone());
  int vertex = 0;
  asserted(
      VORNMILFaceImprintPoint(faceOn(body, Ps_Class::Plane), ask(VORNMILCreatePoint, {0.001, 0, 0}), vertex));
  // One of the two is the cone's apex and the other the imprinted point. The plane can do without
  // its lone vertex and is left with its rim, while the cone keeps both its rim and the apex.
  ASSERT_EQ(ask(VORNMILBodyGetVertices, body).size(), 2);
  body.regionConverter();
  EXPECT_EQ(faceOn(body, Ps_Class::Plane).getNumberOfLoops(), 1);
  EXPECT_EQ(faceOn(body, Ps_Class::Cone).getNumberOfLoops(), 2);
}

TEST_F(Preparation, EdgesOnAClosedSplineGetAPieceOfItEach) {
  Options::SubsetPeriodicCurves.set(true);
  // Eleven single knots and degree 3 call for 11 - 3 - 1 = 7 points. There are four to a turn, so
  // the last three repeat the first three, and the closed curve runs from 0 to 4.
  VORNMILBSplCrvDef ring{.knots = {3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, std::vector(11, 1), true}};
  for (int i = 0; i < 7; ++i)
    appendAll(ring.vertices, std::array{0.01 * std::cos(i * pi / 2), 0.01 * std::sin(i * pi / 2), 0.0});
  for (const bool reversed : {false, true}) {
    int wire = 0;
    asserted(VORNMILCreateWireBodyFromCurve(ask(VORNMILCreateBSplineCurve, ring), {0, 4}, wire));
    if (reversed) asserted(VORNMILReverseEdge(ask(VORNMILBodyGetEdges, wire).at(0)));
    Ps_BodyTag(wire).splitPeriodics(false, 2);
    const VORNMILTags edges = ask(VORNMILBodyGetEdges, wire);
    ASSERT_EQ(edges.size(), 2);
    // Each half must have a curve of its own that is no longer closed, instead of a share in the
    // whole ring.
    for (const int edge : edges)
      EXPECT_FALSE(ask(VORNMILGetBSplineCurve, ask(VORNMILEdgeGetCurve, edge)).knots.closed);
    EXPECT_TRUE(faultsOf(wire).empty());
  }
}

TEST_F(Preparation, OnlyFacesThatShareALemonGetOneOfTheirOwn) {
  // The negative major radius makes the lemon. A torus of 0.005 by 0.01 crosses itself as well,
  // yet its faces must go on sharing their surface, like those of the plain ring.
  for (const auto& [major, lemon] : {std::pair{-0.005, true}, {0.005, false}, {0.02, false}}) {
    const Ps_BodyTag body(torus(major, 0.01));
    body.splitPeriodics(true, 2);
    body.UnshareSpecificSurfacesForLusk();
    for (const Ps_FaceTag face : body.getFaces())
      EXPECT_EQ(face.getSurface() != face.getSurface2(), lemon) << major;
  }
}

TEST_F(Preparation, ByOptionOnlyFacesWithoutAProperBoundaryAreSplit) {
  Options::AddPropEdge.set(true);
  int patch = 0;
  asserted(VORNMILSurfaceMakeSheetBody(ask(VORNMILCreateCylinder, {{}, 0.01}), {{5, 7}, {0, 0.01}}, patch));
  // The patch crosses the seam and the split is forced, but it has edges all round, so with this
  // option it stays whole. The cylinder's wall has just its two rims and is split, unless
  // SplitAnalytics is off.
  const std::tuple<int, bool, int> cases[] = {
      {patch, true, 1}, {cylinder(), true, 4}, {cylinder(), false, 3}};
  for (const auto& [body, analytics, faces] : cases) {
    Options::SplitAnalytics.set(analytics);
    Ps_BodyTag(body).splitPeriodics(true, 2);
    EXPECT_EQ(Ps_BodyTag(body).getNumberOfFaces(), faces);
  }
}

TEST_F(Preparation, ABodyIsMadeExactNumberedExplodedAndDumped) {
  const Ps_BodyTag body(block());
  for (const Ps_EdgeTag edge : body.getEdges()) asserted(VORNMILEdgeSetTolerance(edge, 1e-6));
  body.resetPrecisioninEdges();
  for (const Ps_EdgeTag edge : body.getEdges())
    EXPECT_EQ(classOf(ask(VORNMILEdgeGetCurve, edge)), Ps_Class::Line);

  int counter = 5, last = 0;
  body.attachFaceIDs(counter);
  // The counter is passed by reference and ends one past the last number used: six faces take 5 to
  // 10, which leaves 11.
  EXPECT_TRUE(Ps_AttFaceID::get(body.getFaceAt(5), last) && last == 10 && counter == 11);

  double area = 0;
  for (const Ps_BodyTag sheet : body.explode()) area += areaOf(sheet);
  EXPECT_TRUE(body.dump(folder / "block.x_t"));
  // The body is measured after explode, so it must have survived, and the areas of the sheets must
  // add up to its own.
  expectSound(body, 6e-6, area);
}

TEST_F(Preparation, AnEnvelopeHasARegionForEachFaceThatCanBeTrimmed) {
  const Ps_BodyTag body(plateWithHoles(1));
  const auto regions = body.getEnvelope()->getRegions();
  ASSERT_EQ(regions.size(), 7);
  for (const Gk_RegionHandle& region : regions)
    for (const Gk_ContourHandle& contour : region->getContours()) {
      const auto jordons = contour->getJordons();
      // Each piece must end where the next one starts, with the last leading back to the first,
      // and its stored start must agree with its curve at the low end of its domain.
      for (std::size_t i = 0; i < jordons.size(); ++i) {
        const Gk_Jordon& jordon = *jordons[i];
        EXPECT_LT(jordon.end.DistanceTo(jordons[(i + 1) % jordons.size()]->start), 1e-9);
        EXPECT_LT(jordon.start.DistanceTo(jordon.curve->eval(jordon.domain.low)), 1e-9);
      }
    }
  EXPECT_FALSE(regions[0]->getContours().at(1)->isOuter());

  // Its box is that of the body, which its outer boundaries reach.
  VORNBox3D box;
  VORNMILBox bounds;
  ASSERT_TRUE(body.getEnvelope()->GetBoundingBox(box).IsSuccess());
  asserted(VORNMILBounds(body, bounds));
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box.low()[i], bounds.low[i], 1e-9);
    EXPECT_NEAR(box.high()[i], bounds.high[i], 1e-9);
  }

  // A face without geometry cannot be trimmed, so the envelope asked for afterwards has one region
  // fewer.
  asserted(VORNMILTplgyDeleteGeom(body.getFaceAt(0)));
  EXPECT_EQ(body.getEnvelope()->getRegions().size(), 6);
}

TEST_F(Preparation, ClosedSurfacesAreCutDownToTheirFacesWhoseTolerantEdgesFollow) {
  for (const auto make : {spunSolid, sweptSolid, offsetSolid}) {
    const Ps_BodyTag body(make());
    // Taken before the edges become tolerant and the faces are split, as the reference for both
    // sizes.
    const double volume = volumeOf(body), area = areaOf(body);
    for (const Ps_EdgeTag edge : body.getEdges()) asserted(VORNMILEdgeSetTolerance(edge, 5e-8));
    body.splitPeriodics(true, 2);
    expectSound(body, volume, area, 1e-4);
  }
}

TEST_F(Preparation, AnOffsetFaceIsAlwaysMatchedToItsSpanUnlessTheSurfaceLimitsAreUsed) {
  const auto faces = Ps_BodyTag(offsetSolid()).getFaces();
  const auto offsetFace = std::ranges::find_if(
      faces, [](const Ps_FaceTag face) { return classOf(face.getSurface()) == Ps_Class::Offset; });
  ASSERT_NE(offsetFace, faces.end());
  EXPECT_TRUE(VORNPsFaceSpanMatcherCallback(*offsetFace).needsSpanMatching());
  Ps_OptionDoc::_useSurfaceLimits.set(true);
  EXPECT_FALSE(VORNPsFaceSpanMatcherCallback(*offsetFace).needsSpanMatching());
}

TEST_F(Preparation, ASurfaceThatCannotBeUsedIsRefused) {
  const Ps_FaceTag ball = Ps_BodyTag(sphere()).getFaceAt(0), side = Ps_BodyTag(block()).getFaceAt(0);
  const int plane = ask(VORNMILCopyEntity, side.getSurface());
  EXPECT_EQ(replaceFaceSurface(side, 0, false), VORNMILResult::NotDone);
  // A plane does not fit the face of a sphere. The same plane must stay usable after the refusal,
  // because the next call puts it on the block's side.
  EXPECT_EQ(replaceFaceSurface(ball, plane, false), VORNMILResult::NotDone);
  EXPECT_TRUE(ok(replaceFaceSurface(side, plane, false)));
  EXPECT_EQ(side.getSurface(), plane);
  EXPECT_TRUE(faultsOf(side.getBody()).empty());

  // A surface that crosses itself is refused only when asked.
  const Ps_FaceTag flat = Ps_BodyTag(samples::loopedSheet()).getFaceAt(0);
  const int looped = ask(VORNMILCopyEntity, flat.getSurface());
  EXPECT_EQ(replaceFaceSurface(flat, looped, true), VORNMILResult::NotDone);
  EXPECT_TRUE(ok(replaceFaceSurface(flat, looped, false)));
  EXPECT_EQ(flat.getSurface(), looped);
}

}  // namespace
