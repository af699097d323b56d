// Layers, layer filters, coordinate systems and user properties, from a source connector into a file and out.
#include <set>

#include "building/vorngenericdocfeatureimporter.h"
#include "connector/connector_test.h"
#include "document/ps_documenttag.h"
#include "export/vorngenericdocfeatureexporter.h"
#include "session/ps_optiondoc.h"
#include "vorn/converter.h"

namespace {

// The umlaut is there on purpose: the name has to keep its encoding through text and binary files.
const VORNString walls = u"Wände";
const VORNRGBColor green{0, 1, 0};
// A quarter turn together with a shift. Transposing the turn would swap the 1 and the -1, so a
// mix-up of rows and columns would not go unnoticed.
const VORNAssemblyComponentTransform turned({0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3});

// An entity's identifier is the number of its layer.
struct SourceAttributes : VORNQELAttributeExporter {
  VORNResult GetLayer(const VORNIdentifier& id, int& layer) override {
    return layer = id.GetTag(), VORNResult();
  }
  VORNResult GetLayerName(const VORNIdentifier& id, VORNString& name) override {
    return GetLayerName(id.GetTag(), name);
  }
  // Layer 5 alone has a name. For the others the call succeeds with an empty string, which is not
  // the same as failing.
  VORNResult GetLayerName(int layer, VORNString& name) override {
    return name = layer == 5 ? walls : "", VORNResult();
  }
  VORNResult GetLayerColor(const VORNIdentifier&, VORNRGBColor& colour) override {
    return colour = green, VORNResult();
  }
  VORNResult GetName(const VORNIdentifier&, VORNString& name) override {
    return name = "Origin", VORNResult();
  }
};

// One of everything. Its filter holds layers 5 and 8.
struct Source : VORNDocumentFeatureExporter {
  Source() : VORNDocumentFeatureExporter(nullptr) {}
  template <class T>
  static VORNResult give(T& out, const std::type_identity_t<T>& value) {
    // The value's type is kept out of deduction, so T comes from the output alone and a braced
    // list such as {1, ""} can be converted to it.
    return out = value, VORNResult();
  }
  using Id = const VORNIdentifier&;

  VORNResult GetAttributeExporter(VORNAttributeExporter*& out) override { return give(out, &attributes); }
  VORNResult GetNumberLayerFilters(int& count) override { return give(count, 1); }
  VORNResult GetNumberOfLayersInLayerFilter(Id, int& count) override { return give(count, 2); }
  VORNResult GetIthLayerInLayerFilter(Id, int i, int& layer) override { return give(layer, i ? 8 : 5); }
  VORNResult GetLayerFilterType(Id, int& type) override { return give(type, 2); }
  VORNResult GetLayerFilterName(Id, VORNString& name) override { return give(name, "Plan"); }
  VORNResult GetNumberOfReferenceAxisSystems(int& count) override { return give(count, 1); }
  VORNResult GetReferenceAxisSystemAt(int, VORNIdentifier& id) override { return give(id, {1, ""}); }
  VORNResult GetTransformFromReferenceAxisSystem(Id, VORNAssemblyComponentTransform& out) override {
    return give(out, turned);
  }
  VORNResult GetNumberOfNotes(int& count) override { return give(count, 1); }
  VORNResult GetIthNote(int, VORNIdentifier& id) override { return give(id, {1, ""}); }
  VORNResult GetNameOfNote(Id, VORNString& name) override { return give(name, walls); }
  VORNResult GetNumberOfParametersInNote(Id, int& count) override { return give(count, 2); }
  VORNResult GetIthParameterFromNote(Id, int i, VORNIdentifier& id) override { return give(id, {i + 1, ""}); }
  // Both parameters carry the name "Mass" and the text "1,5", and just the first is a real number.
  // A number is expected to come out as "1.5", while the text must keep its comma.
  VORNResult GetParameterInfo(Id id, VORNProperty& property) override {
    return give(property,
                {"Mass", id.GetTag() == 1 ? VORNPropertyType::Real : VORNPropertyType::Text, "1,5"});
  }
  VORNResult GetNumberOfMaterialPropertyParams(int& count) override { return give(count, 2); }
  VORNResult GetIthMaterialPropertyParam(int i, VORNIdentifier& id) override {
    // The identifier is the address of an element of this object, so the source has to stay alive
    // during the import.
    return give(id, {&material[i], ""});
  }
  VORNResult GetValidationProperties(VORNValidationProperties& out) override {
    // The area of 0 stands for a measure that is not given: the test of the saved file expects a
    // volume and no area.
    return give(out, {.volume = 2, .area = 0});
  }

