/*
 * Takes faces out of a body and closes the gap, in one of two ways. A connected set that its
 * neighbours meet only in whole inner loops goes together with those loops, so the neighbours
 * close over it. Otherwise each of its faces must be a sliver between two edges, which are zipped
 * into one. discardFaces and zipSliver leave the shells as they are, so the other entry points
 * arrange them anew once the faces are gone.
 */
#include "operations/remove_faces.h"

#include <unordered_set>

#include "measure/face_domain.h"
#include "operations/shells.h"
#include "store/links.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"

namespace mil {
namespace {

constexpr double widestSliver = 1e-4;

// Throws CannotDo where the face does not use the edge, or has it on both sides as a seam.
Tag onlyFin(Tag edge, Tag face) {
  Tags fins = get<Edge>(edge).fins;
  std::erase_if(fins, [&](Tag fin) { return faceOfFin(fin) != face; });
  require(fins.size() == 1, Result::CannotDo);
  return fins.front();
}

// Pockets, bores and bosses meet the rest of the body in whole holes of its faces.
bool fillHolesLeftBy(const Tags& faces) {
  const std::unordered_set<Tag> going(faces.begin(), faces.end());
  const auto goes = [&](Tag fin) { return fin && going.contains(faceOfFin(fin)); };
  Tags holes, neighbours;
  for (const Tag face : faces)
    for (const Tag fin : finsOf(face))
      for (const Tag other : get<Edge>(get<Fin>(fin).edge).fins)
        if (!goes(other)) {
          holes.push_back(get<Fin>(other).loop);
          neighbours.push_back(faceOfFin(other));
        }
  // Sorted, as the binary search below needs.
  holes = inCreationOrder(holes);

  // A fin with no going face across it means that the loop is only partly freed. Nothing changes
  // before both tests have passed, so the caller can still try to zip.
  for (const Tag hole : holes)
    if (!std::ranges::all_of(get<Loop>(hole).fins, [&](Tag fin) { return goes(otherFin(fin)); }))
      return false;
  for (const Tag neighbour : inCreationOrder(neighbours))
    for (const LoopTrace& loop : FaceDomain::of(neighbour)->loops)
      if (std::ranges::binary_search(holes, loop.loop) && loop.type != LoopType::Inner &&
          loop.type != LoopType::InnerOnClosed)
        return false;
  // The loops go first, so that their edges have no user left when discardFaces looks for unused
  // ones.
  destroyAll(holes);
  discardFaces(faces);
  return true;
}

void rearrange(Tag body) { arrangeShells(body, contentOf(body), fillingOf(body)); }

}  // namespace

// Exact geometry is kept where it fits the faces.
void zipSliver(Tag face, Tag kept, Tag gone, double widest) {
  // Equal counts mean that the other edge brings no vertex of its own, so both have the same ends.
  require(verticesOf(face).size() == verticesOf(kept).size(), Result::CannotDo);
  // The two fins run opposite ways along the sliver.
  const bool sameWay = get<Fin>(onlyFin(kept, face)).sense != get<Fin>(onlyFin(gone, face)).sense;
  const Path path = edgePath(gone), keptPath = edgePath(kept);
  for (const double fraction : {0.25, 0.5, 0.75}) {
    const Vec3 point = path.at(fraction);
    const Vec3 foot = keptPath.curve->at(keptPath.curve->invertWithin(point, keptPath.interval));
    require(distance(foot, point) <= widest, Result::CannotDo);
  }

  if (get<Edge>(kept).fins.size() > 1 && get<Edge>(gone).fins.size() > 1) {
    if (!get<Edge>(kept).curve || !get<Edge>(gone).curve)
      for (const Tag edge : {kept, gone}) makeTolerant(edge, toleranceOf(edge));
    // The list is copied because moving a fin changes it. The sense stays if the edges run the
    // same way and flips otherwise: false == false gives true.
    for (const Tag fin : Tags(get<Edge>(gone).fins)) setFinEdge(fin, kept, get<Fin>(fin).sense == sameWay);
    discardFaces({face});
    // Its fins have moved to `kept`, so discardFaces did not find it among the edges of the face.
    destroy(gone);
    require(fitEdge(kept, widest), Result::CannotDo);
  } else {
    discardFaces({face});  // on the rim of a sheet there is nothing to join
  }
}

void discardFaces(const Tags& faces) {
  // Gathered first, since a destroyed face can no longer tell what it used.
  Tags edges, vertices;
  for (const Tag face : faces) {
    appendTags(edges, edgesOf(face));
    appendTags(vertices, verticesOf(face));
  }
  destroyAll(faces);
  destroyUnused(edges, vertices);
}

void removeFacesAndHeal(const Tags& given) {
  const Tags faces = inCreationOrder(given);
  Tags bodies;
  for (const Tag face : faces) bodies.push_back(bodyOf(get<Face>(face).tag));
  for (const Tags& set : connectedSets(faces)) {
    if (fillHolesLeftBy(set)) continue;
    for (const Tag face : set) {
      // Asked afresh for each face, as zipping one sliver can replace an edge of the next. The
      // older edge is kept.
      const Tags edges = inCreationOrder(edgesOf(face));
      require(edges.size() == 2, Result::CannotDo);
      zipSliver(face, edges[0], edges[1], widestSliver);
    }
  }
  for (const Tag body : inCreationOrder(bodies)) {
    rearrange(body);
    require(get<Body>(body).type != BodyType::Empty, Result::CannotDo);
  }
}

void unslitFace(Tag face, Tag edge) {
  const Tags edges = edgesOf(get<Face>(face).tag);
  require(std::ranges::count(edges, edge) == 1);
  const Tag body = bodyOf(face);
  // Without a second face the body would be left empty.
  require(edges.size() == 2 && facesOf(body).size() > 1, Result::CannotDo);
  zipSliver(face, edge, edges[0] == edge ? edges[1] : edges[0], widestSliver);
  rearrange(body);
}

void removeFacesWithoutSurface(Tag body) {
  Tags bare = facesOf(get<Body>(body).tag);
  std::erase_if(bare, [](Tag face) { return get<Face>(face).surface != 0; });
  if (bare.empty()) return;
  discardFaces(bare);
  // Arranged as Void whatever the body was before, so no region stays solid.
  arrangeShells(body, contentOf(body), Filling::Void);
}

}  // namespace mil
