/*
 * Unites, subtracts or intersects a target body with tools; the three exported functions differ
 * just in the operation they hand to `combine`.
 */
#include "vornmil/booleans.h"

#include "operations/boolean.h"
#include "vornmil/building.h"

using namespace mil;

namespace {

VORNMILResult combine(Boolean operation, int target, const Tags& tools, Tags& results) {
  return call([&] {
    Tags bodies;
    // Without a remaining target, the list stays empty and the call still succeeds.
    if (combineBodies(operation, target, tools)) bodies = {target};
    // Subtracting or intersecting can leave separate pieces, which become bodies of their own
    // unless general topology is allowed.
    if (!bodies.empty() && operation != Boolean::Unite && !checkSwitches().generalTopology)
      require(ok(VORNMILBodyDisjoin(target, bodies)), Result::CannotDo);
    results = bodies;
  });
}

}  // namespace

VORNMILResult VORNMILBodyDoBoolean2(int target, const VORNMILTags& tools, VORNMILTags& results) {
  return combine(Boolean::Unite, target, tools, results);
}

VORNMILResult VORNMILBodySubtractBodies(int target, const VORNMILTags& tools, VORNMILTags& results) {
  return combine(Boolean::Subtract, target, tools, results);
}

VORNMILResult VORNMILBodyIntersectBodies(int target, const VORNMILTags& tools, VORNMILTags& results) {
  return combine(Boolean::Intersect, target, tools, results);
}
