// Taking faces out of a body.
#pragma once

#include "store/store.h"

namespace mil {

// Deletes the faces, and the edges and vertices that only they use. Shells are left to the caller.
void discardFaces(const Tags& faces);

// Closes the wound as well, or throws CannotDo.
void removeFacesAndHeal(const Tags& faces);

// Removes a sliver of two edges, of which the one given stays.
void unslitFace(Tag face, Tag edge);
// The same without rearranging the body: the faces beyond `gone` are hung on `kept`. Throws CannotDo where
// the two edges lie further apart than `widest`, or the edge that stays cannot then fit its faces within it.
void zipSliver(Tag face, Tag kept, Tag gone, double widest);

void removeFacesWithoutSurface(Tag body);

}  // namespace mil
