// Assemblies from file to file.
#include <sys/wait.h>

#include <set>

#include "connector/conversion_test.h"
#include "export/vorngenericattributeexporter.h"

namespace {

using namespace samples;
using Morph = VORNMILMorphDef;

// A quarter turn about z followed by a move: the point (1, 0, 0) goes to (0.1, 1, 0.15). It is
// rigid, so no copy of a body is needed for it.
constexpr Morph turned{{{{0, -1, 0, 0.1}, {1, 0, 0, 0}, {0, 0, 1, 0.15}, {0, 0, 0, 1}}}};
// A quarter turn about x. The scale sits in the last entry, by which the other coordinates are
// divided, so 0.5 doubles the size.
constexpr Morph doubled{{{{1, 0, 0, 0}, {0, 0, -1, 0.1}, {0, 1, 0, 0}, {0, 0, 0, 0.5}}}};

// One occurrence of a solid, with the names and colours met on the way to it.
struct Occurrence {
  int body = 0;
  double volume = 0;
  VORNMILVector centre;
  std::set<std::string> names;
  // Green in whole hundredths, 0.5 as 50, so that colours compare exactly after a trip through a
  // file. The tests vary only this channel.
  std::set<long> greens;
  bool hidden = false;

  // Adds to what was met before and never takes away: one hidden assembly or instance on the way
  // hides the solid, whatever comes below it.
  void takeLooks(int entity) {
    if (int shown = 1; Ps_AttribTransfer::getAttShow(entity, shown) && shown == 0) hidden = true;
    const VORNString name = nameOf(entity);  // a body's may be "definition;own"
    // For "Brick;own" this adds "own" and the next line "Brick". Without a semicolon the index is
    // -1, so the text is taken from 0, which is the whole name.
    if (!name.empty()) names.insert(name.from(name.lastIndexOf(";") + 1).utf8());
    if (name.indexOf(";") > 0) names.insert(name.left(name.indexOf(";")).utf8());
    if (VORNRGBColor colour; Ps_AttribTransfer::GetColor(entity, colour))
      greens.insert(std::lround(colour.green * 100));
  }
};

// Walks down from a root and adds one record for each solid it reaches. The record is passed by
// value, so each branch goes on with its own copy and the looks of one instance do not leak into
// its siblings.
void gather(int part, const Morph& morph, Occurrence found, std::vector<Occurrence>& all) {
  found.takeLooks(part);
  // A solid has no instances to list; askOr then lets the loop run zero times, so one function
  // serves assemblies and bodies.
  for (int instance : askOr(VORNMILAssemblyGetInstances, part)) {
    const VORNMILInstanceDef placed = ask(VORNMILInstanceGetData, instance);
    Occurrence below = found;
    below.takeLooks(instance);
    // The placement of the child goes on the right, because it applies first and those of the
    // assemblies above it afterwards. Swapped, a unit that is itself turned would put its parts in
    // the wrong place.
    gather(placed.part, morph * askOr(VORNMILTransformGetData, placed.transform), below, all);
  }
  if (askOr(VORNMILBodyGetType, part) != Ps_BodyType::Solid) return;
  EXPECT_TRUE(faultsOf(part).empty());
  const VORNMILMassProps mass = ask(VORNMILGetMassProps, {part});
  for (int face : ask(VORNMILBodyGetFaces, part)) found.takeLooks(face);
  found.body = part;
  // A mirrored placement has a negative determinant, -0.125 for the small brick, while the volume
  // must stay positive.
  found.volume = mass.volume * std::abs(morph.determinant());
  // Mapping the centre is right for placements that turn, move, mirror or scale evenly. An uneven
  // stretch would shift the centre of the surface itself.
  found.centre = morph.mapPoint(mass.centreOfArea);
  all.push_back(found);
}

// The morph is applied outside all others. Callers use it to state what they expect in another
// unit without building a scaled assembly.
std::vector<Occurrence> occurrences(const VORNMILTags& roots, const Morph& morph = {}) {
  std::vector<Occurrence> all;
  for (int root : roots) gather(root, morph, {}, all);
  return all;
}

std::size_t distinctBodies(const VORNMILTags& roots) {
  std::set<int> bodies;
  for (const Occurrence& one : occurrences(roots)) bodies.insert(one.body);
  return bodies.size();
}

// Pairs the occurrences by nearest centre, because their order may change in a file. Solids in one
// test therefore need centres of their own. Names and colours that are wanted must be there, but
// extra ones are accepted, since a conversion may name more than it was given.
void expectKept(const std::vector<Occurrence>& got, const std::vector<Occurrence>& wanted) {
  // Stops this function before it searches an empty list. The calling test goes on.
  ASSERT_EQ(got.size(), wanted.size());
  for (const Occurrence& one : wanted) {
    const auto gap = [&](const Occurrence& other) { return length(other.centre - one.centre); };
    const Occurrence& match = *std::ranges::min_element(got, {}, gap);
    EXPECT_LT(gap(match), 1e-7);
    EXPECT_NEAR(match.volume / one.volume, 1, 1e-6);
    EXPECT_EQ(match.hidden, one.hidden);
    for (const std::string& name : one.names) EXPECT_TRUE(match.names.contains(name)) << name;
    for (long green : one.greens) EXPECT_TRUE(match.greens.contains(green)) << green;
  }
}

int hidden(int entity) {
  EXPECT_TRUE(Ps_AttribTransfer::setAttShow(entity, 0));
  return entity;
}

int coloured(int entity, double green) {
  // The second call is tried only if the first refuses the entity, so one helper colours bodies,
  // faces, assemblies and instances alike.
  EXPECT_TRUE(Ps_AttribTransfer::setAttColor2(entity, {1, green, 0}) ||
              Ps_AttribTransfer::setAttColor(entity, {1, green, 0}));
  return entity;
}

class AssemblyFiles : public ConversionTest {
 protected:
  // A brick and a peg make a unit, which is shared, turned, mirrored and scaled, as the brick itself is.
  // Some components, with and without a colour of their own, are hidden.
  static int machine() {
    // Colours sit on different levels: 0.5 on the whole brick, 0.2 on a single face of the peg
    // and, below, 0.8 on one instance.
    const int brick = coloured(named(block(), "Brick"), 0.5), peg = named(cone(), "Peg");
    coloured(ask(VORNMILBodyGetFaces, peg)[0], 0.2);
    const int unit = named(Ps_AssemblyTag::create(), "Unit"),
              top = named(Ps_AssemblyTag::create(), "Machine");
    named(place(brick, unit, turned), "base");
    // Hidden inside the shared unit, so the peg is hidden in all four placements of it.
    hidden(named(place(peg, unit, shifted({0, 0.05, 0})), "pin"));
    named(place(unit, top), "left");
    named(place(unit, top, turned), "right");
    named(place(unit, top, stretched({-1, 1, 1}, {-0.3, 0, 0})), "mirrored");
    named(place(unit, top, doubled), "large");
    // The instance has a colour of its own over that of the brick, so this occurrence is expected
    // to show both 80 and 50.
    hidden(coloured(named(place(brick, top, shifted({0.4, 0, 0})), "spare"), 0.8));
    // Half the size along each axis and mirrored along one, so the scale is even though the
    // determinant is negative.
    hidden(named(place(brick, top, stretched({0.5, -0.5, 0.5}, {0, -0.4, 0})), "small and mirrored"));
    return top;
  }
};

class InEachMode : public AssemblyFiles, public ::testing::WithParamInterface<int> {};

TEST_P(InEachMode, ANestedAssemblyKeepsVolumesPlacesNamesAndColours) {
  const NamedValues mode{{"PreserveAssemblyStructure", GetParam()}};
  const int top = machine();
  save({top}, "in.x_t");
  const struct {
    // The order of the steps matters, as each reads a file that an earlier one wrote. The copy is
    // the source for both the rebuilt file and the STEP file.
    std::string in, out;
    bool rebuild = false;
  } steps[] = {{"in.x_t", "copy.x_t"},
               {"copy.x_t", "rebuilt.x_t", true},
               {"copy.x_t", "a.step"},
               {"a.step", "back.x_t"}};
  for (const auto& [in, out, rebuild] : steps) {
    SCOPED_TRACE(out);
    ASSERT_EQ(convert(in, out, mode, rebuild), VORNResult::Success);
    // The STEP file is not read here; its content is judged by the next step, which converts it
    // back.
    if (out.ends_with(".step")) continue;
    const VORNMILTags roots = read(out);
    expectKept(occurrences(roots), occurrences({top}));
    // Brick and peg are stored once for all rigid placements. The mirrored and the large unit need
    // two bodies each and the small mirrored brick one more: 2 + 2 + 2 + 1 is 7.
    EXPECT_EQ(distinctBodies(roots), 7u);  // one more for each placement that is not rigid
  }
  EXPECT_EQ(events.losses, std::vector<std::string>());
}

// The end of the range is left out, so the modes are 0 to 4.
INSTANTIATE_TEST_SUITE_P(, InEachMode, ::testing::Range(0, 5));

TEST_F(AssemblyFiles, APartUsedManyTimesIsConvertedAndStoredOnce) {
  struct Tasks : VORNEventListener {
    void OnTaskEnd(VORNResult) override { ++count; }
    int count = 0;
  } tasks;
  const int peg = cylinder();
  const VORNMILTags roots{Ps_AssemblyTag::create(), Ps_AssemblyTag::create()};
  // Odd and even numbers go to different roots, 20 placements each, so the peg is shared across
  // roots as well as within them.
  for (int i = 0; i < 40; ++i) place(peg, roots[i % 2], shifted({0.1 * i, 0, 0}));
  save(roots, "in.x_t");
  ASSERT_EQ(convert("in.x_t", "out.x_t", {}, true), VORNResult::Success);
  // One task for 40 placements: the work is counted by part and not by occurrence.
  EXPECT_EQ(tasks.count, 1);
  EXPECT_EQ(distinctBodies(read("out.x_t")), 1u);
  expectKept(occurrences(read("out.x_t")), occurrences(roots));
}

TEST_F(AssemblyFiles, AComponentThatCannotBePlacedIsExitThreeWithTheOthersKept) {
  const int top = machine();
  // Taken before the sphere is added, so this list holds just what has to survive.
  const std::vector<Occurrence> others = occurrences({top});
  place(sphere(), top, stretched({-2, 1, 1}));
  save({top}, "in.x_t");
  for (const std::string out : {"out.x_t", "out.step"}) {
    const std::string command =
        "cd '" + (folder / "").string() + "' && '" VORN_PROGRAM "' convert in.x_t " + out + " 2>err";
    // The call returns a wait status, in which the exit code of the program is packed; the macro
    // takes it out.
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 3) << out;
  }
  convert("out.step", "back.x_t");
  for (const char* name : {"out.x_t", "back.x_t"}) expectKept(occurrences(read(name)), others);
}