  SourceAttributes attributes;
  VORNParamInfo material[2]{{"VORATTRIB_MATERIAL_NAME", "Steel"}, {"Density", 7850.0, "kg/m3"}};
};

class FeaturesTest : public ConnectorTest {
 protected:
  // A block with two faces on layer 5 and one on layer 7, and the features of `from`.
  void write(const char* name, VORNDocumentFeatureExporter& from, bool withAssembly = false) {
    Ps_DocumentTag writer(false, true);
    const int body = samples::block();
    const VORNMILTags faces = ask(VORNMILBodyGetFaces, body);
    writer.AddEntity(body);
    const VORNGenericLayerTransfer layers(&writer);
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(layers.TransferLayer({i < 2 ? 5 : 7, ""}, faces[i], &source.attributes).IsSuccess());
    // A negative layer number must be refused, and the fourth face stays without a layer.
    EXPECT_TRUE(layers.TransferLayer({-1, ""}, faces[3], &source.attributes).IsFailure());
    for (int i = 0; withAssembly && i < 2; ++i) {  // two parts, each with a face on layer 9
      const int part = samples::block();
      writer.MakeRootAssembly().place(part);
      layers.TransferLayer({9, ""}, ask(VORNMILBodyGetFaces, part)[0], &source.attributes);
    }
    // The features follow the layers, so the filter meets layer 5 already in use and layer 8
    // without a single face.
    VORNGenericDocFeatureImporter(&writer).DoImport(&from);
    writer.SetFileHandle(folder / name);
    // A fatal check leaves just this helper; the calling test carries on after it.
    ASSERT_TRUE(writer.DoSave().IsSuccess());
  }

  void load(Ps_DocumentTag& reader, const char* name) {
    reader.SetFileHandle(folder / name);
    ASSERT_TRUE(reader.DoLoadHeader().IsSuccess() && reader.DoLoad().IsSuccess());
  }

  void convertWithLayers(bool rebuild) {
    VORNConversion conversion{{Ps_DocumentTag::library, folder / "in.x_t"},
                              {Ps_DocumentTag::library, folder / "out.x_t"},
                              {},
                              rebuild};
    // The option travels with the conversion, so it does not depend on what the test has set
    // globally.
    conversion.options.AddOption("TranslateLayersAndFilters", true);
    ASSERT_TRUE(VORNConvertFile(conversion).result.IsSuccess());
  }

  // Copied and rebuilt, the layers and their filter arrive; `more` looks at the rest of what was read.
  template <class Check>
  void expectEachConversion(Check more);

