// Finds overlapping boxes without trying all pairs.
#pragma once

#include <functional>

#include "core.h"

namespace mil {

// 0 for a point inside.
double distanceTo(const Box& box, const Vec3& point);

// Items are named by their index among the boxes given. Empty boxes overlap nothing.
class BoxTree {
 public:
  explicit BoxTree(std::vector<Box> boxes);

  // Ascending.
  std::vector<int> overlapping(const Box& box) const;
  // Each pair once, the lower index first, ascending.
  std::vector<std::pair<int, int>> overlappingPairs() const;
  // Visits the items whose box passes the test, which must also pass for any box round such a box.
  void search(const std::function<bool(const Box&)>& test, const std::function<void(int)>& visit) const;
  // Visits the items whose box is nearer to the point than the last visit answered, near ones first.
  void searchNear(const Vec3& point, const std::function<double(int)>& visit) const;

 private:
  struct Node {
    Box box;
    int begin = 0, end = 0;  // of order_
    int right = 0;           // 0 for a leaf; the left child is the next node
  };
  int build(int begin, int end);

  std::vector<Box> boxes_;
  std::vector<int> order_;
  std::vector<Node> nodes_;
};

}  // namespace mil
