/*
 * Calls makeInstance directly, which takes the assembly before the part.
 */
#include "support/placements.h"

#include "topology/assemble.h"

int samples::place(int part, int assembly, const VORNMILMorphDef& morph) {
  return mil::makeInstance(assembly, part, mil::makeTransform(morph));
}
