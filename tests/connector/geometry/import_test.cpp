/*
 * Feeds geometry from a stub exporter through the importers and compares points of the resulting
 * kernel curves and surfaces with points worked out from the source data. That data is in
 * millimetres and the kernel works in metres, so expected points go through inMetres while the
 * importers get the same factor as a morph. The morph has to be set before the import, and the map
 * of a surface has to reach the pcurve importer before its curve is read. Other tests call the
 * spline builders, the cylinder fit and the translators directly.
 */
#include <sstream>

#include "../connector_test.h"
#include "geometry/fit_cylinder.h"
#include "geometry/ps_curvetranslator.h"
#include "geometry/ps_surfacetranslator.h"
#include "geometry/vorngencurveutils.h"
#include "geometry/vorngenericcurveimporter.h"
#include "geometry/vorngenericsurfaceimporter.h"
#include "geometry/vornpsdebugsaveutils.h"
#include "model/ps_adapters.h"
#include "model/ps_surface.h"
#include "session/ps_optiondoc.h"

namespace {

using GeometryImport = ConnectorTest;
using Vector = VORNMILVector;

const VORNMorph3D millimetres(0.001);
const VORNIdentifier anyId(1, "");
const VORNPlacement tilted{{1, 2, 3}, {0, 1, 0}, {1, 0, 0}};
constexpr double pi = Gk_Def::VORNPI;

// Gives the one curve and the one surface that it holds. Queries that it has no data for fail.
struct Source : VORNGeometryExporter {
  // In these overrides the comma first fills the output and then returns a default result, which
  // counts as success.
  VORNResult GetCurveType(const VORNIdentifier&, VORN3DCurveType& type) override {
    return type = curveType, VORNResult();
  }
  VORNResult GetSurfaceType(const VORNIdentifier& id, VORNSurfaceType& type) override {
    // An offset names identifier 2 as its base. Answering with a cylinder for it keeps the base
    // from being an offset again, which would never end.
    return type = id == anyId ? surfaceType : VORNSurfaceType::Cylinder, VORNResult();
  }
  VORNResult GetLinearCurveData(const VORNIdentifier&, VORNPoint3D& root, VORNPoint3D& direction) override {
    return root = {1, 0, 0}, direction = {0, 3 * size, 0}, VORNResult();
  }
  VORNResult GetEllipticalCurveData(const VORNIdentifier&, double& r1, double& r2,
                                    VORNPlacement& at) override {
    return r1 = 2, r2 = 5, at = tilted, VORNResult();
  }
  VORNResult GetNurbsCurveData(const VORNIdentifier&, VORNBSplineDef3D& def) override {
    return def = spline, VORNResult();
  }
  VORNResult GetCylindricalSurfaceData(const VORNIdentifier&, double& radius, VORNPlacement& at) override {
    return radius = 4, at = tilted, VORNResult();
  }
  VORNResult GetExtrudedSurfaceData(const VORNIdentifier&, VORNPoint3D& direction, VORNIdentifier&) override {
    return direction = {0, 0, 10}, VORNResult();
  }
  VORNResult GetOffsetSurfaceData(const VORNIdentifier&, double& distance, VORNIdentifier& base) override {
    return distance = size, base = VORNIdentifier(2, ""), VORNResult();
  }
  VORNResult GetNurbsSurfaceData(const VORNIdentifier&, VORNBSplineNetDef3D& def) override {
    return def = net, VORNResult();
  }
  VORNResult GetPCurveType(const VORNIdentifier&, VORN2DCurveType& type) override {
    return type = VORN2DCurveType::Nurbs, VORNResult();
  }
  VORNResult GetNurbsPCurveData(const VORNIdentifier&, VORNBSplineDef2D& def) override {
    // A weighted line from (0, 0) to (2, 4). Its end at parameter 1 does not depend on the
    // weights, so the tests can rely on uv (2, 4) there. A negative size fills the output too but
    // reports a failure.
    def = {{1, {0, 1}, {2, 2}}, {{{0, 0}, 1}, {{2, 4}, 3}}, false};
    return VORNResult::Of(size >= 0);
  }

