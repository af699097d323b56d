// Bodies made of parts of other bodies. The parts are copied, so that no geometry is shared between two.
#include <map>
#include <set>

#include "building/building.h"
#include "check/check.h"
#include "measure/measure.h"
#include "store/attributes.h"
#include "store/disjoint_sets.h"
#include "store/links.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"

namespace mil {
namespace {

Tag copyVertex(Tag vertex) {
  const Tag copy = get<Vertex>(vertex).point ? makeVertex(positionOf(vertex)) : makeVertex();
  edit<Vertex>(copy).tolerance = get<Vertex>(vertex).tolerance;
  copyAttributes(vertex, copy);
  return copy;
}

// On the same curve and vertices, in no face.
Tag copyEdge(Tag edge) {
  const Edge& original = get<Edge>(edge);
  const Tag copy = makeEdge(original.start, original.end);
  edit<Edge>(copy).tolerance = original.tolerance;
  if (original.curve) setEdgeCurve(copy, addGeometry(curveAt(original.curve)), original.sense);
  copyAttributes(edge, copy);
  return copy;
}

BodyContent copyOf(const BodyContent& content) {
  BodyContent copy{copyFaces(content.faces), copyAsWireEdges(content.wireEdges)};
  // copyAsWireEdges gives 0 for an edge without length, and makeBody must not be handed that.
  std::erase(copy.wireEdges, 0);
  for (Tag vertex : content.loneVertices) copy.loneVertices.push_back(copyVertex(vertex));
  return copy;
}

Tag bodyLike(Tag original, const BodyContent& content, Filling filling) {
  const Tag body = makeBody(content, filling);
  copyAttributes(original, body);
  return body;
}

// The wires' vertices are noted before their edges go, as they could not be asked for afterwards.
// They are destroyed after the faces too, and only if nothing else uses them.
void destroyContent(const BodyContent& content) {
  Tags vertices;
  for (Tag edge : content.wireEdges) {
    appendTags(vertices, verticesOf(edge));
    destroy(edge);
  }
  destroyFaces(content.faces);
  destroyUnused({}, vertices);
  std::ranges::for_each(content.loneVertices, destroy);
}

// ---- parting what is not manifold

// The fins of an edge that close round material stay together in pairs; in a sheet each goes its own way.
void partEdge(Tag edge, bool solid) {
  // A copy of the list, since setFinEdge takes fins off the edge during the loop.
  Tags fins = get<Edge>(edge).fins;
  if (fins.size() <= 2) return;
  if (solid) {
    sortFinsRound(edge, fins);
    // Pairs must start with a fin of sense false to enclose material and not the gap beside it.
    // Senses true, false, true, false become false, true, false, true, which pairs the old second
    // fin with the third.
    if (get<Fin>(fins[0]).sense) std::ranges::rotate(fins, fins.begin() + 1);
  }
  const std::size_t together = solid ? 2 : 1;
  Tag copy = 0;
  // The first pair or fin keeps the old edge. With six fins in a solid, fins 2 and 3 share one
  // copy and 4 and 5 the next; with three in a sheet, fins 1 and 2 get a copy each.
  for (std::size_t i = together; i < fins.size(); ++i) {
    if (i % together == 0) copy = copyEdge(edge);
    setFinEdge(fins[i], copy, get<Fin>(fins[i]).sense);
  }
}

// Each fan of faces at the vertex gets a vertex of its own; so does each wire, where more than two meet.
void partVertex(Tag vertex) {
  const Tags edges = get<Vertex>(vertex).edges;
  // One wire ending here, or two meeting, need no parting.
  if (edges.size() <= 2 && facesOf(vertex).empty()) return;
  DisjointSets fans(edges.size());
  // A fin that ends at the vertex and the one after it bound the same corner of a face, so their
  // edges belong to one fan. Wire edges have no fins and stay sets of their own.
  for (int i = 0; i < std::ssize(edges); ++i)
    for (Tag fin : get<Edge>(edges[i]).fins)
      if (endOfFin(fin) == vertex)
        fans.unite(i,
                   static_cast<int>(std::ranges::find(edges, get<Fin>(nextFin(fin)).edge) - edges.begin()));
  const auto sets = fans.sets();
  // The first set keeps the old vertex. If edges a, b and c, d form two fans, a and b stay and c
  // and d move to the copy.
  for (std::size_t k = 1; k < sets.size(); ++k) {
    const Tag copy = copyVertex(vertex);
    for (int i : sets[k]) {
      const Edge& edge = get<Edge>(edges[i]);
      // Both ends are tested, since a closed edge has the vertex at both.
      setEnds(edge.tag, edge.start == vertex ? copy : edge.start, edge.end == vertex ? copy : edge.end);
    }
  }
}

Tags gathered(const Tags& entities, Tags (*of)(Tag)) {
  Tags all;
  for (Tag entity : entities) appendTags(all, of(entity));
  return inCreationOrder(all);
}

// Edges go first: their copies still hang on the old vertices, and partVertex must find them there
// to give each fan its own.
void makeManifold(const Tags& faces, bool solid) {
  for (Tag edge : gathered(faces, edgesOf)) partEdge(edge, solid);
  for (Tag vertex : gathered(faces, verticesOf)) partVertex(vertex);
}

// Copies of the faces round a region, all with the region behind them.
Tags copySkin(Tag region) {
  const auto lies = [&](Tag shell) { return get<Shell>(shell).region == region; };
  Tags faces = facesOf(region);
  // Drops faces with the region on both sides, such as a sheet inside the solid: they bound
  // nothing.
  std::erase_if(
      faces, [&](Tag face) { return lies(get<Face>(face).backShell) == lies(get<Face>(face).frontShell); });
  const Tags copies = copyFaces(faces);
  // Relies on copyFaces keeping the order, so that each copy answers to the face at the same
  // index.
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (!lies(get<Face>(faces[i]).backShell)) reverseFace(copies[i]);
  return copies;
}

// A face between two solid regions counts too. One with the same solid region on both sides does
// not, and extractManifoldBodies treats it as a sheet.
bool boundsMaterial(Tag face) {
  const Region& back = get<Region>(get<Shell>(get<Face>(face).backShell).region);
  const Region& front = get<Region>(get<Shell>(get<Face>(face).frontShell).region);
  return back.tag != front.tag && (back.solid || front.solid);
}

// What each lump, or connected piece, of the body is made of.
std::vector<BodyContent> piecesOf(Tag body) {
  const Tags shells = shellsOf(body);
  std::map<Tag, int> index;
  for (int i = 0; i < std::ssize(shells); ++i) index[shells[i]] = i;
  // Shells are joined across each face and within each solid region. A block with a cavity is one
  // piece: its outer and inner faces each join two shells, and the solid joins the pairs. A void
  // region joins nothing, or separate blocks in the same outer space would count as one.
  DisjointSets joined(shells.size());
  for (int i = 0; i < std::ssize(shells); ++i) {
    const Shell& shell = get<Shell>(shells[i]);
    if (get<Region>(shell.region).solid) joined.unite(i, index.at(get<Region>(shell.region).shells[0]));
    for (Tag face : shell.backFaces) joined.unite(i, index.at(get<Face>(face).frontShell));
  }
  std::vector<BodyContent> pieces;
  for (const std::vector<int>& set : joined.sets()) {
    BodyContent& piece = pieces.emplace_back();
    for (int i : set) {
      const Shell& shell = get<Shell>(shells[i]);
      // Only the faces that have the shell behind them, so that a face with two shells is listed
      // once.
      appendTags(piece.faces, shell.backFaces);
      appendTags(piece.wireEdges, shell.wireEdges);
      if (shell.vertex) piece.loneVertices.push_back(shell.vertex);
    }
    std::ranges::sort(piece.faces);
  }
  return pieces;
}

Filling fillingBehind(const Tags& faces) {
  return std::ranges::any_of(faces, boundsMaterial) ? Filling::Solid : Filling::Void;
}

// ---- capping

constexpr double capTolerance = 1e-5;

Tags freeFinsOf(const Tags& faces) {
  Tags fins;
  for (Tag face : faces)
    for (Tag fin : finsOf(face))
      if (!otherFin(fin)) fins.push_back(fin);
  return fins;
}

// The free fin that ends where this one starts.
Tag freeFinBefore(Tag fin) {
  // A ring edge has no start vertex and closes on itself.
  if (!startOfFin(fin)) return fin;
  // Turns about the start vertex from face to face until a fin without a partner comes up. It
  // needs edges with at most two fins, which makeSolids has checked.
  Tag before = previousFin(fin);
  while (otherFin(before)) before = previousFin(otherFin(before));
  return before;
}

// The fins come in backward order, and each is sampled from its end to just short of its start,
// which is the next fin's end. The points so run round as the cap's loop will. Summed triangles
// from the first point give the normal: a unit square run counterclockwise gives 1 + 1 along its
// axis. Points on one line give no normal and are refused.
Frame planeThrough(const Tags& fins) {
  constexpr int samples = 8;
  std::vector<Vec3> points;
  for (Tag fin : fins)
    for (int i = samples; i > 0; --i) points.push_back(finPath(fin).at(double(i) / samples));
  Vec3 normal;
  for (std::size_t i = 2; i < points.size(); ++i)
    normal += cross(points[i - 1] - points[0], points[i] - points[0]);
  require(length(normal) > 0, Result::CannotDo);
  return {points[0], unit(normal), perpendicular(normal)};
}

Tag capOpening(Tag first) {
  Tags fins{first};
  while (freeFinBefore(fins.back()) != first) fins.push_back(freeFinBefore(fins.back()));
  const Tag face = makeFace(), loop = makeLoop(face);
  setSurface(face, addGeometry(std::make_shared<Plane>(planeThrough(fins))), true);
  for (Tag fin : fins) {
    // The new fin runs against the free one on the same edge. That the fins were gathered backward
    // is what puts the cap's loop in order.
    const Tag made = appendFin(loop, get<Fin>(fin).edge, !get<Fin>(fin).sense);
    if (get<Fin>(fin).curve) projectFin(made, finPath(fin).reversed(), toleranceOf(get<Fin>(fin).edge) / 4);
  }
  // The plane comes from samples, so an opening that is not flat may miss it. Each edge must fit
  // within capTolerance, or capping fails.
  for (Tag edge : edgesOf(face)) require(fitEdge(edge, capTolerance), Result::CannotDo);
  return face;
}

// The caps may only stand in for faces of their own size: anything else would be another solid.
void capOpenings(Tags& copies, const Tags& originals) {
  constexpr double areaAgreement = 0.01;
  Tags caps, missing;
  // Asked again because capOpening gives partners to all the fins of its opening, so later ones in
  // the list need no cap.
  for (Tag fin : freeFinsOf(copies))
    if (!otherFin(fin)) caps.push_back(capOpening(fin));
  if (caps.empty()) return;
  const std::set<Tag> kept(originals.begin(), originals.end());
  for (Tag face : facesOf(bodyOf(originals[0])))
    if (!kept.contains(face) && get<Face>(face).surface) missing.push_back(face);
  // The faces left behind may have at most 1.01 times the area of the caps. An area of 100 passes
  // against caps of 99.5, which allow 100.495, but not against 98, which allow 98.98.
  require(massOf(missing).area <= (1 + areaAgreement) * massOf(caps).area, Result::CannotDo);
  for (Tag cap : caps) require(check(cap).empty(), Result::CannotDo);
  appendTags(copies, caps);
}

}  // namespace

void destroyFaces(const Tags& faces) {
  // Gathered first, since the faces can no longer lead to them once destroyed.
  const Tags edges = gathered(faces, edgesOf), vertices = gathered(faces, verticesOf);
  destroyAll(faces);
  destroyUnused(edges, vertices);
}

std::vector<Tags> lumpsOf(Tag body) {
  std::vector<Tags> lumps;
  for (Tag region : get<Body>(body).regions)
    if (get<Region>(region).solid) lumps.push_back(facesOf(region));
  return lumps;
}

Tags makeSolids(const Tags& faces, bool cap) {
  Tags copies = copyFaces(faces);
  // At most two fins to an edge, and two only with opposite senses; capping and the solid both
  // depend on it.
  require(std::ranges::all_of(gathered(copies, edgesOf),
                              [](Tag edge) {
                                const Tags& fins = get<Edge>(edge).fins;
                                return fins.size() == 1 || (fins.size() == 2 && get<Fin>(fins[0]).sense !=
                                                                                    get<Fin>(fins[1]).sense);
                              }),
          Result::CannotDo);
  if (cap) capOpenings(copies, faces);
  const Tag body = makeBody({copies}, Filling::Solid);
  require(get<Body>(body).type == BodyType::Solid, Result::CannotDo);
  // Several closed sets among the faces become a body each.
  return disjoin(body);
}

Tags extractManifoldBodies(Tag body) {
  Tags bodies;
  for (Tag region : get<Body>(body).regions) {
    if (!get<Region>(region).solid) continue;
    const Tags skin = copySkin(region);
    makeManifold(skin, true);
    bodies.push_back(bodyLike(body, {skin}, Filling::Solid));
  }
  BodyContent rest = contentOf(body);
  // Faces that bound material have gone into the skins above. What is left is copied before it is
  // parted, so the given body stays as it is.
  std::erase_if(rest.faces, boundsMaterial);
  rest = copyOf(rest);
  makeManifold(rest.faces, false);
  // Grouped after the parting, so sheets that met only along a shared edge of more than two fins
  // come out as separate bodies.
  for (const Tags& sheet : connectedSets(rest.faces))
    bodies.push_back(bodyLike(body, {sheet}, Filling::Void));
  for (Tag vertex : gathered(rest.wireEdges, verticesOf)) partVertex(vertex);
  // All wires go into one body, whereas each lone vertex gets its own.
  if (!rest.wireEdges.empty()) bodies.push_back(bodyLike(body, {.wireEdges = rest.wireEdges}, Filling::Void));
  for (Tag vertex : rest.loneVertices)
    bodies.push_back(bodyLike(body, {.loneVertices = {vertex}}, Filling::Void));
  return bodies;
}

Tags disjoin(Tag body) {
  const std::vector<BodyContent> pieces = piecesOf(body);
  Tags bodies{body};
  if (pieces.size() < 2) return bodies;
  // Asked while the shells still stand, because they tell what lies behind the faces. The same
  // goes for each further piece, which is copied before its original is destroyed.
  const Filling filling = fillingBehind(pieces[0].faces);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    bodies.push_back(bodyLike(body, copyOf(pieces[i]), fillingBehind(pieces[i].faces)));
    destroyContent(pieces[i]);
  }
  // The given body keeps the first piece and heads the result.
  arrangeShells(body, pieces[0], filling);
  return bodies;
}

VORNMILUnhookResult unhook(const Tags& faces) {
  require(!faces.empty());
  const Tag body = bodyOf(faces[0]);
  for (Tag face : faces) require(bodyOf(get<Face>(face).tag) == body);
  // Noted before faces are destroyed, as the rest is arranged again with the same filling.
  const Filling filling = fillingOf(body);
  const Tags copies = copyFaces(faces);

  // Free fins among the copies show that the faces taken do not close by themselves, so removing
  // them opens the solid.
  VORNMILUnhookResult result{.opened = filling == Filling::Solid && !freeFinsOf(copies).empty()};
  result.unhooked = disjoin(bodyLike(body, {copies}, filling));
  destroyFaces(faces);
  arrangeShells(body, contentOf(body), filling);
  // If every face was taken and nothing else is left, the body goes and remaining stays empty.
  if (get<Body>(body).type == BodyType::Empty)
    destroy(body);
  else
    result.remaining = {body};
  return result;
}

}  // namespace mil
