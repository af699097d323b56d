/*
 * Builds bounding boxes from vertices up to assemblies, and tells by counting ray crossings
 * whether a point or a set of faces lies inside a closed set. Larger boxes are the union of
 * smaller ones; those of edges and faces are kept under stamps, while those of loops and shells
 * are put together again on each call. A face asks for its domain only when its edges cannot bound
 * it. The containment tests take their sample points from the same face domains.
 */
#include "measure/measure.h"

#include <unordered_map>

#include "geometry/surfaces.h"
#include "measure/piercing.h"

namespace mil {
namespace {

Box pathBox(const Path& path) {
  if (path.interval.length() > 0) return path.curve->box(path.interval);
  return {path.at(0), path.at(0)};
}

Box vertexBox(Tag vertex) {
  return vertex && get<Vertex>(vertex).point ? Box{positionOf(vertex), positionOf(vertex)} : Box{};
}

Box edgeBox(Tag tag) {
  const Edge& edge = get<Edge>(tag);
  return *remembered<Box>(edge.memo, edgeStamp(tag), [&] {
    Box box = vertexBox(edge.start);
    box.add(vertexBox(edge.end));
    // An edge without vertices needs no placing; otherwise both vertices must have points, since
    // the path is found from their positions.
    const bool placed = !edge.start || (get<Vertex>(edge.start).point && get<Vertex>(edge.end).point);
    if (placed && hasGeometry(tag)) box.add(pathBox(edgePath(tag)));
    return box;
  });
}

Box loopBox(Tag tag) {
  const Loop& loop = get<Loop>(tag);
  Box box = vertexBox(loop.vertex);
  for (Tag fin : loop.fins) box.add(edgeBox(get<Fin>(fin).edge));
  return box;
}

// Kept under the face's stamp, so that a face of thousands of loops is not walked again for its box.
Box faceBox(Tag tag) {
  const Face& face = get<Face>(tag);
  return *remembered<Box>(face.memo, faceStamp(tag), [&] {
    // The domain is built only where the boxes of the loops do not suffice: for a face without
    // loops, or on a surface that can bulge past its boundary.
    if (isTraceable(tag) && (face.loops.empty() || !keepsWithinBoundary(*surfaceOf(tag))))
      return boxOf(*FaceDomain::of(tag));
    Box box;
    for (Tag loop : face.loops) box.add(loopBox(loop));
    return box;
  });
}

// The bits of the corner number choose high or low in x, y and z: corner 5 takes high x, low y and
// high z. An empty box stays empty.
Box moved(const Box& box, const Morph& morph) {
  Box result;
  for (int corner = 0; corner < 8 && !box.empty(); ++corner)
    result.add(morph.mapPoint({(corner & 1 ? box.high : box.low).x, (corner & 2 ? box.high : box.low).y,
                               (corner & 4 ? box.high : box.low).z}));
  return result;
}

// Each part is measured once, however often it is placed.
Box placedBox(Tag tag, Step<Box, Tag> boxOfBody, std::unordered_map<Tag, Box>& parts) {
  if (const auto* instance = find<Instance>(tag)) {
    const Box box = placedBox(instance->part, boxOfBody, parts);
    return instance->transform ? moved(box, get<Transform>(instance->transform).morph) : box;
  }
  if (const auto known = parts.find(tag); known != parts.end()) return known->second;
  Box box;
  if (const auto* assembly = find<Assembly>(tag))
    for (Tag instance : assembly->instances) box.add(placedBox(instance, boxOfBody, parts));
  else
    box = boxOfBody(tag);
  // Looked up afresh, because the recursion above may have added to the map and made the earlier
  // iterator invalid.
  return parts[tag] = box;
}

Box shellsBox(const Tags& shells) {
  Box box;
  for (Tag tag : shells) {
    const Shell& shell = get<Shell>(tag);
    for (Tag face : shell.backFaces) box.add(faceBox(face));
    // The search needs the shells in ascending order. A face whose back shell is also in the list
    // is added through that shell's back faces, so it is skipped here.
    for (Tag face : shell.frontFaces)
      if (!std::ranges::binary_search(shells, get<Face>(face).backShell)) box.add(faceBox(face));
    for (Tag edge : shell.wireEdges) box.add(edgeBox(edge));
    box.add(vertexBox(shell.vertex));
  }
  return box;
}

// Nothing when the ray meets an edge.
std::optional<bool> crossesOddly(const std::vector<Target>& targets, const Vec3& from, const Vec3& to) {
  constexpr int fineness = 128;
  const Needle ray{[&](double t) { return from + t * (to - from); }, {{0, {}, from}, {1, {}, to}}};
  bool odd = false;
  for (const Target& target : targets)
    for (const Piercing& piercing : target.piercings(ray, resolution, fineness)) {
      if (piercing.atBoundary) return {};
      odd = !odd;
    }
  return odd;
}

}  // namespace

bool keepsWithinBoundary(const Surface& surface) {
  if (const auto* offset = surface.as<OffsetSurface>()) return keepsWithinBoundary(*offset->base);
  return surface.type() == Class::Plane || surface.type() == Class::Cylinder ||
         surface.type() == Class::Swept;
}

Box boxOf(const FaceDomain& domain) {
  return *remembered<Box>(domain.memo, Stamp(), [&] {
    Box box;
    for (const LoopTrace& loop : domain.loops) box.add(loopBox(loop.loop));
    // The rulings of a cone end on its loops, except where the face reaches the low end all round;
    // a point of that end is then added, not the box of the whole span.
    if (domain.surface->type() == Class::Cone && !domain.loops.empty()) {
      if (domain.holdsEnd[0]) box.add(domain.surface->at(domain.span.at(0, 0)));
    } else if (domain.loops.empty() || !keepsWithinBoundary(*domain.surface)) {
      box.add(domain.surface->box(domain.span));
    }
    return box;
  });
}

Box boxOf(Tag tag) {
  switch (entity(tag).kind) {
    case Kind::Vertex: return vertexBox(tag);
    case Kind::Edge: return edgeBox(tag);
    case Kind::Fin: return get<Fin>(tag).curve ? pathBox(finPath(tag)) : edgeBox(get<Fin>(tag).edge);
    case Kind::Loop: return loopBox(tag);
    case Kind::Face: return faceBox(tag);
    case Kind::Shell: return shellsBox({tag});
    case Kind::Region:
    case Kind::Body: {
      Tags shells = shellsOf(tag);
      std::ranges::sort(shells);
      return shellsBox(shells);
    }
    case Kind::Instance:
    case Kind::Assembly: return placedBox(tag, [](Tag body) { return boxOf(body); });
    default: throw Failure{Result::BadArgument};
  }
}

Box placedBox(Tag tag, Step<Box, Tag> boxOfBody) {
  std::unordered_map<Tag, Box> parts;
  return placedBox(tag, boxOfBody, parts);
}

std::array<Tags, 2> wallsOf(Tag tag) {
  const Shell& shell = get<Shell>(tag);
  std::array<Tags, 2> walls{shell.backFaces, shell.frontFaces};
  // A face with the same shell on both sides separates nothing, so it is no wall.
  for (Tags& faces : walls)
    std::erase_if(faces, [](Tag face) { return get<Face>(face).backShell == get<Face>(face).frontShell; });
  return walls;
}

// Rays in skew directions vote, since one may graze a face unnoticed.
bool encloses(const Tags& faces, const Vec3& point) {
  constexpr std::array<Vec3, 7> directions{{{0.127, 0.071, 0.989},
                                            {-0.983, 0.157, -0.093},
                                            {0.109, -0.979, -0.173},
                                            {0.613, 0.541, -0.577},
                                            {-0.467, 0.739, 0.487},
                                            {-0.379, -0.593, 0.709},
                                            {0.821, -0.431, 0.373}}};
  // Voting stops once one side is two ahead: odd, even, odd, odd runs 1, 0, 1, 2. Rays that meet
  // an edge do not vote, and a tie counts as outside.
  constexpr int lead = 2;
  std::vector<Target> targets;
  Box box;
  for (Tag face : faces) box.add(targets.emplace_back(face).box);
  if (!box.contains(point)) return false;
  int votes = 0;
  for (const Vec3& direction : directions) {
    // The directions have nearly unit length and the point is in the box, so 1.1 diagonals take
    // the ray's end outside it.
    if (const auto odd = crossesOddly(targets, point, point + 1.1 * box.diagonal() * direction))
      votes += *odd ? 1 : -1;
    if (std::abs(votes) == lead) break;
  }
  return votes > 0;
}

bool liesWithin(const Tags& faces, const Tags& closedSet) {
  // Up to three faces are sampled, spread over the list: of ten, those at 0, 3 and 6. More than
  // half must be inside, so one point that touches the set cannot decide against two others; with
  // no faces the answer is false.
  const std::size_t tries = std::min<std::size_t>(faces.size(), 3);
  std::size_t inside = 0;
  for (std::size_t i = 0; i < tries; ++i)
    inside += encloses(closedSet, pointOnFace(faces[i * faces.size() / tries]));
  return 2 * inside > tries;
}

Vec3 pointOnFace(Tag face) {
  const auto domain = FaceDomain::of(face);
  return domain->surface->at(domain->interiorPoint());
}

}  // namespace mil
