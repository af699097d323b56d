/*
 * Answers questions about how the records of a model hang together: what lies below or around an
 * entity, which part holds it, and which fins are neighbours. It only reads the links that records
 * keep. Downward queries build on each other, from shells to faces to loops to fins, edges and
 * vertices, while partOf climbs the opposite way by recursion. Raw lists are gathered with repeats
 * and empty links as 0, then cleaned by inCreationOrder, or by withoutRepeats where the order of
 * the walk matters. The one state kept between calls is the last place found in a loop.
 */
#include "store/navigate.h"

#include "store/links.h"

namespace mil {
namespace {

// Bodies, regions and shells are walked through their shells.
bool holdsShells(Kind kind) { return kind == Kind::Body || kind == Kind::Region || kind == Kind::Shell; }

// These append what lies below or around, with repeats.
void gatherFins(Tag topology, Tags& fins) {
  // Fin, Edge and Vertex must be answered here from their own links: the default case goes through
  // facesOf, which for these three kinds comes back to this function by way of loopsOf.
  switch (entity(topology).kind) {
    case Kind::Fin: return fins.push_back(topology);
    case Kind::Loop: return appendTags(fins, get<Loop>(topology).fins);
    case Kind::Edge: return appendTags(fins, get<Edge>(topology).fins);
    case Kind::Face:
      for (Tag loop : get<Face>(topology).loops) gatherFins(loop, fins);
      return;
    case Kind::Vertex:
      for (Tag edge : get<Vertex>(topology).edges) gatherFins(edge, fins);
      return;
    default:
      for (Tag face : facesOf(topology)) gatherFins(face, fins);
  }
}

// In the order of the walk: the start of each fin, then the end of the last, which in a closed
// loop repeats the first start. A loop's own vertex may be 0, so callers must drop both zeros and
// repeats.
void gatherVertices(const Loop& loop, Tags& vertices) {
  vertices.push_back(loop.vertex);
  for (Tag fin : loop.fins) vertices.push_back(startOfFin(fin));
  if (!loop.fins.empty()) vertices.push_back(endOfFin(loop.fins.back()));
}

// Replaces each gathered fin by its edge in place, so an edge comes once for each of its fins that
// was gathered.
Tags edgesOfFins(Tag topology) {
  Tags tags;
  gatherFins(topology, tags);
  for (Tag& tag : tags) tag = get<Fin>(tag).edge;
  return tags;
}

// Walks round a long loop would be quadratic without the guess that the fin is near the last one asked for.
std::size_t placeInLoop(std::span<const Tag> fins, Tag fin) {
  // The guess is shared by all loops and is only a hint: it counts only if that very fin stands
  // there, so a stale one costs no more than a search. With last at 0, last - 1 wraps to the
  // largest value, which the bounds test turns down.
  static std::size_t last = 0;
  for (std::size_t guess : {last, last + 1, last - 1})
    if (guess < fins.size() && fins[guess] == fin) return last = guess;
  // A fin that is not in the list leaves the place equal to the size, which the check below
  // rejects; the next call's bounds test passes over it too.
  last = std::ranges::find(fins, fin) - fins.begin();
  require(last < fins.size(), Result::CannotDo);
  return last;
}

// The first of these that leads to a part.
Tag firstPartOf(std::span<const Tag> tags) {
  for (Tag tag : tags)
    if (const Tag found = partOf(tag)) return found;
  return 0;
}

// Geometry that no topology of a part owns directly may still serve other geometry, so the search
// goes on through its dependents, and theirs. Each one's dependents are opened once, so shared use
// does not multiply the work and a cycle cannot keep it going. Answers 0 if nothing leads to a
// part.
Tag partOfGeometry(const GeometryRecord& geometry) {
  if (const Tag found = firstPartOf(geometry.owners)) return found;
  Tags open = geometry.dependents;
  std::unordered_set<Tag> seen;
  while (!open.empty()) {
    const auto& user = get<GeometryRecord>(open.back());
    open.pop_back();
    if (const Tag found = firstPartOf(user.owners)) return found;
    if (!user.dependents.empty() && seen.insert(user.tag).second) appendTags(open, user.dependents);
  }
  return 0;
}

// The topology at and below the entity, or the entity alone.
Tags topologyIn(Tag tag) {
  // The entity itself comes first. Repeats may follow: for a shell, the list of shells below holds
  // that shell again.
  Tags all{tag};
  const Kind kind = entity(tag).kind;
  if (kind == Kind::Assembly) appendTags(all, get<Assembly>(tag).instances);
  if (kind == Kind::Body) appendTags(all, get<Body>(tag).regions);
  if (holdsShells(kind)) {
    const Beneath content = beneath(tag);
    for (const Tags& list :
         {content.shells, content.faces, content.loops, content.fins, content.edges, content.vertices})
      appendTags(all, list);
  }
  if (kind == Kind::Face || kind == Kind::Loop)
    for (auto below : {loopsOf, finsOf, edgesOf, verticesOf}) appendTags(all, below(tag));
  if (kind == Kind::Edge) appendTags(all, verticesOf(tag));
  if (kind == Kind::Assembly || kind == Kind::Body) {
    appendTags(all, part(tag).groups);
    appendTags(all, part(tag).construction);
  }
  return all;
}

template <class Shape>
std::shared_ptr<const Shape> shapeAt(Tag tag) {
  // The cast gives null for a shape of another class, so asking for a curve at a surface's tag
  // fails the check rather than returning null.
  auto shape = std::dynamic_pointer_cast<const Shape>(get<GeometryRecord>(tag).shape.shared());
  require(shape != nullptr);
  return shape;
}

}  // namespace

Beneath beneath(Tag holder) {
  require(holdsShells(entity(holder).kind));
  Beneath content{.shells = shellsOf(holder), .faces = facesOf(holder)};
  // Wire edges and a shell's lone vertex are reached through no face, so they are taken from the
  // shells here. The vertex may be 0, which the last inCreationOrder drops.
  for (Tag shell : content.shells) {
    appendTags(content.edges, get<Shell>(shell).wireEdges);
    content.vertices.push_back(get<Shell>(shell).vertex);
  }
  // Each level is walked in creation order, which is the order its records lie in: a walk down from each face
  // in turn jumps between records that were made far apart, and misses the cache at every step.
  for (Tag face : content.faces)
    for (Tag loop : get<Face>(face).loops) content.loops.push_back(loop);
  content.loops = inCreationOrder(std::move(content.loops));
  for (Tag loop : content.loops) {
    const auto& record = get<Loop>(loop);
    content.vertices.push_back(record.vertex);
    for (Tag fin : record.fins) content.fins.push_back(fin);
  }
  content.fins = inCreationOrder(std::move(content.fins));
  for (Tag fin : content.fins) content.edges.push_back(get<Fin>(fin).edge);
  content.edges = inCreationOrder(std::move(content.edges));
  // Runs only once the edges are complete, wire edges included, so that the ends of all of them
  // are collected. An edge with two fins came in twice and by now is listed once, so its ends are
  // read once.
  for (Tag edge : content.edges)
    content.vertices.insert(content.vertices.end(), {get<Edge>(edge).start, get<Edge>(edge).end});
  content.vertices = inCreationOrder(std::move(content.vertices));
  return content;
}

Tags shellsOf(Tag topology) {
  Tags shells;
  // Body, Region and Shell must return before the walk over faces below, since facesOf asks this
  // function for their shells.
  switch (entity(topology).kind) {
    case Kind::Body:
      for (Tag region : get<Body>(topology).regions) appendTags(shells, get<Region>(region).shells);
      return inCreationOrder(std::move(shells));
    case Kind::Region: return inCreationOrder(get<Region>(topology).shells);
    case Kind::Shell: return {topology};
    case Kind::Edge: shells.push_back(get<Edge>(topology).shell); break;
    case Kind::Vertex:
      shells.push_back(get<Vertex>(topology).shell);
      for (Tag edge : get<Vertex>(topology).edges) shells.push_back(get<Edge>(edge).shell);
      break;
    default: break;
  }
  // A face has a shell on either side, and both count. They may be the same shell, or 0, which the
  // clean-up settles.
  for (Tag face : facesOf(topology))
    shells.insert(shells.end(), {get<Face>(face).backShell, get<Face>(face).frontShell});
  return inCreationOrder(std::move(shells));
}

Tags facesOf(Tag topology) {
  const Kind kind = entity(topology).kind;
  if (kind == Kind::Face) return {topology};
  Tags faces;
  if (holdsShells(kind)) {
    // A face that lies between two of these shells is listed by both, as a back face of one and a
    // front face of the other, and comes out once.
    for (Tag shell : shellsOf(topology)) {
      appendTags(faces, get<Shell>(shell).backFaces);
      appendTags(faces, get<Shell>(shell).frontFaces);
    }
  } else {
    for (Tag loop : loopsOf(topology)) faces.push_back(get<Loop>(loop).face);
  }
  return inCreationOrder(std::move(faces));
}

Tags loopsOf(Tag topology) {
  const Kind kind = entity(topology).kind;
  if (kind == Kind::Loop) return {topology};
  // Keeps the order of the face's own list, unlike the other answers, which are in creation order.
  if (kind == Kind::Face) return get<Face>(topology).loops;
  Tags loops;
  if (holdsShells(kind)) {
    for (Tag face : facesOf(topology)) appendTags(loops, get<Face>(face).loops);
  } else {
    require(kind == Kind::Fin || kind == Kind::Edge || kind == Kind::Vertex);
    gatherFins(topology, loops);
    // Each fin gives way to its loop in place. A loop that consists of a vertex alone has no fin
    // to be found by, so a vertex's own list of loops is added after.
    for (Tag& tag : loops) tag = get<Fin>(tag).loop;
    if (kind == Kind::Vertex) appendTags(loops, get<Vertex>(topology).loops);
  }
  return inCreationOrder(std::move(loops));
}

Tags finsOf(Tag topology) {
  Tags fins;
  gatherFins(topology, fins);
  const Kind kind = entity(topology).kind;
  // Fins of a loop, face or edge stay in the order their records list them, so walks such as
  // edgesOf can follow it; the rest are sorted with repeats removed.
  return holdsShells(kind) || kind == Kind::Vertex ? inCreationOrder(std::move(fins)) : fins;
}

Tags edgesOf(Tag topology) {
  const Kind kind = entity(topology).kind;
  if (kind == Kind::Edge) return {topology};
  if (kind == Kind::Vertex) return inCreationOrder(get<Vertex>(topology).edges);
  Tags edges = edgesOfFins(topology);
  // Keeps the order of the walk round the loops: edges 7, 9, 7, 8 become 7, 9, 8.
  if (!holdsShells(kind)) return withoutRepeats(edges);
  for (Tag shell : shellsOf(topology)) appendTags(edges, get<Shell>(shell).wireEdges);
  return inCreationOrder(std::move(edges));
}

Tags verticesOf(Tag topology) {
  Tags vertices;
  const Kind kind = entity(topology).kind;
  if (kind == Kind::Vertex) return {topology};
  // Start before end. A closed edge with one vertex gives it once, and an edge without vertices
  // gives an empty list.
  if (kind == Kind::Edge) return withoutRepeats({get<Edge>(topology).start, get<Edge>(topology).end});
  if (kind == Kind::Fin) return withoutRepeats({startOfFin(topology), endOfFin(topology)});
  if (holdsShells(kind)) return beneath(topology).vertices;
  for (Tag loop : loopsOf(topology)) gatherVertices(get<Loop>(loop), vertices);
  return withoutRepeats(vertices);
}

// Answers 0 if the part is an assembly.
Tag bodyOf(Tag tag) {
  const Tag found = partOf(tag);
  return is<Body>(found) ? found : 0;
}

// Climbs one link at a time until it meets a part, and answers 0 where a link on the way is empty,
// as for an entity that belongs to no part.
Tag partOf(Tag tag) {
  const auto via = [](Tag parent) { return parent ? partOf(parent) : 0; };
  switch (entity(tag).kind) {
    case Kind::Assembly:
    case Kind::Body: return tag;
    case Kind::Instance: return get<Instance>(tag).assembly;
    case Kind::Transform: return via(get<Transform>(tag).instance);
    case Kind::Region: return get<Region>(tag).body;
    case Kind::Shell: return via(get<Shell>(tag).region);
    case Kind::Face: {
      const auto& face = get<Face>(tag);
      return via(face.backShell ? face.backShell : face.frontShell);
    }
    case Kind::Loop: return via(get<Loop>(tag).face);
    case Kind::Fin: return via(get<Fin>(tag).loop);
    case Kind::Edge: {
      const auto& edge = get<Edge>(tag);
      // A wire edge names its shell directly; any other is placed by the first of its fins that
      // leads to a part.
      return edge.shell ? partOf(edge.shell) : firstPartOf(edge.fins);
    }
    case Kind::Vertex: {
      const auto& vertex = get<Vertex>(tag);
      const Tag found = vertex.shell ? partOf(vertex.shell) : firstPartOf(vertex.edges);
      return found ? found : firstPartOf(vertex.loops);
    }
    case Kind::Point: return via(get<Point>(tag).owner);
    case Kind::Geometry: return partOfGeometry(get<GeometryRecord>(tag));
    case Kind::Group: return get<Group>(tag).part;
    case Kind::Attribute: return via(get<Attribute>(tag).owner);
    case Kind::Definition: break;
  }
  return 0;
}

Tags withBases(const Tags& geometry) {
  Tags all = inCreationOrder(geometry);  // the order its records lie in
  std::unordered_set<Tag> seen;
  // The list grows while it is walked, so it needs an index, not iterators, and the size is read
  // anew each time. Starting from 30, based on 20, which is based on 10, it becomes 30, 20, 10 and
  // is returned as 10, 20, 30.
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Tags& bases = get<GeometryRecord>(all[i]).bases;
    if (!bases.empty() && seen.insert(all[i]).second) appendTags(all, bases);
  }
  return inCreationOrder(std::move(all));
}

