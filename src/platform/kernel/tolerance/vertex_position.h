// Where a vertex belongs.
#pragma once

#include "core.h"

namespace mil {

// The point, within `reach` of the vertex, at which its surfaces meet best: the apex of one of them, else
// their least-squares point. The vertex does not slide along surfaces that merely touch, nor so far that
// one of its edges could turn round; where there is no better point, the answer is its own.
Vec3 bestPosition(Tag vertex, double reach);

}  // namespace mil
