/*
 * Tests the store that holds the kernel's records: journal and marks, partitions, copies, links,
 * attributes and groups, and beneath them the tag lists and the memory that records lie in. Many
 * tests follow one path: take a snapshot, set a mark, change the model, go back to the mark and
 * compare snapshots. call runs its function as one step that is undone as a whole when it fails,
 * attempt does the same for a step inside it, and require makes the step fail.
 */
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <span>
#include <tuple>

#include "geometry/approximate.h"
#include "geometry/surfaces.h"
#include "store/attributes.h"
#include "store/journal.h"
#include "store/links.h"
#include "store/partitions.h"
#include "support/bodies.h"
#include "topology/assemble.h"
#include "vornmil/vornmil.h"

namespace mil {
namespace {

using Snapshot = std::map<Tag, std::vector<Tags>>;

// Every record's links, having made sure that each has its link back.
Snapshot snapshot() {
  // Covers the current partition and the kinds before Definition, so definitions are not counted.
  // A single link becomes a list of one, or an empty list where it is 0, and so keeps its place
  // among the lists of its record.
  Snapshot all;
  for (int kind = 0; kind < static_cast<int>(Kind::Definition); ++kind)
    for (Tag tag : entitiesIn(currentPartition(), static_cast<Kind>(kind)))
      forEachLink(
          entity(tag), [&](Tag link) { all[tag].push_back(link ? Tags{link} : Tags{}); },
          [&](const Tags& list) { all[tag].push_back(list); });
  // The check waits until all links are gathered, since one may lead to a tag visited later. It
  // asks that some list of the other record holds this tag, not which list. contains comes before
  // at, which would throw for a record that is not there. Tests that call snapshot and drop the
  // result want this check.
  for (const auto& [tag, lists] : all)
    for (const Tags& list : lists)
      for (Tag other : list) {
        const auto holdsTag = [tag = tag](const Tags& back) { return std::ranges::count(back, tag) > 0; };
        EXPECT_TRUE(all.contains(other) && std::ranges::any_of(all.at(other), holdsTag))
            << tag << " to " << other;
      }
  return all;
}

// The output of a call that must succeed.
template <class Out = int, class Call, class... In>
Out ask(Call call, In... in) {
  // The output is taken to be the last parameter. EXPECT does not stop the test, so a failing call
  // that leaves it unwritten gives back 0 or an empty value. Out comes first among the template
  // parameters so that ask<Tags> can name it while the rest are deduced.
  Out out{};
  EXPECT_EQ(call(in..., out), Result::Ok);
  return out;
}

// Tests lean on this shape: attributes may sit on bodies, faces, instances and surfaces, so an
// edge is refused, and there are two fields, integers at 0 and text at 1, so field 2 is refused. A
// record takes one attribute of a Plain definition; tests that need more pass Several.
Tag define(const char* name, VORNMILAttbDefnClassEnm kind = VORNMILAttbDefnClassEnm::Plain) {
  return ask(VORNMILCreateAttribDef,
             VORNMILAttribDefnDef{name,
                                  kind,
                                  {Class::Body, Class::Face, Class::Instance, Class::Surface},
                                  {FieldType::Integer, FieldType::Unicode}});
}

// The shift goes into the last column of the matrix, so mapPoint takes the origin to it. A new
// transform is made for each instance.
Tag place(Tag part, Tag assembly, Vec3 shift = {}) {
  Morph morph;
  for (int i = 0; i < 3; ++i) morph.matrix[i][3] = shift[i];
  return ask(VORNMILInstanceCreate, VORNMILInstanceDef{part, ask(VORNMILCreateTransform, morph), assembly});
}

using StoreTest = samples::KernelTest;

// Lists grow past the length from which the journal keeps only differences, and shrink again.
TEST_F(StoreTest, EveryMilestoneRestoresItsModelWhateverHappenedSince) {
  // The seed is fixed, so a failure at some step comes back on the next run. pick divides by the
  // length of its list and so must not get an empty one.
  std::mt19937 random(7);
  const auto pick = [&](const auto& list) { return list[random() % list.size()]; };
  const Tag assembly = ask(VORNMILCreateEmptyAssembly), body = samples::block();
  const Tag note = define("note", VORNMILAttbDefnClassEnm::Several);
  for (int i = 0; i < 60; ++i) place(body, assembly);
  std::vector<std::pair<int, Snapshot>> marks;
  for (int step = 0; step < 1500; ++step) {
    const Tags instances = get<Assembly>(assembly).instances;
    // Of the 40 numbers, 0 to 15 place an instance, 16 to 27 delete one, 28 to 30 add an
    // attribute, 31 and 32 run a call with inner steps, 33 to 36 set a mark, 37 deletes a mark,
    // and 38 and 39 go back to one. With no mark left, 37 to 39 set one instead, which keeps the
    // last two branches from an empty list.
    const unsigned action = random() % 40;
    if (action < 16) {
      place(body, assembly);
    } else if (action < 28) {
      ASSERT_TRUE(ok(VORNMILDeleteEntity(pick(instances))));
    } else if (action < 31) {
      ask(VORNMILCreateEmptyAttrib, pick(instances), note);
    } else if (action < 33) {
      // Either answer will do: the store must come back whole.
      (void)call([&] {
        destroy(pick(instances));
        // The first inner step returns false, so the body it destroyed must be back for the
        // second, which places it once more. Then 31 keeps the outcome, while 32 fails the whole
        // call, and the instance destroyed at its start must come back too.
        attempt([&] { return destroy(body), false; });
        attempt([&] { return makeInstance(assembly, body, 0) != 0; });
        require(action == 31);
      });
    } else if (action < 37 || marks.empty()) {
      marks.emplace_back(ask(VORNMILCreateMark), snapshot());
    } else if (action < 38) {
      // A mark may go from the middle of the row, and those on either side must still restore
      // their own models.
      const auto gone = marks.begin() + random() % marks.size();
      ASSERT_TRUE(ok(VORNMILMilestoneDelete({gone->first})));
      marks.erase(gone);
    } else {
      // With 39 the latest mark is forgotten here without being deleted in the store, so the
      // return goes past a mark that still stands. The size check leaves one for back to find.
      if (marks.size() > 1 && action == 39) marks.pop_back();
      ASSERT_TRUE(ok(VORNMILGotoMark(marks.back().first)));
      ASSERT_EQ(snapshot(), marks.back().second) << "step " << step;
    }
  }
  ASSERT_TRUE(ok(VORNMILDeleteEntity(Tags{assembly, body})));
  for (; !marks.empty(); marks.pop_back()) {
    ASSERT_TRUE(ok(VORNMILGotoMark(marks.back().first)));
    ASSERT_EQ(snapshot(), marks.back().second);
  }
}

TEST_F(StoreTest, TheJournalKeepsARecordOncePerMarkAndNothingWithoutOne) {
  const Tag edge = edgesOf(samples::block()).front();
  EXPECT_EQ(VORNMILReverseEdge(edge), Result::Ok);
  EXPECT_EQ(journalSize(currentPartition()), 0u);
  const int mark = ask(VORNMILCreateMark);
  // A record is saved at its first change after a mark and not again, so ten reversals leave three
  // entries and not thirty. Deleting the mark empties the journal, as there is no state left to go
  // back to.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(VORNMILReverseEdge(edge), Result::Ok);
  EXPECT_EQ(journalSize(currentPartition()), 3u);  // the edge and its two fins
  EXPECT_EQ(VORNMILMilestoneDelete({mark}), Result::Ok);
  EXPECT_EQ(journalSize(currentPartition()), 0u);

  // Geometry that goes with the body is not saved once more on the way.
  const std::size_t records = snapshot().size();
  const Snapshot before = snapshot();
  const int again = ask(VORNMILCreateMark);
  ASSERT_TRUE(ok(VORNMILDeleteEntity(bodyOf(edge))));
  EXPECT_TRUE(snapshot().empty());
  // One entry for each record that the snapshot counted, though the partition itself is empty by
  // now.
  EXPECT_EQ(journalSize(currentPartition()), records);
  ASSERT_TRUE(ok(VORNMILGotoMark(again)));
  EXPECT_EQ(snapshot(), before);
}

// A record's attributes take no room until it has one; a long list of them is journaled by its difference.
TEST_F(StoreTest, ListsOfAttributesComeBackWholeAndWhereTheyWereAfterUndo) {
  const Tag body = samples::block(), face = facesOf(body).front();
  const Tag note = define("note", VORNMILAttbDefnClassEnm::Several);
  for (std::size_t i = 0; i < longList + 6; ++i) ask(VORNMILCreateEmptyAttrib, body, note);
  const Snapshot before = snapshot();
  const int mark = ask(VORNMILCreateMark);
  ask(VORNMILCreateEmptyAttrib, body, note);
  ask(VORNMILCreateEmptyAttrib, face, note);
  ASSERT_TRUE(ok(VORNMILGotoMark(mark)));
  EXPECT_EQ(entity(body).attributes.size(), longList + 6);
  EXPECT_TRUE(entity(face).attributes.empty());
  EXPECT_EQ(snapshot(), before);

  // A reference to the list stays good when an edit of it is undone.
  EXPECT_EQ(call([&] {
              const Tags& attributes = entity(body).attributes;
              attempt([&] { return addAttribute(body, note), false; });
              // The address is compared first, so if the list had moved, the old reference would
              // not be read. A false fails the call, and the expected Ok shows it.
              require(&attributes == &entity(body).attributes.list() && attributes.size() == longList + 6);
            }),
            Result::Ok);
}

// A record's attributes and groups share one block: undoing what was added to one leaves the other as it was,
// and a block that is there stays where it is.
TEST_F(StoreTest, UndoingAnAttributeOrAGroupLeavesTheOtherListOfTheRecord) {
  const Tag note = define("note", VORNMILAttbDefnClassEnm::Several);
  // Both are std::function because the two pairs below must have one type; lambdas have types of
  // their own, and pairs of them in opposite order would differ.
  const std::function<void(Tag)> attach = [&](Tag face) { ask(VORNMILCreateEmptyAttrib, face, note); };
  const std::function<void(Tag)> group = [](Tag face) {
    ask(VORNMILGroupCreateFromEntities, face, Class::Any, Tags{face});
  };
  for (const auto& [held, added] : {std::pair{attach, group}, std::pair{group, attach}}) {
    const Tag face = facesOf(samples::block()).front();
    held(face);
    const Snapshot before = snapshot();
    // These references are taken once held has made the block, and must outlive both the addition
    // and its undo. The sum read through them is then 1, whichever of the two lists was filled
    // first.
    const Tags& attributes = entity(face).attributes, &groups = entity(face).memberOf();
    const int mark = ask(VORNMILCreateMark);
    added(face);
    ASSERT_EQ(entity(face).attributes.size() + entity(face).memberOf().size(), 2u);
    ASSERT_TRUE(ok(VORNMILGotoMark(mark)));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(attributes.size() + groups.size(), 1u);
    EXPECT_EQ(&attributes, &entity(face).attributes.list());
  }
}

// A face's loops and a surface's owners live in their records until they outgrow them. Past the length from
// which the journal keeps differences, the face's loops are edited and the surface's owners appended to, one
// call at a time; a copy and a delete of the plate come between.
TEST_F(StoreTest, ListsHeldInTheirRecordsComeBackWholeAfterUndo) {
  const Tag plate = samples::plateWithHoles(static_cast<int>(longList) + 6);
  const Tags faces = facesOf(plate);
  // The face with the most loops has its outer one and one for each hole. Where two faces have as
  // many, max_element keeps the first.
  const Tag top = *std::ranges::max_element(faces, {}, [](Tag face) { return get<Face>(face).loops.size(); });
  const Tag plane = get<Face>(top).surface;
  ASSERT_GT(get<Face>(top).loops.size(), longList);
  const Snapshot before = snapshot();
  const int mark = ask(VORNMILCreateMark);
  for (Tag face : faces) {
    // Faces with two loops are the walls of the holes. Giving them the plane lengthens its list of
    // owners; links are tested here, and no check of the geometry follows.
    if (face != top && get<Face>(face).loops.size() == 2) {
      ASSERT_EQ(call([&] { setSurface(face, plane, true); }), Result::Ok);
    }
  }
  ASSERT_GT(get<GeometryRecord>(plane).owners.size(), longList);
  // The last owner is the wall that was added last. It had two loops, and the one moved over from
  // the top makes three.
  const Tag wall = get<GeometryRecord>(plane).owners.back(), hole = get<Face>(top).loops.back();
  ASSERT_EQ(call([&] { moveLoop(hole, wall); }), Result::Ok);
  EXPECT_EQ(get<Face>(wall).loops.size(), 3u);
  ASSERT_TRUE(ok(VORNMILDeleteEntity(ask(VORNMILCopyEntity, plate))));
  ASSERT_TRUE(ok(VORNMILGotoMark(mark)));
  EXPECT_EQ(snapshot(), before);
}

// A surface's curves are appended to its dependents one call at a time, past the length from which the
// journal keeps differences.
TEST_F(StoreTest, CurvesAddedOnASurfaceGoAgainWithUndo) {
  const auto flat = std::make_shared<Plane>(Frame{});
  const Tag plane = addLooseGeometry(flat);
  const auto addCurve = [&](double at) {
    return call([&] {
      // Naming the plane as base puts the curve among its dependents. The curve runs straight from
      // (at, 0) to (at, 1) in the parameters of the plane.
      addLooseGeometry(std::make_shared<SPCurve>(flat, straightCurve({0, 1}, {at, 0}, {at, 1}, 2)), {plane});
    });
  };
  for (std::size_t i = 0; i < longList + 6; ++i) ASSERT_EQ(addCurve(double(i)), Result::Ok);
  const Snapshot before = snapshot();
  const int mark = ask(VORNMILCreateMark);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(addCurve(-1.0 - i), Result::Ok);
  EXPECT_EQ(get<GeometryRecord>(plane).dependents.size(), longList + 9);
  ASSERT_TRUE(ok(VORNMILGotoMark(mark)));
  EXPECT_EQ(get<GeometryRecord>(plane).dependents.size(), longList + 6);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(StoreTest, EmptyingAPartitionSparesCopiesAndAdditionsInAnother) {
  const Tag old = currentPartition(), temporary = ask(VORNMILPartitionCreateEmpty);
  EXPECT_EQ(VORNMILPartitionSetCurrent(temporary), Result::Ok);
  const Tag body = samples::cylinder();
  EXPECT_EQ(VORNMILPartitionSetCurrent(old), Result::Ok);
  const Tag copy = ask(VORNMILCopyEntity, body);
  // An instance in the old partition of a body in the temporary one. It has to go when the body
  // goes, or the snapshot of the old partition would report a link to a record that is not there.
  place(body, ask(VORNMILCreateEmptyAssembly));
  EXPECT_EQ(VORNMILPartitionSetCurrent(temporary), Result::Ok);
  // Made while the temporary partition is current, yet the attribute sits on a body of the old one
  // and must stay with it. The instance placed next is in an assembly of the temporary partition
  // and goes with that.
  const Tag attribute = ask(VORNMILCreateEmptyAttrib, copy, define("late"));
  place(copy, ask(VORNMILCreateEmptyAssembly));

  const int initial = ask(VORNMILPartitionAskInitialMilestone, temporary);
  EXPECT_EQ(VORNMILMilestoneDelete({initial}), Result::BadArgument);
  ASSERT_TRUE(ok(VORNMILMilestoneGoto_2(initial)));
  EXPECT_TRUE(snapshot().empty());
  EXPECT_EQ(VORNMILPartitionSetCurrent(old), Result::Ok);
  EXPECT_TRUE(snapshot().contains(attribute));
  EXPECT_EQ(facesOf(copy).size(), 3u);
}

TEST_F(StoreTest, ACopyIsWholeAndApartAndDeletingLeavesNothing) {
  const Tag definition = define("weight");
  for (auto make : {samples::hollowBlock, samples::offsetSolid, samples::spunSolid}) {
    const Tag body = make(), face = facesOf(body).back();
    EXPECT_EQ(VORNMILAttribSetIntegers(ask(VORNMILCreateEmptyAttrib, face, definition), 0, {42}), Result::Ok);
    ask(VORNMILGroupCreateFromEntities, face, Class::Any, Tags{face});
    const int identifier = ask(VORNMILEntityGetIdentifier, face);
    // Counted with the attribute and the group in place. After one copy and one delete the count
    // must be the same: fewer would mean that the copy lacks something, more that the body left
    // something behind.
    const std::size_t records = snapshot().size();
    // Taking the last face of each as twins relies on the copy listing its faces in the order of
    // the body.
    const Tag copy = ask(VORNMILCopyEntity, body), twin = facesOf(copy).back();
    ASSERT_TRUE(ok(VORNMILDeleteEntity(body)));
    EXPECT_EQ(snapshot().size(), records);
    EXPECT_EQ(ask(VORNMILAttribGetIthInteger, ask(VORNMILEntityGetFirstAttrib, twin, definition), 0, 0), 42);
    EXPECT_EQ(get<Group>(part(copy).groups.at(0)).members, Tags{twin});
    EXPECT_EQ(ask(VORNMILEntityGetIdentifier, twin), identifier);
    ASSERT_TRUE(ok(VORNMILDeleteEntity(copy)));
    EXPECT_TRUE(snapshot().empty());
  }
}

TEST_F(StoreTest, GeometryLivesAsLongAsItIsNeeded) {
  const auto offsetOf = [](Tag base) {
    return addLooseGeometry(std::make_shared<OffsetSurface>(surfaceAt(base), 1), {base});
  };
  const Tag face = facesOf(samples::block()).front(), plane = get<Face>(face).surface;
  EXPECT_TRUE(ok(VORNMILDeleteEntity(plane)));
  EXPECT_TRUE(findEntity(plane)) << "attached geometry stays";

  // Taking the plane off its face leaves it loose and does not delete it. The list that follows
  // holds loose geometry: what is still attached to the block is not in it.
  EXPECT_EQ(VORNMILTplgyDeleteGeom(face), Result::Ok);
  EXPECT_EQ(ask<Tags>(VORNMILPartitionAskGeoms, currentPartition()), Tags{plane});
  EXPECT_EQ(VORNMILDeleteEntity(offsetOf(plane)), Result::Ok);
  EXPECT_TRUE(findEntity(plane)) << "loose geometry does not take its base";

  const Tag offset = offsetOf(plane);
  EXPECT_TRUE(ok(VORNMILDeleteEntity(plane)));
  EXPECT_TRUE(findEntity(plane)) << "a base outlives its deletion while it is used";
  // Once the offset is on a face, its base serves a body too, and the delete that was answered
  // with Ok before is now answered with InUse.
  setSurface(face, offset, true);
  EXPECT_EQ(VORNMILDeleteEntity(plane), Result::InUse);

  const Tag other = samples::block(), foreign = offsetOf(plane);
  // offset is on a face of the first body, so the other body gets a different record. foreign is
  // loose and is taken as it is, but its base serves the first body and is exchanged for another.
  // That leaves the first body as the last user of the plane, which goes with it below.
  EXPECT_NE(geometryFor(other, offset), offset);
  EXPECT_EQ(geometryFor(other, foreign), foreign);
  EXPECT_NE(get<GeometryRecord>(foreign).bases.list(), Tags{plane}) << "two bodies never share a base";
  EXPECT_EQ(VORNMILDeleteEntity(bodyOf(face)), Result::Ok);
  EXPECT_FALSE(findEntity(plane));
}

// A shape lives while a record, a copy of it or a state kept for undo holds it, and goes with the last.
TEST_F(StoreTest, AShapeGoesWithTheLastRecordThatHoldsIt) {
  const Tag body = samples::cylinder(), surface = get<Face>(facesOf(body).front()).surface;
  // A weak pointer watches the shape without holding it; a shared one would keep it alive, and
  // expired could not become true.
  const std::weak_ptr<const Geometry> shape = get<GeometryRecord>(surface).shape.shared();
  const int mark = ask(VORNMILCreateMark);
  const Tag copy = ask(VORNMILCopyEntity, body);
  ASSERT_TRUE(ok(VORNMILDeleteEntity(body)));
  EXPECT_FALSE(shape.expired()) << "the copy holds it";
  ASSERT_TRUE(ok(VORNMILDeleteEntity(copy)));
  EXPECT_FALSE(shape.expired()) << "the journal holds it";
  ASSERT_TRUE(ok(VORNMILGotoMark(mark)));
  EXPECT_EQ(get<GeometryRecord>(surface).shape.get(), shape.lock().get());
  // The mark has to go before the body: while it stood, the journal would hold the shape after the
  // delete.
  ASSERT_TRUE(ok(VORNMILMilestoneDelete({mark})));
  ASSERT_TRUE(ok(VORNMILDeleteEntity(body)));
  EXPECT_TRUE(shape.expired());
}

TEST_F(StoreTest, IdentifiersStayDistinctWhenTopologyMovesBetweenBodies) {
  const Tag body = samples::block(), other = ask(VORNMILCopyEntity, body);
  const Tag kept = facesOf(body).front(), moved = facesOf(other).front();
  const int identifier = ask(VORNMILEntityGetIdentifier, kept);
  ASSERT_EQ(ask(VORNMILEntityGetIdentifier, moved), identifier);
  // The copy kept the identifiers of its original, so the two faces bear the same one until they
  // come to share a body. The face that moves in is given another, and the one already there keeps
  // its own.
  setShells(moved, get<Face>(kept).backShell, get<Face>(kept).frontShell);
  EXPECT_NE(ask(VORNMILEntityGetIdentifier, moved), identifier);
  EXPECT_EQ(ask(VORNMILEntityGetIdentifier, kept), identifier);
}

TEST_F(StoreTest, FlatteningComposesPlacementsAndSharesBodies) {
  const Tag body = samples::block(), inner = ask(VORNMILCreateEmptyAssembly),
            top = ask(VORNMILCreateEmptyAssembly);
  place(body, inner, {1, 0, 0});
  const Morph quarterTurn{{{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 5}, {0, 0, 0, 1}}}};
  const Tag turn = ask(VORNMILCreateTransform, quarterTurn);
  const Tag turned = ask(VORNMILInstanceCreate, VORNMILInstanceDef{inner, turn, top});
  // An instance takes the transform it is given, unless another has it already.
  const Tag again = ask(VORNMILInstanceCreate, VORNMILInstanceDef{body, turn, top});
  EXPECT_EQ(get<Instance>(turned).transform, turn);
  EXPECT_NE(get<Instance>(again).transform, turn);
  EXPECT_EQ(ask<Morph>(VORNMILTransformGetData, get<Instance>(again).transform).matrix, quarterTurn.matrix);
  EXPECT_EQ(VORNMILDeleteEntity(again), Result::Ok);
  ask(VORNMILCreateEmptyAttrib, turned, define("hidden"));
  place(body, top, {0, 0, 2});

  const Tags flat = get<Assembly>(ask(VORNMILFlattenAssembly, top)).instances;
  ASSERT_EQ(flat.size(), 2u);
  const auto origin = [](Tag instance) {
    return get<Transform>(get<Instance>(instance).transform).morph.mapPoint({});
  };
  // The turn maps (x, y, z) to (-y, x, z + 5), and the body stands in inner at (1, 0, 0). Its
  // origin goes to (1, 0, 0) and then to (0, 1, 5). Applying the outer placement first would give
  // (1, 0, 5).
  EXPECT_EQ(origin(flat[0]), (Vec3{0, 1, 5}));
  EXPECT_EQ(origin(flat[1]), (Vec3{0, 0, 2}));
  EXPECT_EQ(entity(flat[0]).attributes.size(), 1u);

  EXPECT_EQ(VORNMILDeleteEntity(body), Result::Ok);
  // Deleting the body takes its instances along, in inner, in top and in the flat assembly. turned
  // is an instance of inner, and so it stays.
  EXPECT_EQ(entitiesIn(currentPartition(), Kind::Instance), Tags{turned});
  snapshot();
}

TEST_F(StoreTest, RefusedCallsChangeNothing) {
  const Tag body = samples::block(), inner = ask(VORNMILCreateEmptyAssembly),
            top = ask(VORNMILCreateEmptyAssembly);
  const Tag leaf = place(body, inner), edge = edgesOf(body).front(), definition = define("a");
  place(inner, top);
  Morph scaling;
  scaling.matrix[3][3] = 0.5;
  const Tag scale = ask(VORNMILCreateTransform, scaling),
            attribute = ask(VORNMILCreateEmptyAttrib, body, definition);
  const Tag colour = ask(VORNMILCreateEmptyAttrib, body, findDefinition(colourName));
  const Snapshot before = snapshot();

  int out = -1;
  EXPECT_EQ(VORNMILInstanceCreate({body, scale, top}, out), Result::NotRigid);
  // inner already stands in top, so placing top in inner would close a circle, and so would
  // putting top in the place of the body at leaf. In the delete, the edge cannot go by itself, and
  // the list is refused as a whole, top included.
  EXPECT_EQ(VORNMILInstanceCreate({top, 0, inner}, out), Result::BadArgument);
  EXPECT_EQ(VORNMILInstanceCreate({edge, 0, top}, out), Result::BadArgument);
  EXPECT_EQ(VORNMILInstanceReplacePart(leaf, top), Result::BadArgument);
  EXPECT_EQ(VORNMILDeleteEntity(Tags{top, edge}), Result::BadArgument);
  EXPECT_EQ(VORNMILFaceGetBody(edge, out), Result::BadArgument);
  EXPECT_EQ(VORNMILFaceGetBody(-3, out), Result::NotAnEntity);
  EXPECT_EQ(VORNMILCreatePoint({0, NAN, 0}, out), Result::OutsideSizeBox);
  EXPECT_EQ(VORNMILCreateEmptyAttrib(edge, definition, out), Result::BadArgument);
  EXPECT_EQ(VORNMILAttribGetIthInteger(attribute, 0, 0, out), Result::BadArgument);
  EXPECT_EQ(VORNMILAttribSetIntegers(attribute, 1, {1}), Result::BadArgument);
  EXPECT_EQ(VORNMILAttribSetIntegers(attribute, 2, {1}), Result::BadArgument);
  EXPECT_EQ(VORNMILAttribSetDoubles(colour, 0, {0, 1.5, 0}), Result::BadColour);
  // Looked at before the next call, because that one does write: a second attribute of a Plain
  // definition is refused, but the tag of the first comes back with the refusal.
  EXPECT_EQ(out, -1);
  EXPECT_EQ(VORNMILCreateEmptyAttrib(body, definition, out), Result::AttributeExists);
  EXPECT_EQ(out, attribute);
  EXPECT_EQ(snapshot(), before);
}

// What a call made goes with it, whatever it did with it since: erased it, or kept it in an inner step. A
// mark takes back what was made after it.
TEST_F(StoreTest, UndoTakesBackAllThatWasMade) {
  const Tag body = samples::block();
  const Snapshot before = snapshot();
  const Tag last = lastTagGiven();
  EXPECT_FALSE(ok(call([&] {
    const Tag copy = copyEntity(body);
    EXPECT_TRUE(attempt([&] { return copyEntity(copy) != 0; }));
    destroy(copy);
    require(false);
  })));
  EXPECT_EQ(snapshot(), before);
  // A snapshot shows records by their links and could miss one without any. So each tag given
  // since the call began is looked up, which takes in the copy destroyed on the way and the one
  // kept by the inner step.
  for (Tag tag = last + 1; tag <= lastTagGiven(); ++tag) EXPECT_FALSE(findEntity(tag)) << tag;

  const int mark = ask(VORNMILCreateMark);
  const Tag copy = ask(VORNMILCopyEntity, body);
  EXPECT_EQ(VORNMILDeleteEntity(body), Result::Ok);
  ask(VORNMILCopyEntity, copy);
  ASSERT_TRUE(ok(VORNMILGotoMark(mark)));
  EXPECT_EQ(snapshot(), before);
}

// Identifiers are undone apart from their records: by a refused call, and by a mark, even of a record that
// the call which gave it one then erased.
TEST_F(StoreTest, UndoTakesBackTheIdentifiersThatACallGave) {
  const Tags edges = edgesOf(samples::block());
  const auto identifiers = [&] {
    std::vector<int> all;
    // Reads the field itself, since identifierOf may give the edge an identifier and so change
    // what is being compared.
    for (Tag edge : edges) all.push_back(entity(edge).identifier);
    return all;
  };
  const std::vector<int> before = identifiers();
  const Snapshot links = snapshot();
  const int mark = ask(VORNMILCreateMark);
  EXPECT_FALSE(ok(call([&] { identifierOf(edges[0]), require(false); })));
  EXPECT_EQ(identifiers(), before);
  ASSERT_TRUE(ok(call([&] { identifierOf(edges[0]), erase(edges[1]); })));
  EXPECT_NE(entity(edges[0]).identifier, before[0]);
  ASSERT_TRUE(ok(VORNMILGotoMark(mark)));
  EXPECT_EQ(identifiers(), before);
  EXPECT_EQ(snapshot(), links);
}

TEST_F(StoreTest, AttributesOfANamesakeDefinitionAreFoundAndAnnounced) {
  const Tag known = define("shared"), body = samples::block();
  Definition fromFile;
  fromFile.name = "shared";
  fromFile.fields = {FieldType::Real};
  // The two definitions share a name but not their fields. Asking with known must still find the
  // attribute, and the callback registered on known must be told of it: the 2.5 read at the end is
  // what the callback wrote.
  const Tag attribute = addAttribute(body, adoptDefinition(fromFile)).tag;
  EXPECT_EQ(ask(VORNMILEntityGetFirstAttrib, body, known), attribute);

  EXPECT_EQ(VORNMILAttribDefRegisterCallbacks(
                known, {.receive =
                            [](int, const Tags& received) {
                              EXPECT_EQ(VORNMILAttribSetDoubles(received.at(0), 0, {2.5}), Result::Ok);
                            }}),
            Result::Ok);
  EXPECT_EQ(call([&] { announceReceived({attribute}); }), Result::Ok);
  EXPECT_EQ(ask<double>(VORNMILAttribGetIthDouble, attribute, 0, 0), 2.5);
}

TEST_F(StoreTest, CoedgesChainRoundTheirLoopsAfterEdgesAndFacesAreReversed) {
  const Tag body = samples::block();
  EXPECT_EQ(VORNMILReverseEdge(edgesOf(body)[3]), Result::Ok);
  for (Tag face : facesOf(body)) reverseFace(face);
  for (Tag fin : ask<Tags>(VORNMILBodyGetCoedges, body)) {
    // Along a loop each fin starts where the one before it ended. The partner across the edge runs
    // the other way, so it starts at the end of this fin as well. Reversing an edge or the faces
    // must keep both true.
    EXPECT_EQ(endOfFin(fin), startOfFin(ask(VORNMILCoedgeGetNext, fin)));
    EXPECT_EQ(endOfFin(fin), startOfFin(ask(VORNMILCoedgeGetOutPartner, fin)));
    EXPECT_EQ(ask(VORNMILCoedgeGetPrevious, ask(VORNMILCoedgeGetNext, fin)), fin);
  }
  const Tag cone = samples::cone();
  EXPECT_EQ(ask<Tags>(VORNMILBodyGetVertices, cone).size(), 1u);
  const auto rim = ask<VORNMILEdgeTypeDef>(VORNMILGetEdgeType, ask(VORNMILBodyGetFirstEdge, cone));
  EXPECT_EQ(rim.ends, VORNMILEdgeEndsEnm::Ring);
  EXPECT_EQ(rim.use, VORNMILEdgeUseEnm::Manifold);
}

TEST_F(StoreTest, AVertexTakesALoosePointAndLetsItGoAgain) {
  const Tag body = samples::block(), vertex = verticesOf(body)[0], old = get<Vertex>(vertex).point;
  const Vec3 at = positionOf(vertex);
  const Tag point = ask(VORNMILCreatePoint, at);
  ASSERT_TRUE(ok(VORNMILVertexAttachPoint({vertex}, {point})));
  EXPECT_EQ(ask(VORNMILVertexGetPoint, vertex), point);
  // The point that the vertex had before is gone once another takes its place. Detaching, further
  // down, is different: the vertex is left with 0, and the point stays, loose, where it was.
  EXPECT_FALSE(findEntity(old));
  const auto nearest =
      ask<VORNMILNearestPoint>(VORNMILGeomGetMinDistanceFromVector, point, at + Vec3{0, 0, 1});
  EXPECT_EQ(nearest.position, at);
  EXPECT_NEAR(nearest.distance, 1, 1e-15);

  ASSERT_TRUE(ok(VORNMILTplgyDeleteGeom(vertex)));
  EXPECT_EQ(ask(VORNMILVertexGetPoint, vertex), 0);
  EXPECT_EQ(ask<Vec3>(VORNMILGetPoint, point), at);
  snapshot();
}

TEST_F(StoreTest, AnAdvancedMilestoneTakesThePlaceOfTheLatest) {
  const Tag partition = ask(VORNMILSessionGetCurrentPartition);
  const int first = ask(VORNMILPartitionMakeAdvMilestone, partition);
  EXPECT_EQ(ask<std::vector<int>>(VORNMILPartitionAskMilestones, partition), std::vector{first});
  const Tag body = samples::block();
  // The new milestone stands for the present state and has a tag of its own, while the list keeps
  // one entry and the old tag names nothing any more. Going to it keeps the body made before and
  // drops the one made after.
  const int moved = ask(VORNMILPartitionMakeAdvMilestone, partition);
  EXPECT_NE(moved, first);
  EXPECT_EQ(ask<std::vector<int>>(VORNMILPartitionAskMilestones, partition), std::vector{moved});
  const Tag later = samples::block();
  ASSERT_TRUE(ok(VORNMILMilestoneGoto_2(moved)));
  EXPECT_TRUE(findEntity(body) && !findEntity(later));
  EXPECT_EQ(VORNMILMilestoneGoto_2(first), Result::NotAnEntity);
}

TEST_F(StoreTest, EveryPieceOfABodyAndItsGroupsKnowTheBody) {
  const Tag body = samples::hollowBlock(), other = samples::block();
  using Query = Result (*)(int, int&);
  const std::pair<Query, Tags> pieces[] = {{VORNMILRegionGetBody, get<Body>(body).regions},
                                           {VORNMILShellGetBody, shellsOf(body)},
                                           {VORNMILFaceGetBody, facesOf(body)},
                                           {VORNMILLoopGetBody, loopsOf(body)},
                                           {VORNMILCoedgeGetBody, finsOf(body)},
                                           {VORNMILEdgeGetBody, edgesOf(body)},
                                           {VORNMILVertexGetBody, verticesOf(body)}};
  for (const auto& [query, tags] : pieces) {
    // An empty list would let the loop below pass without a single query. Given the body itself,
    // which is not of the kind they take, the queries must refuse and leave answer at -1.
    ASSERT_FALSE(tags.empty());
    for (Tag tag : tags) EXPECT_EQ(ask(query, tag), body);
    int answer = -1;
    EXPECT_FALSE(ok(query(body, answer)));
    EXPECT_EQ(answer, -1);
  }
  const Tag group = ask(VORNMILGroupCreateFromEntities, body, Class::Face, Tags{facesOf(body)[1]});
  EXPECT_EQ(ask(VORNMILGroupGetPart, group), body);
  int refused = 0;
  EXPECT_FALSE(ok(VORNMILGroupCreateFromEntities(body, Class::Face, {facesOf(other)[0]}, refused)));

  // A tolerant edge has no curve of its own.
  const Tag edge = edgesOf(other).front();
  int curve = -1;
  bool sense = false;
  ASSERT_TRUE(ok(VORNMILEdgeGetOrientedCurve(edge, curve, sense)));
  EXPECT_TRUE(curve == ask(VORNMILEdgeGetCurve, edge) && curve != 0 && sense == get<Edge>(edge).sense);
  ASSERT_TRUE(ok(VORNMILEdgeSetTolerance(edge, 1e-6)));
  ASSERT_TRUE(ok(VORNMILEdgeGetOrientedCurve(edge, curve, sense)));
  EXPECT_EQ(curve, 0);
}

TEST_F(StoreTest, APartListsTheDefinitionsOfItsAttributesOnceEach) {
  const Tag body = samples::block(), other = samples::block();
  const Tag first = define("first"), second = define("second"), unused = define("unused");
  for (const auto& [owner, definition] :
       {std::pair{facesOf(body)[0], second}, {body, first}, {facesOf(body)[1], second}})
    ask(VORNMILCreateEmptyAttrib, owner, definition);
  ask(VORNMILCreateEmptyAttrib, other, unused);
  // The list follows the order in which the definitions were made: second was put on a face before
  // first was put on the body, and still comes after it. Asking by a face gives the answer for the
  // whole body.
  for (Tag member : {body, facesOf(body)[4]})
    EXPECT_EQ(ask<Tags>(VORNMILPartGetAllAttribDefs, member), (Tags{first, second}));
  EXPECT_EQ(ask<Tags>(VORNMILPartGetAllAttribDefs, other), Tags{unused});
}

TEST(Session, OnlyItsOwnerEndsItAndItsJournalTellsOfFailures) {
  const samples::TemporaryFolder folder;
  double precision = -1;
  EXPECT_EQ(VORNMILSessionAskPrecision(precision), Result::NotStarted);
  ASSERT_TRUE(ok(VORNMILInitializeSession(true)));
  const Tag assembly = ask(VORNMILCreateEmptyAssembly);
  // Starting again with false joins the running session and still opens the journal. Ending with
  // false then leaves the session and its assembly alone, while ending with true, as it was first
  // started, closes it.
  ASSERT_TRUE(ok(VORNMILInitializeSession(false, folder / "journal")));
  EXPECT_EQ(VORNMILDeleteEntity(0), Result::NotAnEntity);
  EXPECT_EQ(VORNMILTerminateSession(false), Result::Ok);
  EXPECT_TRUE(findEntity(assembly));
  EXPECT_EQ(VORNMILTerminateSession(true), Result::Ok);
  EXPECT_FALSE(findEntity(assembly));
  std::ifstream journal(folder / "journal");
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(journal), {}).find("call failed: 64"),
            std::string::npos);
}

