// A small body for each state that the checker reports.
#pragma once

#include "support/bodies.h"

namespace samples {

struct Faulty {
  std::string name;
  VORNMILCheckResultEnm state;           // of its first fault
  VORNMILEntityClassEnm entityClass;     // of what that names
  bool VORNMILBodyCheckOpt::*skippedBy;  // null for what the geometry level governs
  int (*make)();
};
const std::vector<Faulty>& faultyBodies();

// The first of them with that state.
int bodyWith(VORNMILCheckResultEnm state);

}  // namespace samples
