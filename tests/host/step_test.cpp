#include <STEPCAFControl_Reader.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <regex>
#include <set>

#include "host/vorn_test.h"
#include "support/pieces.h"
#include "support/placements.h"
#include "topology/navigate.h"

namespace {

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
  VORNMILCreateAttribDef(
      {.name = name, .owners = {Class::Body, Class::Assembly, Class::Instance}, .fields = {type}},
      definition);
  VORNMILCreateEmptyAttrib(entity, definition, attribute);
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

int showOf(int entity) {
  int definition = 0;
  VORNMILTags attributes;
  std::vector<int> values;
  VORNMILGetAttribDefByName("ATTRIB_XNORVA_SHOW", definition);
  VORNMILEntityGetAttribs(entity, definition, attributes);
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
    VORNMILAssemblyGetInstances(part, instances);
    for (int instance : instances) {
      VORNMILInstanceDef placed;
      VORNMILInstanceGetData(instance, placed);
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
  VORNMILAssemblyGetInstances(top, components);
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
  VORNMILAssemblyGetInstances(top, components);
  named(components[0], u"brick");
  named(green(components[1]), u"painted cone");
  save({top, assemblyOf({{block(), turned}})}, "in.x_t");
  convert("in.x_t a.step --set TranslateHiddenEntities=true");
  EXPECT_EQ(hiddenIn(folder / "a.step"), (std::multiset<std::string>{"brick", "painted cone"}));
  convert("a.step out.x_t --set TranslateHiddenEntities=true");
  EXPECT_EQ(hiddenBelow(read("out.x_t")), (std::multiset<std::string>{"instance", "instance"}));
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

TEST_F(StepFiles, AFaceThatCannotBeReadIsReported) {
  save({block()}, "in.x_t");
  convert("in.x_t a.step");
  write("a.step", edited(contents("a.step"), R"(= PLANE\()", "= PLAIN("));
  const Run run = vorn("convert a.step out.x_t");
  EXPECT_EQ(run.exit, 3);
  EXPECT_NE(run.err.find("missing: 1 body, 1 face"), std::string::npos) << run.err;
}

TEST_F(StepFiles, ABodyBeyondTheSizeBoxIsNoSuccess) {
  save({block()}, "in.x_t");
  convert("in.x_t a.step");
  write("a.step", edited(contents("a.step"), R"(\.MILLI\.)", ".KILO."));
  const Run run = vorn("convert a.step out.x_t --quiet");
  EXPECT_EQ(run.exit, 3);
  EXPECT_NE(run.err.find("missing: 1 body"), std::string::npos) << run.err;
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