  VORN3DCurveType curveType = VORN3DCurveType::Nurbs;
  VORNSurfaceType surfaceType = VORNSurfaceType::Nurbs;
  // Serves several queries: it scales the direction of the line, it is the distance of the offset,
  // and its sign decides whether the pcurve can be read.
  double size = 1;
  VORNBSplineDef3D spline;
  VORNBSplineNetDef3D net;
};

Vector pointOf(int curve, double t) {
  Vector position;
  asserted(VORNMILEvaluateCurve(curve, t, position));
  return position;
}

Vector pointOf(int surface, VORNMILUVPoint uv, Vector* normal = nullptr) {
  Vector position, ignored;
  asserted(VORNMILSurfaceEvalWithNormal(surface, uv, position, normal ? *normal : ignored));
  return position;
}

Vector inMetres(const VORNPoint3D& p) { return Ps_Pt3(p * 0.001); }

VORNBSplineDef3D splineOf(Gk_Partition knots, const std::vector<VORNPoint3D>& points, bool periodic = false) {
  return {std::move(knots), {points.begin(), points.end()}, periodic};
}

// With a corner at its double knot.
VORNBSplineDef3D creased() {
  // The double knot at 1 puts the curve on (2, 0, 0), where its direction turns from (1, 0, 0) to
  // (1, 1, 0).
  return splineOf({2, {0, 1, 2}, {3, 2, 3}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 1, 0}});
}

// Widened by `flare` at the top.
VORNBSplineNetDef3D extruded(const VORNBSplineDef3D& section, double height, double flare = 1) {
  // The net has two rows, so at v = 0 the surface is the section itself and at v = 1 its raised
  // copy. The weights are carried over, which keeps an arc an arc.
  VORNPolygonNetWeight3D rows;
  for (const VORNWeightPoint3D& p : section.controlPoints())
    rows.push_back({p, {p.GetCoords() * flare + VORNPoint3D(0, 0, height), p.GetWeight()}});
  return {section.knots(), {1, {0, 1}, {2, 2}}, rows, section.isPeriodic(), false};
}

// Catches the system's messages while it lives. The destructor attaches null and not an earlier
// sink, so two of these must not overlap.
struct Sink : std::ostringstream {
  Sink() { Ps_System::getSink().attach(this); }
  ~Sink() override { Ps_System::getSink().attach(nullptr); }
};

}  // namespace

TEST_F(GeometryImport, ACurveAndItsDomainFollowTheEdgeEitherWayRound) {
  Source source;
  source.spline = splineOf({2, {0, 2}, {3, 3}}, {{0, 0, 0}, {1, 2, 0}, {3, 0, 1}});
  // Pairs each type with the position expected for a parameter of the source. A curve of unknown
  // type is expected to be read through its spline data.
  const std::pair<VORN3DCurveType, std::function<VORNPoint3D(double)>> cases[] = {
      {VORN3DCurveType::Line, [](double t) { return VORNPoint3D(1, 3 * t, 0); }},
      {VORN3DCurveType::Ellipse,
       [](double t) { return VORNPoint3D(1, 2 + 2 * std::cos(t), 3 + 5 * std::sin(t)); }},
      {VORN3DCurveType::Unknown, [&](double t) { return source.spline.eval(t); }}};
  for (const auto& [type, at] : cases)
    for (bool along : {true, false}) {
      source.curveType = type;
      VORNGenericCurveImporter importer(false);
      importer.SetMorph(millimetres);
      // Against the edge, the domain is given negated. Its low end of -1.5 then stands for
      // parameter 1.5 of the source, which is why the expected ends change places.
      importer.SetDomain(along ? Gk_Domain(0.5, 1.5) : Gk_Domain(-1.5, -0.5));
      ASSERT_TRUE(importer.ImportCurve(anyId, &source, along).IsCompleteSuccess());
      EXPECT_EQ(pointOf(importer.GetCurve(), importer.GetDomain().low), inMetres(at(along ? 0.5 : 1.5)))
          << int(type);
      EXPECT_EQ(pointOf(importer.GetCurve(), importer.GetDomain().high), inMetres(at(along ? 1.5 : 0.5)));
    }
}

