/*
 * Checks the box tree against a plain double loop over 300 boxes from a fixed seed, pairs and
 * order alike, since the vectors are compared element by element.
 */
#include "geometry/box_tree.h"

#include <gtest/gtest.h>

#include <random>

namespace mil {
namespace {

TEST(BoxTree, FindsThePairsThatTryingAllFinds) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> coordinate(0, 1);
  std::vector<Box> boxes(300);
  for (std::size_t i = 1; i < boxes.size(); ++i) {  // the first stays empty
    const Vec3 centre{coordinate(random), coordinate(random), coordinate(random)};
    boxes[i] = Box{centre, centre}.grown(0.1 * coordinate(random));
  }
  std::vector<std::pair<int, int>> expected;
  for (int i = 0; i < std::ssize(boxes); ++i)
    for (int j = i + 1; j < std::ssize(boxes); ++j)
      if (boxes[i].overlaps(boxes[j])) expected.emplace_back(i, j);

  // With no overlaps at all, two empty lists would agree and prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(BoxTree(boxes).overlappingPairs(), expected);
}

}  // namespace
}  // namespace mil
