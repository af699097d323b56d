// What Ps_SheetBody falls back on when a face's curves are poor, or the kernel refuses them.
#include <dlfcn.h>

#include <map>
#include <numbers>

#include "building/ps_sheetbody.h"
#include "building/ps_trimstitchcntl.h"
#include "building/sheet_curves.h"
#include "connector/connector_test.h"
#include "export/vorngenericbrepexporter.h"
#include "session/ps_optiondoc.h"

namespace {

using namespace samples;
using sheet_curves::greatestTolerance;
using sheet_curves::leastTolerance;
using Id = const VORNIdentifier&;
using Preference = VORNCurvePreference;
constexpr double pi = std::numbers::pi, mm = 1e-3;

// Failures to put in the kernel's way; the calls at the end of this file heed them.
struct Refusals {
  int sheets = 0;    // so many are refused as not smooth
  int badEdges = 0;  // so many are said to have a bad edge
  bool fitting = false;
  double finerThan = 0;  // projections at finer tolerances are refused
  std::function<bool(int curve)> embedding, projection, invalid;
  // The tolerance of each sheet said to have a bad edge, and of no other: every test in this program makes
  // its sheets through here, and one that converts file after file would see the map grow.
  std::map<int, double> badAt;
  bool loopless = false;  // sheets come without their loops, as whole surfaces
} refusals;

template <class Call>
Call* kernelsOwn(Call* standIn) {
  Dl_info info;
  dladdr(reinterpret_cast<void*>(standIn), &info);
  return reinterpret_cast<Call*>(dlsym(RTLD_NEXT, info.dli_sname));
}

bool hasCorner(int curve) { return !askOr(VORNMILFindG1DiscontinuityOnBSplineCurve, curve).empty(); }

// Bezier segments end to end.
struct Stroke {
  std::vector<VORNPoint2D> poles;
  int degree = 1;
  bool lacksCurve = false;  // in space
  int segments() const { return (countOf(poles) - 1) / degree; }
};
using Loop = std::vector<Stroke>;

Loop polygon(const std::vector<VORNPoint2D>& corners) {
  Loop loop;
  for (std::size_t i = 0; i < corners.size(); ++i)
    loop.push_back({{corners[i], corners[(i + 1) % corners.size()]}});
  return loop;
}

Loop rectangle(double left, double bottom, double right, double top) {
  return polygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}});
}

Loop hole(double left, double bottom, double right, double top) {
  return polygon({{left, bottom}, {left, top}, {right, top}, {right, bottom}});
}

// One face, drawn in millimetres on the plane z = 0, or in radians on a sphere of 1 mm. It is mirrored when
// it looks the other way. A stroke stands for its coedge, edge and both curves.
struct Drawing : VORNBRepExporter, VORNGeometryExporter {
  Drawing() : VORNBRepExporter(nullptr) {}

  template <int N>
  VORNBSplineDef<N> spline(Id id) const {
    const Stroke& stroke = *id.GetObject<Stroke>();
    Gk_Partition knots(stroke.degree);
    for (int i = 0; i <= stroke.segments(); ++i)
      knots.insert(i, stroke.degree + (i % stroke.segments() == 0));
    typename VORNBSplineDef<N>::Polygon poles;
    for (const VORNPoint2D& pole : stroke.poles) {
      VORNPoint<N> point;
      point[0] = forward ? pole[0] : -pole[0], point[1] = pole[1];
      poles.emplace_back(point * (onSphere ? 1 : mm));
    }
    return {knots, poles, false};
  }