TEST_F(GeometryImport, WhatCannotBeReadOrMadeIsAFailureWithoutGeometry) {
  Source source;
  // Leaves the line without a direction. The circle fails because the source has no data for it,
  // and the spline because it is empty.
  source.size = 0;
  const Sink sink;
  for (auto type : {VORN3DCurveType::Line, VORN3DCurveType::Circle, VORN3DCurveType::Nurbs}) {
    source.curveType = type;
    VORNGenericCurveImporter importer(false);
    EXPECT_TRUE(importer.ImportCurve(anyId, &source, true).IsFailure());
    EXPECT_EQ(importer.GetCurve(), 0);
  }
  source.size = -5;  // no pcurve, and an offset through the axis
  VORNGenericPCurveImporter pcurve;
  EXPECT_TRUE(pcurve.ImportPCurve(anyId, &source).IsFailure());
  for (auto type :
       {VORNSurfaceType::Plane, VORNSurfaceType::Extruded, VORNSurfaceType::Offset, VORNSurfaceType::Nurbs}) {
    source.surfaceType = type;
    VORNGenericSurfaceImporter importer(&source);
    EXPECT_TRUE(importer.ImportSurface(anyId).IsFailure());
    EXPECT_EQ(importer.GetSurface(), 0);
  }
  // Not each refusal writes a line: eight refused imports leave these three.
  EXPECT_EQ(sink.str(), "Curve not created\nCurve not created\nsurface not created\n");
}

TEST_F(GeometryImport, TheMapOfASurfaceTakesPCurvesIntoTheKernelsUnit) {
  Source source;
  source.curveType = VORN3DCurveType::Line;
  // Imports a surface, then a pcurve through its map, and looks up the pcurve's end on the
  // surface. That end is uv (2, 4) in the source's parameters, and it must land on the expected
  // point in metres although the kernel's parameters are scaled differently.
  const auto check = [&](VORNSurfaceType type, Ps_Class made, const VORNPoint3D& expected) {
    source.surfaceType = type;
    VORNGenericSurfaceImporter surface(&source, false);
    surface.SetMorph(millimetres);
    ASSERT_TRUE(surface.ImportSurface(anyId).IsCompleteSuccess());
    EXPECT_EQ(classOf(surface.GetSurface()), made);
    EXPECT_FALSE(surface.GetSense());
    VORNGenericPCurveImporter pcurve;
    pcurve.SetBiLinMap(surface.GetBiLinMap());
    EXPECT_EQ(pcurve.ImportPCurve(anyId, &source), VORNResult::Partial);
    const Vector uv = pointOf(pcurve.GetCurve(), 1);
    EXPECT_EQ(pointOf(surface.GetSurface(), VORNMILUVPoint{uv.x, uv.y}), inMetres(expected));
  };
  const auto onCylinder = [](double r) {
    return VORNPoint3D(1 - 4, 2 + r * std::cos(2), 3 - r * std::sin(2));
  };
  // The line at 2 is (1, 6, 0), and 4 times the direction (0, 0, 10) adds 40 in z. The offset by 1
  // from a radius of 4 gives 5.
  check(VORNSurfaceType::Extruded, Ps_Class::Swept, {1, 6, 40});
  check(VORNSurfaceType::Offset, Ps_Class::Offset, onCylinder(5));
  // An offset by nothing must become its base cylinder and not an offset surface.
  source.size = 0;
  check(VORNSurfaceType::Offset, Ps_Class::Cylinder, onCylinder(4));
}

TEST_F(GeometryImport, PeriodicSplinesKeepTheirShapeWhateverTheirSeam) {
  const VORNPoint3D a(1, 0, 0), b(1, 2, 0), c(-2, 1, 0), d(-1, -1, 0), e(1, -2, 0);
  // The first three are marked as periodic and differ in their knots. The fourth is not, but it
  // begins and ends at a, and both a to b and e to a are (0, 2, 0), so it closes smoothly and must
  // come out periodic too.
  const VORNBSplineDef3D cases[] = {
      splineOf({3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::vector(11, 1)}, {a, b, c, d, a, b, c}, true),
      splineOf({3, {-0.1, 0, 0.1, 0.2, 0.3, 0.4}, std::vector(6, 2)}, {a, b, c, d, e, -a, a, b}, true),
      splineOf({3, {-1, 0, 1, 2, 3, 4}, {1, 3, 1, 1, 3, 1}}, {a, b, c, d, e, a}, true),
      splineOf({3, {0, 1, 2, 3}, {4, 1, 1, 4}}, {a, b, c, d, e, a}, false)};
  for (const VORNBSplineDef3D& def : cases) {
    const int curve = createSplineCurve(def, millimetres);
    const int surface = Ps_SplineUtil::createSplineSurface(extruded(def, 1), millimetres);
    EXPECT_TRUE(ask(VORNMILGetCurveParametrization, curve).periodic());
    EXPECT_TRUE(ask(VORNMILGetBSplineSurface, surface).u.periodic);
    // Lies in the last stretch before the seam, where a wrongly moved seam would show. In the
    // first case the domain runs from 3 to 7, which gives 6.72.
    const double t = def.domain().locate(0.93);
    EXPECT_EQ(pointOf(curve, t), inMetres(def.eval(t)));
    for (int made : {surface, Ps_SplineUtil::createPKSplineSurface(extruded(def, 1), millimetres)})
      EXPECT_EQ(pointOf(made, VORNMILUVPoint{t, 0}), inMetres(def.eval(t)));
  }
}

