/*
 * Answers questions about entities of different kinds, copies and deletes them, and finds the
 * topology that uses a curve or surface. Deleting goes through `isDeletable`, which leaves alone
 * what still belongs to an owner. Detaching goes the other way: it frees geometry from its
 * topology and keeps it for the caller.
 */
#include "vornmil/entities.h"

#include "store/attributes.h"
#include "store/links.h"
#include "topology/assemble.h"

using namespace mil;

namespace {

template <class T>
Tags ownersOf(Tag geometry) {
  Tags owners = get<GeometryRecord>(geometry).owners;
  std::erase_if(owners, std::not_fn(is<T>));
  return inCreationOrder(std::move(owners));
}

// Whether the entity goes when asked to; false for what stays with its owner.
bool isDeletable(Tag tag) {
  switch (entity(tag).kind) {
    case Kind::Assembly:
    case Kind::Body:
    case Kind::Instance:
    case Kind::Group:
    case Kind::Attribute: return true;
    // A transform goes with its instance and a point with its vertex, so these are passed over
    // while in use.
    case Kind::Transform: return !get<Transform>(tag).instance;
    case Kind::Point: return !is<Vertex>(get<Point>(tag).owner);
    case Kind::Geometry: {
      const auto& geometry = get<GeometryRecord>(tag);
      // An owner that is not itself a part is topology inside one, so the geometry stays with it.
      if (std::ranges::any_of(geometry.owners, [](Tag owner) { return partOf(owner) != owner; }))
        return false;
      // Geometry that something in a part is built on raises InUse, which fails the whole call
      // instead of skipping the tag.
      require(std::ranges::none_of(geometry.dependents, partOf), Result::InUse);
      return true;
    }
    // Faces, edges and other kinds not listed are refused, not skipped.
    default: throw Failure{Result::BadArgument};
  }
}

// Keeps geometry alive for the caller when its one owner lets go of it.
void hold(Tag geometry) {
  // With further owners the geometry stays alive through them, so the mark is needed just for a
  // sole owner.
  if (geometry && get<GeometryRecord>(geometry).owners.size() == 1)
    edit<GeometryRecord>(geometry).wanted = true;
}

// `hold` has to come before the link is cleared, because losing its last owner could free the
// geometry. What is not a face, edge or fin must be a vertex.
void detachGeometry(Tag topology) {
  if (const auto* face = find<Face>(topology)) {
    hold(face->surface);
    setSurface(topology, 0, face->sense);
  } else if (const auto* edge = find<Edge>(topology)) {
    hold(edge->curve);
    setEdgeCurve(topology, 0, edge->sense);
  } else if (const auto* fin = find<Fin>(topology)) {
    hold(fin->curve);
    setFinCurve(topology, 0, fin->curveSense);
  } else if (const Tag point = get<Vertex>(topology).point) {
    // Both directions of the link are cleared, and the point lives on without an owner.
    edit<Point>(point).owner = 0;
    edit<Vertex>(topology).point = 0;
  }
}

}  // namespace

Result VORNMILIsEntity(int tag, bool& isEntity) {
  isEntity = findEntity(tag) != nullptr;
  return Result::Ok;
}

Result VORNMILEntityGetClass(int tag, Class& entityClass) {
  if (!findEntity(tag)) return Result::NotAnEntity;  // asked of dead tags too often to throw
  return call([&] { entityClass = classOf(tag); });
}

Result VORNMILEntityIsCurve(int tag, bool& isCurve) {
  return call([&] { isCurve = isOfClass(tag, Class::Curve); });
}

Result VORNMILEntityIsSurface(int tag, bool& isSurface) {
  return call([&] { isSurface = isOfClass(tag, Class::Surface); });
}

Result VORNMILEntityGetIdentifier(int tag, int& identifier) {
  return call([&] { identifier = identifierOf(tag); });
}

Result VORNMILCopyEntity(int tag, int& copy) {
  return call([&] {
    require(!is<Face>(tag) && !is<Edge>(tag) && !is<Vertex>(tag));
    copy = copyEntity(tag);
  });
}

// Parts go first, since that may free the geometry in the same list.
Result VORNMILDeleteEntity(const Tags& entities) {
  return call([&] {
    Tags parts;
    for (Tag tag : entities)
      if (entity(tag).kind == Kind::Body || is<Assembly>(tag)) parts.push_back(tag);
    destroyAll(parts);
    Tags rest = entities;
    // Looks for dead tags first, since destroying the parts may have removed some of these and
    // `isDeletable` needs a live entity. What it declines is left in place without an error.
    std::erase_if(rest, [](Tag tag) { return !findEntity(tag) || !isDeletable(tag); });
    destroyAll(rest);
  });
}

Result VORNMILDeleteEntity(int tag) { return VORNMILDeleteEntity(Tags{tag}); }

Result VORNMILTplgyDeleteGeom(int topology) {
  return call([&] { detachGeometry(topology); });
}

Result VORNMILGetGeometryOwners(int geometry, Tags& owners) {
  // Returns the dependents, such as trimmed curves on a basis curve, not the topology held in the
  // record's `owners`.
  return call([&] { owners = inCreationOrder(get<GeometryRecord>(geometry).dependents); });
}

Result VORNMILSurfaceGetOwningFaces(int surface, Tags& faces) {
  return call([&] {
    require(isOfClass(surface, Class::Surface));
    faces = ownersOf<Face>(surface);
  });
}

Result VORNMILGetCurveEdges(int curve, Tags& edges) {
  return call([&] {
    require(isOfClass(curve, Class::Curve));
    Tags owners = ownersOf<Edge>(curve);
    std::erase_if(owners, [&](Tag edge) { return get<Edge>(edge).curve != curve; });  // merely nominal
    for (Tag user : get<GeometryRecord>(curve).dependents)  // edges on a part of it count too
      if (classOf(user) == Class::TrimmedCurve)
        for (Tag edge : ownersOf<Edge>(user))
          if (get<Edge>(edge).curve == user) owners.push_back(edge);
    // Edges on the curve itself come first, followed by those on trimmed parts of it.
    edges = std::move(owners);
  });
}

Result VORNMILGetCurveCoedge(int curve, int& coedge) {
  return call([&] {
    require(isOfClass(curve, Class::Curve));
    Tags fins = ownersOf<Fin>(curve);
    for (Tag user : get<GeometryRecord>(curve).dependents)
      if (classOf(user) == Class::TrimmedCurve) appendTags(fins, ownersOf<Fin>(user));
    // Prefers a fin directly on the curve to one on a trimmed part; 0 means there is none.
    coedge = fins.empty() ? 0 : fins.front();
  });
}

Result VORNMILCreatePoint(const Vec3& position, int& point) {
  return call([&] {
    // The limit itself is allowed on each axis; NaN fails the comparison and is refused.
    for (int i = 0; i < 3; ++i)
      require(std::abs(position[i]) <= VORNMILLimits::sizeBox, Result::OutsideSizeBox);
    auto& made = create<Point>();
    made.position = position;
    point = made.tag;
  });
}

Result VORNMILGetPoint(int point, Vec3& position) {
  return call([&] { position = get<Point>(point).position; });
}
