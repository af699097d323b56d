// Booleans: imprint two bodies on each other, then keep the patches that the operation asks for.
#pragma once

#include "store/store.h"

namespace mil {

enum class Boolean { Unite, Subtract, Intersect };

// Consumes the tools. False when nothing is left, and the target is gone too.
bool combineBodies(Boolean operation, Tag target, const Tags& tools);

}  // namespace mil
