#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <regex>
#include <set>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "host/vorn_test.h"
#include "store/navigate.h"
#include "support/damaged.h"
#include "support/pieces.h"
#include "support/placements.h"
#include "tolerance/tolerance.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
// Open CASCADE's readers register their editors once a process and never give them back.
using KeptForTheProcess = __lsan::ScopedDisabler;
#else
struct KeptForTheProcess {};
#endif

using namespace samples;
using StepFiles = VornTest;

std::set<Class> surfaceClasses(int body) {
  std::set<Class> classes;
  for (Tag face : facesOf(body)) classes.insert(surfaceOf(face)->type());
  return classes;
}

std::string edited(const std::string& text, const std::string& pattern, const std::string& replacement) {
  EXPECT_TRUE(std::regex_search(text, std::regex(pattern))) << pattern;
  return std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
}

std::string inInches(const std::string& step) {
  return edited(step, R"(\( LENGTH_UNIT\(\) NAMED_UNIT\(\*\) SI_UNIT\(.MILLI.,.METRE.\) \);)",
                "( CONVERSION_BASED_UNIT('INCH',#90001) LENGTH_UNIT() NAMED_UNIT(#90002) );\n"
                "#90001 = LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#90003);\n"
                "#90002 = DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n#90003 = $&");
}

int withAttribute(int entity, const char* name, VORNMILFieldTypeEnm type, auto set) {
  using Class = VORNMILEntityClassEnm;
  int definition = 0, attribute = 0;
  // Answers 5 with the tag when the definition exists.
  (void)VORNMILCreateAttribDef(
      {.name = name, .owners = {Class::Body, Class::Assembly, Class::Instance}, .fields = {type}},
      definition);
  EXPECT_TRUE(ok(VORNMILCreateEmptyAttrib(entity, definition, attribute)));
  EXPECT_TRUE(ok(set(attribute)));
  return entity;
}
int hide(int entity) {
  return withAttribute(entity, "ATTRIB_XNORVA_SHOW", VORNMILFieldTypeEnm::Integer,
                       [](int attribute) { return VORNMILAttribSetIntegers(attribute, 0, {0}); });
}
int green(int instance) {
  return withAttribute(instance, "ATTRIB_XNORVA_COLOUR_2", VORNMILFieldTypeEnm::Real, [](int attribute) {
    return VORNMILAttribSetDoubles(attribute, 0, {0, 1, 0});
  });
}

std::string facesIn(const TopoDS_Shape& shape) {
  int count = 0;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) ++count;
  return std::to_string(count) + " faces";
}

// What Open CASCADE, reading the file itself, finds hidden: components by their names, assemblies, and shapes
// of parts by their numbers of faces.
std::multiset<std::string> hiddenIn(const std::filesystem::path& file) {
  [[maybe_unused]] const KeptForTheProcess kept;
  STEPCAFControl_Reader reader;
  Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  EXPECT_EQ(reader.ReadFile(file.c_str()), IFSelect_RetDone);
  EXPECT_TRUE(reader.Transfer(document));
  const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  const Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(document->Main());
  std::multiset<std::string> hidden;
  const auto faces = [](const TDF_Label& label) { return facesIn(XCAFDoc_ShapeTool::GetShape(label)); };
  TDF_LabelSequence definitions;
  shapes->GetShapes(definitions);
  for (const TDF_Label& definition : definitions) {
    TDF_LabelSequence members;  // Open CASCADE adds to a list rather than fill it
    if (XCAFDoc_ShapeTool::GetComponents(definition, members))
      for (const TDF_Label& component : members)
        if (Handle(TDataStd_Name) name; !colours->IsVisible(component))
          hidden.insert(component.FindAttribute(TDataStd_Name::GetID(), name)
                            ? TCollection_AsciiString(name->Get()).ToCString()
                            : "");
    const bool isAssembly = XCAFDoc_ShapeTool::IsAssembly(definition);
    if (!colours->IsVisible(definition)) hidden.insert(isAssembly ? "assembly" : faces(definition));
    if (isAssembly) continue;
    if (XCAFDoc_ShapeTool::GetSubShapes(definition, members))
      for (const TDF_Label& member : members)
        if (!colours->IsVisible(member)) hidden.insert(faces(member));
  }
  return hidden;
}

