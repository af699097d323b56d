// Puts another surface under a face, and fits the face's edges to it.
#pragma once

#include "model/ps_bodytag.h"
#include "model/ps_facetag.h"

// Widens the tolerances of the edges that an approximated surface has left standing off the face.
bool fitEdgesOf(Ps_FaceTag face);

// Keeps the face's sense, and projects the curves of its tolerant edges onto the new surface. NotDone for a
// missing or degenerate surface, or a face without loops. Any other failure may leave the face half done,
// so call it under Ps_Rollback.
VORNMILResult replaceFaceSurface(int face, int newSurface, bool rejectSelfIntersecting);
