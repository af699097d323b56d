// Cutting faces along parameter lines.
#pragma once

#include "store/store.h"

namespace mil {

struct FaceSplit {
  Tags newEdges;  // none when the line misses the face, and then nothing has changed
  Tags newFaces;
};
// Along the line on which the parameter `direction` is `value`, in any period.
FaceSplit splitFace(Tag face, int direction, double value);

// A new face beside this one, with its surface and attributes, that takes those loops.
Tag splitOffFace(Tag face, const Tags& loops);

// Splits the body's faces and edges at the tangent breaks of their geometry.
void splitAtTangentBreaks(Tag body);

}  // namespace mil
