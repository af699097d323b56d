// The B-rep exporter, its caches, and the topology handles that answer for it.
#include "connector/conversion_test.h"
#include "export/vorngenericbrepexporter.h"
#include "model/identifiers.h"
#include "support/damaged.h"

namespace {

using namespace samples;
using Base = VORNBRepExporter;
using Id = const VORNIdentifier&;
using Source = SourceWith<VORNGenericBRepExporter>;
using BRepExport = ConversionTest;

// The coordinates come in two steps: the vertex gives the identifier of its point, and geometry()
// turns that into a position. A failed query is only recorded, and the caller then gets whatever
// the default constructor put into the point.
VORNPoint3D pointOf(Base& exporter, Id vertex) {
  VORNPoint3D point;
  EXPECT_TRUE(exporter.geometry()
                  ->GetCartesianPointData(exporter.ask(&Base::GetVertexPoint, vertex), point)
                  .IsSuccess());
  return point;
}

TEST_F(BRepExport, EverySolidIsWalkedWholeWithLoopsThatClose) {
  for (const Solid& solid : solids()) {
    SCOPED_TRACE(solid.name);
    Source source({solid.make()});
    Base& exporter = *source.exporter;
    exporter.DoPreProcess();
    int faces = 0;
    for (Id lump : exporter.lumpsOfBody(exporter.bodies().at(0)))
      for (Id shell : exporter.shellsOfLump(lump))
        for (Id face : exporter.facesOfShell(shell)) {
          faces += exporter.ask(&Base::GetFaceSurface, face).IsValid();
          for (Id loop : exporter.loopsOfFace(face)) {
            const VORNIdentifiers coedges = exporter.coedgesOfLoop(loop);
            // A loop has either coedges or a single vertex in their place, and the two must
            // exclude each other.
            EXPECT_EQ(coedges.empty(), exporter.ask(&Base::GetVertexFromDegenerateLoop, loop).IsValid());
            // The index wraps round, so the last coedge must end where the first one starts, and a
            // loop of one coedge must end at its own start.
            for (std::size_t i = 0; i < coedges.size(); ++i)
              EXPECT_EQ(VORNDefaultBRepImporter::GetCoedgeEndVertex(&exporter, coedges[i]),
                        VORNDefaultBRepImporter::GetCoedgeStartVertex(&exporter,
                                                                      coedges[(i + 1) % coedges.size()]));
          }
        }
    EXPECT_EQ(faces, countOf(source.GetSolidAt(0).getFaces()));
  }
}

TEST_F(BRepExport, AGeneralBodyShowsItsWiresAndPointsAndReportsFacesOutOfReach) {
  Source source({generalBody({wireBody(), pointBody({0, 3, 0}), openBox()})});
  Base& exporter = *source.exporter;
  exporter.DoPreProcess();
  const VORNIdentifier body = exporter.bodies().at(0);
  EXPECT_EQ(exporter.edgesOfWire(exporter.wiresOfBody(body).at(0)).size(), 1u);
  EXPECT_EQ(pointOf(exporter, exporter.verticesOfAcorn(exporter.acornsOfBody(body).at(0)).at(0)),
            VORNPoint3D(0, 3, 0));
  // Asking a second time must give the same single lump. The losses are counted after both calls,
  // so a repeated report would show in the total of five.
  for (int again = 0; again < 2; ++again) EXPECT_EQ(exporter.lumpsOfBody(body).size(), 1u);
  EXPECT_EQ(events.losses.size(), 5u);
}

TEST_F(BRepExport, AClosedSheetShowsOneOfItsTwoShells) {
  const Ps_BodyTag sheet(ask(VORNMILFaceMakeSheetBody, ask(VORNMILBodyGetFaces, block())));
  Source source({sheet});
  Base& exporter = *source.exporter;
  exporter.DoPreProcess();
  const VORNIdentifiers shells = exporter.shellsOfBody(identify(sheet, &exporter));
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_FALSE(exporter.ask(&Base::IsShellOpen, shells[0], true));
  EXPECT_EQ(exporter.facesOfShell(shells[0]).size(), 6u);
  // The cache entry of the sheet goes when another document is constructed, although the sheet
  // itself is still in scope.
  const Ps_DocumentTag another(true, false);
  EXPECT_EQ(VORNPSCache::find(sheet), nullptr);
}

TEST_F(BRepExport, AQueryThatTheKernelRefusesFailsAndLeavesItsOutputs) {
  const Ps_BodyTag body(block());
  const VORNIdentifier edge = identify(body.getEdgeAt(0), nullptr);
  VORNGenericBRepExporter exporter(nullptr);
  bool precise = false;
  // A tolerance is not negative, so finding -1 below shows that the refused queries wrote nothing.
  // That check has to come before the successful queries, which may write here.
  double tolerance = -1;
  VORNBox3D box;
  VORNBSplineDef2D spline;
  // An edge is passed where a vertex is expected, which is what makes this query fail.
  EXPECT_EQ(exporter.IsVertexPrecise(edge, precise, tolerance), VORNResult::Failure);
  EXPECT_EQ(exporter.GetBoundingBox({Ps_AssemblyTag::create(), ""}, box), VORNResult::Failure);
  EXPECT_TRUE(exporter.geometry()->GetNurbsPCurveData({}, spline).IsFailure());
  EXPECT_TRUE(tolerance == -1 && box.isEmpty());
  EXPECT_TRUE(exporter.IsEdgePrecise(edge, precise, tolerance).IsSuccess() && precise);
  EXPECT_TRUE(ok(VORNMILEdgeSetTolerance(edge.GetTag(), 1e-5)));
  EXPECT_TRUE(exporter.IsEdgePrecise(edge, precise, tolerance).IsSuccess() && !precise);

  const VORNIdentifier coedge = identify(body.getEdgeAt(0).getCoedge(), nullptr);
  EXPECT_EQ(exporter.GetCoedgePCurveOrientation(coedge, precise), VORNResult::Failure);
  // The coedge and the call stay the same; the system selected while this object lives is what
  // turns the failure into a success.
  const HaloMode halo(VORNHaloSystem::SystemType::Modeller);
  EXPECT_EQ(exporter.GetCoedgePCurveOrientation(coedge, precise), VORNResult::Success);
}

TEST_F(BRepExport, GeometryIsKeptUntilItIsReleased) {
  Ps_GeometryCache<std::shared_ptr<int>> cache;
  // A null result is not kept. If it were, the next call with the same key would return it without
  // running its maker, and the weak pointer would be expired from the start.
  EXPECT_EQ(cache.get(1, [] { return nullptr; }), nullptr);
  const std::weak_ptr<int> kept = cache.get(1, [] { return std::make_shared<int>(); });
  EXPECT_FALSE(kept.expired());
  cache.release(1);
  EXPECT_TRUE(kept.expired());

  VORNGenericBRepExporter exporter(nullptr);
  const Ps_FaceTag face = Ps_BodyTag(splineSolid()).getFaceAt(0);
  const VORNIdentifier surface = exporter.ask(&Base::GetFaceSurface, identify(face, &exporter));
  EXPECT_EQ(exporter.ask(&Base::GetFaceSurface, {face, ""}), surface);
  // The release must not leave the face with a dead surface: the next query has to supply one
  // whose type can still be read.
  exporter.ReleaseGeometryOfTopology({face, ""}, VORNReleaseKind::Face);
  VORNSurfaceType type{};
  EXPECT_TRUE(
      exporter.geometry()->GetSurfaceType(exporter.ask(&Base::GetFaceSurface, {face, ""}), type).IsSuccess());
}

TEST_F(BRepExport, TheUsersOptionsReachTheConnector) {
  Source source;
  source.GetUserOptions() = optionsOf({{"ConvertAnalyticalSurfacesAndCurvesToSpline", false},
                                       {"ConvertAnalyticalSurfacesToSpline", true},
                                       {"Flavor", 3},
                                       {"BSplineApproximationMode", false},
                                       {"SplitAnalytics", false},
                                       {"FlattenAssembly", true},
                                       {"ExportScaleFactor", 7.0}});
  source.exporter->ProcessUserOptions();
  // ConvertToSpline has to be on although one of the two conversion options is false, so that
  // false must not cancel the other's true.
  EXPECT_TRUE(Ps_OptionDoc::TrimSurfBsurf() && Ps_OptionDoc::ConvertToSpline());
  EXPECT_TRUE(Ps_OptionDoc::isOn(VORNOptionName::XNorva_Export_Mode_Assem_true_Flatten));
  EXPECT_FALSE(Ps_OptionDoc::SplineAsRational() || Ps_OptionDoc::SplitAnalytics());
  EXPECT_EQ(events.warnings.size(), 1u);
}

TEST_F(BRepExport, ACavityIsUnhookedAsASolidAndAFailureChangesNothing) {
  const Ps_BodyTag hollow(hollowBlock()), wire(wireBody());
  EXPECT_NEAR(volumeOf(hollow.getLumpAt(0).getShellAt(1).unhook()), 1e-6, 1e-12);
  EXPECT_NEAR(volumeOf(hollow), 27e-6, 1e-12);
  // Zero is the sign of failure here, and the wire must still have its one edge after the attempt.
  EXPECT_EQ(Ps_ShellTag(ask(VORNMILBodyGetShells, wire)[0]).unhook(), 0);
  EXPECT_EQ(wire.getNumberOfWireEdges(), 1);
}

TEST_F(BRepExport, TolerancesWidenToCoverAGap) {
  const Ps_BodyTag body(blockWithGap(2e-5).body);
  int widened = 0;
  for (Ps_VertexTag vertex : handlesOf<Ps_VertexTag>(ask(VORNMILBodyGetVertices, body)))
    widened += vertex.setTolerance();
  EXPECT_EQ(widened, 4);
  for (Ps_EdgeTag edge : body.getEdges()) {
    EXPECT_TRUE(edge.setTolerance());
    // Each edge reports success whether it was widened or not, so the count is taken from the
    // tolerance that the kernel holds. Four vertices and four edges make the eight below.
    widened += ask(VORNMILEdgeGetTolerance, edge) > 1e-5;
  }
  EXPECT_EQ(widened, 8);
  EXPECT_EQ(Ps_BodyTag(block()).getTopologyTolerance(), 1e-5);
  EXPECT_LT(Ps_BodyTag(cylinder()).getTopologyTolerance(), 2e-6);
}

TEST_F(BRepExport, ALoopKeepsItsOwnPointerApartFromThoseOfItsCoedges) {
  const Ps_LoopTag loop = Ps_BodyTag(block()).getFaceAt(0).getLoopAt(0);
  const Gk_Marker marker{"walk"};
  int own = 0, first = 0;
  loop.setPtr(marker, &own);
  loop.setVDCPtr(marker, loop.getCoedgeAt(0), &first);
  EXPECT_EQ(loop.getPtr(marker), &own);
  EXPECT_EQ(loop.getVDCPtr(marker, loop.getCoedgeAt(0)), &first);
  // Nothing was set for this coedge, so the answer is null rather than the loop's own pointer or
  // that of its neighbour.
  EXPECT_EQ(loop.getVDCPtr(marker, loop.getCoedgeAt(1)), nullptr);
}

}  // namespace
