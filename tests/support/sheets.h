// Loose sheets for the tests of sewing.
#pragma once

#include "vornmil/building.h"

namespace samples {

// The face's boundary projected to its surface, running round the surface's own normal.
VORNMILSurfaceTrimDataDef trimsOf(int face, int surface);

// A trimmed sheet for each face, facing the way it does.
VORNMILTags trimmedSheets(int body);

// A copy of each face, each moved by `gap` in a direction of its own.
VORNMILTags looseFaces(int body, double gap = 0);

}  // namespace samples