Tags everythingIn(Tag tag) {
  Tags all = topologyIn(tag), geometry;
  // Fixes where the topology ends, as the loop below appends to the same list and must not walk
  // what it adds.
  const std::size_t topology = all.size();
  for (std::size_t i = 0; i < topology; ++i) {
    const Tag member = all[i];
    const Entity& record = entity(member);
    appendTags(all, record.attributes);  // while the record is at hand
    switch (record.kind) {
      case Kind::Instance: all.push_back(as<Instance>(record).transform); break;
      case Kind::Vertex: all.push_back(as<Vertex>(record).point); break;
      case Kind::Face: geometry.push_back(as<Face>(record).surface); break;
      case Kind::Fin: geometry.push_back(as<Fin>(record).curve); break;
      case Kind::Edge:
        geometry.insert(geometry.end(), {as<Edge>(record).curve, as<Edge>(record).nominalCurve});
        break;
      case Kind::Geometry: geometry.push_back(member); break;
      default: break;
    }
  }
  std::erase(geometry, 0);
  // Empty transforms and points must go before the last loop, which looks up the record of each
  // tag from here on.
  all.erase(std::remove(all.begin() + topology, all.end(), 0), all.end());
  appendTags(all, withBases(geometry));
  // Starts after the topology, whose attributes were taken in the first loop. Attributes added on
  // the way are visited in turn, as the size is read anew.
  for (std::size_t i = topology; i < all.size(); ++i) appendTags(all, entity(all[i]).attributes);
  return inCreationOrder(std::move(all));
}

