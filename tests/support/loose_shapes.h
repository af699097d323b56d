// The shapes of shapes.h under tags, for tests that see the kernel from outside.
#pragma once

#include <string>

#include "vornmil/types.h"

namespace samples {

template <class Range>
struct LooseShape {
  std::string name;
  int tag;
  Range range;
};
std::vector<LooseShape<VORNMILDomain>> looseCurves();
std::vector<LooseShape<VORNMILSpan>> looseSurfaces();

}  // namespace samples
