/*
 * Edits the links between geometry, topology and assembly records, so that a tag stored in one
 * record is matched by an entry in a list of the record it names. The setters share relink, which
 * moves that entry between two lists, and write the forward tag themselves. Geometry is counted by
 * its owners and dependents: changeGeometry and changeBase link the new record first, then drop
 * the old one if nothing needs it. Most setters return early when nothing would change, so an
 * unchanged record is never opened for editing.
 */
#include "topology/assemble.h"

#include <unordered_map>
#include <utility>

#include "geometry/curves.h"
#include "store/links.h"

namespace mil {
namespace {

// What was added last tends to go first.
template <class List>
void removeOne(List& list, Tag tag) {
  const auto found = std::find(list.rbegin(), list.rend(), tag);
  // A reverse iterator's base() is one place past its element, hence the step: for 8 in {7, 8, 9},
  // found.base() is at 9 and next(found).base() at 8. Only one entry goes, and a tag that is
  // absent changes nothing.
  if (found != list.rend()) list.erase(std::next(found).base());
}

void removeOne(SparseTags& list, Tag tag) {
  list.change([&](Tags& tags) { removeOne(tags, tag); });
}

// Moves `member` from the list of the record `from` to that of `to`; either may be 0.
template <class T, class List>
void relink(List T::*list, Tag member, Tag from, Tag to) {
  // Returning here also keeps the member's place in the list, which removing and appending would
  // lose.
  if (from == to) return;
  if (from) removeOne(edit<T>(from).*list, member);
  if (to) append<T>(to, list, member);
}

using KnownShapes = std::unordered_map<const Geometry*, Tag>;

// Bases get their records before the shape does, by recursion, and are matched by address, not by
// value: a base reached by two routes gets one record. The shape at the top is not looked up, so
// it gets a new record even if `known` already has one for it.
Tag addRecords(GeometryPtr shape, KnownShapes& known, bool wanted) {
  Tags bases;
  for (GeometryPtr& base : shape->bases()) {
    const Geometry* key = base.get();
    if (!known.contains(key)) known.emplace(key, addRecords(std::move(base), known, wanted));
    bases.push_back(known.at(key));
  }
  auto& record = create<GeometryRecord>();
  record.shape = std::move(shape);
  record.bases = std::move(bases);
  record.wanted = wanted;
  // A surface may carry thousands of curves, so its list is not copied for each one added.
  for (Tag base : record.bases) append<GeometryRecord>(base, &GeometryRecord::dependents, record.tag);
  return record.tag;
}

Tag addShape(GeometryPtr shape, const Tags& known, bool wanted) {
  require(shape != nullptr);
  KnownShapes shapes;
  // The given tags are entered before their bases, and emplace keeps the first entry. Where two
  // records hold the same shape, the one the caller named is therefore the one used.
  const Tags given = withoutRepeats(known);
  for (const Tags& tags : {given, withBases(given)})
    for (Tag tag : tags) shapes.emplace(get<GeometryRecord>(tag).shape.get(), tag);
  return addRecords(std::move(shape), shapes, wanted);
}

void dropIfUnneeded(Tag geometry) {
  const auto* record = find<GeometryRecord>(geometry);
  if (record && !record->wanted && record->owners.empty() && record->dependents.empty()) destroy(geometry);
}

// From now on the geometry, with its bases, goes with its last owner.
void claim(Tag geometry) {
  for (Tag tag : withBases({geometry}))
    if (get<GeometryRecord>(tag).wanted) edit<GeometryRecord>(tag).wanted = false;
}

// `slot` is the owner's own field. The new link is made before the old geometry is dropped,
// because either may rest on the other and must by then show that it is needed. With the same tag
// as before, nothing is relinked and the owner entry keeps it alive.
void changeGeometry(Tag owner, Tag& slot, Tag geometry) {
  const Tag old = slot;
  relink(&GeometryRecord::owners, owner, old, geometry);
  slot = geometry;
  if (geometry) claim(geometry);
  dropIfUnneeded(old);
}

// Only the link moves; the shape still points at the base it was built on. The caller must pass a
// base with an equivalent shape or replace the shape as well.
void changeBase(Tag geometry, std::size_t index, Tag base) {
  const Tag old = get<GeometryRecord>(geometry).bases[index];
  if (old == base) return;
  relink(&GeometryRecord::dependents, geometry, old, base);
  edit<GeometryRecord>(geometry).bases[index] = base;
  dropIfUnneeded(old);
}

// An SP-curve made on a copy of the face's surface is put on the face's own.
void baseOnSurface(Tag curve, Tag surface) {
  const auto& record = get<GeometryRecord>(curve);
  // A curve with several owners stays as it is, since another owner may need the present base. The
  // single dependent allowed below is the trimmed curve through which the recursion came.
  if (record.bases.empty() || record.owners.size() > 1) return;
  if (record.shape->type() == Class::TrimmedCurve) return baseOnSurface(record.bases[0], surface);
  if (record.shape->type() == Class::SPCurve && record.dependents.size() <= 1 &&
      get<GeometryRecord>(record.bases[0]).shape == get<GeometryRecord>(surface).shape)
    changeBase(curve, 0, surface);
}

}  // namespace

Tag addGeometry(GeometryPtr shape, const Tags& known) { return addShape(std::move(shape), known, false); }
Tag addLooseGeometry(GeometryPtr shape, const Tags& known) { return addShape(std::move(shape), known, true); }

Tag geometryFor(Tag body, Tag geometry) {
  const Tag home = partOf(geometry);
  const bool otherPartition = body && entity(geometry).partition != entity(body).partition;
  // Geometry that belongs to a part is copied unless that part is `body`; loose geometry is copied
  // only when it lies in another partition. With body 0, loose geometry stays and owned geometry
  // is copied.
  if (home ? home != body : otherPartition) return copyEntity(geometry);
  // Loose geometry may rest on another body's, which two bodies must not share.
  if (const auto* record = home ? nullptr : find<GeometryRecord>(geometry))
    for (std::size_t i = 0; i < record->bases.size(); ++i) {
      const Tag base = geometryFor(body, record->bases[i]);
      if (base != record->bases[i]) claim(base);
      changeBase(geometry, i, base);
    }
  return geometry;
}

void replaceShape(Tag geometry, GeometryPtr shape) {
  const Tag standIn = addGeometry(shape, get<GeometryRecord>(geometry).bases);
  const Tags bases = get<GeometryRecord>(standIn).bases;
  for (std::size_t i = 0; i < bases.size(); ++i) changeBase(geometry, i, bases[i]);
  destroy(standIn);
  edit<GeometryRecord>(geometry).shape = std::move(shape);

  for (Tag dependent : Tags(get<GeometryRecord>(geometry).dependents)) {
    const auto& record = get<GeometryRecord>(dependent);
    if (const auto* trimmed = record.shape->as<TrimmedCurve>()) {
      replaceShape(dependent, std::make_shared<TrimmedCurve>(curveAt(geometry), trimmed->parameter().range));
      continue;
    }
    require(record.shape->type() == Class::SPCurve, Result::InUse);
    const auto uvCurve = std::static_pointer_cast<const BCurve>(curveAt(record.bases[1]));
    replaceShape(dependent, std::make_shared<SPCurve>(surfaceAt(record.bases[0]), uvCurve));
  }
}

void setSurface(Tag face, Tag surface, bool sense) {
  if (get<Face>(face).surface == surface && get<Face>(face).sense == sense) return;
  auto& record = edit<Face>(face);
  changeGeometry(face, record.surface, surface);
  record.sense = sense;
}

void setEdgeCurve(Tag edge, Tag curve, bool sense) {
  const auto& old = get<Edge>(edge);
  // A nominal curve forces the edit even when curve and sense already agree.
  if (old.curve == curve && old.sense == sense && !old.nominalCurve) return;
  auto& record = edit<Edge>(edge);
  changeGeometry(edge, record.curve, curve);
  changeGeometry(edge, record.nominalCurve, 0);
  record.sense = sense;
}

void setFinCurve(Tag fin, Tag curve, bool sense) {
  if (get<Fin>(fin).curve == curve && get<Fin>(fin).curveSense == sense) return;
  auto& record = edit<Fin>(fin);
  changeGeometry(fin, record.curve, curve);
  record.curveSense = sense;
  // A fin without a loop has no face to ask, so its curve keeps the surface it came with.
  const auto* face = record.loop ? find<Face>(faceOfFin(fin)) : nullptr;
  if (curve && face && face->surface) baseOnSurface(curve, face->surface);
}

void addConstruction(Tag part, Tag geometry) {
  editPart(part).construction.push_back(geometry);
  if (is<Point>(geometry)) {
    edit<Point>(geometry).owner = part;
  } else {
    edit<GeometryRecord>(geometry).owners.push_back(part);
    claim(geometry);
  }
}

void setPosition(Tag vertex, const Vec3& position) {
  const auto* old = find<Point>(get<Vertex>(vertex).point);
  if (old && distance(old->position, position) == 0) return;
  auto& record = edit<Vertex>(vertex);
  Point& point = old ? edit<Point>(old->tag) : create<Point>();
  point.position = position;
  point.owner = vertex;
  record.point = point.tag;
}

Tag makeBody() {
  const Tag body = create<Body>().tag;
  makeRegion(body, false);
  return body;
}

Tag makeRegion(Tag body, bool solid) {
  auto& region = create<Region>();
  region.body = body;
  region.solid = solid;
  relink(&Body::regions, region.tag, 0, body);
  return region.tag;
}

Tag makeShell(Tag region) {
  auto& shell = create<Shell>();
  shell.region = region;
  relink(&Region::shells, shell.tag, 0, region);
  return shell.tag;
}

Tag makeFace() { return create<Face>().tag; }

Tag makeLoop(Tag face) {
  const Tag loop = create<Loop>().tag;
  moveLoop(loop, face);
  return loop;
}

Tag makeIsolatedLoop(Tag face, Tag vertex) {
  const Tag loop = makeLoop(face);
  edit<Loop>(loop).vertex = vertex;
  relink(&Vertex::loops, loop, 0, vertex);
  return loop;
}

Tag appendFin(Tag loop, Tag edge, bool sense) {
  auto& fin = create<Fin>();
  fin.loop = loop;
  relink(&Loop::fins, fin.tag, 0, loop);
  setFinEdge(fin.tag, edge, sense);
  return fin.tag;
}

Tag makeEdge(Tag start, Tag end) {
  const Tag edge = create<Edge>().tag;
  setEnds(edge, start, end);
  return edge;
}

Tag makeVertex() { return create<Vertex>().tag; }

Tag makeVertex(const Vec3& position) {
  const Tag vertex = makeVertex();
  setPosition(vertex, position);
  return vertex;
}

void setEnds(Tag edge, Tag start, Tag end) {
  const Tag oldStart = get<Edge>(edge).start, oldEnd = get<Edge>(edge).end;
  if (oldStart == start && oldEnd == end) return;
  // A vertex lists an edge once, even when both ends meet there, so a repeated end is replaced by
  // 0, which relink ignores. Going from (5, 8) to (8, 8) takes the edge from 5 and leaves the
  // entry at 8 alone.
  for (Tag vertex : {oldStart, oldEnd == oldStart ? 0 : oldEnd})
    if (vertex != start && vertex != end) relink(&Vertex::edges, edge, vertex, 0);
  for (Tag vertex : {start, end == start ? 0 : end})
    if (vertex != oldStart && vertex != oldEnd) relink(&Vertex::edges, edge, 0, vertex);
  auto& record = edit<Edge>(edge);
  record.start = start;
  record.end = end;
}

void setFinEdge(Tag fin, Tag edge, bool sense) {
  if (get<Fin>(fin).edge == edge && get<Fin>(fin).sense == sense) return;
  auto& record = edit<Fin>(fin);
  relink(&Edge::fins, fin, record.edge, edge);
  record.edge = edge;
  record.sense = sense;
}

void setFins(Tag loop, const Tags& fins) {
  if (get<Loop>(loop).fins == fins) return;
  const Tags ordered = fins;  // the caller's list may be a loop's own
  const Tags sorted = inCreationOrder(fins);
  const auto taken = [&](Tag fin) { return std::ranges::binary_search(sorted, fin); };
  for (Tag fin : get<Loop>(loop).fins)
    if (!taken(fin)) edit<Fin>(fin).loop = 0;
  // Suppose loop 20 has fins 31, 32 and loop 21 has 33, 34. Setting {32, 33} on loop 20 leaves 31
  // without a loop, points 33 at 20 and records 21 as a donor, whose list then shrinks to {34}.
  Tags donors;
  for (Tag fin : ordered)
    if (get<Fin>(fin).loop != loop) donors.push_back(std::exchange(edit<Fin>(fin).loop, loop));
  for (Tag donor : inCreationOrder(donors)) erase_if(edit<Loop>(donor).fins, taken);
  edit<Loop>(loop).fins = ordered;
}

void moveLoop(Tag loop, Tag face) {
  if (get<Loop>(loop).face != face)
    relink(&Face::loops, loop, std::exchange(edit<Loop>(loop).face, face), face);
}

void setShells(Tag face, Tag back, Tag front) {
  if (get<Face>(face).backShell == back && get<Face>(face).frontShell == front) return;
  auto& record = edit<Face>(face);
  // The exchange stores the new shell and hands relink the old one. A face with the same shell on
  // both sides is in both of its lists.
  relink(&Shell::backFaces, face, std::exchange(record.backShell, back), back);
  relink(&Shell::frontFaces, face, std::exchange(record.frontShell, front), front);
}

Tag makeInstance(Tag assembly, Tag part, Tag transform) {
  auto& instance = create<Instance>();
  instance.assembly = assembly;
  instance.part = part;
  instance.transform = transform;
  append<Assembly>(assembly, &Assembly::instances, instance.tag);
  if (is<Body>(part))
    append<Body>(part, &Body::placedBy, instance.tag);
  else
    append<Assembly>(part, &Assembly::placedBy, instance.tag);
  if (transform) edit<Transform>(transform).instance = instance.tag;
  return instance.tag;
}

Tag makeTransform(const Morph& morph) {
  auto& transform = create<Transform>();
  transform.morph = morph;
  return transform.tag;
}

// The vertices' lists hold the same edge either way and need no change. Flipping the fins' senses
// keeps each fin running as before: one that ran with an edge from 5 to 8 now runs against it from
// 8 to 5. Its curveSense therefore stays.
void reverseEdge(Tag edge) {
  auto& record = edit<Edge>(edge);
  std::swap(record.start, record.end);
  record.sense = !record.sense;
  for (Tag fin : record.fins) edit<Fin>(fin).sense ^= true;
}

// Order and senses must turn together for the fins to stay joined: 5 to 8, 8 to 9 becomes 9 to 8,
// 8 to 5. Here the fins themselves turn while their curves do not, so curveSense flips too.
void reverseFace(Tag face) {
  auto& record = edit<Face>(face);
  record.sense = !record.sense;
  for (Tag loop : record.loops) {
    auto& fins = edit<Loop>(loop).fins;
    std::ranges::reverse(fins);
    for (Tag tag : fins) {
      auto& fin = edit<Fin>(tag);
      fin.sense = !fin.sense;
      fin.curveSense = !fin.curveSense;
    }
  }
}

}  // namespace mil
