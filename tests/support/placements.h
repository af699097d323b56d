// Assemblies as files may hold them.
#pragma once

#include "vornmil/types.h"

namespace samples {

// An instance under any transform, even one that the kernel would refuse to make.
int place(int part, int assembly, const VORNMILMorphDef& morph = {});

// Scales about the origin, then shifts.
inline VORNMILMorphDef stretched(VORNMILVector by, VORNMILVector shift = {}) {
  return {{{{by.x, 0, 0, shift.x}, {0, by.y, 0, shift.y}, {0, 0, by.z, shift.z}, {0, 0, 0, 1}}}};
}
inline VORNMILMorphDef shifted(VORNMILVector shift) { return stretched({1, 1, 1}, shift); }

}  // namespace samples
