/*
 * Checks that step::ShapeTable finds a value by record and location, keeps entries apart that
 * differ in location alone, and loses none over a thousand additions.
 */
#include "shape_table.h"

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <gp_Trsf.hxx>

namespace {

TopoDS_Shape vertexAt(double x) { return BRepBuilderAPI_MakeVertex(gp_Pnt(x, 0, 0)).Shape(); }

// A shape is found as IsSame finds it: the orientation does not matter, the location does.
TEST(ShapeTable, findsShapesAsTheSameRecordAtTheSameLocation) {
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(1, 0, 0));
  const TopLoc_Location location(shift);
  const TopoDS_Shape shape = vertexAt(0), moved = shape.Moved(location);
  step::ShapeTable<int> table;
  table.add(shape, 1);
  ASSERT_NE(table.find(shape.Reversed()), nullptr);
  EXPECT_EQ(*table.find(shape.Reversed()), 1);
  EXPECT_EQ(table.find(moved), nullptr);
  // A new vertex at the same point is another record, so it is not found.
  EXPECT_EQ(table.find(vertexAt(0)), nullptr);

  table.add(moved, 2);
  // The second entry must answer for its own location and leave the first one's value as it was.
  EXPECT_EQ(*table.find(shape.Reversed().Located(location)), 2);
  EXPECT_EQ(*table.find(shape), 1);
}

TEST(ShapeTable, keepsEveryShapeAsItGrows) {
  std::vector<TopoDS_Shape> shapes;
  step::ShapeTable<std::size_t> table;
  for (std::size_t i = 0; i < 1000; ++i) table.add(shapes.emplace_back(vertexAt(double(i))), i);
  ASSERT_EQ(table.size(), shapes.size());
  // Looking up only after the last addition also tests the early entries, which have been through
  // all the growth.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    ASSERT_NE(table.find(shapes[i]), nullptr) << i;
    EXPECT_EQ(*table.find(shapes[i]), i);
  }
}

}  // namespace
