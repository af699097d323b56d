// The calls that the model and body building make into the rooms above them, which in turn need the model:
// each is declared here and defined where its work is done, so that no room includes one above its own.
// Declarations only. `matchFaceSpans` and `makeKernelBCurve` are defined in geometry/, `dumpBody` in
// document/seam.cpp, `repairCocoon` in healing/cocoon_repair.cpp, and the others in healing/seam.cpp.
#pragma once

#include "model/ps_bodytag.h"
#include "vorn/bspline.h"

class Ps_DocumentTag;

// ---- geometry

// A face whose surface cannot be replaced keeps it.
void matchFaceSpans(Ps_BodyTag body);
// A loose kernel curve; 0 when none can be made.
int makeKernelBCurve(const VORNBSplineDef3D& spline);

// ---- document

// Saves the body alone in a native file; true when all of it was written.
bool dumpBody(Ps_BodyTag body, const VORNFilePath& path);

// ---- healing

// The first-generation healer's pass over the body, and its guarded kernel repair; true as the healer says.
bool healBody(Ps_BodyTag body);
bool mendBody(Ps_BodyTag body);
// The pieces of a body whose faces cut each other; empty when it stays as it is.
Ps_Bodies fixFaceFaceInconsistency(Ps_BodyTag body, int position, bool repoint);
// Heals each body as the options say; the results stand for them.
Ps_Bodies repairCocoon(Ps_Bodies bodies);
// The healing and sewing that follow the import of a document's bodies.
void postProcessImport(Ps_DocumentTag* document);