  VORNResult GetGeometryExporter(VORNGeometryExporter*& out) override { return give(out, this); }
  VORNResult GetFaceSurface(Id face, VORNIdentifier& out) override { return give(out, face); }
  VORNResult GetFaceSurfaceOrientation(Id, bool& out) override { return give(out, forward); }
  VORNResult GetEdgeGeometryPreferenceFromFace(Id, Preference& out) override { return give(out, preference); }
  VORNResult GetNumberOfLoopsFromFace(Id, int& out) override { return give(out, countOf(loops)); }
  VORNResult GetLoopFromFaceAt(Id, int i, VORNIdentifier& out) override { return give(out, {&loops[i], ""}); }
  VORNResult GetNumberOfCoedgesFromLoop(Id loop, int& out) override {
    return give(out, countOf(*loop.GetObject<Loop>()));
  }
  VORNResult GetCoedgeFromLoopAt(Id loop, int i, VORNIdentifier& out) override {
    return give(out, {&loop.GetObject<Loop>()->at(i), ""});
  }
  VORNResult GetCoedgeDomain(Id id, Gk_Domain& out) override { return give(out, spline<2>(id).domain()); }
  VORNResult GetEdgeFromCoedge(Id id, VORNIdentifier& out) override { return give(out, id); }
  VORNResult GetEdgeCurve(Id id, VORNIdentifier& out) override {
    return offer(Preference::Curves3D, id, out);
  }
  VORNResult GetCoedgePCurve(Id id, VORNIdentifier& out) override {
    return offer(Preference::PCurves, id, out);
  }
  VORNResult offer(Preference kind, Id id, VORNIdentifier& out) const {
    const bool missing = kind == Preference::Curves3D && id.GetObject<Stroke>()->lacksCurve;
    return give(out, !missing && (bothKinds || kind == preference) ? id : VORNIdentifier());
  }

  VORNResult GetCurveType(Id, VORN3DCurveType& out) override { return give(out, VORN3DCurveType::Nurbs); }
  VORNResult GetNurbsCurveData(Id id, VORNBSplineDef3D& out) override { return give(out, spline<3>(id)); }
  VORNResult GetPCurveType(Id, VORN2DCurveType& out) override { return give(out, VORN2DCurveType::Nurbs); }
  VORNResult GetNurbsPCurveData(Id id, VORNBSplineDef2D& out) override { return give(out, spline<2>(id)); }
  VORNResult GetSurfaceType(Id, VORNSurfaceType& out) override {
    return give(out, onSphere ? VORNSurfaceType::Sphere : VORNSurfaceType::Plane);
  }
  VORNResult GetPlanarSurfaceData(Id, VORNPlacement& out) override {
    return give(out, {{}, {1, 0, 0}, {0, 0, 1}});
  }
  VORNResult GetSphericalSurfaceData(Id id, double& radius, VORNPlacement& out) override {
    return radius = mm, GetPlanarSurfaceData(id, out);
  }

  std::vector<Loop> loops;
  Preference preference = Preference::Curves3D;
  bool forward = true, bothKinds = false, onSphere = false;
};

class SheetRecovery : public ConnectorTest, public ::testing::WithParamInterface<bool> {
 protected:
  SheetRecovery() {
    drawing.forward = GetParam();
    Ps_OptionDoc::MakeG1.set(false);
  }
  ~SheetRecovery() override { refusals = {}; }

  Ps_Bodies build(std::vector<Loop> loops) {
    drawing.loops = std::move(loops);
    Ps_SheetBody builder(&context);
    return builder.seed({&drawing, ""}, &drawing) ? builder.getBodyVect() : Ps_Bodies{};
  }

  // Sound, looking the face's way, and of these areas in square millimetres, the smallest first.
  void expectSheets(const Ps_Bodies& sheets, const std::vector<double>& expected, double slack = 1e-3) const {
    std::vector<double> areas;
    for (Ps_BodyTag sheet : sheets) {
      for (const VORNMILCheckError& fault : faultsOf(sheet)) ADD_FAILURE() << "fault " << int(fault.state);
      for (int face : ask(VORNMILBodyGetFaces, sheet)) {
        int surface = 0;
        bool sense = false;
        EXPECT_TRUE(ok(VORNMILFaceGetOrientedSurface(face, surface, sense)));
        EXPECT_EQ(sense, drawing.forward);
        areas.push_back(ask(VORNMILGetMassProps, {face}).area / (mm * mm));
      }
    }
    std::ranges::sort(areas);
    ASSERT_EQ(areas.size(), expected.size());
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], expected[i], slack);
  }

  Drawing drawing;
  Gk_ImportContext context{nullptr, nullptr};
  const Loop square = rectangle(0, 0, 10, 10);
  const Loop squareWithCorners{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, {{{0, 10}, {0, 0}}}};
};
INSTANTIATE_TEST_SUITE_P(EitherSense, SheetRecovery, ::testing::Bool());

