// The assembly exporter, the handles under it, and de-sharing.
#include "assembly/vornassemduplrem.h"
#include "assembly/vorngenericassemblyexporter.h"
#include "connector/conversion_test.h"

namespace {

using namespace samples;
using Exporter = VORNGenericAssemblyExporter;

// Places one instance for each entry, in order. A tag given twice gives two instances of the same
// part: {unit, brick, unit} makes three instances of two distinct parts.
Ps_AssemblyTag assemblyOf(const VORNMILTags& parts) {
  const Ps_AssemblyTag assembly = Ps_AssemblyTag::create();
  for (int part : parts) assembly.place(part);
  return assembly;
}

// The identifier carries no exporter, so the test has to put its question to an exporter itself.
VORNIdentifier definition(int part) { return {part, Exporter::VORNAssemblyTypeComponentDefinition}; }

// The members are initialised in the order of their declaration, so the solids exist before unit,
// and unit before top. The tests index into these lists: instance 0 of unit is the peg, and
// instance 1 of top is the brick placed directly.
class Assemblies : public ConversionTest {
 protected:
  // The name has two halves round the semicolon. A test below expects the definition name to be
  // the first half alone, "Brick".
  const int brick = named(block(), "Brick;own"), peg = cone();
  const Ps_AssemblyTag unit = assemblyOf({peg, brick}), top = assemblyOf({unit, brick, unit});
};

TEST_F(Assemblies, TheAttributeExporterHandsOutADefinitionsProperties) {
  // The notes hang on the dummy body and not on the assembly. Placing the dummy in unit is what
  // ties them to it, so the single set counted for unit below must have been found through the
  // dummy.
  const int dummy = pointBody(), notes = Ps_AttGroupType::createGroup(dummy, VORNGenericGroupType::Notes);
  Ps_AttFileLevelDataDummyBody::set(dummy);
  unit.place(dummy);
  Ps_AttribTransfer::SetAttCompDef(unit, static_cast<int>(Ps_ComponentKind::Assembly));
  VORNGenericAttUnicodeName::Set(notes, "Stock");
  VORNGenericAttNote2().Set(notes, {"Bin", VORNPropertyType::Text, "7b"});
  SourceWith<Exporter> source({top});
  VORNAttributeExporter& attributes = *source.exporter->attributes();
  // Unlike definition(), this identifier names its exporter.
  const VORNIdentifier ofUnit(unit, Exporter::VORNAssemblyTypeComponentDefinition, source.exporter.get());
  int sets = 0, count = 0;
  VORNIdentifier set;
  VORNString name;
  VORNProperty property;
  EXPECT_TRUE(attributes.GetNumberOfUserProperties(ofUnit, sets).IsSuccess() && sets == 1);
  attributes.GetIthUserProperties(0, ofUnit, set);
  EXPECT_TRUE(attributes.GetName(set, name).IsSuccess() && name == "Stock");
  EXPECT_TRUE(attributes.GetUserPropertyAt(set, 0, property).IsSuccess() && property.value == "7b");
  // There is one note in the set, so index 0 answers and index 1 is past the end.
  EXPECT_TRUE(attributes.GetUserPropertyAt(set, 1, property).IsFailure());
  // An index past the last set still reports success. What shows that there is no such set is the
  // identifier handed back, whose properties cannot be counted.
  EXPECT_TRUE(attributes.GetIthUserProperties(1, ofUnit, set).IsSuccess());
  EXPECT_TRUE(attributes.GetNumberOfUserProperty(set, count).IsFailure());
}

TEST_F(Assemblies, PartsAreTranslatedInParallelOnlyInSeveralProcessesAndNotForExchange) {
  using System = VORNHaloSystem::SystemType;
  Exporter exporter(nullptr);
  const VORNIdentifiers two{definition(brick), definition(peg)}, one{definition(brick)};
  // The same two parts are refused here and accepted once several processes are switched on, so
  // the mode alone makes the difference.
  EXPECT_FALSE(exporter.CanPartsBeRunInParallel(two, System::None));
  VORNMProcSystemBase::AllowNonWindowsPlatform();
  VORNMProcSystemBase::SetMultiProcessMode(true);
  EXPECT_TRUE(exporter.CanPartsBeRunInParallel(two, System::None));
  EXPECT_TRUE(exporter.CanPartsBeRunInParallel(two, System::Modeller));
  EXPECT_FALSE(exporter.CanPartsBeRunInParallel(two, System::Exchange));
  // A single part gains nothing from being spread out, so it is refused even with the mode on.
  EXPECT_FALSE(exporter.CanPartsBeRunInParallel(one, System::None));
  // The mode is set by a static call and would outlive the local exporter. Leaving it on would
  // change how later tests in the same process behave.
  VORNMProcSystemBase::SetMultiProcessMode(false);
}

TEST_F(Assemblies, APartPlacedOftenCountsOnceAmongTheUniqueParts) {
  SourceWith<Exporter> source({top});
  source.exporter->DoPreProcess();
  // Three placements under top lead to peg and brick in each unit and to brick once more, five
  // solids in all, yet two distinct ones. A definition that is itself a solid counts as one.
  for (const auto& [tree, count] : {std::pair{int(top), 2}, {int(unit), 2}, {brick, 1}}) {
    int unique = -1;
    ASSERT_TRUE(source.exporter->GetUniquePartsCount(definition(tree), unique).IsSuccess());
    EXPECT_EQ(unique, count);
  }
}

TEST_F(Assemblies, TheExporterNamesAndNumbersWhatItHolds) {
  SourceWith<Exporter> source({named(top, "Top")});
  Exporter& exporter = *source.exporter;
  int count = -1;
  // Before DoPreProcess the exporter has no roots to count, and it says so with a failure and not
  // with zero.
  EXPECT_TRUE(exporter.GetComponentsCount(count).IsFailure());
  exporter.DoPreProcess();
  // The second call must not collect the roots again: the list still has one entry afterwards.
  exporter.DoPreProcess();
  ASSERT_EQ(exporter.roots().size(), 1u);
  // Takes the query as a pointer to a member, so that one helper serves them all. The text starts
  // as "none", which makes a query that leaves its output alone visible, as the qualifier of an
  // assembly does below.
  const auto textOf = [&](auto query, const VORNIdentifier& id) {
    VORNString text = "none";
    (exporter.*query)(id, text);
    return text.utf8();
  };
  EXPECT_EQ(textOf(&Exporter::GetInstanceName, exporter.roots()[0]), "Top");
  EXPECT_EQ(textOf(&Exporter::GetDefinitionName, definition(brick)), "Brick");
  EXPECT_EQ(textOf(&Exporter::GetPartDefinitionQualifier, definition(brick)), "0+0+1");
  EXPECT_EQ(textOf(&Exporter::GetPartDefinitionQualifier, definition(unit)), "none");
  // The number after the dash follows the order in which parts are first asked for: unit takes 1
  // and peg takes 2. Asking for unit again must give 1 once more, so the number is remembered for
  // each part.
  for (const auto& [part, pid] :
       {std::pair<int, std::string>{unit, "303-1"}, {peg, "333-2"}, {unit, "303-1"}})
    EXPECT_EQ(textOf(&Exporter::GetPID, definition(part)), pid);

  VORNIdentifier untouched(1, "");
  VORNAssemblyComponentTransform transform;
  // Top has the components 0 to 2, so 3 is one past the end. The output keeps the 1 it was built
  // with, which shows that a failing call does not write to it.
  EXPECT_EQ(exporter.GetComponent(definition(top), 3, untouched), VORNResult::Failure);
  EXPECT_EQ(untouched.GetTag(), 1);
  // A placement belongs to an instance, so asking for that of a definition fails.
  EXPECT_EQ(exporter.GetTransform(definition(top), transform), VORNResult::Failure);
}

TEST_F(Assemblies, ARootThatCannotBePlacedIsLeftOutAndReported) {
  SourceWith<Exporter> source({unit, top});
  // The order matters: the source already holds unit as a root when it is deleted, so DoPreProcess
  // meets a dead tag. It must drop that root with one reported loss and go on to top.
  EXPECT_TRUE(ok(VORNMILDeleteEntity(unit)));
  source.exporter->DoPreProcess();
  EXPECT_EQ(source.exporter->roots().size(), 1u);
  EXPECT_EQ(events.losses.size(), 1u);
}

TEST_F(Assemblies, ADefinitionIsSavedOnceToAFileThatGoesWithTheExporter) {
  VORNString path, again;
  {
    // The inner scope ends the life of the exporter before the last check, while both paths live
    // on outside it.
    Exporter exporter(nullptr);
    bool temporary = false;
    EXPECT_EQ(exporter.GetDefinitionStorageName(definition(brick), false, path, temporary),
              VORNResult::NotSupported);
    // The tag is that of an instance though the identifier calls it a definition. The call fails
    // and leaves the path empty.
    EXPECT_TRUE(exporter.GetDefinitionStorageName(definition(top.getInstances()[0]), true, path, temporary)
                    .IsFailure());
    EXPECT_TRUE(path.empty());
    // The same definition is asked for twice. Equal paths mean that the second call found the
    // first file again and did not write another.
    for (VORNString* out : {&path, &again})
      exporter.GetDefinitionStorageName(definition(brick), true, *out, temporary);
    VORNMILTags parts;
    // The file has to be readable while the exporter still exists, hence the check inside the
    // scope.
    EXPECT_TRUE(temporary && path == again && ok(VORNMILRead(path.utf8(), {}, parts)));
  }
  // The check is on the folder that held the file, so removing the file alone would not be enough.
  EXPECT_FALSE(std::filesystem::exists(VORNFilePath(path.utf8()).parent_path()));
}

TEST_F(Assemblies, AnOccurrenceWithLooksOfItsOwnHasAPath) {
  // The peg's instance lies inside unit, which top holds twice, so one marked instance gives two
  // occurrences. With the hidden brick between them this makes three paths, in the order peg,
  // brick, peg.
  const int glassy = unit.getInstances()[0], hidden = top.getInstances()[1];
  Ps_AttribTransfer::SetAttTransparency2(glassy, 0.25);
  Ps_AttribTransfer::setAttShow(hidden, 0);
  SourceWith<Exporter> source({top});
  Exporter& exporter = *source.exporter;
  exporter.DoPreProcess();
  int count = 0;
  exporter.GetComponentDefinitionPathCount(count);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < count; ++i) {
    VORNIdentifier path, owner, instance;
    VORNRGBColor colour;
    bool shown = true;
    exporter.GetComponentDefinitionPath(i, path);
    exporter.GetOwnerComponentDefinition(path, owner);
    exporter.GetComponentInstance(path, 0, instance);
    exporter.attributes()->GetColor(path, colour);
    exporter.attributes()->GetShow(path, shown);
    // Path 1 is the brick, owned by top itself. Paths 0 and 2 share both owner and instance, since
    // they differ only in the unit above them.
    EXPECT_EQ(std::tuple(owner.GetTag(), instance.GetTag(), shown),
              i == 1 ? std::tuple(top.getDef(), hidden, false) : std::tuple(unit.getDef(), glassy, true));
    // Transparency is turned into its complement: 0.25 becomes an alpha of 0.75. An occurrence
    // without one keeps -1.
    EXPECT_EQ(colour, (VORNRGBColor{.alpha = i == 1 ? -1 : 0.75}));
  }
  // A definition is no path, so it has no length.
  EXPECT_TRUE(exporter.GetLength(definition(top), count).IsFailure());
}