// What Open CASCADE's own reader makes of the file's shapes; null when it cannot read it.
TopoDS_Shape shapeInFile(const std::filesystem::path& file) {
  [[maybe_unused]] const KeptForTheProcess kept;
  STEPControl_Reader reader;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return {};
  reader.TransferRoots();
  return reader.OneShape();
}

int showOf(int entity) {
  int definition = 0;
  VORNMILTags attributes;
  std::vector<int> values;
  EXPECT_TRUE(ok(VORNMILGetAttribDefByName("ATTRIB_XNORVA_SHOW", definition)));
  EXPECT_TRUE(ok(VORNMILEntityGetAttribs(entity, definition, attributes)));
  return !attributes.empty() && ok(VORNMILAttribGetIntegers(attributes[0], 0, values)) && !values.empty()
             ? values[0]
             : 1;
}

// What is hidden in the tree below the parts, as `hiddenIn` says it: instances, assemblies, and bodies by
// their numbers of faces.
std::multiset<std::string> hiddenBelow(const VORNMILTags& parts) {
  std::multiset<std::string> hidden;
  for (int part : parts) {
    if (VORNMILTags faces; showOf(part) == 0)
      hidden.insert(ok(VORNMILBodyGetFaces(part, faces)) ? std::to_string(faces.size()) + " faces"
                                                         : "assembly");
    VORNMILTags instances;
    (void)VORNMILAssemblyGetInstances(part, instances);  // none for a body
    for (int instance : instances) {
      VORNMILInstanceDef placed;
      EXPECT_TRUE(ok(VORNMILInstanceGetData(instance, placed)));
      if (showOf(instance) == 0) hidden.insert("instance");
      hidden.merge(hiddenBelow({placed.part}));
    }
  }
  return hidden;
}

class ExactSolid : public VornTest, public ::testing::WithParamInterface<Solid> {};

TEST_P(ExactSolid, KeepsItsVolumeAndSurfacesThroughStepAndWhenRebuilt) {
  const int solid = GetParam().make();
  save({solid}, "in.x_t");
  convert("in.x_t mm.step");
  write("inch.step", inInches(contents("mm.step")));
  for (const auto& [source, scale] :
       {std::pair{"mm.step", 1.0}, {"inch.step", 25.4}, {"--rebuild in.x_t", 1.0}}) {
    SCOPED_TRACE(source);
    convert(source + std::string(" out.x_t --quiet --set Healing=false"));
    double volume = 0;
    std::set<Class> classes;
    for (int body : read("out.x_t")) {
      volume += volumeOf(body) / std::pow(scale, 3);
      classes.merge(surfaceClasses(body));
      // In STEP, the line that splits an offset face is an approximation.
      EXPECT_TRUE(scale != 1 || classes.contains(Class::Offset) || faultsOf(body).empty());
    }
    EXPECT_NEAR(volume, GetParam().volume, 1e-5 * GetParam().volume);
    EXPECT_EQ(classes, surfaceClasses(solid));
  }
}

INSTANTIATE_TEST_SUITE_P(StepFiles, ExactSolid, ::testing::ValuesIn(solids()), [](const auto& info) {
  return std::regex_replace(info.param.name, std::regex("\\W"), "_");
});

TEST_F(StepFiles, SheetsWiresAndPointsCross) {
  save({openBox(), makeBody({{}, {ring({}, 0.01)}}, Filling::Void),
        makeBody({{}, {}, {makeVertex({0.1, 0, 0})}}, Filling::Void)},
       "in.x_t");
  convert("in.x_t a.step");
  convert("a.step out.x_t");
  const auto report = measured("out.x_t");
  std::multiset<std::string> types;
  for (const auto& body : report["bodies"]) types.insert(body["type"].get<std::string>());
  EXPECT_EQ(types, (std::multiset<std::string>{"point", "sheet", "wire"}));
  EXPECT_NEAR(report["placed"]["area"], measured("in.x_t")["placed"]["area"], 1e-12);
}

