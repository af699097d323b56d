// Splines that miss, by a rounding error, a shape that the faces on them rely on.
#pragma once

#include "session/kernel_call.h"

// Puts the seam of a closed direction in line with the rows of vertices on its two sides, so that it has no
// crease. False, with nothing changed, when that would move it by more than a few micrometres.
bool evenOutSeam(VORNMILBSplSrfDef& surface, int direction);

// Puts those ends of a profile on the axis that all but touch it, so that the spun surface has no pinhole.
// False when there is none.
bool closeAtAxis(VORNMILBSplCrvDef& profile, const VORNMILAxisDef& axis);
