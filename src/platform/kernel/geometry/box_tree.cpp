/*
 * Sorts boxes into a binary tree and answers queries by skipping the subtrees whose box fails. The
 * constructor permutes order_ so that a node owns one contiguous run of it, and stores parents
 * ahead of their children. After that nothing changes, and both searches walk the nodes with a
 * small stack of their own instead of recursing.
 */
#include "geometry/box_tree.h"

namespace mil {
namespace {

constexpr int leafSize = 4;
// Replacing a node by its two children adds one entry a level, and halving an int's worth of items
// ends after some 30 levels, so this many entries suffice.
constexpr int deepest = 64;

}  // namespace

double distanceTo(const Box& box, const Vec3& point) {
  const Vec3 below = box.low - point, above = point - box.high;
  return length(Vec3{std::max({below.x, above.x, 0.0}), std::max({below.y, above.y, 0.0}),
                     std::max({below.z, above.z, 0.0})});
}

BoxTree::BoxTree(std::vector<Box> boxes) : boxes_(std::move(boxes)) {
  // A NaN centre would break the ordering that nth_element needs. Boxes left out keep their place
  // in boxes_, so the indices stay the caller's.
  for (int i = 0; i < std::ssize(boxes_); ++i)
    if (!boxes_[i].empty() && !std::isnan(length(boxes_[i].centre()))) order_.push_back(i);
  if (!order_.empty()) build(0, static_cast<int>(order_.size()));
}

// Halves the items at the median of their centres, along the direction in which those spread most.
int BoxTree::build(int begin, int end) {
  const int index = static_cast<int>(nodes_.size());
  Box all, centres;
  for (int i = begin; i < end; ++i) {
    all.add(boxes_[order_[i]]);
    centres.add(boxes_[order_[i]].centre());
  }
  // Pushed before the children, so that the left one lands at index + 1. The right one is linked
  // through the index later, as the recursion may move nodes_.
  nodes_.push_back({all, begin, end});
  if (end - begin <= leafSize) return index;

  const Vec3 spread = centres.high - centres.low;
  const int axis = spread.x >= std::max(spread.y, spread.z) ? 0 : spread.y >= spread.z ? 1 : 2;
  // Splitting by count leaves neither half empty, even where all centres coincide: 5 items give 2
  // and 3.
  const int middle = (begin + end) / 2;
  std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                   [&](int a, int b) { return boxes_[a].centre()[axis] < boxes_[b].centre()[axis]; });
  build(begin, middle);
  const int right = build(middle, end);
  nodes_[index].right = right;
  return index;
}

void BoxTree::search(const std::function<bool(const Box&)>& test,
                     const std::function<void(int)>& visit) const {
  std::array<int, deepest> pending{};
  for (int count = nodes_.empty() ? 0 : 1; count > 0;) {
    const int index = pending[--count];
    const Node& node = nodes_[index];
    if (!test(node.box)) continue;
    if (node.right) {
      pending[count++] = node.right;
      pending[count++] = index + 1;
      continue;
    }
    for (int i = node.begin; i < node.end; ++i)
      if (test(boxes_[order_[i]])) visit(order_[i]);
  }
}

void BoxTree::searchNear(const Vec3& point, const std::function<double(int)>& visit) const {
  std::array<std::pair<double, int>, deepest> pending{};
  double bound = VORNMILLimits::infinity;
  for (int count = nodes_.empty() ? 0 : 1; count > 0;) {
    const auto [gap, index] = pending[--count];
    if (!(gap < bound)) continue;
    const Node& node = nodes_[index];
    if (node.right) {
      for (int child : {index + 1, node.right})
        pending[count++] = {distanceTo(nodes_[child].box, point), child};
      // The nearer child goes on top, so that its visits can shrink the bound before the farther
      // one is tested.
      if (pending[count - 2] < pending[count - 1]) std::swap(pending[count - 2], pending[count - 1]);
      continue;
    }
    // The answer replaces the bound outright, so visit has to return the best distance so far, not
    // just this item's.
    for (int i = node.begin; i < node.end; ++i)
      if (distanceTo(boxes_[order_[i]], point) < bound) bound = visit(order_[i]);
  }
}

std::vector<int> BoxTree::overlapping(const Box& box) const {
  std::vector<int> found;
  search([&](const Box& other) { return box.overlaps(other); }, [&](int item) { found.push_back(item); });
  std::ranges::sort(found);
  return found;
}

std::vector<std::pair<int, int>> BoxTree::overlappingPairs() const {
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < std::ssize(boxes_); ++i)
    for (int other : overlapping(boxes_[i]))
      if (other > i) pairs.emplace_back(i, other);
  return pairs;
}

}  // namespace mil
