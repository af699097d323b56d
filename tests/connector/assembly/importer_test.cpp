// The assembly importer, fed by a source that fails and that has what our own files do not.
#include <map>

#include "assembly/vorngenericassemblyexporter.h"
#include "assembly/vorngenericassemblyimporter.h"
#include "attributes/vorngenericmfgattributetransfer.h"
#include "connector/conversion_test.h"

namespace {

using namespace samples;
using Id = const VORNIdentifier&;
using Type = VORNPropertyType;
using Texts = std::vector<std::string>;

// The owners have one set of notes; those that are instances, piping and other properties too.
struct Properties : VORNGenericAttributeExporter {
  // An int, not a bool, because it is used as a factor: the counts below become 0 for other
  // entities and 1 or 2 for an owning instance.
  int ofInstance(Id id) const {
    return holds(owners, id.GetTag()) && classOf(id.GetTag()) == Ps_Class::Instance;
  }
  VORNResult GetNumberOfUserProperties(Id id, int& count) override {
    return give(count, holds(owners, id.GetTag()));
  }
  VORNResult GetIthUserProperties(int, Id, VORNIdentifier& out) override {
    // The identifier points at the member notes, so it is good only as long as this object lives.
    return give(out, {&notes, VORNPropertyContainer::kind});
  }
  VORNResult GetNumberOfPipingProperty(Id id, int& count) override { return give(count, 2 * ofInstance(id)); }
  VORNResult GetPipingPropertyAt(Id, int, VORNProperty& out) override {
    // The same property is given for both indices. Its number has a decimal comma, which the
    // import is expected to turn into a point.
    return give(out, {"Bore", Type::Real, "2,5"});
  }
  VORNResult GetNumberOfMultDisciplineProperty(Id id, int& count) override {
    return give(count, ofInstance(id));
  }
  VORNResult GetMultDisciplinePropertyAt(Id, int, VORNProperty& out) override {
    return give(out, {"Live", Type::Boolean, "1"});
  }

  VORNMILTags owners;
  // The values are written unlike our own on purpose: a decimal comma, and TRUE where YES is
  // expected after the import.
  VORNPropertyContainer notes{"Stock",
                              {std::make_shared<VORNProperty>("Mass", Type::Real, "1,5"),
                               std::make_shared<VORNProperty>("Bought", Type::Boolean, "TRUE")}};
};

// Acts as the ordinary exporter until a test fills one of its fields. Each override looks at its
// field first and otherwise passes the call to the base, so a test changes just the answer it is
// about.
struct Tree : VORNGenericAssemblyExporter, VORNAssemblyFeatureExporter {
  using Base = VORNGenericAssemblyExporter;
  using Base::Base, Base::GetComponent, Base::GetComponentsCount;

  // Solids fail here, when their document is loaded. Sub-assemblies fail in GetComponentsCount,
  // which consults the same map, so a test need not know which call the importer makes for a
  // definition.
  VORNResult LoadDefinitionDocument(Id id, VORNDocumentHandle& document) override {
    return failing.contains(id.GetTag()) ? failing[id.GetTag()]()
                                         : Base::LoadDefinitionDocument(id, document);
  }
  VORNResult GetComponentsCount(Id id, int& count) override {
    return failing.contains(id.GetTag()) ? failing[id.GetTag()]() : Base::GetComponentsCount(id, count);
  }
  VORNResult GetComponentsCount(int& count) override {
    return ownRoots.empty() ? Base::GetComponentsCount(count) : give(count, countOf(ownRoots));
  }
  // The index is not checked, so a caller has to stay below the count given above. The roots are
  // handed out as instances, which lets them carry a placement.
  VORNResult GetComponent(int i, VORNIdentifier& out) override {
    return ownRoots.empty() ? Base::GetComponent(i, out)
                            : give(out, {ownRoots[i], VORNAssemblyTypeComponentInstance, this});
  }
  VORNResult GetAttributeExporter(VORNAttributeExporter*& out) override { return give(out, &properties); }