  Source source;
};

// Gathers the layers of the faces of the free bodies. Faces without a layer fail the query and are
// skipped. A multiset keeps the two faces on layer 5 apart, and a face on layer 9 from the placed
// parts would break the comparison.
void expectLayers(const Ps_DocumentTag& reader) {
  VORNGenericAttributeExporter attributes;
  std::multiset<int> layers;
  for (Ps_BodyTag body : reader.GetSolids())
    for (int face : ask(VORNMILBodyGetFaces, body))
      if (int layer = -1; attributes.GetLayer({face, ""}, layer).IsSuccess()) layers.insert(layer);
  EXPECT_EQ(layers, (std::multiset{5, 5, 7}));
  VORNString name;
  VORNRGBColor colour;
  EXPECT_TRUE(attributes.GetLayerName(5, name).IsSuccess() &&
              attributes.GetLayerColor(5, colour).IsSuccess());
  EXPECT_TRUE(name == walls && colour == green);
  // Layer 6 is not in use, so asking for its name must fail and not give an empty name.
  EXPECT_TRUE(attributes.GetLayerName(6, name).IsFailure());
}

void expectFilter(VORNGenericDocFeatureExporter& features) {
  int count = 0, type = 0, layer = 0;
  VORNIdentifier filter;
  VORNString name;
  features.GetNumberLayerFilters(count);
  // Must stop here when it fails, since the queries below go on to use the first filter without
  // checking its answer.
  ASSERT_EQ(count, 1);
  features.GetIthLayerFilter(0, filter);
  features.GetLayerFilterType(filter, type);
  features.GetLayerFilterName(filter, name);
  EXPECT_TRUE(type == 2 && name == "Plan");
  EXPECT_TRUE(features.GetIthLayerInLayerFilter(filter, 0, layer).IsSuccess() && layer == 5);
  EXPECT_TRUE(features.GetIthLayerInLayerFilter(filter, 1, layer).IsSuccess() && layer == 8);
  // The filter holds two layers, so index 2 lies just past its end.
  EXPECT_TRUE(features.GetIthLayerInLayerFilter(filter, 2, layer).IsFailure());
}

void expectAxesAndProperties(VORNGenericDocFeatureExporter& features) {
  int count = 0;
  VORNIdentifier system, set;
  VORNAssemblyComponentTransform transform;
  VORNString name;
  features.GetNumberOfReferenceAxisSystems(count);
  features.GetReferenceAxisSystemAt(0, system);
  features.GetTransformFromReferenceAxisSystem(system, transform);
  features.attributes()->GetName(system, name);
  EXPECT_TRUE(count == 1 && transform.Get() == turned.Get() && name == "Origin");

  ASSERT_TRUE(features.GetNumberOfUserProperties(count).IsSuccess() && count == 1);
  features.GetIthUserProperties(0, set);
  features.GetNameOfUserProperties(set, name);
  EXPECT_EQ(name, walls);
  std::vector<VORNString> values;
  // The number of values read so far is the next index, and the loop ends at the first query that
  // fails. Each round must therefore add a value, or the same index would be asked for without
  // end.
  for (VORNIdentifier id; features.GetIthUserProperty(set, countOf(values), id).IsSuccess();) {
    VORNProperty property;
    features.GetUserPropertyInfo(id, property);
    values.push_back(property.value);
  }
  EXPECT_EQ(values, (std::vector<VORNString>{"1.5", "1,5"}));
}

template <class Check>
void FeaturesTest::expectEachConversion(Check more) {
  // Both rounds read the same "in.x_t", which the test must have written before, and replace
  // "out.x_t".
  for (bool rebuild : {false, true}) {
    SCOPED_TRACE(rebuild ? "rebuilt" : "copied");
    convertWithLayers(rebuild);
    Ps_DocumentTag reader(true, false);
    load(reader, "out.x_t");
    VORNGenericDocFeatureExporter features(&reader);
    expectLayers(reader);
    expectFilter(features);
    more(reader, features);
  }
}

TEST_F(FeaturesTest, TheySurviveAFileAndAFreshKernel) {
  for (const char* name : {"part.x_t", "part.x_b"}) {
    // Set inside the loop because the kernel is restarted below, which puts the options back to
    // their defaults before the second round.
    Ps_OptionDoc::TransferLayer.set(true);
    write(name, source);
    // The writer was local to the helper and is gone by now. After the restart no tag or global
    // state is left, so what is read next can have come from the file alone.
    VORNParasolidUnloader();
    VORNParasolidLoader();
    Ps_DocumentTag reader(true, false);
    load(reader, name);
    VORNGenericDocFeatureExporter features(&reader);
    expectLayers(reader);
    expectFilter(features);
    expectAxesAndProperties(features);
    // Layer 8 is known only by its number, from the filter: its group has no member.
    const VORNMILTags layers =
        Ps_AttGroupType::groupsOf(reader.GetDummyBodyForFileLevelData(), VORNGenericGroupType::Layer);
    // Searches the groups by their layer number and not by their tag.
    const auto eighth = std::ranges::find(layers, 8, VORNGenericAttributeExporter::GetLayerNumber);
    ASSERT_NE(eighth, layers.end());
    // An empty list is the right answer here: the group exists for the filter's sake, and no face
    // lies on layer 8.
    EXPECT_EQ(Ps_AttribTransfer::GetEntitiesWithTag(*eighth), VORNMILTags());

    const auto groupOf = [&](VORNGenericGroupType type) {
      // A file without such a group makes at() throw, which fails the test rather than reading
      // past the end.
      return Ps_AttGroupType::groupsOf(reader.GetDummyBodyForFileLevelData(), type).at(0);
    };
    const int measures = groupOf(VORNGenericGroupType::DocumentProperties),
              material = groupOf(VORNGenericGroupType::MaterialProperties);
    double volume = 0, density = 0;
    VORNString steel;
    EXPECT_TRUE(Ps_AttGVPVolume::get(measures, volume) && volume == 2 && !Ps_AttGVPArea::isOn(measures));
    EXPECT_TRUE(VORNGenericAttMaterial::Get(material, steel) && steel == "Steel");
    // The steel's name is read through its own attribute, so the density is looked up at index 1,
    // its place in the source's list.
    EXPECT_TRUE(Ps_AttMaterialProperty().read(material, 1, density) && density == 7850);
  }
}

TEST_F(FeaturesTest, AConversionCarriesEachOfThemOnce) {
  Ps_OptionDoc::TransferLayer.set(true);
  write("in.x_t", source);
  // The shared checks ask for exactly one filter, one axis system and one property set, so a
  // feature carried over twice fails as well.
  expectEachConversion([](const Ps_DocumentTag&, VORNGenericDocFeatureExporter& features) {
    expectAxesAndProperties(features);
  });
}

TEST_F(FeaturesTest, AnAssemblyCostsNoBodyAndNoFilterItsLayers) {
  Ps_OptionDoc::TransferLayer.set(true);
  write("in.x_t", source, true);
  expectEachConversion([](const Ps_DocumentTag& reader, VORNGenericDocFeatureExporter&) {
    std::size_t placedMembers = 0;  // each part has brought a dummy body of its own
    // The groups of layer 9 may be spread over several bodies, so their members are added up: one
    // face from each of the two parts gives 2.
    for (Ps_BodyTag body : reader.GetAllBodies())
      for (int layer : Ps_AttGroupType::groupsOf(body, VORNGenericGroupType::Layer))
        if (VORNGenericAttributeExporter::GetLayerNumber(layer) == 9)
          placedMembers += Ps_AttribTransfer::GetEntitiesWithTag(layer).size();
    EXPECT_EQ(placedMembers, 2);
  });
}

TEST_F(FeaturesTest, AskingForFiltersThatAreNotThereAddsNoLayers) {
  // The layer option stays at its default here, unlike in the tests above, and the file then comes
  // out without a filter.
  write("part.x_t", source);
  Ps_DocumentTag reader(true, false);
  load(reader, "part.x_t");
  // Asked twice, because the question itself must not create anything. The size below stays at 2,
  // for layers 5 and 7; layer 8 would have come with the filter.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(reader.GetNumberOfLayerFilterGroup(), 0);
  EXPECT_EQ(Ps_DocumentTag::GetLayerGroupSize(), 2);
}

TEST_F(FeaturesTest, LayerAttributesBecomeGroupsOrAreStripped) {
  Ps_DocumentTag document(false, true);
  const int body = samples::block();
  const VORNMILTags faces = ask(VORNMILBodyGetFaces, body);
  document.AddEntity(body);
  Ps_AttribTransfer::setAttLayer(body, 1);
  // The first face shares the body's layer 1 and the next two go to layer 7, of which the last
  // also gets a name.
  for (int i = 0; i < 3; ++i) Ps_AttribTransfer::setAttLayer(faces[i], i == 0 ? 1 : 7);
  Ps_AttribTransfer::setAttLayer(faces[2], walls);

  document.CreateLayersForBody(body, 0, true);
  const auto members = [&](int layer, const VORNString& name) {
    int group = 0;
    document.GetLayerGroup(layer, name, group);
    return Ps_AttribTransfer::GetEntitiesWithTag(group);
  };
  // The first face is missing from this list because its body already stands for it on the same
  // layer.
  EXPECT_EQ(members(1, ""), VORNMILTags{body});
  EXPECT_EQ(members(7, ""), VORNMILTags{faces[1]});
  // Number and name together tell layers apart, so the two faces on layer 7 end up in different
  // groups.
  EXPECT_EQ(members(7, walls), VORNMILTags{faces[2]});

  VORNGenericLayerUtil::CreateLayers({body}, false);
  // After this call the body keeps its layer attribute and the face has lost its own.
  EXPECT_TRUE(Ps_AttLayer::isOn(body) && !Ps_AttLayer::isOn(faces[1]));
}

}  // namespace
