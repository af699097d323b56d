// Tests and repairs of slivers and spikes, for the healers, the post-processing and body building.
// None raises. Those with an output list append to it the bodies that stand for the one given.
#pragma once

#include "checks/faults.h"
#include "model/ps_bodytag.h"

// ---- slivers and spikes

// Only a sheet of one face can be. `massPropsResult` is that of measuring it.
bool isSliverSheetBody(int body, VORNMILResult& massPropsResult);
// Of a closed sheet.
bool isSliverWhenMadeSolid(int body);
// By its span, for a sheet that cannot be measured.
bool isDegenerateSingleFaceSheet(int body);
// False, with the body as it was and nothing appended, when there is no sliver or it cannot be taken away.
bool subtractSliverFaces(int body, Ps_Bodies& output);
// For a sheet of one face whose boundary crosses itself or has an edge without room: on success `body` is a
// new sheet over the face's span. The old one is not deleted.
bool remakeSheetFromFaceSurface(int& body);
// Removes the stretches on which two neighbouring edges of a face run out and back together.
bool removeSpikeEdges(int body);
