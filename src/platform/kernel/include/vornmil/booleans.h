// Booleans of solids and sheets. The tools are consumed. The target keeps its tag and comes first among
// the results, and faces that are not cut keep their tags and attributes. When nothing is left, the target
// is deleted and there is no result. A result that is not manifold needs general topology switched on.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

// Unites solids with a solid, or sheets with a sheet, into one body, whether they meet or not.
VORNMIL_EXPORT VORNMILResult VORNMILBodyDoBoolean2(int target, const VORNMILTags& tools,
                                                   VORNMILTags& results);

// These two give a body for each lump or connected sheet, or with general topology on a single body.
// A sheet tool acts on a sheet target, where the two coincide.
VORNMIL_EXPORT VORNMILResult VORNMILBodySubtractBodies(int target, const VORNMILTags& tools,
                                                       VORNMILTags& results);
// What the target has in common with any of the tools.
VORNMIL_EXPORT VORNMILResult VORNMILBodyIntersectBodies(int target, const VORNMILTags& tools,
                                                        VORNMILTags& results);
