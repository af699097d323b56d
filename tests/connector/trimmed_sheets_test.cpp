/*
 * Imports bodies by trimming and stitching them face by face from an exporter whose answers can be
 * spoiled, and checks the solids, sheets, losses and warnings that come out. A test offers a body
 * to the shared source, sets that source's flaws or the global options, and then trims. The
 * offered identifier stays usable, so one body can be trimmed several times under different
 * settings. Each trim overwrites the fixture's result, which the check for solids reads together
 * with the events gathered so far.
 */
#include <span>

#include "attributes/model_attributes.h"
#include "attributes/ps_attribtransfer.h"
#include "building/ps_sheetbody.h"
#include "building/ps_trimstitchcntl.h"
#include "connector/connector_test.h"
#include "export/vorngenericbrepexporter.h"
#include "session/ps_optiondoc.h"
#include "vorn/converter.h"

namespace {

using namespace samples;
using Id = const VORNIdentifier&;

// The connector's own exporter, with the flaws of others' switched on at will.
struct Source : VORNGenericBRepExporter {
  using VORNGenericBRepExporter::VORNGenericBRepExporter;

  VORNResult GetEdgeGeometryPreferenceFromFace(Id, VORNCurvePreference& out) override {
    return out = preference, VORNResult();
  }
  VORNResult GetFaceSurfaceOrientation(Id face, bool& forward) override {
    const VORNResult result = VORNGenericBRepExporter::GetFaceSurfaceOrientation(face, forward);
    // The exclusive or turns the answer round for the chosen face alone: true becomes false and
    // false becomes true, while other faces keep what the exporter said.
    forward ^= face.GetTag() == faceWithWrongSense;
    return result;
  }
  VORNResult GetFaceSurface(Id face, VORNIdentifier& out) override {
    return face.GetTag() == faceWithoutSurface ? VORNResult::Failure
                                               : VORNGenericBRepExporter::GetFaceSurface(face, out);
  }
  VORNResult GetEdgeCurve(Id edge, VORNIdentifier& out) override {
    // When pcurves are preferred, the curve in space is withheld from every edge, so an import
    // cannot quietly use it and pass without having worked from pcurves.
    const bool withheld = edge.GetTag() == edgeWithoutCurve || preference == VORNCurvePreference::PCurves;
    return withheld ? VORNResult::Failure : VORNGenericBRepExporter::GetEdgeCurve(edge, out);
  }

  VORNCurvePreference preference = VORNCurvePreference::Curves3D;
  // Tags of the entities to spoil. Nothing sets them back to 0, which is harmless between tests
  // because each test gets a fixture of its own.
  int faceWithWrongSense = 0, faceWithoutSurface = 0, edgeWithoutCurve = 0;
};

class TrimmedSheets : public ConnectorTest {
 protected:
  VORNIdentifier offer(int body) {
    // Bodies pile up in the document over a test, and the preparation runs again after each
    // addition. Taking the last entry relies on the exporter listing the newest body at the end.
    document.AddBody(Ps_BodyTag(body));
    EXPECT_TRUE(source.DoPreProcess().IsSuccess());
    return source.bodies().back();
  }

  // Starts from an empty cocoon at each call, so nothing sewn earlier carries over. The source is
  // handed over by address, which is why a flaw set between two calls acts on the next one.
  Ps_Bodies trim(Id body, bool sew = true, VORNDynamicArray<int> built = {},
                 VORNDynamicArray<int> failed = {}) {
    const Ps_CocoonTag empty;
    Ps_TrimStitchCntl control(&empty, &source, &context, nullptr, built, failed);
    result = control.TrimShell(body, sew, true, true, false);
    return control.getCocoon()->extractSolids();
  }

  // Volumes are summed over the bodies and compared as a ratio, so one tolerance serves solids of
  // very different sizes. An empty list fails too, since its sum of 0 gives a ratio of 0.
  void expectSolids(const Ps_Bodies& bodies, double volume) {
    EXPECT_EQ(result, VORNResult::Success);
    EXPECT_TRUE(events.losses.empty());
    double sum = 0;
    for (Ps_BodyTag body : bodies) {
      EXPECT_EQ(body.getBodyType(), Ps_BodyType::Solid);
      EXPECT_TRUE(faultsOf(body).empty());
      sum += volumeOf(body);
    }
    EXPECT_NEAR(sum / volume, 1, 1e-3);
  }