TEST_F(Assemblies, TheCountOfComponentsAndTheIndexAgreeForEveryKind) {
  const int dummy = pointBody();
  Ps_AttFileLevelDataDummyBody::set(dummy);
  // Dummy bodies never count as components here. In the second row unit is all that remains beside
  // the dummy, and its own components stand in for it. A lone solid is listed as it is, and unit
  // stays a component when brick stands next to it.
  const struct {
    int kind;
    VORNMILTags parts, components;
  } cases[] = {{1, {brick}, {}},
               {2, {dummy, unit}, {peg, brick}},
               {2, {brick}, {brick}},
               {2, {brick, unit}, {brick, unit}},
               {3, {peg, dummy}, {peg}}};
  for (const auto& c : cases) {
    const Ps_AssemblyTag assembly = assemblyOf(c.parts);
    Ps_AttribTransfer::SetAttCompDef(assembly, c.kind);
    VORNMILTags found;
    // The count bounds the index, so a count that included skipped parts would ask for a component
    // that is not there.
    for (int i = 0; i < assembly.GetNumberOfComponents(); ++i)
      found.push_back(assembly.GetComponentAt(i).getPart());
    EXPECT_EQ(found, c.components);
  }
}

TEST_F(Assemblies, DeSharingLeavesNoPartUnderTwoRoots) {
  const Ps_AssemblyTag second = assemblyOf({unit, brick}), apart = assemblyOf({sphere()});
  // Top comes first and keeps its parts. Second shares unit and brick with it and has to change,
  // while apart shares nothing and stays out of the map.
  VORNAssemDuplRem remover({top, second, apart});
  remover.removeDuplParts();
  ASSERT_EQ(remover.getChangedPartMap().size(), 1u);
  const Ps_AssemblyTag flat = remover.getChangedPartMap().valueOr(second, {});
  EXPECT_FALSE(isEntity(second));
  // Flattening second gives the peg and brick of unit plus the brick placed directly, three
  // placements. The two bricks still share one body, so there are two solids: sharing within one
  // root is allowed.
  EXPECT_EQ(flat.GetPlacements().size(), 3u);
  EXPECT_EQ(flat.getSolidsEnum().size(), 2u);
  EXPECT_FALSE(VORNAssemDuplRem({top, flat, apart}).hasPartInOtherAssem(flat));
  EXPECT_EQ(tagsOf(top.getSolidsEnum()), (VORNMILTags{brick, peg}));
}

