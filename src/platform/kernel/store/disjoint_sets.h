// Items numbered from 0, gathered into sets pair by pair.
#pragma once

#include <numeric>
#include <vector>

namespace mil {

class DisjointSets {
 public:
  explicit DisjointSets(std::size_t count) : parents_(count) {
    std::iota(parents_.begin(), parents_.end(), 0);
  }

  // The lowest item of the set.
  int find(int item) {
    while (parents_[item] != item) {
      parents_[item] = parents_[parents_[item]];
      item = parents_[item];
    }
    return item;
  }

  void unite(int a, int b) {
    a = find(a);
    b = find(b);
    parents_[std::max(a, b)] = std::min(a, b);
  }

  // Each ascending, in the order of their lowest items.
  std::vector<std::vector<int>> sets() {
    std::vector<std::vector<int>> result;
    std::vector<std::size_t> place(parents_.size());
    for (int item = 0; item < std::ssize(parents_); ++item) {
      if (find(item) == item) {
        place[item] = result.size();
        result.emplace_back();
      }
      result[place[find(item)]].push_back(item);
    }
    return result;
  }

 private:
  std::vector<int> parents_;
};

}  // namespace mil
