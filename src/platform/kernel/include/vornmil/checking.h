// The checker. Faults come by group, and within a group in entity order; docs/platform.md lists them.
#pragma once

#include "vornmil/types.h"

using VORNMILCheckErrors = std::vector<VORNMILCheckError>;

VORNMILResult VORNMILCheckBody(int body, const VORNMILBodyCheckOpt& options, VORNMILCheckErrors& faults);
// The face with its edges and vertices.
VORNMILResult VORNMILFaceCheck(int face, const VORNMILFaceCheckOpt& options, VORNMILCheckErrors& faults);
// The edge with its vertices, and how they fit the edge's faces.
VORNMILResult VORNMILEdgeCheck(int edge, const VORNMILEdgeCheckOpt& options, VORNMILCheckErrors& faults);
// A whole curve or surface, where the other checks look only at the part of it that is used.
VORNMILResult VORNMILGeometryCheck(int geometry, const VORNMILGeomCheckOpt& options,
                                   VORNMILCheckErrors& faults);
// Reports FacesCross, or nothing.
VORNMILResult VORNMILCheckFacePair(int face, int otherFace, VORNMILCheckErrors& faults);