TEST_F(GeometryImport, CreasesAreRoundedOffAsTheOptionsSay) {
  Source source;
  source.spline = creased();
  source.net = extruded(creased(), 1);
  const auto import = [&] {
    // A new sink for each run, so the text returned holds the messages of that run alone.
    const Sink sink;
    VORNGenericCurveImporter curve(false);
    VORNGenericSurfaceImporter surface(&source);
    curve.SetMorph(millimetres);
    surface.SetMorph(millimetres);
    curve.ImportCurve(anyId, &source, true);
    surface.ImportSurface(anyId);
    // Parameter 1.5 is well away from the corner at 1, so rounding that corner must not move this
    // point.
    EXPECT_EQ(pointOf(curve.GetCurve(), 1.5), inMetres(source.spline.eval(1.5)));
    EXPECT_EQ(pointOf(surface.GetSurface(), VORNMILUVPoint{1.5, 0}), inMetres(source.spline.eval(1.5)));
    return sink.str();
  };
  EXPECT_EQ(import(), "Curve discontinuity pruned\nsurface discontinuity pruned\n");
  Ps_OptionDoc::MakeG1.set(false);
  EXPECT_EQ(import(), "");
  // MakeG1 is still off here, and this option brings back the rounding for surfaces but not for
  // curves.
  Ps_OptionDoc::MkG1UsingDiffRoute.set(true);
  EXPECT_EQ(import(), "surface discontinuity pruned\n");
}

TEST_F(GeometryImport, ASideThatNearlyCollapsesAndIsTwistedBecomesAPole) {
  Source source;
  // A negative width makes the row run the other way. The first row is then 0.08 long and points
  // against the second, which is 20 long.
  const auto row = [](double width, double y) {
    return VORNPolygonWeight3D{VORNPoint3D(-width, y, 0), VORNPoint3D(width, y, 0)};
  };
  source.net = {{1, {0, 1}, {2, 2}}, {1, {0, 1}, {2, 2}}, {row(-0.04, 0), row(10, 10)}, false, false};
  // Shows that the net does give a bad surface when it is built as it stands; without that the
  // check at the end would prove nothing.
  ASSERT_FALSE(isSurfaceGeometryClean(Ps_SplineUtil::createSplineSurface(source.net, millimetres)));
  VORNGenericSurfaceImporter importer(&source);
  importer.SetMorph(millimetres);
  importer.ImportSurface(anyId);
  EXPECT_TRUE(isSurfaceGeometryClean(importer.GetSurface()));
}