  // Must stay above the source, which is built with its address and must be destroyed before it.
  Ps_DocumentTag document{true, false};
  Source source{&document};
  Gk_ImportContext context{nullptr, nullptr};
  VORNResult result;
};

TEST_F(TrimmedSheets, EverySolidIsRebuiltFromEitherKindOfCurve) {
  Ps_OptionDoc::PCurvesForAnalyticSurf.set(true);
  for (const Solid& solid : solids()) {
    const VORNIdentifier body = offer(solid.make());
    for (auto preference : {VORNCurvePreference::Curves3D, VORNCurvePreference::PCurves}) {
      SCOPED_TRACE(solid.name + (preference == VORNCurvePreference::PCurves ? " from pcurves" : ""));
      source.preference = preference;
      expectSolids(trim(body), solid.volume);
    }
  }
}

TEST_F(TrimmedSheets, LoopsThatRunTheWrongWayAreTurnedWithOrWithoutHealing) {
  for (const Solid& solid : std::span(solids()).first(3)) {
    const VORNIdentifier body = offer(solid.make());
    for (int face : ask(VORNMILBodyGetFaces, body.GetTag()))
      for (bool healing : {true, false}) {
        SCOPED_TRACE(solid.name);
        Ps_OptionDoc::DoHealing.set(healing);
        // One face at a time is wrong: naming the next one puts the previous one right. A solid of
        // six faces is therefore trimmed 12 times, six with healing and six without.
        source.faceWithWrongSense = face;
        expectSolids(trim(body), solid.volume);
      }
  }
}

TEST_F(TrimmedSheets, AFaultySheetIsMadeAgainFromTheOtherKindOfCurve) {
  Ps_OptionDoc::PCurvesForAnalyticSurf.set(true);
  const VORNIdentifier body = offer(block());
  // Curves in space are still preferred here, but this edge has none to give, while its pcurves
  // are not withheld. The full 0.01 x 0.02 x 0.03 = 6e-6 cubic metres must come back all the same.
  source.edgeWithoutCurve = ask(VORNMILBodyGetEdges, body.GetTag())[0];
  expectSolids(trim(body), 6e-6);
}

TEST_F(TrimmedSheets, AFaceThatCannotBeBuiltIsALoss) {
  const VORNIdentifier body = offer(block());
  source.faceWithoutSurface = ask(VORNMILBodyGetFaces, body.GetTag())[0];
  const Ps_Bodies bodies = trim(body);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].getBodyType(), Ps_BodyType::Sheet);
  EXPECT_EQ(events.losses.size(), 1u);
  EXPECT_TRUE(events.warnings.empty()) << "that the solid stays open is the importer's to tell, once";
}

TEST_F(TrimmedSheets, WithOrWithoutHealingEdgeCurvesLieOnTheirFacesAsCloselyAsTheyCan) {
  const int body = dome();
  // Measured on the source body before any import, so both passes are held to the same figures,
  // and a hundred times more tightly than in the general check for solids.
  const double volume = volumeOf(body), area = areaOf(body);
  const VORNIdentifier offered = offer(body);
  for (bool healing : {true, false}) {
    SCOPED_TRACE(healing ? "healing" : "without healing");
    Ps_OptionDoc::DoHealing.set(healing);
    const Ps_Bodies bodies = trim(offered);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(volumeOf(bodies[0]) / volume, 1, 1e-5);
    EXPECT_NEAR(areaOf(bodies[0]) / area, 1, 1e-5);
  }
  EXPECT_TRUE(events.warnings.empty());
  EXPECT_TRUE(events.losses.empty());
}

TEST_F(TrimmedSheets, EdgesShorterThanTheLadderMindsDoNotCostTheirFaces) {
  // The block is only 8 micrometres high, so its volume is 0.01 x 0.01 x 8e-6 = 8e-10. A face
  // dropped for its short edges would leave a sheet or a loss.
  expectSolids(trim(offer(block({}, {0.01, 0.01, 8e-6}))), 8e-10);
}

