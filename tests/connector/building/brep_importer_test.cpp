// The B-rep importer: its options, the choice of route, and free geometry.
#include <map>
#include <numbers>

#include "building/vorngenericbrepimporter.h"
#include "connector/conversion_test.h"
#include "export/vorngenericbrepexporter.h"

namespace {

using namespace samples;
using Id = const VORNIdentifier&;
using Kinds = std::map<Ps_BodyType, int>;
using BRepImport = ConversionTest;
using enum Ps_BodyType;
using std::numbers::pi;

// A kind that does not occur has no entry, so comparing whole maps also catches bodies of an
// unexpected kind.
Kinds kindsOf(const VORNMILTags& bodies) {
  Kinds kinds;
  for (int body : bodies) ++kinds[Ps_BodyTag(body).getBodyType()];
  return kinds;
}

struct Bodies : VORNGenericBRepExporter {
  using VORNGenericBRepExporter::VORNGenericBRepExporter;
  VORNResult CopyToTarget(Id body, VORNRepresentation* target, VORNIdentifier& copy) override {
    // Counted before the failure is decided, so a broken body counts as a copy too. An invalid
    // identifier adds 0.
    copies += body.IsValid();
    return body.GetTag() == broken ? failed : VORNGenericBRepExporter::CopyToTarget(body, target, copy);
  }
  // Without a placement this fails, and the importer is expected to go on without reporting a
  // loss.
  VORNResult GetTransformFromBody(Id, VORNMorph3D& out) override {
    return placement ? give(out, *placement) : failed;
  }