TEST_P(SheetRecovery, AHoleThatCrossesTheOutlineIsSubtracted) {
  expectSheets(build({square, hole(8, 4, 12, 6)}), {96});
  expectSheets(build({hole(8, 4, 12, 6), hole(1, 1, 2, 2), square}), {95});
  expectSheets(build({square, hole(-1, 3, 11, 4)}), {30, 60});
}

TEST_P(SheetRecovery, WhenSubtractionLeavesNothingTheFirstSheetStays) {
  const Ps_Bodies sheets = build({square, hole(-1, -1, 6, 11), hole(5, -1.5, 11, 11.5)});
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(ask(VORNMILBodyGetLoops, sheets[0]).size(), 3u);
}

TEST_P(SheetRecovery, ASoundSheetThatLacksAHoleIsMadeAgainFromPCurves) {
  drawing.bothKinds = true;
  Loop window = hole(1, 1, 3, 3);
  for (Stroke& stroke : window) stroke.lacksCurve = true;
  expectSheets(build({square, window}), {96});
  EXPECT_TRUE(events.losses.empty());

  drawing.bothKinds = false;  // now nothing tells where the hole is
  build({square, window});
  EXPECT_EQ(events.losses.size(), 1u);
}

TEST_P(SheetRecovery, OutlinesSideBySideBecomeSheetsOfTheirOwnWhenAsked) {
  Ps_OptionDoc::SplitSheetForExclusiveLoops.set(true);
  drawing.bothKinds = true;
  expectSheets(build({square, rectangle(20, 0, 25, 5)}), {25, 100});
  EXPECT_TRUE(events.losses.empty());
}

TEST_P(SheetRecovery, CurvesThatOvershootACornerAreTrimmedWhenAsked) {
  Loop crossed = square;
  crossed[0].poles[1] = {10.1, 0}, crossed[1].poles[0] = {10, -0.1};
  crossed.insert(crossed.begin() + 1, {{{10.1, 0}, {10, -0.1}}});
  EXPECT_FALSE(faultsOf(build({crossed}).at(0)).empty());
  Ps_OptionDoc::FixFaceSelfIntnAtCorners.set(true);
  expectSheets(build({crossed}), {100});
}

TEST_P(SheetRecovery, PolylinesAreCutAtTheirCornersAndSmoothedBetween) {
  constexpr int steps = 200;
  Stroke arc;
  for (int i = 0; i <= steps; ++i)
    arc.poles.emplace_back(10 * std::cos(pi * i / steps), 10 * std::sin(pi * i / steps));
  Stroke closed = arc;
  closed.poles.push_back(arc.poles[0]);
  drawing.preference = Preference::PCurves;
  for (const Loop& halfDisc : {Loop{arc, {{{-10, 0}, {10, 0}}}}, Loop{closed}}) {
    const Ps_Bodies sheets = build({halfDisc});
    expectSheets(sheets, {50 * pi}, 0.02);
    EXPECT_EQ(ask(VORNMILBodyGetEdges, sheets.at(0)).size(), 2u);
  }
  refusals.fitting = true;
  expectSheets(build({squareWithCorners}), {100});
}

TEST_P(SheetRecovery, WithoutAPreferencePCurvesStartAfreshWhereAnEdgeFails) {
  drawing.preference = Preference::None, drawing.bothKinds = true;
  refusals.projection = [calls = 0](int) mutable { return ++calls > 5; };
  expectSheets(build({square, hole(1, 1, 3, 3)}), {96});
}

TEST_P(SheetRecovery, APCurveAlongAPoleDoesNotCostItsFace) {
  drawing.preference = Preference::PCurves, drawing.onSphere = true;
  expectSheets(build({rectangle(0, 0, 1, pi / 2)}), {1});
}