TEST_F(AssemblyFiles, TheColourOfASubAssemblySurvivesTwoCopies) {
  // The colour belongs to the unit and not to the block or an instance, and has to be carried
  // twice, since a first copy might store it where a second does not look.
  const int unit = coloured(Ps_AssemblyTag::create(), 0.3), top = Ps_AssemblyTag::create();
  place(block(), unit);
  place(unit, top);
  save({top}, "in.x_t");
  convert("in.x_t", "once.x_t");
  convert("once.x_t", "twice.x_t");
  expectKept(occurrences(read("twice.x_t")), occurrences({top}));
}

TEST_F(AssemblyFiles, PlacesFollowThePartsIntoAnotherUnit) {
  const int top = machine();
  save({top}, "in.x_t");
  ASSERT_EQ(convert("in.x_t", "out.x_t", {{"ImportScaleFactor", 0.1}}), VORNResult::Success);
  // The factor 0.1 makes everything 100 times larger. The distances between the parts have to grow
  // with the parts, which the comparison of centres checks.
  expectKept(occurrences(read("out.x_t")), occurrences({top}, stretched({100, 100, 100})));
  for (const bool rebuild : {false, true}) {
    convert("in.x_t", "out.x_t", {{"ExportScaleFactor", 1.0}}, rebuild);
    const double scale = rebuild ? 1 : 1000;  // only a copy takes the source as metres
    expectKept(occurrences(read("out.x_t")), occurrences({top}, stretched({scale, scale, scale})));
  }
  convert("in.x_t", "out.x_t", {{"ExportScaleFactor", 25.4}}, true);  // inches on both sides
  expectKept(occurrences(read("out.x_t")), occurrences({top}));
}

