// Sizes of topology, and what lies inside what.
#pragma once

#include "store/navigate.h"

namespace mil {

// Every point of a face on such a surface is on a line between two points of its boundary.
bool keepsWithinBoundary(const Surface& surface);

// Of any topology, instance or assembly.
Box boxOf(Tag entity);
// Of a part or an instance, from the boxes of the bodies that it places, each asked for once.
Box placedBox(Tag entity, Step<Box, Tag> boxOfBody);
// A body's box holds the inner and lies within the outer. Both are far cheaper than the box itself, and come
// from one walk of the body.
struct Estimate {
  Box inner, outer;
};
Estimate estimatedBoxes(Tag body);

struct Mass {
  double area = 0;
  double volume = 0;  // enclosed behind the faces, if they are closed; negative when inside out
  Vec3 areaMoment;    // the centre of area times the area
};
// The `reversed` faces count with their other side.
Mass massOf(const Tags& faces, const Tags& reversed = {});
// The volume behind the faces, only as well as its sign needs.
double roughVolume(const Tags& faces, const Tags& reversed = {});

// The faces that have the shell on one side only: those with their back to it, and those with their front.
std::array<Tags, 2> wallsOf(Tag shell);

// Whether a closed set of faces, whichever way out, surrounds a point that is not on it.
bool encloses(const Tags& faces, const Vec3& point);

// The same for faces that do not cut it, but may touch it here and there.
bool liesWithin(const Tags& faces, const Tags& closedSet);

// A point well inside the face.
Vec3 pointOnFace(Tag face);

}  // namespace mil