  int copies = 0, broken = -1;
  std::optional<VORNMorph3D> placement;
};

TEST_F(BRepImport, TheConnectorAndTheOptionsChooseTheRoute) {
  const VORNMILTags parts{twoLumps(), openBox(), wireBody(), pointBody()};
  const Kinds same{{Solid, 1}, {Sheet, 1}, {Wire, 1}, {Minimum, 1}};
  // The number of copies shows which route was taken: XNorva has all four bodies copied, XMelo and
  // XHarn two, and XOther none, yet the default options give the same kinds of body each time.
  const struct {
    std::string connector;
    NamedValues options;
    int copies;
    // With lumps not mapped to regions, the solid of two lumps arrives as two solids. In the last
    // case it becomes 12 sheets and the wire count stays at 1, so sheets win over wires when both
    // are asked for, and turning off sheet bodies drops only the open box.
    Kinds kinds;
  } cases[] = {
      {"XNorva", {}, 4, same},
      {"XMelo", {}, 2, same},
      {"XHarn", {}, 2, same},
      {"XOther", {}, 0, same},
      {"XNorva",
       {{VORNOptionName::MapLumpToRegion, false}},
       4,
       {{Solid, 2}, {Sheet, 1}, {Wire, 1}, {Minimum, 1}}},
      {"XOther",
       {{"TranslateSolidBodies", false}, {"TranslateSheetBodies", false}, {"TranslateFreeCurves", false}},
       0,
       {{Minimum, 1}}},
      {"XOther",
       {{"TranslateSolidAsSheets", true}, {"TranslateSolidAsWires", true}, {"TranslateSheetBodies", false}},
       0,
       {{Sheet, 12}, {Wire, 1}, {Minimum, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // Options are session-wide, so without this a case would inherit those of the one before.
    Ps_OptionDoc::initialize();
    SourceWith<Bodies> source(parts);
    source.SetXType(c.connector);
    EXPECT_EQ(kindsOf(convert(source, c.options)), c.kinds);
    EXPECT_EQ(source.exporter->copies, c.copies);
    // A body left out because of an option is not a loss.
    EXPECT_EQ(events.losses, std::vector<std::string>());
  }
}

TEST_F(BRepImport, AModellerHasItsSolidsSewnWhateverTheOption) {
  // Named so that it lives until the end of the test and thus through the conversion.
  const HaloMode halo(VORNHaloSystem::SystemType::Modeller);
  SourceWith<Bodies> source({block()});
  source.SetXType("XOther");
  // Both this option and the one passed to convert ask for something other than a solid topology
  // import, but one solid is still expected.
  VORNInternalOptionManager::AddOption(VORNOptionName::XNorva_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch,
                                       false);
  EXPECT_EQ(kindsOf(convert(source, {{VORNOptionName::ClassVIAsTrimStitch, true}})), (Kinds{{Solid, 1}}));
}

TEST_F(BRepImport, ABodyThatFailsIsReportedAndTheOthersAreKept) {
  SourceWith<Bodies> source({cone(), block()});
  // The source's own tag is needed here, as CopyToTarget compares against it. The failure only
  // happens on a route that copies, so the connector type is left at its default.
  source.exporter->broken = source.GetSolidAt(0);
  EXPECT_EQ(convert(source).size(), 1u);
  EXPECT_EQ(events.losses.size(), 1u);
}

TEST_F(BRepImport, AnEarlierBodyThatIsTooLargeStaysTheAnswer) {
  SourceWith<Bodies> source({wireBody(), pointBody()});
  Ps_OptionDoc::ImportWireUsingTopolRoute.set(true);
  source.SetXType("XOther");
  // In kilometres the wire is too large while the point at the end can still be built. That later
  // success must not overwrite the recorded result.
  source.SetUnit(VORNUnit::Kilometre);
  EXPECT_EQ(convert(source).size(), 1u);
  EXPECT_EQ(result, VORNResult::TooLarge);
  EXPECT_FALSE(events.losses.empty());
}

TEST_F(BRepImport, ABodysOwnPlacementIsInTheSourcesUnit) {
  SourceWith<Bodies> source({block({}, {10, 10, 10})});
  source.SetXType("XOther");
  source.SetUnit(VORNUnit::Millimetre);
  // The translation is scaled like the geometry: (10 + 100) mm gives 0.11 m. Left unscaled, the
  // upper bound would be about 100 m.
  source.exporter->placement = {{}, {100, 0, 0}, 1};
  EXPECT_NEAR(ask(VORNMILBounds, convert(source).at(0)).high.x, 0.11, 1e-7);
}

TEST_F(BRepImport, TheTwoNamesOfDeepHealingCombine) {
  // True counts as depth 1. The other name can raise an explicit 0 to 1, but its value 2 gives
  // depth 0. A value of 2 under either name, a combination of both names, or unreadable text gives
  // one warning.
  const struct {
    NamedValues options;
    int depth, warnings;
  } cases[] = {{{{"DeepHealing", true}}, 1, 0},
               {{{"DeepHealing", 2}}, 2, 1},
               {{{"FixFaceFaceInconsistency", 1}, {"DeepHealing", 0}}, 1, 1},
               {{{"FixFaceFaceInconsistency", 2}}, 0, 1},
               {{{"DeepHealing", "deep"}, {"ImportScaleFactor", 0.3}}, 0, 1}};
  for (const auto& c : cases) {
    Ps_OptionDoc::initialize();
    // Warnings pile up across cases, and each expected number is for one case alone.
    events.warnings.clear();
    Ps_DocumentTag writer(false, true);
    writer.GetUserOptions() = optionsOf(c.options);
    VORNGenericBRepImporter(&writer).ProcessUserOptions();
    EXPECT_EQ(Ps_OptionDoc::_deepHealing(), c.depth);
    EXPECT_EQ(countOf(events.warnings), c.warnings);
  }
}

TEST_F(BRepImport, AnOptionThatCannotBeReadTakesItsFixedValue) {
  const struct {
    const char* name;
    VORNOption* option;
    // The value before always differs from the fallback, so an option that is simply left alone
    // fails the check. The fallbacks also differ from one another, -1, 0, false and true, so no
    // single default would pass.
    VORNValue before, fallback;
  } cases[] = {{"FixIntersectionInFaces", Ps_OptionDoc::FixIntersectionInFaces, 0, -1},
               {"PreserveAssemblyStructure", Ps_OptionDoc::_preserveAssemblyStructure, 2, 0},
               {"CheckAndFixReverseBody", Ps_OptionDoc::_checkAndFixReverseBody, true, false},
               {"TranslateWorkPlanes", Ps_OptionDoc::_transferWorkPlanes, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.option->SetValue(c.before);
    Ps_DocumentTag writer(false, true);
    writer.GetUserOptions() = optionsOf({{c.name, "unreadable"}});
    VORNGenericBRepImporter(&writer).ProcessUserOptions();
    EXPECT_EQ(c.option->GetValue(), c.fallback);
  }
}

// An identifier is the number of its type. The last of each kind cannot be built.
struct FreeGeometry : VORNBRepExporter, VORNGeometryExporter {
  using VORNBRepExporter::VORNBRepExporter;
  // The position in the list picks the type, which then serves as the tag; the type callbacks
  // below turn it back by a cast.
  static VORNIdentifier at(std::vector<int> types, int i) { return {types[i], ""}; }
  const VORNPlacement upright{{}, {1, 0, 0}, {0, 0, -1}};

  VORNResult GetGeometryExporter(VORNGeometryExporter*& out) override { return give(out, this); }
  // This count and the two below must match the lengths of the lists that follow, since at() does
  // not check the index.
  VORNResult GetNumberOfFreeSurfaces(int& count) override { return give(count, 4); }
  VORNResult GetNumberOfFreeCurves(int& count) override { return give(count, 3); }
  VORNResult GetNumberOfFreePoints(int& count) override { return give(count, 2); }
  VORNResult GetFreeSurfaceAt(int i, VORNIdentifier& out) override { return give(out, at({1, 2, 4, 6}, i)); }
  VORNResult GetFreeCurveAt(int i, VORNIdentifier& out) override { return give(out, at({1, 2, 4}, i)); }
  // The tag is also the x coordinate in millimetres: 7 becomes 0.007 m, while 1'000'000 lies a
  // whole kilometre out.
  VORNResult GetFreePointAt(int i, VORNIdentifier& out) override { return give(out, at({7, 1'000'000}, i)); }

  VORNResult GetSurfaceType(Id id, VORNSurfaceType& type) override {
    return give(type, VORNSurfaceType(id.GetTag()));
  }
  VORNResult GetSurfaceParameterization(Id id, Gk_BiLinMap& map, bool&) override {
    return give(map, id.GetTag() == 2 ? Gk_BiLinMap{{1, 0, 2 * pi}, {30, 1, -10}} : Gk_BiLinMap());
  }
  VORNResult GetPlanarSurfaceData(Id, VORNPlacement& out) override { return give(out, upright); }
  VORNResult GetCylindricalSurfaceData(Id, double& radius, VORNPlacement& out) override {
    // The comma assigns the radius first and then returns the result of give.
    return radius = 5, give(out, upright);
  }
  VORNResult GetSphericalSurfaceData(Id, double& radius, VORNPlacement& out) override {
    return radius = 5, give(out, upright);
  }
  VORNResult GetCurveType(Id id, VORN3DCurveType& type) override {
    return give(type, VORN3DCurveType(id.GetTag()));
  }
  VORNResult GetCurveDomain(Id id, Gk_Domain& domain) override {
    // Only the circle has a domain, half a turn. The line has to be built without one.
    return id.GetTag() == 2 ? give(domain, {0, pi}) : VORNResult::Failure;
  }
  VORNResult GetLinearCurveData(Id, VORNPoint3D&, VORNPoint3D& direction) override {
    return give(direction, {0, 1, 0});
  }
  VORNResult GetCircularCurveData(Id, double& radius, VORNPlacement& out) override {
    return radius = 5, give(out, upright);
  }
  VORNResult GetCartesianPointData(Id id, VORNPoint3D& point) override {
    return give(point, {1.0 * id.GetTag(), 0, 0});
  }
};

TEST_F(BRepImport, FreeGeometryBecomesMarkedBodiesInOurUnit) {
  SourceWith<FreeGeometry> source;
  source.SetUnit(VORNUnit::Millimetre);
  const VORNMILTags bodies = convert(source);
  // One surface, one curve and one point cannot be built, and each is reported separately.
  EXPECT_EQ(events.losses.size(), 3u);
  ASSERT_EQ(kindsOf(bodies), (Kinds{{Sheet, 3}, {Wire, 2}, {Minimum, 1}}));
  // In metres, for a radius of 5 mm: the sphere has 4 * pi * 25 = 100 * pi square millimetres, and
  // the half circle is 5 * pi millimetres long. The line, which has no domain, comes out 1 mm
  // long.
  const double sizes[] = {1e-6, 200e-6 * pi, 100e-6 * pi, 1e-3, 5e-3 * pi};  // areas, then lengths
  // Relies on the order of the result: three surfaces, two curves, then the point at index 5,
  // which has no size and is checked by its position.
  for (int i = 0; i < 5; ++i) {
    // Dividing by the expected size makes the tolerance relative; an absolute 1e-6 would be as
    // large as the smallest area.
    EXPECT_NEAR(ask(VORNMILGetMassProps, {bodies[i]}).amount / sizes[i], 1, 1e-6) << i;
    bool free = false, unbounded = false;
    (i < 3 ? Ps_AttribTransfer::GetAttFreeSurface : Ps_AttribTransfer::GetAttFreeCurve)(bodies[i], free);
    Ps_AttribTransfer::GetPlaneUnboundedness(bodies[i], unbounded);
    EXPECT_TRUE(free);
    // Only the plane at index 0 is marked as unbounded; the line is not, although it has no domain
    // either.
    EXPECT_EQ(unbounded, i == 0);
  }
  EXPECT_NEAR(ask(VORNMILBounds, bodies[5]).low.x, 0.007, 1e-7);
}

}  // namespace
