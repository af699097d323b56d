// Works out a body's shells, regions and type from what it is made of.
#pragma once

#include "store/store.h"

namespace mil {

struct BodyContent {
  Tags faces, wireEdges, loneVertices;
};
BodyContent contentOf(Tag body);

enum class Filling {
  Void,   // closed sets of faces enclose nothing
  Solid,  // closed sets of faces have material behind them; cavities go to the lump that holds them
};

// Solid for a body that has a solid region.
Filling fillingOf(Tag body);

// Makes `content`, loose or from any body, the whole of the body. Shells and regions keep their tags and
// attributes where their faces stay together. Geometry is only looked at to nest several closed sets.
void arrangeShells(Tag body, const BodyContent& content, Filling filling);
// The same for a new body.
Tag makeBody(const BodyContent& content, Filling filling);

// The faces, grouped by the edges they share, in the order given.
std::vector<Tags> connectedSets(const Tags& faces);

// Right-handed about the edge. Bare topology keeps the order it has.
void sortFinsRound(Tag edge, Tags& fins);

// Of the closed sets among the faces, turns those that face the same way as the set round them.
void turnCavities(const Tags& faces);

// Turns all faces round. The material of a solid stays behind them.
void reverseBody(Tag body);

}  // namespace mil
