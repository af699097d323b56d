// Entities on their way into layer groups. A group's list can only be written whole, so adding them one by
// one takes quadratic time: here each list is written once, when the object ends.
#pragma once

#include "vorn/containers.h"
#include "vornmil/types.h"

class Ps_LayerMembers {
 public:
  Ps_LayerMembers() = default;
  Ps_LayerMembers(const Ps_LayerMembers&) = delete;
  Ps_LayerMembers& operator=(const Ps_LayerMembers&) = delete;
  ~Ps_LayerMembers();

  // The member is marked at once, so that what replaces it meanwhile inherits its layer.
  void add(int group, int member);

 private:
  VORNHashMap<int, VORNHashList<int>> byGroup_;
};
