// Repairs of wires, for the healers and the post-processing.
// None raises. Those with an output list append to it the bodies that stand for the one given.
#pragma once

#include "model/ps_bodytag.h"

// ---- wires

// For the framework and for attributes, of the edge and its two vertices.
void transferEdgeIdentity(int oldEdge, int newEdge);
bool makeWireBodyFromEdge(int edge, int& wire);
bool splitBodyIntoEdgeWires(int body, Ps_Bodies& output);
bool splitWireAndFixCurves(int body, Ps_Bodies& output);
void rebuildWiresFromShellEdges(int body, Ps_Bodies& output);
bool reapproximateSingleEdgeWire(int body, Ps_Bodies& output);
// Leaves `gap` of the curve's parameter out on each side of a break. Empties the list first.
bool splitWireAtG1Discontinuities(int body, int edge, Ps_Bodies& output, double gap);
bool splitWireAtSelfIntersection(int body, const VORNMILVector& position, Ps_Bodies& output);
Ps_Bodies splitWireAtAllSelfIntersections(int body, const VORNMILVector& position);
bool isBodyOutsideSizeBox(int body);