// Short lists, long ones of close tags (kept in bits) and long ones spread thinly (sorted), with repeats and
// 0, which is no tag, however far the others lie from it.
TEST(TagLists, AnyLengthAndSpreadComesBackOnceEachInCreationOrderOrFirstComeOrder) {
  std::mt19937 random(7);
  const std::tuple<int, int, int> cases[] = {{10, 5, 0},           {65, 10, 0},       {200, 130, 0},
                                             {1000, 64 * 1000, 0}, {300, 1 << 30, 0}, {1000, 1000, 1 << 30}};
  for (const auto& [length, spread, first] : cases) {
    Tags tags(length);
    for (Tag& tag : tags) tag = static_cast<Tag>(first + random() % spread);
    // Each list gets the top of its range and two zeros whatever was drawn. With first at 1 << 30
    // the zeros lie far below the rest. Length 10 and spread 5 make 13 tags of at most five
    // values, one of them 0.
    tags.push_back(first + spread - 1), tags.push_back(0), tags.push_back(0);
    std::ranges::shuffle(tags, random);
    Tags rising = tags, firstCome;
    std::ranges::sort(rising);
    rising.erase(std::unique(rising.begin(), rising.end()), rising.end());
    // The front is 0, added above, which sorting put first and unique left there once.
    rising.erase(rising.begin());
    for (Tag tag : tags)
      if (tag && std::ranges::find(firstCome, tag) == firstCome.end()) firstCome.push_back(tag);
    EXPECT_EQ(inCreationOrder(tags), rising) << length << " in " << spread << " from " << first;
    EXPECT_EQ(withoutRepeats(tags), firstCome) << length << " in " << spread << " from " << first;
  }
}

