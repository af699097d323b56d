// Bodies whose boundaries are odd, for tests that stay outside the kernel.
#pragma once

#include "support/bodies.h"

namespace samples {

// A sheet in the plane z = 0 with straight edges, listed in order. Corners that coincide stay two vertices.
int sheetWithin(const std::vector<VORNMILVector>& outline, const std::vector<VORNMILVector>& hole = {});
// The same with one edge, given by its index, on the Bezier curve through its ends with these further poles.
int withCurvedEdge(int sheet, int index, std::vector<VORNMILVector> poles);
// Takes a loop out of a sheet, whatever that leaves of its face.
void dropLoop(int loop);
// A square sheet of 1 cm with a triangle of that width beside it, whose longest side has a parameter curve
// that strays far off its surface.
int sheetWithStrayCurve(double width);
// The lemon between two rings at half the height of its tips, with its surface the wrong way up.
int lemonBandInsideOut();
// A solid on a disc of radius 1 cm, whose wall has no upper end.
int endlessCylinder();
// A square sheet of 1 cm whose surface makes a tiny loop, all the way across.
int loopedSheet();
// A block with a seventh face between two edges that all but coincide, and cross.
int blockWithSqueezedFace();
// A body of two blocks apart and a ball through the lid of the first, with no shell behind the ball's face
// and that block's shell in front of it.
int ballBeforeALump();

}  // namespace samples
