// The calls that rooms below healing make into it: healing needs every room beneath it, so these are declared
// here, where the model and body building can reach them, and defined in healing/seam.cpp (`repairCocoon` in
// healing/cocoon_repair.cpp, beside the loop that it runs). Declarations only.
#pragma once

#include "model/ps_bodytag.h"

class Ps_DocumentTag;

// The first-generation healer's pass over the body, and its guarded kernel repair; true as the healer says.
bool healBody(Ps_BodyTag body);
bool mendBody(Ps_BodyTag body);
// The pieces of a body whose faces cut each other; empty when it stays as it is.
Ps_Bodies fixFaceFaceInconsistency(Ps_BodyTag body, int position, bool repoint);
// Heals each body as the options say; the results stand for them.
Ps_Bodies repairCocoon(Ps_Bodies bodies);
// The healing and sewing that follow the import of a document's bodies.
void postProcessImport(Ps_DocumentTag* document);