// Close ranges are looked up directly and spread ones by search, and marked tags are found again: all must
// agree with a plain scan.
TEST(TagLists, APlaceIsTheFirstWhereATagStandsAndNoneOutsideTheList) {
  std::mt19937 random(11);
  for (const auto& [length, spread] :
       {std::pair{1, 1}, {50, 30}, {1000, 1500}, {1000, 2500}, {300, 1 << 30}}) {
    Tags tags(length);
    for (Tag& tag : tags) tag = static_cast<Tag>(100 + random() % spread);
    const TagPlaces places(tags);
    // over may give no bits for a list, and then the places alone are compared with the scan.
    std::optional<TagBits> bits = TagBits::over(tags);
    for (Tag tag : tags)
      if (bits) bits->insert(tag);
    const auto [low, high] = std::ranges::minmax(tags);
    // Both ends, the tags just outside them, one that is surely in the list, and one from the
    // middle of the range that may be missing. With length and spread 1 the list is {100}, and the
    // probes come down to 99, 100 and 101.
    for (Tag tag : {low - 1, low, high, high + 1, tags[length / 2], Tag{100 + spread / 2}}) {
      const auto first = std::ranges::find(tags, tag);
      EXPECT_EQ(places.find(tag), first == tags.end() ? -1 : first - tags.begin()) << tag << " of " << spread;
      if (bits) {
        EXPECT_EQ(bits->contains(tag), first != tags.end()) << tag << " of " << spread;
      }
    }
  }
}