  // One cut, with a ball for its tool.
  VORNResult GetAssemblyFeatureExporter(VORNAssemblyFeatureExporter*& out) override {
    // The object is its own feature exporter, so the pointer lives exactly as long as the tree.
    return give(out, this);
  }
  // Zero means that there is no cut; a test switches the feature on by setting the instance that
  // it affects.
  VORNResult GetNumberOfCutFeatures(Id, int& count) override { return give(count, cutInstance != 0); }
  // There is at most one cut, and the calls that take this identifier ignore it, so its value is
  // arbitrary.
  VORNResult GetCutFeatureAt(Id, int, VORNIdentifier& out) override { return give(out, {1, ""}); }
  VORNResult LoadFeatureDocument(Id, VORNDocumentHandle& document) override {
    // Named with its base, so that the map of failures is passed by when the tool is loaded.
    return Base::LoadDefinitionDocument({sphere(), ""}, document);
  }
  VORNResult GetNumberOfAffectedComponents(Id, int& count) override { return give(count, 1); }
  VORNResult GetAffectedComponentAt(Id, int, VORNIdentifier& out) override {
    return give(out, {cutInstance, ""});
  }

  // Keyed by the tag of the definition. An entry is a function, so that it can raise an error as
  // well as return a result.
  std::map<int, std::function<VORNResult()>> failing;
  VORNMILTags ownRoots;
  Properties properties;
  int cutInstance = 0;
};

// Gives each note as "name=value" in the order in which it is stored, so the comparisons below
// check the order too.
Texts notesOn(int entity) {
  Texts texts;
  for (const VORNProperty& note : VORNGenericAttNote2().GetNotes(entity))
    texts.push_back((note.name + "=" + note.value).utf8());
  return texts;
}

// Flattening first makes the count one for each placed solid, however deep it lies, and
// independent of how many assemblies the import has put round it.
int placedBodies(int root) {
  return countOf(ask(VORNMILAssemblyGetInstances, ask(VORNMILFlattenAssembly, root)));
}

class AssemblyImport : public ConversionTest {
 protected:
  const Ps_AssemblyTag top = Ps_AssemblyTag::create();
  // The instance called first is the only content of top, so it has index 0 there and anything a
  // test places comes after it.
  const int brick = named(block(), "Brick"), first = named(place(brick, top), "first");
};

TEST_F(AssemblyImport, AFailingComponentIsReportedAndTheOthersAreKept) {
  const int bad = named(cone(), "Bad"), badUnit = Ps_AssemblyTag::create();
  place(brick, badUnit);
  // A definition that fails in any way is dropped, and an error raised on the way counts like a
  // returned failure. CannotOpen is the exception: the loss is reported all the same, but the
  // overall result stays a success.
  const struct {
    int definition;
    std::function<VORNResult()> failure;
    VORNResult result;
  } cases[] = {{bad, [] { return VORNResult::Failure; }, VORNResult::Partial},
               {bad, [] { return VORNResult::TooLarge; }, VORNResult::Partial},
               {bad, []() -> VORNResult { Gk_ErrMgr::raise("broken"); }, VORNResult::Partial},
               {bad, [] { return VORNResult::CannotOpen; }, VORNResult::Success},
               {badUnit, [] { return VORNResult::Failure; }, VORNResult::Partial}};
  for (const auto& c : cases) {
    const int before = Ps_AssemblyTag::create();
    // The failing definition is placed twice and the brick once, so exactly one body is left in
    // the first root. The second root checks that the import went on.
    for (int part : {c.definition, c.definition, brick}) place(part, before);
    SourceWith<Tree> source({before, top});
    source.exporter->failing[c.definition] = c.failure;
    events.losses.clear();
    const VORNMILTags roots = convert(source);
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(placedBodies(roots[0]), 1);
    ASSERT_FALSE(events.losses.empty());
    // Only the solid has a name to report. The failing sub-assembly has none, so its loss must not
    // mention "Bad".
    EXPECT_EQ(events.losses[0].find("Bad") != std::string::npos, c.definition == bad);
  }
  SourceWith<Tree> hopeless({top});
  // The brick is all that this source contains. With nothing left to keep, the result is a failure
  // and not a partial success.
  hopeless.exporter->failing[brick] = cases[0].failure;
  convert(hopeless);
  EXPECT_EQ(result, VORNResult::Failure);
}

TEST_F(AssemblyImport, APlacementThatIsNotRigidIsRepairedOrReported) {
  const VORNMILMorphDef sheared{{{{1, 0.2, 0.3, 0}, {0, 1, 0.4, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
  // A count of 2 means that the odd brick was kept beside the first one, and 1 that it was
  // dropped. A stretch of 1.0001 along one axis passes without a word in mode 1 but with a warning
  // in mode 0. A stretch by 2 is kept with a warning, while its mirrored twin and the sheared one
  // are lost.
  const struct {
    VORNMILMorphDef morph;
    int mode, placed;
    bool warned;
  } cases[] = {{stretched({1.0001, 1, 1}), 1, 2, false},
               {stretched({1.0001, 1, 1}), 0, 2, true},
               {stretched({2, 1, 1}), 1, 2, true},
               {stretched({-2, 1, 1}), 1, 1, false},
               {sheared, 0, 1, true},
               {sheared, 1, 1, true}};
  for (const auto& c : cases) {
    const int instance = named(place(brick, top, c.morph), "odd");
    SourceWith<Tree> source({top});
    source.exporter->properties.owners = {instance};
    events.warnings = events.losses = {};
    EXPECT_EQ(placedBodies(convert(source, {{"PreserveAssemblyStructure", c.mode}}).at(0)), c.placed);
    // Each dropped placement must be reported exactly once: 2 - 1 gives one loss, 2 - 2 none.
    EXPECT_EQ(countOf(events.losses), 2 - c.placed);
    EXPECT_EQ(!events.warnings.empty(), c.warned);
    // Takes the odd instance out of the shared top again, or the next case would start with two
    // bricks.
    EXPECT_TRUE(ok(VORNMILDeleteEntity(instance)));
  }
}

TEST_F(AssemblyImport, ARootMayBeAPlainPartOrStandSomewhere) {
  SourceWith<Tree> source({top});
  // Both roots are instances taken out of their assemblies. The first stands for a plain brick,
  // the second for a brick moved by 1 along x, and that move must not be lost although no assembly
  // above it is converted.
  source.exporter->ownRoots = {first, place(brick, Ps_AssemblyTag::create(), shifted({1, 0, 0}))};
  const VORNMILTags roots = convert(source);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_NEAR(volumeOf(roots[0]), 6e-6, 1e-12);
  EXPECT_NEAR(ask(VORNMILBounds, roots[1]).low.x, 1, 1e-6);
}

TEST_F(AssemblyImport, TheModeDecidesWhichDefinitionsGetAnAssembly) {
  // Two bodies marked as one part. Beside the single-bodied brick this gives the modes something
  // to tell apart.
  const Ps_AssemblyTag pair =
      Ps_DocumentTag::CreateAssemblyFromBodies({Ps_BodyTag(block()), Ps_BodyTag(cone())});
  Ps_AttribTransfer::SetAttCompDef(named(pair, "Pair"), static_cast<int>(Ps_ComponentKind::Part));
  // The import has to cut the folders off at either kind of slash and then only the last
  // extension, so "pair.v2" keeps its inner dot.
  Ps_AttribTransfer::SetAttCompDefStorageName(pair, "../..\\parts/pair.v2.prt");
  top.place(pair);
  // Wrapped counts the sub-assemblies under the root, bare the bodies placed directly in it.
  // Without options brick and pair are both wrapped; in mode 0 neither is, which leaves one body
  // and two, so 3. Modes 2 and 3 wrap only the pair. AddMultBodiesInSamePart selects like mode 2
  // or 0 and warns, but in the last row the mode given beside it decides.
  const struct {
    NamedValues options;
    int wrapped, bare, warnings;
  } cases[] = {{{}, 2, 0, 0},
               {{{"PreserveAssemblyStructure", 0}}, 0, 3, 0},
               {{{"PreserveAssemblyStructure", 2}}, 1, 1, 0},
               {{{"PreserveAssemblyStructure", 3}}, 1, 1, 0},
               {{{"AddMultBodiesInSamePart", true}}, 1, 1, 2},
               {{{"AddMultBodiesInSamePart", false}}, 0, 3, 2},
               {{{"AddMultBodiesInSamePart", false}, {"PreserveAssemblyStructure", 1}}, 2, 0, 2}};
  for (const auto& c : cases) {
    SourceWith<Tree> source({top});
    events.warnings.clear();
    const Ps_AssemblyTag root(convert(source, c.options).at(0));
    ASSERT_EQ(countOf(root.GetSubReferences()), c.wrapped);
    EXPECT_EQ(countOf(root.GetPlacements()), c.bare);
    EXPECT_EQ(countOf(events.warnings), c.warnings);
    // Without a sub-assembly there is nothing that could carry the file name.
    if (c.wrapped == 0) continue;
    VORNString file;
    // The pair was placed last, so it is the last sub-assembly whether or not the brick has one
    // too.
    Ps_AssemblyTag(root.GetSubReferences().back().getPart()).GetDefinitionStorageName(file);
    EXPECT_EQ(file, "pair.v2");
  }
}

TEST_F(AssemblyImport, TheMultiBodyMarkIsTakenOffANameOnlyForItsConnector) {
  named(brick, "Brick_MultiBodies");
  for (const bool marked : {false, true}) {
    Ps_OptionDoc::HealBodyPostProcessMelo.set(marked);
    SourceWith<Tree> source({top});
    const Ps_AssemblyTag root(convert(source, {{"Healing", false}}).at(0));
    EXPECT_EQ(nameOf(root.GetComponentAt(0).getPart()), marked ? "Brick" : "Brick_MultiBodies");
  }
}

TEST_F(AssemblyImport, NotesAndPropertiesReachTheFileAndCrossAgain) {
  const int root = Ps_AssemblyTag::create();
  place(top, root);
  // The second placement is mirrored, so the notes must also reach the copy that a mirrored unit
  // needs.
  place(top, root, stretched({-1, 1, 1}));
  {
    // The scope ends the source and its exporter before the written file is converted again.
    SourceWith<Tree> source({root});
    source.exporter->properties.owners = {root, top, first};
    for (const Ps_InstanceTag unit : Ps_AssemblyTag(convert(source).back()).getInstances()) {
      // The properties are looked for in two places: the notes on the instance itself, the piping
      // and other groups on the assembly that holds it.
      const int instance = Ps_AssemblyTag(unit.getPart()).GetComponentAt(0),
                holder = ask(VORNMILInstanceGetData, instance).assembly;
      // Notes keep their number as text, comma included, while the Boolean is rewritten from TRUE
      // to YES.
      EXPECT_EQ(notesOn(instance), (Texts{"Mass=1,5", "Bought=YES"}));
      const VORNMILTags piping = Ps_AttGroupType::groupsOf(holder, VORNGenericGroupType::PipingProperties);
      const VORNMILTags other =
          Ps_AttGroupType::groupsOf(holder, VORNGenericGroupType::MultiDisciplineProperties);
      // Of the three owners only first is an instance, so it alone gives the two piping properties
      // and the single other one.
      ASSERT_EQ(std::pair(countOf(piping), countOf(other)), std::pair(2, 1));
      EXPECT_EQ(notesOn(piping[0]), Texts{"Bore=2.5"});
      EXPECT_EQ(notesOn(other[0]), Texts{"Live=NO"});
    }
  }

  // The second crossing starts from the file and uses the ordinary exporter, so whatever arrives
  // must have been stored in the first one.
  ASSERT_EQ(convert("converted.x_t", "again.x_t"), VORNResult::Success);
  EXPECT_EQ(events.losses, Texts());
  Ps_DocumentTag reader(true, false);
  reader.SetFileHandle(folder / "again.x_t");
  reader.DoLoadHeader();
  VORNGenericAssemblyExporter exporter(&reader);
  exporter.DoPreProcess();
  const VORNIdentifier whole = exporter.definitionOf(exporter.roots().at(0));
  // Root and top were owners too, and each must have exactly one set after two crossings, neither
  // lost nor doubled. The mass now reads 1.5, with a point.
  for (Id definition : {whole, exporter.definitionOf(exporter.componentsOf(whole).at(0))}) {
    VORNPropertyContainers sets;
    exporter.GetUserProperties(definition, sets);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->name, "Stock");
    EXPECT_EQ(sets[0]->properties.at(0)->value, "1.5");
  }
}

TEST_F(AssemblyImport, FlatteningGivesEveryPlacementItsNotesNamedOrNot) {
  // This instance gets no name, unlike first. Flattening must not rely on names to match
  // placements with their notes.
  const int unnamed = place(brick, top, shifted({1, 0, 0}));
  SourceWith<Tree> source({top});
  source.exporter->properties.owners = {first, unnamed};
  const auto placed =
      Ps_AssemblyTag(convert(source, {{"PreserveAssemblyStructure", 0}}).at(0)).getInstances();
  ASSERT_EQ(countOf(placed), 2);
  for (const Ps_InstanceTag instance : placed)
    EXPECT_EQ(notesOn(instance), (Texts{"Mass=1,5", "Bought=YES"}));
}

TEST_F(AssemblyImport, ACutIsRecordedWithItsToolAndTheInstancesThatItAffects) {
  using Marks = VORNGenericMfgAttributeTransfer;
  for (const bool wanted : {true, false}) {
    SourceWith<Tree> source({top});
    source.exporter->cutInstance = first;
    const auto instances =
        Ps_AssemblyTag(convert(source, {{"TranslateAssemblyFeatures", wanted}}).at(0)).getInstances();
    // The cut arrives as one more instance beside the brick: 1 + true is 2. When it is not wanted,
    // the brick stands alone.
    ASSERT_EQ(countOf(instances), 1 + wanted);
    // The option is static, so a conversion that left it switched on would affect the next one.
    EXPECT_FALSE(Ps_OptionDoc::_checkAndFixReverseBody());
    if (!wanted) continue;
    // The brick is instance 0 and the cut follows it. The cut is an assembly of its own, marked as
    // such, with the ball as its first solid and a separate mark on that.
    const Ps_AssemblyTag cut(instances[1].getPart());
    EXPECT_TRUE(VORNGenericAssemblyCutFeatureAttrib::IsAssemblyCutFeature(cut));
    EXPECT_TRUE(VORNGenericAssemblyCutToolAttrib::IsAssemblyCutTool(cut.getSolidsEnum().at(0)));
    VORNMILTags affected;
    int mark = 0;
    Marks::GetAttManfEntity(cut, affected);
    Marks::GetAttTag(instances[0], mark);
    // The cut refers to the brick by a mark stored on the instance and not by its tag. Both sides
    // have to hold the same number, or the reference leads nowhere.
    EXPECT_EQ(affected, VORNMILTags{mark});
  }
}

TEST_F(AssemblyImport, NoSourceFailsAndNoRootIsNothingToDo) {
  Ps_DocumentTag writer(false, true);
  // An exporter without a document is valid but has no roots, which is a different answer from
  // having no exporter at all.
  VORNGenericAssemblyExporter empty(nullptr);
  EXPECT_EQ(VORNGenericAssemblyImporter(&writer).DoImport(nullptr), VORNResult::Failure);
  EXPECT_EQ(VORNGenericAssemblyImporter(&writer).DoImport(&empty), VORNResult::NothingToDo);
}

}  // namespace