Tag faceOfFin(Tag fin) { return get<Loop>(get<Fin>(fin).loop).face; }

Tag nextFin(Tag fin) {
  const auto& fins = get<Loop>(get<Fin>(fin).loop).fins;
  return fins[(placeInLoop(fins, fin) + 1) % fins.size()];
}

Tag previousFin(Tag fin) {
  const auto& fins = get<Loop>(get<Fin>(fin).loop).fins;
  // Adding the size first keeps the unsigned sum from falling below 0: from place 0 of 4 it goes
  // to (0 + 4 - 1) % 4 = 3.
  return fins[(placeInLoop(fins, fin) + fins.size() - 1) % fins.size()];
}

// The next fin round the edge, or 0 if it has fewer than two. With fins 5, 8, 11, the answer for
// 11 is 5, so repeated calls pass through all of them.
Tag otherFin(Tag fin) {
  const auto& fins = get<Edge>(get<Fin>(fin).edge).fins;
  return fins.size() < 2 ? 0 : fins[(std::ranges::find(fins, fin) - fins.begin() + 1) % fins.size()];
}

// A fin with sense set runs along its edge, and otherwise against it, so the ends swap.
Tag startOfFin(Tag fin) {
  const auto& record = get<Fin>(fin);
  const auto& edge = get<Edge>(record.edge);
  return record.sense ? edge.start : edge.end;
}

Tag endOfFin(Tag fin) {
  const auto& record = get<Fin>(fin);
  const auto& edge = get<Edge>(record.edge);
  return record.sense ? edge.end : edge.start;
}

CurvePtr curveAt(Tag curve) { return shapeAt<Curve>(curve); }
// A trimmed curve stands for its first base; any other curve is its own basis.
Tag basisTag(Tag curve) {
  return curveAt(curve)->type() == Class::TrimmedCurve ? get<GeometryRecord>(curve).bases[0] : curve;
}

SurfacePtr surfaceAt(Tag surface) { return shapeAt<Surface>(surface); }

// For an edge or a vertex, and never less than the resolution, even if the record holds a smaller
// value.
double toleranceOf(Tag topology) {
  const auto* edge = find<Edge>(topology);
  return std::max(edge ? edge->tolerance : get<Vertex>(topology).tolerance, resolution);
}

}  // namespace mil
