// The checker. Faults come by group, and within a group in entity order; docs/platform.md lists them.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

using VORNMILCheckErrors = std::vector<VORNMILCheckError>;

VORNMIL_EXPORT VORNMILResult VORNMILCheckBody(int body, const VORNMILBodyCheckOpt& options,
                                              VORNMILCheckErrors& faults);
// The face with its edges and vertices.
VORNMIL_EXPORT VORNMILResult VORNMILFaceCheck(int face, const VORNMILFaceCheckOpt& options,
                                              VORNMILCheckErrors& faults);
// The edge with its vertices, and how they fit the edge's faces.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeCheck(int edge, const VORNMILEdgeCheckOpt& options,
                                              VORNMILCheckErrors& faults);
// A whole curve or surface, where the other checks look only at the part of it that is used.
VORNMIL_EXPORT VORNMILResult VORNMILGeometryCheck(int geometry, const VORNMILGeomCheckOpt& options,
                                                  VORNMILCheckErrors& faults);
// Reports FacesCross, or nothing.
VORNMIL_EXPORT VORNMILResult VORNMILCheckFacePair(int face, int otherFace, VORNMILCheckErrors& faults);
