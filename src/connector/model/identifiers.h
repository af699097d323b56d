// The identifier under which a representation shows a kernel entity to the framework.
#pragma once

#include "model/ps_coedgetag.h"
#include "model/vornpscache.h"
#include "vorn/brep.h"

// The static type of the tag picks the overload, and with it the type constant and the class name.
// The kernel is not asked what the entity really is, so a tag wrapped in the wrong class gets a
// wrong identifier.
inline VORNIdentifier identify(Ps_BodyTag body, VORNRepresentation* issuer) {
  return {body, VORNBRepExporter::VORNBRepTypeBody, issuer, "Ps_BodyTag"};
}
inline VORNIdentifier identify(Ps_LumpTag lump, VORNRepresentation* issuer) {
  return {lump, VORNBRepExporter::VORNBRepTypeLump, issuer, "Ps_LumpTag"};
}
inline VORNIdentifier identify(Ps_ShellTag shell, VORNRepresentation* issuer) {
  return {shell, VORNBRepExporter::VORNBRepTypeShell, issuer, "Ps_ShellTag"};
}
inline VORNIdentifier identify(Ps_FaceTag face, VORNRepresentation* issuer) {
  return {face, VORNBRepExporter::VORNBRepTypeFace, issuer, "Ps_FaceTag"};
}
inline VORNIdentifier identify(Ps_LoopTag loop, VORNRepresentation* issuer) {
  return {loop, VORNBRepExporter::VORNBRepTypeLoop, issuer, "Ps_LoopTag"};
}
inline VORNIdentifier identify(Ps_CoedgeTag coedge, VORNRepresentation* issuer) {
  return {coedge, VORNBRepExporter::VORNBRepTypeCoedge, issuer, "Ps_CoedgeTag"};
}
// transferEdgeIdentity in wire_repairs.cpp fills the same four fields by hand for edges and
// vertices, with a null issuer. A change to the constants or names here has to be made there too.
inline VORNIdentifier identify(Ps_EdgeTag edge, VORNRepresentation* issuer) {
  return {edge, VORNBRepExporter::VORNBRepTypeEdge, issuer, "Ps_EdgeTag"};
}
inline VORNIdentifier identify(Ps_VertexTag vertex, VORNRepresentation* issuer) {
  return {vertex, VORNBRepExporter::VORNBRepTypeVertex, issuer, "Ps_VertexTag"};
}