TEST_F(AssemblyFiles, FreeBodiesBesideAnAssemblyAreKeptOnce) {
  // The free block lies at x = 5, far from the machine, so its centre cannot be taken for that of
  // another solid.
  const VORNMILTags parts{block({5, 0, 0}, {5.1, 0.1, 0.1}), machine()};
  save(parts, "in.x_t");
  // The number is that of the roots in the result. Free block and machine stay two, unless a
  // common top node is asked for, which gathers them into one.
  for (const auto& [option, roots] :
       {std::pair{"Healing", 2u}, {"AddTopNodeForFreeParts", 1u}, {"TranslateFreeAsAssembly", 2u}}) {
    SCOPED_TRACE(option);
    ASSERT_EQ(convert("in.x_t", "out.x_t", {{option, true}}), VORNResult::Success);
    EXPECT_EQ(read("out.x_t").size(), roots);
    expectKept(occurrences(read("out.x_t")), occurrences(parts));
  }
}

// A top assembly stands in no other, so it is hidden itself, and not by an instance.
TEST_F(AssemblyFiles, AHiddenTopAssemblyStaysHiddenWhenCarried) {
  // The second root is visible, so the test also notices a conversion that hides every root.
  const VORNMILTags roots{hidden(machine()), named(Ps_AssemblyTag::create(), "Shown")};
  place(sphere(), roots[1], shifted({1, 0, 0}));
  save(roots, "in.x_t");
  for (const bool rebuild : {false, true}) {
    SCOPED_TRACE(rebuild);
    ASSERT_EQ(convert("in.x_t", "out.x_t", {{"TranslateHiddenEntities", true}}, rebuild),
              VORNResult::Success);
    const VORNMILTags out = read("out.x_t");
    expectKept(occurrences(out), occurrences(roots));
    std::map<std::string, int> shown;
    for (int root : out) {
      // Starts as shown, so a root without the attribute counts as visible.
      int show = 1;
      Ps_AttribTransfer::getAttShow(root, show);
      shown[nameOf(root)] = show;
    }
    EXPECT_EQ(shown, (std::map<std::string, int>{{"Machine", 0}, {"Shown", 1}}));
  }
}