// A list keeps its first few in its own room, moves to the heap beyond them and comes back when it shrinks,
// and its copies are apart from it.
TEST(TagLists, AShortListGrowsPastItsOwnRoomAndComesBack) {
  InlineTags<2> list{1, 2};
  const InlineTags<2> small = list;
  for (Tag tag = 3; tag <= 9; ++tag) list.push_back(tag);
  list.insert(list.begin() + 1, 20);
  InlineTags<2> copy = list;
  // The list holds ten tags at this point, 20 being the second. Cutting it back to two must not
  // reach the copy, which keeps the ten.
  list.erase(list.begin() + 2, list.end());
  EXPECT_EQ(list, (Tags{1, 20}));
  EXPECT_EQ(copy, (Tags{1, 20, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(small, (Tags{1, 2}));
  // Erasing shortens the list; this call is what must bring it back into its own room, whose
  // capacity is 2.
  list.shrink_to_fit();
  EXPECT_EQ(list.capacity(), 2u);
  EXPECT_EQ(list, (Tags{1, 20}));
  list = std::move(copy);
  EXPECT_EQ(list.size(), 10u);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved list is left empty
  erase_if(list, [](Tag tag) { return tag > 2; });
  EXPECT_EQ(list, (Tags{1, 2}));
}

// Transforms are few elsewhere, so that little else lies freed among the records these tests make.
struct TransformRoom {
  std::pmr::memory_resource& memory = recordMemory(Kind::Transform);
  std::vector<void*> make(std::size_t count) {
    // The room is handed out bare: no Transform is built in it, and the tests look at nothing but
    // the addresses.
    std::vector<void*> made(count);
    for (void*& record : made) record = memory.allocate(sizeof(Transform), alignof(Transform));
    return made;
  }
  void free(std::span<void* const> records) {
    for (void* record : records) memory.deallocate(record, sizeof(Transform), alignof(Transform));
  }
  void freeShuffled(std::vector<void*> records, unsigned seed) {
    std::ranges::shuffle(records, std::mt19937(seed));
    free(records);
  }
};

// What is made after a model was freed, in whatever order, lies in the order of its addresses.
TEST(RecordMemory, FreedRoomIsGivenOutAgainInOrder) {
  TransformRoom room;
  room.freeShuffled(room.make(5000), 3);
  const auto made = room.make(5000);
  // std::less orders pointers into separate blocks too, for which a bare < promises nothing.
  EXPECT_TRUE(std::ranges::is_sorted(made, std::less<>{}));
  room.free(made);
}

// A few records freed in any order, while much ordered room is left, are not given out before it: a model
// made next would lie among them.
TEST(RecordMemory, ScatteredRoomWaitsWhileOrderedRoomIsLeft) {
  TransformRoom room;
  room.freeShuffled(room.make(5000), 3);
  auto kept = room.make(1000);
  std::ranges::shuffle(kept, std::mt19937(5));
  // Of the 5000 places 4000 are still free and in order when 300 of the 1000 taken are freed in
  // mixed order. The 600 asked for next fit into the 4000, so a break in their order would show
  // that scattered room was used. The other 700 are freed at the end, so each place is given back
  // once.
  room.free(std::span(kept).first(300));
  const auto next = room.make(600);
  EXPECT_TRUE(std::ranges::is_sorted(next, std::less<>{}));
  room.free(next);
  room.free(std::span(kept).subspan(300));
}

}  // namespace
}  // namespace mil
