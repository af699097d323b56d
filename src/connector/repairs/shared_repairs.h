// The repairs that both healers make, each with its own limits.
#pragma once

#include "checks/faults.h"
#include "checks/queries.h"
#include "model/ps_bodytag.h"
#include "session/ps_rollback.h"

// ---- edges and vertices

// Tries twice the deviation, or twice `least`, then five times more each time, four times at most and always
// below `limit`. The last result; Ok when there was no room for a try.
VORNMILResult tolerizeEdge(int edge, double deviation, double least, double limit);
// Tries the tolerance, then three times more each time, while below `limit`; each is multiplied by `growth`
// first. The last result; Ok when there was no room for a try.
VORNMILResult tolerizeVertex(int vertex, double tolerance, double limit, int tries, double growth = 1);

// Collapses the edges below `shortLength` at the edge's ends, and calls `refit` after each, which ends the
// work by answering true. True when any went. An edge that is short itself goes instead, and the answer is
// false.
bool collapseSmallEdgesAround(int edge, double shortLength, const std::function<bool()>& refit);

// `newEdge` is the part after the new vertex.
struct Ps_Etch {
  VORNMILResult result = VORNMILResult::Ok;
  int vertex = 0, newEdge = 0;
};
Ps_Etch etchPosition(int edge, const VORNMILVector& position);
VORNMILResult imprintPosition(int face, const VORNMILVector& position);

// ---- faces and surfaces

// Gives the face its surface the other way up.
VORNMILResult reattachFaceSurface(int face);
// The sheet over the surface's whole span.
VORNMILResult makeSheetOfSurface(int surface, int& sheet);
// One sheet of all the other faces of the face's body; 0 when it cannot be made.
int makeSheetOfOtherFaces(int face);
// Deletes a surface that no face has, or else the geometry that rests on it.
void deleteUnusedSurface(int surface);
// Tells the framework that the face ends without a counterpart.
void announceFaceRemoved(int face);

// ---- bodies

// Answers the number of curves and surfaces replaced, and reports it when there are any, calling the body
// `noun`.
int simplifyBodyGeometry(int body, const std::string& noun);
// Turns the body the right way out where the kernel's check finds it inside out, which a sheet never is.
VORNMILResult reverseIfInsideOut(int body);
// The kernel's repair of a whole body, undone when it makes the check with these options worse. True when the
// calls worked, whether or not the repair stands.
bool mendUnlessWorse(int body, const VORNMILBodyCheckOpt& options);
// The instances that place the body come to place a new assembly of the successors. False when one cannot.
bool repointInstances(int body, const VORNMILTags& successors);
// Sorts the entries from `low` to `high`, both included.
void sortTags(VORNMILTags& tags, int low, int high);