TEST_F(TrimmedSheets, TheEndsOfAThinWallAreSewnAsTheSourceJoinedThem) {
  const int pipe = thinPipe();
  // Faults already in the source would make those found after the import meaningless.
  ASSERT_TRUE(faultsOf(pipe).empty());
  expectSolids(trim(offer(pipe)), volumeOf(pipe));
}

TEST_F(TrimmedSheets, AnOpenShellStaysASheetOrIsMarkedForSewing) {
  const VORNIdentifier body = offer(openBox());
  const Ps_Bodies sewn = trim(body);
  ASSERT_EQ(sewn.size(), 1u);
  EXPECT_EQ(sewn[0].getBodyType(), Ps_BodyType::Sheet);
  EXPECT_NEAR(areaOf(sewn[0]), 20e-4, 1e-9);

  // Without sewing, each of the five faces comes out as a body of its own. The mark that asks for
  // sewing later is looked up on the last of them.
  const Ps_Bodies marked = trim(body, false);
  ASSERT_EQ(marked.size(), 5u);
  int sewProc = 0;
  EXPECT_TRUE(VORNParasolidAttribSewSheet::GetSewProc(marked[4], sewProc));
  EXPECT_EQ(sewProc, 1);
  EXPECT_TRUE(trim(body, true, {0}, {}).empty());
}

TEST_F(TrimmedSheets, NamesFollowTheirFaces) {
  const int body = cylinder();
  // The label must be there before the body is offered. The check afterwards looks at index 1
  // again, so it also relies on the rebuilt faces keeping their order.
  Ps_AttribTransfer::setAttLabel(ask(VORNMILBodyGetFaces, body)[1], "base");
  const Ps_Bodies bodies = trim(offer(body));
  VORNString name;
  EXPECT_TRUE(Ps_AttribTransfer::getAttLabel(ask(VORNMILBodyGetFaces, bodies.at(0)).at(1), name));
  EXPECT_EQ(name, VORNString("base"));
}

TEST_F(TrimmedSheets, SolidsComeAsSheetsOrWiresWhenAsked) {
  ASSERT_EQ(VORNMILSave({block()}, folder / "in.x_t", {.format = VORNMILFileFormatEnm::Text}),
            VORNMILResult::Ok);
  struct Case {
    const char* option;
    Ps_BodyType type;
    std::size_t faces, edges;
  };
  // As a solid, the block's 12 edges are each shared by two faces. As sheets, every face brings
  // its own four, 6 x 4 = 24, and as wires the edges remain without faces.
  for (const Case& c : {Case{"ClassVIAsTrimStitch", Ps_BodyType::Solid, 6, 12},
                        Case{"TranslateSolidAsSheets", Ps_BodyType::Sheet, 6, 24},
                        Case{"TranslateSolidAsWires", Ps_BodyType::Wire, 0, 12}}) {
    SCOPED_TRACE(c.option);
    VORNConversion conversion{{Ps_DocumentTag::library, folder / "in.x_t"},
                              {Ps_DocumentTag::library, folder / "out.x_b"},
                              {},
                              true};
    conversion.options.AddOption(c.option, true);
    ASSERT_TRUE(VORNConvertFile(conversion).result.IsSuccess());
    VORNMILTags parts;
    ASSERT_EQ(VORNMILRead(folder / "out.x_b", {}, parts), VORNMILResult::Ok);
    std::size_t faces = 0, edges = 0;
    for (int part : parts) {
      const Ps_BodyType type = ask(VORNMILBodyGetType, part);
      if (type == Ps_BodyType::Empty) continue;
      // A general body passes where a wire is expected, but fails the solid and sheet cases,
      // because it is counted as a wire there too.
      EXPECT_EQ(type == Ps_BodyType::General ? Ps_BodyType::Wire : type, c.type);
      faces += ask(VORNMILBodyGetFaces, part).size(), edges += ask(VORNMILBodyGetEdges, part).size();
    }
    EXPECT_EQ(std::pair(faces, edges), std::pair(c.faces, c.edges));
  }
}

}  // namespace