TEST_P(SheetRecovery, ARefusedPCurveIsTakenInPiecesOrAsALine) {
  drawing.preference = Preference::PCurves;
  refusals.embedding = hasCorner;
  expectSheets(build({{{{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 2}, {{{10, 10}, {0, 0}}}}}), {50});

  refusals.embedding = [](int curve) { return ask(VORNMILGetBSplineCurve, curve).knots.degree > 1; };
  Loop bowed = square;
  bowed[0] = {{{0, 0}, {5, 1e-3}, {10, 0}}, 2};
  expectSheets(build({bowed}), {100});
  bowed[0].poles[1] = {5, 1};
  EXPECT_TRUE(build({bowed}).empty());
}

TEST_P(SheetRecovery, AnEdgeThatCannotBeProjectedWholeIsTakenInPiecesOrNotAtAll) {
  refusals.projection = hasCorner;
  expectSheets(build({squareWithCorners}), {100});

  refusals.projection = [](int curve) {
    const bool isMiddlePiece = std::abs(ask(VORNMILGetCurveDomain, curve).at(0.5)) == 1.5;
    return isMiddlePiece || hasCorner(curve);
  };
  EXPECT_TRUE(build({squareWithCorners}).empty());
}

TEST_P(SheetRecovery, ASheetRefusedAsNotSmoothIsTriedAgainButNotForEver) {
  Ps_OptionDoc::_pMinTolForPCurve.set(1e-3);  // the ladder has one step, so only the retry can help
  refusals.sheets = 1;
  expectSheets(build({square}), {100});
  refusals.sheets = 100;
  EXPECT_TRUE(build({square}).empty());
  EXPECT_EQ(refusals.sheets, 98);
}

TEST_P(SheetRecovery, ALadderThatStepsOverItsMaximumKeepsItsLastSheet) {
  Ps_OptionDoc::_pMinTolForPCurve.set(5e-6);
  Loop open = square;
  open[0].poles[0] = {3, 0};
  const Ps_Bodies sheets = build({open});
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(ask(VORNMILBodyGetFaces, sheets[0]).size(), 1u);
}

TEST_P(SheetRecovery, ASheetWithABadEdgeIsMendedAndKeptAtTheFirstToleranceThatServes) {
  refusals.badEdges = 100;
  const Ps_Bodies sheets = build({square});
  expectSheets(sheets, {100});
  EXPECT_EQ(refusals.badAt[sheets.at(0)], Ps_OptionDoc::_pMinTolForPCurve());
}

// Faces of the connector's own bodies, whose edges are exact.
class OwnFaces : public ConnectorTest {
 protected:
  ~OwnFaces() override { refusals = {}; }

  VORNIdentifiers facesOf(int body) {
    document.AddBody(Ps_BodyTag(body));
    EXPECT_TRUE(source.DoPreProcess().IsSuccess());
    const VORNIdentifier offered = source.bodies().back();
    VORNIdentifiers shells = source.shellsOfBody(offered), faces;  // a sheet's; a solid's are in its lumps
    for (const VORNIdentifier& lump : source.lumpsOfBody(offered))
      appendAll(shells, source.shellsOfLump(lump));
    for (const VORNIdentifier& shell : shells) appendAll(faces, source.facesOfShell(shell));
    return faces;
  }

  // What the builders of the faces tell the sink.
  std::string seed(const VORNIdentifiers& faces) {
    std::ostringstream sink;
    Ps_System::getSink().attach(&sink);
    for (const VORNIdentifier& face : faces) Ps_SheetBody(&context).seed(face, &source);
    Ps_System::getSink().attach(nullptr);
    return sink.str();
  }

  Ps_DocumentTag document{true, false};
  VORNGenericBRepExporter source{&document};
  Gk_ImportContext context{nullptr, nullptr};
};

TEST_F(OwnFaces, EdgeCurvesLaidOnlyCoarselyAreToldAndAreALossWhereTheyMoveTheFace) {
  refusals.finerThan = 0.5 * greatestTolerance;
  // The rim lies on the plane exactly at any tolerance, but on the sphere only within the tolerance.
  seed(facesOf(dome()));
  EXPECT_EQ(events.warnings.size(), 2u);
  EXPECT_EQ(events.losses.size(), 1u);
}

TEST_F(OwnFaces, RingBandsKeepBothRingsHoweverNarrow) {
  for (Band surface : {Band::Cylinder, Band::Cone, Band::Torus})
    for (double width : {2 * mm, leastTolerance}) {
      SCOPED_TRACE(testing::Message() << "band " << int(surface) << " of " << width);
      Ps_SheetBody builder(&context);
      ASSERT_TRUE(builder.seed(facesOf(band(surface, width)).at(0), &source));
      const Ps_Bodies sheets = builder.getBodyVect();
      ASSERT_EQ(sheets.size(), 1u);
      EXPECT_TRUE(faultsOf(sheets[0]).empty());
      EXPECT_EQ(ask(VORNMILBodyGetLoops, sheets[0]).size(), 2u);
      EXPECT_NEAR(areaOf(sheets[0]) / bandArea(surface, width), 1, 1e-6);
    }
  EXPECT_TRUE(events.losses.empty());
}

TEST_F(OwnFaces, ASheetWithoutTheLoopsItWasGivenIsALoss) {
  facesOf(band(Band::Cylinder, 2 * mm));
  refusals.loopless = true;
  const Ps_CocoonTag empty;
  Ps_TrimStitchCntl control(&empty, &source, &context, nullptr);
  EXPECT_FALSE(control.TrimShell(source.bodies().back(), true, true, false, false).IsSuccess());
  EXPECT_TRUE(control.getCocoon()->extractSolids().empty());
  EXPECT_EQ(events.losses.size(), 1u);
}

TEST_F(OwnFaces, EachInvalidSPCurveOfAnEdgeIsTold) {
  Ps_OptionDoc::DoHealing.set(false);
  refusals.invalid = [](int curve) { return classOf(curve) == Ps_Class::SPCurve; };
  // The rim crosses the sphere's seam twice, and so is laid on it in two pieces.
  const std::string told = seed({facesOf(dome()).at(0)}), line = "Invalid Spcurve - fault 16\n";
  std::size_t lines = 0;
  for (auto at = told.find(line); at != std::string::npos; at = told.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << told;
}

}  // namespace

VORNMILResult VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves(int surface,
                                                            const VORNMILSurfaceTrimDataDef& trim,
                                                            double tolerance, int& body,
                                                            VORNMILCheckResultEnm& outcome) {
  static auto* const own = kernelsOwn(VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves);
  if (refusals.sheets > 0) return --refusals.sheets, VORNMILResult::NotSmooth;
  const VORNMILResult result = own(surface, trim, tolerance, body, outcome);
  if (refusals.loopless && ok(result)) {
    EXPECT_TRUE(ok(VORNMILLoopRemoveFromSheet(ask(VORNMILBodyGetLoops, body))));
  }
  if (refusals.badEdges > 0 && ok(result)) {
    --refusals.badEdges;
    outcome = Ps_FaultState::SheetBadEdge;
    refusals.badAt[body] = tolerance;
  }
  return result;
}

VORNMILResult VORNMILCurveEmbedOnSurface(int curve, int surface, VORNMILTags& spCurves) {
  static auto* const own = kernelsOwn<VORNMILResult(int, int, VORNMILTags&)>(VORNMILCurveEmbedOnSurface);
  return refusals.embedding && refusals.embedding(curve) ? VORNMILResult::CannotDo
                                                         : own(curve, surface, spCurves);
}

VORNMILResult VORNMILCreatePCurveFromCurveAndSurface_2(int curve, const VORNMILDomain& interval, int surface,
                                                       double tolerance,
                                                       const VORNMILCurveMakeSPCurveOpt& options,
                                                       VORNMILTags& pcurves) {
  static auto* const own = kernelsOwn(VORNMILCreatePCurveFromCurveAndSurface_2);
  if ((refusals.projection && refusals.projection(curve)) || tolerance < refusals.finerThan)
    return VORNMILResult::NoSPCurve;
  return own(curve, interval, surface, tolerance, options, pcurves);
}

VORNMILResult VORNMILCreateBCurvebyFitting(const VORNMILTags& curves,
                                           const std::vector<VORNMILDomain>& domains,
                                           const std::vector<double>& parameters, double tolerance,
                                           int& bCurve) {
  static auto* const own = kernelsOwn(VORNMILCreateBCurvebyFitting);
  return refusals.fitting ? VORNMILResult::ToleranceNotMet
                          : own(curves, domains, parameters, tolerance, bCurve);
}

VORNMILResult VORNMILGeometryCheck(int geometry, const VORNMILGeomCheckOpt& options,
                                   VORNMILCheckErrors& faults) {
  static auto* const own = kernelsOwn(VORNMILGeometryCheck);
  if (!refusals.invalid || !refusals.invalid(geometry)) return own(geometry, options, faults);
  faults = {{.entity = geometry, .state = Ps_FaultState::InvalidGeometry}};
  return VORNMILResult::Ok;
}
