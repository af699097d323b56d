/*
 * Implements what the handles of the different entities share: boxes, the owning body, deletion,
 * user pointers and distances. The handle holds just a tag, so `getBody` and `deleteEntity` ask
 * the kernel for its class and choose the query or the extent of the deletion by it.
 */
#include "model/ps_entitytag.h"

#include "attributes/ps_attmark.h"
#include "model/ps_assemblytag.h"
#include "session/ps_rollback.h"

VORNResult Ps_EntityTag::GetBoundingBox(VORNBox3D& box) const {
  const auto [low, high] = ask(VORNMILBounds, tag_);
  return box.Set({low.x, low.y, low.z}, {high.x, high.y, high.z});
}

Ps_BodyTag Ps_EntityTag::getBody() const {
  const auto through = [&](auto query) { return Ps_BodyTag(ask(query, tag_)); };
  // Each class has a query of its own, so a further class needs a case here; without one it gets
  // the null handle.
  switch (classOf(tag_)) {
    case Ps_Class::Body: return Ps_BodyTag(tag_);
    case Ps_Class::Region: return through(VORNMILRegionGetBody);
    case Ps_Class::Shell: return through(VORNMILShellGetBody);
    case Ps_Class::Face: return through(VORNMILFaceGetBody);
    case Ps_Class::Loop: return through(VORNMILLoopGetBody);
    case Ps_Class::Coedge: return through(VORNMILCoedgeGetBody);
    case Ps_Class::Edge: return through(VORNMILEdgeGetBody);
    case Ps_Class::Vertex: return through(VORNMILVertexGetBody);
    default: return {};
  }
}

bool Ps_EntityTag::deleteEntity(int tag) {
  return Ps_Rollback::guarded([&] {
    VORNMILTags doomed{tag};
    // The parts are gathered while the assembly still exists. Assembly 5 over parts 8 and 9 gives
    // 5, 8 and 9, deleted in one call.
    if (classOf(tag) == Ps_Class::Assembly) appendAll(doomed, Ps_AssemblyTag(tag).getAllUniqRefferedParts());
    return ok(VORNMILDeleteEntity(doomed));
  });
}

// Not virtual: `Ps_LoopTag` hides this pair with a store of its own, so a loop's pointers are set
// and read through a `Ps_LoopTag`.
void* Ps_EntityTag::getPtr(const Gk_Marker& marker) const { return Ps_Attmark::getPtr(tag_, marker); }
void Ps_EntityTag::setPtr(const Gk_Marker& marker, void* pointer) const {
  Ps_Attmark::setPtr(tag_, marker, pointer);
}

double Ps_EntityTag::distanceFrom(int geometry, const VORNPoint3D& point) {
  VORNMILNearestPoint nearest;
  if (geometry)
    asserted(VORNMILGeomGetMinDistanceFromVector(geometry, {point[0], point[1], point[2]}, nearest));
  return nearest.distance;
}
