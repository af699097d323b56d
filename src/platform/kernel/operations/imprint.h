// Cuts two sets of faces where they meet.
#pragma once

#include <unordered_map>

#include "store/store.h"

namespace mil {

// Afterwards the two sets share their edges and vertices where they meet, and no face is partly inside the
// other set. Shells are out of date.
struct Imprint {
  std::array<Tags, 2> faces;
  std::unordered_map<Tag, bool> coincident;  // faces that both sets have; true where the two face one way
  Tags spareEdges, spareVertices;            // made on the way, and to be removed where they are not needed
  bool grazes = false;                       // somewhere the sets touch without a face being cut
};
Imprint imprint(const std::array<Tags, 2>& faces);

}  // namespace mil