TEST_F(GeometryImport, OnlyASurfaceOnACylinderIsReplacedByOne) {
  // A quarter circle of radius 10: the weight of the middle point is the cosine of half its angle,
  // 45 degrees. In metres the radius is 0.01.
  const VORNBSplineDef3D arc({2, {0, 1}, {3, 3}},
                             {{{10, 0, 0}, 1}, {{10, 10, 0}, std::sqrt(0.5)}, {{0, 10, 0}, 1}}, false);
  int surface = Ps_SplineUtil::createSplineSurface(extruded(arc, 5), millimetres), cylinder = 0;
  ASSERT_TRUE(fitCylinderToSurface(surface, cylinder));
  // On success the tag passed in is overwritten with that of the cylinder, and on failure, as
  // below, it keeps its value.
  EXPECT_NEAR(ask(VORNMILGetCylinder, surface).radius, 0.01, 1e-9);
  // A quarter circle that goes on along a flatter curve, which only the last samples reach.
  const VORNBSplineDef3D bent(
      {2, {0, 1, 2}, {3, 2, 3}},
      {{{10, 0, 0}, 1}, {{10, 10, 0}, std::sqrt(0.5)}, {{0, 10, 0}, 1}, {{-10, 10, 0}, 1}, {{-15, 5, 0}, 1}},
      false);
  // None of these is a cylinder: the first is two planes that meet in a corner, and the second
  // widens from 10 to 10.2 towards the top.
  for (const VORNBSplineNetDef3D& net : {extruded(creased(), 5), extruded(arc, 5, 1.02), extruded(bent, 5)}) {
    const int other = surface = Ps_SplineUtil::createSplineSurface(net, millimetres);
    EXPECT_FALSE(fitCylinderToSurface(surface, cylinder));
    EXPECT_EQ(surface, other);
  }
}

TEST_F(GeometryImport, TheTranslatorMakesEveryKernelSurfaceAgainFacingTheSameWay) {
  for (const samples::Solid& solid : samples::solids())
    for (int face : ask(VORNMILBodyGetFaces, solid.make())) {
      const int original = ask(VORNMILFaceGetSurface, face);
      const VORNMILSpan span = ask(VORNMILFaceGetSpan, face);
      // Doubles the size, so a point of the original has to be compared at twice its coordinates.
      Ps_SurfaceTranslator translator{VORNMorph3D(2.0)};
      Gk_Surface3::Create(std::make_shared<Ps_BaseSurface>(Ps_SurfaceTag(original), Ps_Span(span)), false)
          ->traverse(&translator);
      const int made = translator.getSurface();
      ASSERT_EQ(classOf(made), classOf(original)) << solid.name;
      Vector normal, madeNormal;
      VORNMILUVPoint uv;
      const Vector p = pointOf(original, span.at(0.3, 0.6), &normal) * 2;
      // The new surface may have other parameters, so the matching uv is found from the position
      // and not taken over from the span.
      asserted(VORNMILInvertOnSurface(made, p, uv));
      EXPECT_EQ(pointOf(made, uv, &madeNormal), p) << solid.name;
      // The sense tells whether the new surface faces the other way, and its normal has to be
      // turned round before the two can agree.
      EXPECT_EQ(translator.getSense() ? -madeNormal : madeNormal, normal) << solid.name;
    }
  // An ellipsoid with axes of 1, 2 and 1 is neither a sphere nor another surface the translator
  // can make, so it must throw.
  Ps_SurfaceTranslator translator({});
  EXPECT_THROW(translator.doCallback(Gk_Ellipsoid3Def{{}, {1, 0, 0}, {0, 2, 0}, {0, 0, 1}}, true),
               Gk_Exception);
}

TEST_F(GeometryImport, TheCurveVisitorsMapDomainsAndAttach) {
  const int edge = ask(VORNMILBodyGetEdges, samples::cylinder()).front();
  Ps_CurveCreator creator(edge, millimetres, {0, pi});
  creator.doCallback(VORNEllipseDef3D{{}, {10, 0, 0}, {0, 10, 0}});
  EXPECT_EQ(classOf(creator.getCurve()), Ps_Class::Circle);
  // The creator was given the edge, so it must also have attached the new curve to it.
  EXPECT_EQ(ask(VORNMILEdgeGetCurve, edge), creator.getCurve());

  Ps_PCurveTranslator translator({0, 1}, {}, nullptr);
  translator.doCallback(VORNLineDef2D{{1, 1}, {3, 4}});
  // The line starts at (1, 1) and runs by (3, 4), so it ends at (4, 5). The end is read through
  // getDomain(), since the kernel's line may run over a different range than the 0 to 1 passed in.
  EXPECT_EQ(pointOf(translator.getCurve(), translator.getDomain().high), (Vector{4, 5, 0}));
  EXPECT_THROW(translator.doCallback(VORNEllipseDef2D{}), Gk_Exception);

  VORNPsDebugSaveUtils::SaveFace(ask(VORNMILBodyGetFaces, samples::block()).front(),
                                 (folder / "face.x_t").string().c_str());
  EXPECT_TRUE(std::filesystem::exists(folder / "face.x_t"));
}
