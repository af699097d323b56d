// Puts a cylinder in the place of a faulty surface that lies on one.
#pragma once

#include "session/kernel_call.h"

// On success both arguments hold the new cylinder, whose normal points away from its axis whichever way
// the surface's did; otherwise neither changes.
bool fitCylinderToSurface(int& surface, int& cylinder);

bool sampleCylinderFromSurface(int surface, VORNMILVector& location, VORNMILVector& axis,
                               VORNMILVector& radiusVector);
bool makeCheckedCylinder(int& cylinder, const VORNMILVector& location, const VORNMILVector& axis,
                         const VORNMILVector& radiusVector);
