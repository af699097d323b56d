// Cutting faces up, merging them again, and taking them out of a body.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

// Puts edges wherever the line on which a parameter has that value (in any period) runs through the face.
// The face keeps one piece; the others get its attributes. A seam makes an edge but no new face, and a
// line beside the face or along its boundary changes nothing.
VORNMIL_EXPORT VORNMILResult VORNMILFaceSplitAtParam(int face, double parameter,
                                                     VORNMILParameterSplitDirnEnm direction,
                                                     VORNMILTags& newFaces);

// Splits faces and edges where their geometry has a tangent break.
VORNMIL_EXPORT VORNMILResult VORNMILBodySplitAtG1Discontinuity(int body);

// Merges neighbouring faces on one surface, unless they differ in colour, and neighbouring edges on one
// curve; removes seams, and vertices that mark nothing. What cannot be merged is left as it is.
VORNMIL_EXPORT VORNMILResult VORNMILDeleteRedundantTplgy(int body);

// Removes the faces (repeats allowed) and closes the wound: the two edges of a sliver become one, and the
// holes that a pocket, bore or boss leaves in its neighbours are filled. Other wounds cannot be closed.
VORNMIL_EXPORT VORNMILResult VORNMILFaceDelete2(const VORNMILTags& faces);

// Removes a sliver face of two edges; the edge given takes the other's place.
VORNMIL_EXPORT VORNMILResult VORNMILFaceUnslit(int face, int edge);

// Removes the faces that have no surface; a solid that had some becomes a sheet.
VORNMIL_EXPORT VORNMILResult VORNMILBodyDeleteRubberFaces(int body);
