// Changes which fin follows which, and works out the loops that result.
#pragma once

#include <unordered_map>

#include "store/store.h"

namespace mil {

// The model's loops stay as they are until `apply`. Only loops that are touched cost anything.
class Relinking {
 public:
  Tag next(Tag fin);
  Tag previous(Tag fin);
  void link(Tag fin, Tag next);

  // The fins with and against a new edge of the face. Each follows itself until it is linked.
  std::array<Tag, 2> addFins(Tag face, Tag edge);
  // Leaves the fin out of the new loops; nothing that stays may lead to it.
  void drop(Tag fin);

  // Makes a loop of each cycle, in the face of its first fin, and answers them. Old loops are used again
  // where they can be, and deleted otherwise.
  Tags apply();

 private:
  struct Links {
    Tag next = 0, previous = 0;
    bool done = false;
  };
  Links& linksOf(Tag fin);

  std::unordered_map<Tag, Links> links_;
  Tags loops_;
};

}  // namespace mil
