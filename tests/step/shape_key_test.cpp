/*
 * Checks that equality and hash of step::ShapeKey agree on which shapes count as one, with a
 * single vertex taken reversed, moved and built anew.
 */
#include "shape_key.h"

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <gp_Trsf.hxx>

namespace {

TopoDS_Shape vertexAt(double x) { return BRepBuilderAPI_MakeVertex(gp_Pnt(x, 0, 0)).Shape(); }

std::size_t hashOf(const TopoDS_Shape& shape) { return std::hash<step::ShapeKey>{}(shape); }

// A shape is known as IsSame knows it: the orientation does not matter, the location does.
TEST(ShapeKey, isTheSameForTheSameRecordAtTheSameLocation) {
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(1, 0, 0));
  const TopLoc_Location location(shift);
  const TopoDS_Shape shape = vertexAt(0), moved = shape.Moved(location);
  const step::ShapeKey key(shape);
  EXPECT_EQ(key, step::ShapeKey(shape.Reversed()));
  EXPECT_EQ(hashOf(shape.Reversed()), std::hash<step::ShapeKey>{}(key));
  EXPECT_NE(key, step::ShapeKey(moved));
  // Each call of vertexAt makes a record of its own, so equal coordinates do not make equal keys.
  EXPECT_NE(key, step::ShapeKey(vertexAt(0)));

  const TopoDS_Shape placed = shape.Reversed().Located(location);
  // Turning and placing at once must still give the moved key.
  EXPECT_EQ(step::ShapeKey(placed), step::ShapeKey(moved));
  EXPECT_EQ(hashOf(placed), hashOf(moved));
}

}  // namespace
