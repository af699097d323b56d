/*
 * Runs unions, subtractions and intersections on solid and sheet bodies and checks the results by
 * volume or area, piece count and tags. Sizes are written in centimetres and turned into metres by
 * small builders that return the tag of a new body. An operation keeps the target's tag for its
 * first result and uses up the tools, so bodies are built afresh for each operation and anything
 * needed from them is measured beforehand.
 */
#include "store/attributes.h"
#include "support/bodies.h"
#include "topology/assemble.h"
#include "vornmil/vornmil.h"

namespace mil {
namespace {

using namespace samples;
using Booleans = KernelTest;

constexpr double cm = 0.01, cm3 = 1e-6;

Tag box(Vec3 low, Vec3 high) { return block(low * cm, high * cm); }
// A case's body, made when the case runs.
std::function<Tag()> boxAt(Vec3 low, Vec3 high) {
  // Captures by value, since the function runs long after the arguments are gone.
  return [=] { return box(low, high); };
}

// Moved by centimetres, after a quarter turn about y if asked.
Tag moved(Tag body, Vec3 by, bool turned = false) {
  Morph morph;
  // The rows give x' = z and z' = -x, so a cylinder along z comes to lie along x. They must be set
  // before the shifts below, which go into the last column and would be overwritten. The shift
  // thus applies after the turn.
  if (turned) morph.matrix[0] = {0, 0, 1, 0}, morph.matrix[2] = {-1, 0, 0, 0};
  for (int i = 0; i < 3; ++i) morph.matrix[i][3] = by[i] * cm;
  EXPECT_EQ(VORNMILBodyTransform(body, makeTransform(morph), 1e-8), Result::Ok);
  return body;
}

// A sheet body in the plane z = 0, bounded by the two intervals in centimetres.
Tag rectangle(Interval x, Interval y) {
  Tag plane = 0, body = 0;
  EXPECT_EQ(VORNMILCreatePlane({}, plane), Result::Ok);
  EXPECT_EQ(VORNMILSurfaceMakeSheetBody(plane, {{x.low * cm, x.high * cm}, {y.low * cm, y.high * cm}}, body),
            Result::Ok);
  return body;
}

// Adds up volumes or areas, and reports each fault of each body as a test failure, so a result of
// the right size but with broken topology does not pass.
double total(const Tags& bodies, double (*measure)(int)) {
  double sum = 0;
  for (Tag body : bodies) {
    for (const Fault& fault : faultsOf(body)) ADD_FAILURE() << "fault " << int(fault.state);
    sum += measure(body);
  }
  return sum;
}

TEST_F(Booleans, VolumesAddUp) {
  const auto cube = [] { return box({0, 0, 0}, {4, 4, 4}); };
  const struct {
    const char* name;
    std::function<Tag()> target, tool;
    double common;  // in cubic centimetres
    // How many bodies subtraction leaves: 0 when the tool covers the target, 2 when it cuts right
    // through.
    std::size_t differencePieces;
  } cases[] = {
      {"apart", cube, boxAt({5, 5, 5}, {6, 6, 6}), 0, 1},
      {"nested", cube, boxAt({1, 1, 1}, {2, 2, 2}), 1, 1},
      {"swallowed", cube, boxAt({-1, -1, -1}, {5, 5, 5}), 64, 0},
      {"ball in ball", [] { return sphere(2 * cm); }, [] { return sphere(cm); }, 4 * pi / 3, 1},
      {"corner", cube, boxAt({3, 3, 3}, {5, 5, 5}), 1, 1},
      {"cut in two", cube, boxAt({1, -1, -1}, {2, 5, 5}), 16, 2},
      {"face to face", cube, boxAt({4, 1, 1}, {5, 2, 2}), 0, 1},
      {"flush", cube, boxAt({3, 0, 0}, {5, 4, 4}), 16, 1},
      {"equal", cube, cube, 64, 0},
      {"bore", cube,
       [] {
         return moved(cylinder(cm, 6 * cm), {2, 2, -1});
       },
       4 * pi, 1},
      {"dimple", cube,
       [] {
         return moved(sphere(cm), {2, 2, 4});
       },
       2 * pi / 3, 1},
      {"cone's tip", cube,
       [] {
         // The tip reaches 1 cm into the cube, half of the cone's height, so the radius at the
         // face is 0.5 cm and the common volume pi * 0.25 * 1 / 3 = pi / 12.
         return moved(cone(cm, 2 * cm), {2, 2, -1});
       },
       pi / 12, 1},
      {"half a ring", cube,
       [] {
         // Centred on a side face, so half of the ring's volume 2 * pi^2 * 1 * 0.25 lies inside,
         // which is pi^2 / 4.
         return moved(torus(cm, cm / 2), {0, 2, 2});
       },
       pi * pi / 4, 1},
      {"cross bore", [] { return cylinder(2 * cm, 4 * cm); },
       [] {
         // Turned to lie along x, from -3 cm to 3 cm at mid height, through a cylinder of twice
         // its radius.
         return moved(cylinder(cm, 6 * cm), {-3, 0, 2}, true);
       },
       12.160318, 1},
  };
  for (const auto& c : cases)
    for (const auto operation :
         {VORNMILBodyDoBoolean2, VORNMILBodySubtractBodies, VORNMILBodyIntersectBodies}) {
      SCOPED_TRACE(c.name);
      const Tag target = c.target(), tool = c.tool();
      const bool unite = operation == VORNMILBodyDoBoolean2,
                 subtract = operation == VORNMILBodySubtractBodies;
      // Worked out before the operation, because the tool no longer exists afterwards. For
      // "corner" the union is 64 + 8 - 1 = 71, the difference 63 and the intersection 1 cubic
      // centimetre.
      const double expected = unite      ? volumeOf(target) + volumeOf(tool) - c.common * cm3
                              : subtract ? volumeOf(target) - c.common * cm3
                                         : c.common * cm3;
      Tags results;
      EXPECT_EQ(operation(target, {tool}, results), Result::Ok);
      // A union is one body even when its parts lie apart. An intersection is one body if anything
      // is common and none otherwise.
      EXPECT_EQ(results.size(), unite ? 1 : subtract ? c.differencePieces : c.common > 0);
      EXPECT_NEAR(total(results, volumeOf), expected, 1e-4 * cm3);
      EXPECT_FALSE(is<Body>(tool));
      // With nothing left the target is gone as well.
      EXPECT_TRUE(results.empty() ? !is<Body>(target) : results[0] == target);
    }
}

TEST_F(Booleans, FacesKeepTheirTagsAndAttributesAndGainNoSeams) {
  const Tag target = box({0, 0, 0}, {4, 4, 4}), tool = moved(cylinder(cm, 6 * cm), {2, 2, -1});
  const Tags faces = facesOf(target);
  for (Tag face : facesOf(tool)) addAttribute(face, findDefinition("ATTRIB_XNORVA_COLOUR"));
  Tags results;
  ASSERT_EQ(VORNMILBodySubtractBodies(target, {tool}, results), Result::Ok);
  // includes needs both lists sorted, so this relies on facesOf giving the tags in ascending
  // order.
  EXPECT_TRUE(std::ranges::includes(facesOf(target), faces));
  // The last face is the wall of the bore, which came from the tool and must bring its attribute
  // along.
  EXPECT_EQ(entity(facesOf(target).back()).attributes.size(), 1);
  EXPECT_EQ(facesOf(target).size(), 7);
  // The box has 6 faces and 8 vertices. The bore adds one face, and its two round edges add no
  // vertex.
  EXPECT_EQ(verticesOf(target).size(), 8);
}

TEST_F(Booleans, LumpsThatShareOnlyAnEdgeAreLeftAsTheyWere) {
  const Tag target = box({0, 0, 0}, {1, 1, 1}), tool = box({1, 1, 0}, {2, 2, 1});
  Tags results;
  // The boxes touch only along the edge x = y = 1 cm, where a union would have four faces meeting.
  // After the refusal both bodies must still be whole.
  EXPECT_EQ(VORNMILBodyDoBoolean2(target, {tool}, results), Result::CannotDo);
  EXPECT_NEAR(total({target, tool}, volumeOf), 2 * cm3, 1e-12);
}

TEST_F(Booleans, SheetsActWhereTheyCoincide) {
  Tags results;
  const Tags holes{rectangle({1, 2}, {1, 2}), rectangle({3, 5}, {3, 5})};
  ASSERT_EQ(VORNMILBodySubtractBodies(rectangle({0, 4}, {0, 4}), holes, results), Result::Ok);
  // The second hole hangs over the corner and removes only 1 of its 4 square centimetres: 16 - 1 -
  // 1 = 14.
  EXPECT_NEAR(total(results, areaOf), 14 * cm * cm, 1e-12);
  ASSERT_EQ(VORNMILBodyIntersectBodies(results.at(0), {rectangle({-1, 1.5}, {-1, 5})}, results), Result::Ok);
  // The strip up to x = 1.5 cm covers 1.5 * 4 = 6, less the half of the first hole that lies in
  // it: 5.5.
  EXPECT_NEAR(total(results, areaOf), 5.5 * cm * cm, 1e-12);

  for (const bool general : {false, true}) {
    EXPECT_EQ(VORNMILSessionSetGeneralTplgyFlag(general), Result::Ok);
    ASSERT_EQ(VORNMILBodySubtractBodies(rectangle({0, 4}, {0, 4}), {rectangle({1, 2}, {-1, 5})}, results),
              Result::Ok);
    // The strip cuts the sheet into two parts, which stay together in one body only when general
    // topology is allowed.
    EXPECT_EQ(results.size(), general ? 1 : 2);
  }
}

TEST_F(Booleans, ACopyOfASliverTakesItOutOfItsSheet) {
  const Tag sheet = rectangle({0, 4}, {0, 4});
  Tags made, results;
  // Two cuts 2 um apart leave three faces. The second round asks both faces made by the first, and
  // the one that this u does not cross must answer Ok as well.
  for (const double u : {cm, cm + 2e-6})
    for (Tag face : facesOf(sheet))
      EXPECT_EQ(VORNMILFaceSplitAtParam(face, u, VORNMILParameterSplitDirnEnm::ConstantU, made), Result::Ok);
  const Tags faces = facesOf(sheet);
  Tag tool = 0;
  // The sliver is found as the face with the smallest area.
  ASSERT_EQ(VORNMILFaceMakeSheetBody({std::ranges::min(faces, {}, areaOf)}, tool), Result::Ok);
  ASSERT_EQ(VORNMILBodySubtractBodies(sheet, {tool}, results), Result::Ok);
  EXPECT_EQ(results.size(), 2);
  // The width left is 4 cm less the 2 um of the sliver, in two separate sheets.
  EXPECT_NEAR(total(results, areaOf), 4 * cm * (4 * cm - 2e-6), 1e-12);
}

}  // namespace
}  // namespace mil
