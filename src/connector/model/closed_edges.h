// Closed edges, for modellers that cannot take them.
#pragma once

#include "model/ps_bodytag.h"

// Gives every ring two vertices: at the start and in the middle of its curve.
void etchRingEdges(Ps_BodyTag body);

// Puts every open edge on a periodic B-curve onto a piece of it that runs the edge's way.
void subsetPeriodicCurves(Ps_BodyTag body);