// A shelled part's face can lie wholly beyond the knots of its offset's base: it crosses whole, whether
// written to STEP or built again.
TEST_F(StepFiles, AFaceBeyondTheKnotsOfItsSurfaceCrosses) {
  constexpr double radius = 0.01, offset = 0.002, angle = pi / 2;
  const Interval beyond{0.0105, 0.013};  // the knots end at 0.01
  save({cylindricalSheet(std::make_shared<OffsetSurface>(quarterCylinder(radius, 0.01), offset), true,
                         {{}, {1, 0, 0}, {0, 1, 0}}, radius - offset, beyond, angle)},
       "in.x_t");
  convert("in.x_t a.step");
  convert("a.step out.x_t");
  convert("--rebuild in.x_t again.x_t");
  for (const std::string name : {"out.x_t", "again.x_t"}) {
    SCOPED_TRACE(name);
    const auto report = measured(name);
    EXPECT_EQ(report["placed"]["faces"], 1);
    EXPECT_NEAR(report["placed"]["area"], (radius - offset) * angle * beyond.length(), 1e-9);
  }
}

TEST_F(StepFiles, AnAssemblyKeepsItsPlacesNamesAndColours) {
  const Morph mirror{{{{-1, 0, 0, -0.3}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
  const int brick = coloured(named(block(), u"Brick \u90e8"), {1, 0.5, 0}), peg = named(cone(), u"O'Peg");
  coloured(facesOf(peg)[0], {0.2, 0.4, 0.6});
  std::vector<std::pair<int, Morph>> members{{brick, turned}, {peg, {}}};
  for (auto make : {spunSolid, sweptSolid, offsetSolid, splineSolid}) members.emplace_back(make(), Morph());
  const int unit = named(assemblyOf(members), u"Unit");
  save({assemblyOf({{unit, {}}, {unit, turned}, {unit, mirror}, {brick, turned}})}, "in.x_t");
  convert("in.x_t a.step");
  convert("a.step out.x_t");

  const auto before = measured("in.x_t")["placed"], after = measured("out.x_t");
  EXPECT_EQ(after["bodies"].size(), 2 * members.size());  // as they are, and mirrored
  EXPECT_NEAR(after["placed"]["volume"].get<double>() / before["volume"].get<double>(), 1, 1e-5);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after["placed"]["centre"][i], before["centre"][i], 1e-6);
  std::map<std::string, nlohmann::json> colours;
  for (const auto& body : after["bodies"]) {
    EXPECT_EQ(body["faults"], 0);
    colours[body["name"]] = body["colours"];
  }
  EXPECT_NEAR(colours["Brick \u90e8"][0][1], 0.5, 1e-5);
  EXPECT_NEAR(colours["O'Peg"][0][2], 0.6, 1e-5);
  EXPECT_NE(vorn("inspect out.x_t").out.find("Unit"), std::string::npos);
}

TEST_F(StepFiles, AHiddenComponentIsHiddenInTheFileAndAfter) {
  const int brick = block(), top = assemblyOf({{brick, {}}, {brick, turned}, {brick, shifted({1, 0, 0})}});
  VORNMILTags components;
  EXPECT_TRUE(ok(VORNMILAssemblyGetInstances(top, components)));
  named(components[0], u"shown");
  hide(named(green(components[1]), u"painted"));
  hide(named(components[2], u"bare"));
  save({top}, "in.x_t");
  convert("in.x_t a.step --set TranslateHiddenEntities=true");
  EXPECT_EQ(hiddenIn(folder / "a.step"), (std::multiset<std::string>{"bare", "painted"}));
  convert("a.step out.x_t --set TranslateHiddenEntities=true");
  EXPECT_EQ(hiddenBelow(read("out.x_t")), (std::multiset<std::string>{"instance", "instance"}));
}

// Free bodies make one part of several in the file, and a placed body a part of its own.
TEST_F(StepFiles, AHiddenBodyIsHiddenInTheFileAndAfter) {
  const struct {
    const char* name;
    std::function<VORNMILTags()> parts;
  } cases[] = {{"free",
                [] {
                  return VORNMILTags{hide(cone()), block()};
                }},
               {"placed", [] {
                  return VORNMILTags{assemblyOf({{hide(cone()), {}}, {block(), turned}})};
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    save(c.parts(), "in.x_t");
    convert("in.x_t a.step --set TranslateHiddenEntities=true");
    EXPECT_EQ(hiddenIn(folder / "a.step"), (std::multiset<std::string>{"3 faces"}));
    convert("a.step out.x_t --set TranslateHiddenEntities=true");
    EXPECT_EQ(hiddenBelow(read("out.x_t")), (std::multiset<std::string>{"3 faces"}));
  }
}

// Open CASCADE writes no style of a top assembly, so what it holds is hidden in its place.
TEST_F(StepFiles, AHiddenTopAssemblyHidesWhatItHoldsInTheFileAndAfter) {
  const int top = hide(assemblyOf({{block(), {}}, {cone(), turned}}));
  VORNMILTags components;
  EXPECT_TRUE(ok(VORNMILAssemblyGetInstances(top, components)));
  named(components[0], u"brick");
  named(green(components[1]), u"painted cone");
  save({top, assemblyOf({{block(), turned}})}, "in.x_t");
  convert("in.x_t a.step --set TranslateHiddenEntities=true");
  EXPECT_EQ(hiddenIn(folder / "a.step"), (std::multiset<std::string>{"brick", "painted cone"}));
  convert("a.step out.x_t --set TranslateHiddenEntities=true");
  EXPECT_EQ(hiddenBelow(read("out.x_t")), (std::multiset<std::string>{"instance", "instance"}));
}

// A reader that finds no curve of an edge in a face's surface projects one, and its tolerances then rest on
// the file's uncertainty alone.
TEST_F(StepFiles, EveryFaceHasItsOwnBoundaryAndTheFileItsTolerances) {
  const auto count = [](const std::string& text, const std::string& pattern) {
    const std::regex expression(pattern);
    return std::distance(std::sregex_iterator(text.begin(), text.end(), expression), std::sregex_iterator());
  };
  const auto uncertainty = [](const std::string& text) {
    std::smatch found;
    EXPECT_TRUE(std::regex_search(text, found,
                                  std::regex(R"(UNCERTAINTY_MEASURE_WITH_UNIT\(LENGTH_MEASURE\(([^)]+))")));
    return std::stod(found[1]);
  };
  const int solid = block();
  save({solid}, "exact.x_t");
  ASSERT_TRUE(ok(VORNMILEdgeSetTolerance(edgesOf(solid).front(), 1e-4)));
  save({solid}, "tolerant.x_t");
  // The faces of the tolerant edge keep their own curves, so none of them moves.
  for (const std::string name : {"exact", "tolerant"}) {
    const Run run = vorn("convert " + name + ".x_t " + name + ".step");
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err.find("tolerances of up to"), std::string::npos) << run.err;
  }

  const std::string exact = contents("exact.step");
  EXPECT_EQ(count(exact, R"(= PCURVE\()"), 2 * count(exact, R"(= EDGE_CURVE\()"));
  EXPECT_LT(uncertainty(exact), 1e-4);  // millimetres
  EXPECT_GT(uncertainty(contents("tolerant.step")), uncertainty(exact));
  convert("exact.step back.x_t");
  EXPECT_NEAR(volumeOf(read("back.x_t").at(0)), volumeOf(solid), 1e-9 * volumeOf(solid));
}

// A block whose first edge is tolerant, the curve of its second face lying `drop` inside that face: the
// edge's one curve in space, which is its first face's, would bound the second face where it does not lie.
struct Sunk {
  int body = 0;
  Tag face = 0;
};
Sunk blockWithSunkenCurve(double drop) {
  const int body = block();
  const Tag edge = edgesOf(body).front(), fin = get<Edge>(edge).fins.at(1), face = faceOfFin(fin);
  const Vec3 start = positionOf(get<Edge>(edge).start), end = positionOf(get<Edge>(edge).end);
  const Vec3 middle = (start + end) / 2;
  const SurfacePtr plane = surfaceOf(face);
  Vec3 inward = unit(cross(plane->normal(plane->invert(middle)), end - start)), centre;
  for (Tag vertex : verticesOf(face)) centre += positionOf(vertex) / double(verticesOf(face).size());
  if (dot(inward, centre - middle) < 0) inward = -inward;
  std::vector<Vec3> ends;
  for (const Vec3& p : {start, end}) {
    const UV uv = plane->invert(p + drop * inward);
    ends.push_back({uv.u, uv.v});
  }
  const auto line = std::make_shared<BCurve>(Knots{1, {0, 1}, {2, 2}}, ends, std::vector<double>{}, 2);
  changed(body, [&] {
    makeTolerant(edge, 2 * drop);
    setFinCurve(fin, addGeometry(std::make_shared<SPCurve>(plane, line), {get<Face>(face).surface}),
                get<Fin>(fin).sense);
    for (Tag vertex : {get<Edge>(edge).start, get<Edge>(edge).end}) edit<Vertex>(vertex).tolerance = 2 * drop;
  });
  return {body, face};
}

double areaIn(const TopoDS_Shape& shape) {
  GProp_GProps measured;
  BRepGProp::SurfaceProperties(shape, measured);
  return measured.Mass() * 1e-6;  // read in millimetres
}

// Each face of a tolerant edge keeps its own boundary, where its curves lie, and so its area; a neighbour may
// lose a sliver where the vertex moves to meet it.
TEST_F(StepFiles, EachFaceOfATolerantEdgeKeepsItsArea) {
  constexpr double drop = 2e-4, longest = 0.03;
  const Sunk sunk = blockWithSunkenCurve(drop);
  ASSERT_TRUE(faultsOf(sunk.body).empty());
  save({sunk.body}, "sunk.x_t");
  const Run run = vorn("convert sunk.x_t sunk.step");
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.err.find("tolerances of up to"), std::string::npos) << run.err;

  const TopoDS_Shape read = shapeInFile(folder / "sunk.step");
  EXPECT_TRUE(BRepCheck_Analyzer(read).IsValid());
  const double kept = areaOf(sunk.face);
  bool found = false;
  for (TopExp_Explorer face(read, TopAbs_FACE); face.More(); face.Next())
    found |= std::abs(areaIn(face.Current()) - kept) < 1e-9 * kept;
  EXPECT_TRUE(found) << "no face of " << kept << " m2";
  EXPECT_NEAR(areaIn(read), areaOf(sunk.body), drop * longest / 2);

  // Built again from the neutral form, each face is bounded by its own curve too.
  convert("sunk.x_t rebuilt.x_t --rebuild");
  EXPECT_NEAR(measured("rebuilt.x_t")["placed"]["area"], areaOf(sunk.body), 1e-9 * areaOf(sunk.body));
}

// Sewn face by face, the two faces of an edge wider than any sewing tolerance are joined as the source had
// them, each on its own boundary, and the edge keeps the width it has.
TEST_F(StepFiles, ATolerantEdgeWiderThanTheSewingToleranceSewsClosed) {
  constexpr double drop = 1.5e-3;  // beyond the widest sewing tolerance, 1 mm
  const Sunk sunk = blockWithSunkenCurve(drop);
  ASSERT_TRUE(faultsOf(sunk.body).empty());
  save({sunk.body}, "sunk.x_t");
  const Run run = vorn("convert sunk.x_t sewn.x_t --rebuild --set ClassVIAsTrimStitch=true");
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::vector<int> sewn = read("sewn.x_t");
  ASSERT_EQ(sewn.size(), 1u);
  EXPECT_EQ(get<Body>(sewn[0]).type, BodyType::Solid);
  EXPECT_TRUE(faultsOf(sewn[0]).empty());
  EXPECT_NEAR(volumeOf(sewn[0]), volumeOf(sunk.body), 1e-6 * volumeOf(sunk.body));
  double widest = 0;
  for (Tag edge : edgesOf(sewn[0])) widest = std::max(widest, toleranceOf(edge));
  EXPECT_GE(widest, 2 * drop);
}

// A base point hundreds of metres away would cost the file the digits that its vertices rest on.
TEST_F(StepFiles, EveryOriginIsWrittenNearTheGeometryItBounds) {
  constexpr double away = 500;  // metres
  const int sheet = built(
      [] {
        const Tags corners = cornersAt({{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.02, 0}, {0, 0.02, 0}});
        Tags edges;
        for (std::size_t i = 0; i < corners.size(); ++i) {
          const Tag start = corners[i], end = corners[(i + 1) % corners.size()];
          const Vec3 along = unit(positionOf(end) - positionOf(start));
          edges.push_back(
              edgeOn(std::make_shared<Line>(positionOf(start) - along * away, along), start, end));
        }
        return Tags{bound(faceOn(std::make_shared<Plane>(Frame{Vec3{away, -away, 0}})), edges)};
      },
      Filling::Void);
  save({sheet}, "in.x_t");
  convert("in.x_t a.step");
  const std::string step = contents("a.step");
  const std::regex point(R"(CARTESIAN_POINT\('[^']*',\(([^)]*)\))");
  for (auto found = std::sregex_iterator(step.begin(), step.end(), point); found != std::sregex_iterator();
       ++found) {
    std::istringstream coordinates(std::regex_replace(found->str(1), std::regex(","), " "));
    for (double x = 0; coordinates >> x;) EXPECT_LT(std::abs(x), 100) << found->str();  // millimetres
  }
  convert("a.step out.x_t");
  EXPECT_NEAR(measured("out.x_t")["placed"]["area"], 2e-4, 1e-12);
}

// Halves of a cylinder and a ball, whose curved faces lie between the angles of pi and 2 pi. A reader takes
// each of their edges' curves in the surface as given: one put at 0 rather than 2 pi would cross the face, or
// bound the other half.
TEST_F(StepFiles, AFaceOnAPeriodicSurfaceIsBoundedInOnePeriod) {
  constexpr double radius = 0.01, height = 0.02;
  const auto halfCylinder = [&] {
    const Tags corners =
        cornersAt({{-radius, 0, 0}, {radius, 0, 0}, {radius, 0, height}, {-radius, 0, height}});
    const Tag a = corners[0], b = corners[1], c = corners[2], d = corners[3];
    const Tag lower = edgeOn(std::make_shared<Circle>(Frame{}, radius), a, b);
    const Tag upper = edgeOn(std::make_shared<Circle>(Frame{{0, 0, height}}, radius), d, c);
    const Tag rightSide = straightEdge(b, c), leftSide = straightEdge(a, d);
    const Tag bottom = straightEdge(b, a), top = straightEdge(d, c);
    return Tags{
        bound(faceOn(std::make_shared<Cylinder>(Frame{}, radius)), {lower, rightSide, -upper, -leftSide}),
        bound(faceOn(std::make_shared<Plane>(Frame{{}, {0, 1, 0}, {1, 0, 0}})),
              {bottom, leftSide, top, -rightSide}),
        bound(faceOn(std::make_shared<Plane>(Frame{}), false), {-lower, -bottom}),
        bound(faceOn(std::make_shared<Plane>(Frame{{0, 0, height}})), {upper, -top})};
  };
  // A quarter of a ball on a spun surface, whose parallel runs back from the seam, and whose meridians reach
  // a pole, where a curve's end says nothing of its angle.
  const auto quarterBall = [&] {
    constexpr double equator = 1.5 * radius;
    const Tags corners = cornersAt({{0, 0, -radius}, {equator, 0, 0}, {-equator, 0, 0}});
    const Tag pole = corners[0], east = corners[1], west = corners[2];
    const auto meridian = [&](double side) {
      return std::make_shared<BCurve>(bezier(3), std::vector<Vec3>{{0, 0, -radius},
                                                                   {side * 2 * radius, 0, -radius},
                                                                   {side * 2 * radius, 0, radius},
                                                                   {0, 0, radius}});
    };
    const Tag eastward = edgeOn(meridian(1), pole, east), westward = edgeOn(meridian(-1), pole, west);
    const Tag parallel =
        edgeOn(std::make_shared<Circle>(Frame{{}, {0, 0, -1}, {1, 0, 0}}, equator), east, west);
    const Tag across = straightEdge(east, west);
    return Tags{bound(faceOn(std::make_shared<SpunSurface>(meridian(1), Vec3{}, Vec3{0, 0, 1}), false),
                      {eastward, parallel, -westward}),
                bound(faceOn(std::make_shared<Plane>(Frame{})), {-parallel, across}),
                bound(faceOn(std::make_shared<Plane>(Frame{{}, {0, 1, 0}, {1, 0, 0}})),
                      {-eastward, westward, -across})};
  };
  for (const auto& faces : {std::function<Tags()>(halfCylinder), std::function<Tags()>(quarterBall)}) {
    const int half = built(faces);
    ASSERT_TRUE(faultsOf(half).empty());
    const double volume = volumeOf(half);
    save({half}, "in.x_t");
    convert("in.x_t a.step");

    int solids = 0;
    for (TopExp_Explorer solid(shapeInFile(folder / "a.step"), TopAbs_SOLID); solid.More();
         solid.Next(), ++solids) {
      EXPECT_TRUE(BRepCheck_Analyzer(solid.Current()).IsValid());
      GProp_GProps measured;
      BRepGProp::VolumeProperties(solid.Current(), measured);
      EXPECT_NEAR(measured.Mass() * 1e-9, volume, 1e-6 * volume);  // read in millimetres
    }
    EXPECT_EQ(solids, 1);
  }
}

// A fillet of a millimetre that pokes a nanometre past the arc of ten that it is tangent to crosses that arc
// a micrometre and a half from their shared vertex. Whether the wire runs on there or turns back, the face
// that Open CASCADE reads must not cross itself; in a solid, the edge that rises from that vertex must still
// meet it.
TEST_F(StepFiles, TangentArcsMeetOnlyAtTheirVertex) {
  constexpr double big = 0.01, fillet = 0.001, overlap = 1e-9, height = 0.002;
  const Vec3 centre{big - fillet + overlap, 0, 0}, up{0, 0, 1};
  const auto arcs = [&](bool turnsBack, double z) {
    const Tags corners =
        cornersAt({{0, -big, 0}, {big, 0, 0}, centre + fillet * Vec3{0, turnsBack ? -1. : 1., 0}}, z);
    return std::pair{
        corners,
        Tags{edgeOn(std::make_shared<Circle>(Frame{z * up}, big), corners[0], corners[1]),
             edgeOn(std::make_shared<Circle>(Frame{centre + z * up, turnsBack ? -up : up, {1, 0, 0}}, fillet),
                    corners[1], corners[2])}};
  };
  const auto runningOn = [&] {
    const auto [corners, edges] = arcs(false, 0);
    const Tag corner = makeVertex({0, fillet, 0});
    return Tags{
        flatFace({edges[0], edges[1], straightEdge(corners[2], corner), straightEdge(corner, corners[0])})};
  };
  const auto turningBack = [&] {
    const auto [corners, edges] = arcs(true, 0);
    return Tags{flatFace({edges[0], edges[1], straightEdge(corners[2], corners[0])})};
  };
  // The crescent between the two arcs, raised.
  const auto raised = [&] {
    const auto [low, lower] = arcs(true, 0);
    const auto [high, upper] = arcs(true, height);
    const Tag lowLine = straightEdge(low[2], low[0]), highLine = straightEdge(high[2], high[0]);
    Tags rising;
    for (int i = 0; i < 3; ++i) rising.push_back(straightEdge(low[i], high[i]));
    const Vec3 across = unit(Vec3{-1, 1, 0});
    return Tags{
        bound(faceOn(std::make_shared<Plane>(Frame{}), false), {-lowLine, -lower[1], -lower[0]}),
        flatFace({upper[0], upper[1], highLine}, height),
        bound(faceOn(std::make_shared<Cylinder>(Frame{}, big)), {lower[0], rising[1], -upper[0], -rising[0]}),
        bound(faceOn(std::make_shared<Cylinder>(Frame{centre}, fillet), false),
              {lower[1], rising[2], -upper[1], -rising[1]}),
        bound(faceOn(std::make_shared<Plane>(Frame{positionOf(low[2]), across, up})),
              {lowLine, rising[0], -highLine, -rising[2]})};
  };
  const struct {
    const char* name;
    std::function<Tags()> faces;
    Filling filling;
  } cases[] = {{"running on", runningOn, Filling::Void},
               {"turning back", turningBack, Filling::Void},
               {"a solid turning back", raised, Filling::Solid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int body = built(c.faces, c.filling);
    ASSERT_TRUE(faultsOf(body).empty());
    save({body}, "in.x_t");
    convert("in.x_t a.step");
    const TopoDS_Shape read = shapeInFile(folder / "a.step");
    ASSERT_FALSE(read.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(read).IsValid());
    EXPECT_EQ(TopExp_Explorer(read, TopAbs_SOLID).More(), c.filling == Filling::Solid);
    GProp_GProps measured;
    BRepGProp::SurfaceProperties(read, measured);
    EXPECT_NEAR(measured.Mass() * 1e-6, areaOf(body), 1e-12);  // read in millimetres
  }
}

TEST_F(StepFiles, AGapInTheFileReachesTheHealer) {
  save({block()}, "in.x_t");
  convert("in.x_t a.step");
  write("a.step", edited(contents("a.step"), R"(\(10\.,20\.,30\.\))", "(10.001,20.,30.)"));
  convert("a.step raw.x_t --set Healing=false");
  convert("a.step healed.x_t");
  EXPECT_FALSE(faultsOf(read("raw.x_t").at(0)).empty());
  EXPECT_TRUE(faultsOf(read("healed.x_t").at(0)).empty());
}

TEST_F(StepFiles, ACircleSpunJustPastItsAxisIsStillAnApple) {
  const int apple = torus(0.003, 0.005);
  save({apple}, "in.x_t");
  convert("in.x_t a.step");
  std::string step =
      edited(contents("a.step"), R"(ENDSEC;\s*END-ISO)",
             "#9001 = CIRCLE('',#9002,5.);\n#9002 = AXIS2_PLACEMENT_3D('',#9003,#9004,#9005);\n"
             "#9003 = CARTESIAN_POINT('',(3.,0.001,0.));\n#9004 = DIRECTION('',(0.,-1.,0.));\n"
             "#9005 = DIRECTION('',(1.,0.,0.));\n#9006 = AXIS1_PLACEMENT('',#9007,#9008);\n"
             "#9007 = CARTESIAN_POINT('',(0.,0.,0.));\n#9008 = DIRECTION('',(0.,0.,1.));\n$&");
  step = std::regex_replace(step, std::regex("DEGENERATE_TOROIDAL_SURFACE[^;]*"),
                            "SURFACE_OF_REVOLUTION('',#9001,#9006)");
  ASSERT_NE(step.find("SURFACE_OF_REVOLUTION"), std::string::npos);
  write("a.step", step);
  convert("a.step out.x_t");
  const int body = read("out.x_t").at(0);
  EXPECT_EQ(surfaceClasses(body), std::set{Class::Torus});
  EXPECT_NEAR(volumeOf(body) / volumeOf(apple), 1, 1e-4);
}

// A file that reads but of which a part cannot be built is no success, and says what it left out.
TEST_F(StepFiles, WhatCannotBeBuiltIsReportedAsMissing) {
  const struct {
    const char* what;
    const char* pattern;
    const char* replacement;
    const char* command;
    const char* missing;
  } cases[] = {
      {"a face that cannot be read", R"(= PLANE\()", "= PLAIN(", "convert a.step out.x_t",
       "missing: 1 body, 1 face"},
      {"a body beyond the size box", R"(\.MILLI\.)", ".KILO.", "convert a.step out.x_t --quiet",
       "missing: 1 body"},
  };
  save({block()}, "in.x_t");
  convert("in.x_t a.step");
  const std::string step = contents("a.step");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("a.step", edited(step, c.pattern, c.replacement));
    const Run run = vorn(c.command);
    EXPECT_EQ(run.exit, 3);
    EXPECT_NE(run.err.find(c.missing), std::string::npos) << run.err;
  }
}

TEST_F(StepFiles, AFileThatCrashesOpenCascadeIsAPlainFailure) {
  save({coloured(block(), {1, 0.5, 0})}, "in.x_t");
  convert("in.x_t a.step");
  write("a.step", edited(contents("a.step"), "= FILL_AREA_STYLE_COLOUR", "= UNKNOWN"));
  setenv("ASAN_OPTIONS", "handle_segv=0:detect_leaks=0", true);  // what the reader held is given up
  const Run run = vorn("convert a.step out.x_t");
  unsetenv("ASAN_OPTIONS");
  EXPECT_EQ(run.exit, 1);
  EXPECT_TRUE(run.err.starts_with("vorn: a.step: the file is damaged")) << run.err;
}

}  // namespace