TEST_F(AssemblyFiles, LayersCrossWhenAskedFor) {
  const int body = block(), top = Ps_AssemblyTag::create();
  Ps_AttribTransfer::setAttLayer(ask(VORNMILBodyGetFaces, body)[2], 7);
  // The instance has a layer of its own, different from that of the face, and a mirrored
  // placement, so both layers must survive the making of a mirrored body.
  Ps_AttribTransfer::setAttLayer(place(body, top, stretched({-1, 1, 1})), 4);
  const auto layersOf = [](int part) {
    // A multiset counts each face, so a layer that spread to a second face would show as {7, 7}.
    // Faces without a layer add nothing.
    std::multiset<int> layers;
    for (int face : askOr(VORNMILBodyGetFaces, part))
      if (int layer = 0; VORNGenericAttributeExporter().GetLayer({face, ""}, layer).IsSuccess())
        layers.insert(layer);
    return layers;
  };
  for (const int root : {body, top})
    for (const bool rebuild : {false, true}) {
      SCOPED_TRACE(std::to_string(root == top) + std::to_string(rebuild));
      save({root}, "in.x_t");
      ASSERT_EQ(convert("in.x_t", "once.x_t", {{"TranslateLayersAndFilters", true}}, rebuild),
                VORNResult::Success);
      ASSERT_EQ(convert("once.x_t", "twice.x_t", {{"TranslateLayersAndFilters", true}}, rebuild),
                VORNResult::Success);
      // Part is declared last and so destroyed first, before the reader whose file its body came
      // from.
      Ps_DocumentTag reader(true, false), part(true, false);
      reader.SetFileHandle(folder / "twice.x_t");
      ASSERT_EQ(reader.DoLoadHeader(), VORNResult::Success);
      // With an assembly as root the body has to be fetched through the instance and loaded by a
      // document of its own. A free body is had from the reader directly.
      if (root == top) {
        const Ps_InstanceTag instance = reader.GetRootAssembly().GetComponentAt(0);
        int layer = 0;
        EXPECT_TRUE(Ps_AttribTransfer::getAttLayer(instance, layer) && layer == 4);
        part.SetNativeDocumentCaptive(false);
        part.AddPart(instance.getPart());
        part.DoLoad();
      }
      // Two crossings must not leave a second group for the same layer.
      EXPECT_EQ(Ps_DocumentTag::GetLayerGroupSize(), 1);
      EXPECT_EQ(layersOf((root == top ? part : reader).GetSolidAt(0)), std::multiset{7});
    }
  EXPECT_EQ(events.losses, std::vector<std::string>());
}

}  // namespace