TEST_F(Assemblies, SeparatingATreeReachesWhatItsCopiesShare) {
  // Unit is reached from root both directly and through top, and top is also held by outside.
  // Separating only the first level would leave parts in common deeper down.
  const Ps_AssemblyTag root = assemblyOf({unit, top}), outside = assemblyOf({top});
  VORNAssemDuplRem::fixAssembly(root);
  EXPECT_FALSE(VORNAssemDuplRem({root, outside}).hasPartInOtherAssem(root));
}

TEST_F(Assemblies, ARootThatCannotBeFlattenedStays) {
  Ps_AssemblyTag tower = unit;
  for (int i = 0; i < 1001; ++i) tower = assemblyOf({tower});  // deeper than the kernel flattens
  VORNAssemDuplRem remover({top, tower});
  remover.removeDuplParts();
  // The old root may be deleted only once its replacement exists. Here there is none, so the tower
  // must survive and no change may be recorded.
  EXPECT_TRUE(isEntity(tower) && remover.getChangedPartMap().empty());
}

TEST_F(Assemblies, ADocumentDropsEmptyAssembliesAndTakesReplacements) {
  // The first root holds nothing but an empty assembly, so emptying it makes it empty in turn and
  // the whole root goes.
  SourceWith<Exporter> document({assemblyOf({assemblyOf({})}), top});
  top.place(assemblyOf({}));
  document.removeEmptyAssemblies();
  EXPECT_EQ(document.GetAssemblies(), Ps_Assemblies{top});
  // Top had three components before the empty one was added, so only that one was taken away.
  EXPECT_EQ(top.GetNumberOfComponents(), 3);
  VORNHashMap<Ps_AssemblyTag, Ps_AssemblyTag> replacements;
  replacements.insert(top, unit);
  document.replaceAssemblies(replacements);
  EXPECT_EQ(document.GetAssemblies(), Ps_Assemblies{unit});
}

}  // namespace
