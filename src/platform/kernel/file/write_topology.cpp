/*
 * Writes one body's topology as linked nodes, from regions and shells down through vertices,
 * faces, loops and fins to edges. writeBody fixes the order, because each step looks up nodes made
 * by an earlier one through nodeOf: vertices and faces need their shells, a loop with just a
 * vertex needs that vertex, and edges need both the fins and the vertices at their ends. Chains
 * grow at the head, so most lists are walked in reverse to come out in the order of the store.
 * Fins get their loop ring in writeLoop and their edge ring in writeFinRing.
 */
#include <ranges>

#include "file/conventions.h"
#include "file/writer.h"
#include "store/navigate.h"

namespace mil::xt {
namespace {

using std::views::reverse;

constexpr int withoutNominalCurves = 1, withNominalCurves = 2;

bool isEmpty(const Shell& shell) {
  return shell.backFaces.empty() && shell.frontFaces.empty() && shell.wireEdges.empty() && !shell.vertex;
}

}  // namespace

void PartWriter::writeBody(const Body& body) {
  const BodyCode code = body.type == BodyType::General ? BodyCode::General : codeOfContent(body);
  part_.set("body_type", static_cast<int>(code));
  // Set before the edges are written, since writeEdge raises it when a tolerant edge has a curve
  // of its own.
  part_.set("nom_geom_state", withoutNominalCurves);
  const Beneath content = beneath(body.tag);
  const Tags &vertices = content.vertices, &edges = content.edges;
  const std::size_t faces = content.faces.size();
  // Reckoning each face on a cone and each edge on a circle, the larger of the common shapes.
  nodes_.reserve({{Type::Shell, content.shells.size()},
                  {Type::Face, faces},
                  {Type::Loop, content.loops.size()},
                  {Type::Fin, content.fins.size()},
                  {Type::Edge, edges.size()},
                  {Type::Vertex, vertices.size()},
                  {Type::Point, vertices.size()},
                  {Type::Cone, faces},
                  {Type::Circle, edges.size()}});

  writeRegions(body, code == BodyCode::General, code == BodyCode::Solid);
  for (Tag vertex : vertices | reverse) writeVertex(get<Vertex>(vertex));
  const Tags shells = shellsOf(body.tag);
  // A face is made from its back shell's list alone, so that it gets one node. The front shells'
  // chains wait for a second pass, when the faces of all shells have nodes to link.
  for (Tag shell : shells)
    for (Tag face : get<Shell>(shell).backFaces | reverse) writeFace(get<Face>(face));
  for (Tag shell : shells)
    for (Tag face : get<Shell>(shell).frontFaces | reverse)
      prepend(nodeOf(shell), "front_face", nodeOf(face), "next_front", "previous_front");
  for (Tag edge : edges | reverse) writeEdge(get<Edge>(edge));
}

void PartWriter::writeRegions(const Body& body, bool general, bool solid) {
  for (Tag regionTag : body.regions | reverse) {
    const Region& region = get<Region>(regionTag);
    // A copy, because the empty shells are struck from it while the region in the store keeps its
    // list.
    Tags shells = region.shells;
    std::erase_if(shells, [](Tag shell) { return isEmpty(get<Shell>(shell)); });
    // A region left without shells gets no node, except the first of the body, which is written
    // even when bare.
    if (shells.empty() && regionTag != body.regions.front()) continue;

    const Node node = add(Type::Region, &region);
    node.set("body", part_);
    node.set("type", region.solid ? 'S' : 'V');
    prepend(part_, "region", node);
    for (Tag tag : shells | reverse) {
      const Node shell = add(Type::Shell, &get<Shell>(tag));
      shell.set("region", node);
      push(node, "shell", shell, "next");
      // In a body that is not general, shells on the side that matches its kind also link to the
      // body: those of solid regions for a solid, of void ones otherwise. The walk is backwards
      // and each match overwrites the part's field, so the first match in store order remains.
      if (general || region.solid != solid) continue;
      shell.set("body", part_);
      part_.set("shell", shell);
    }
  }
}

void PartWriter::writeVertex(const Vertex& vertex) {
  const Node node = add(Type::Vertex, &vertex);
  const Node owner = vertex.shell ? nodeOf(vertex.shell) : part_;
  node.set("owner", owner);
  prepend(owner, "vertex", node);
  if (vertex.tolerance > 0) node.set("tolerance", vertex.tolerance);
  if (vertex.point) node.set("point", writePoint(vertex.point, node, "boundary_point"));
}

void PartWriter::writeFace(const Face& face) {
  const Node node = add(Type::Face, &face), surface = face.surface ? surfaceNode(face.surface) : Node();
  node.set("shell", nodeOf(face.backShell));
  node.set("front_shell", nodeOf(face.frontShell));
  prepend(nodeOf(face.backShell), "face", node);
  node.set("surface", surface);
  // surfaceNode was asked for no particular sense, so the node it gives may run against the
  // surface. The face's sense is then flipped to make up for it: a true face on a node of false
  // sense is written as false. Without a surface the face's own sense stands.
  node.setSense(face.sense == (!surface || surface.sense()));
  setOwner(surface, node);
  for (Tag loop : face.loops | reverse) writeLoop(get<Loop>(loop), node);
}

void PartWriter::writeLoop(const Loop& loop, Node face) {
  if (loop.fins.empty() && !loop.vertex) return;
  const Node node = add(Type::Loop, &loop);
  node.set("face", face);
  push(face, "loop", node, "next");

  std::vector<Node> fins;
  for (Tag fin : loop.fins) fins.push_back(add(Type::Fin, &get<Fin>(fin)));
  // A loop that is a lone vertex gets one dummy fin. The ring below then closes on itself, as (0 +
  // 1) % 1 is 0.
  if (fins.empty()) endAt(fins.emplace_back(add(Type::Fin, nullptr)), loop.vertex);
  node.set("fin", fins.front());
  for (std::size_t i = 0; i < fins.size(); ++i) {
    const Node next = fins[(i + 1) % fins.size()];
    fins[i].set("loop", node);
    fins[i].set("forward", next);
    next.set("backward", fins[i]);
  }
}

void PartWriter::writeEdge(const Edge& edge) {
  const Node node = add(Type::Edge, &edge);
  const Node owner = edge.fins.empty() ? nodeOf(edge.shell) : part_;
  node.set("owner", owner);
  prepend(owner, "edge", node);
  writeFinRing(edge, node);

  bool tolerant = edge.tolerance > 0;
  for (Tag tag : edge.fins) {
    const Fin& fin = get<Fin>(tag);
    // Curves of fins count just where the edge has none. One such curve makes the edge tolerant,
    // and if its own tolerance is not positive, `resolution` is written instead.
    if (!fin.curve || edge.curve) continue;
    const Node curve = finCurve(fin);
    nodeOf(tag).set("curve", curve);
    setOwner(curve, nodeOf(tag));
    tolerant = true;
  }
  if (tolerant) node.set("tolerance", edge.tolerance > 0 ? edge.tolerance : resolution);
  if (const Node curve = edgeCurve(edge)) {
    node.set("curve", curve);
    setOwner(curve, node);
    if (tolerant) part_.set("nom_geom_state", withNominalCurves);
  }
}

// Starts with a fin that runs with the edge. Dummies stand in for a missing sense, so that both vertices
// can be reached.
void PartWriter::writeFinRing(const Edge& edge, Node node) {
  std::vector<std::pair<Node, bool>> ring;
  for (Tag fin : edge.fins) ring.emplace_back(nodeOf(fin), get<Fin>(fin).sense);
  // Searched afresh at each use, because adding a dummy to the ring can invalidate earlier
  // iterators.
  const auto firstOf = [&](bool sense) {
    return std::ranges::find(ring, sense, &std::pair<Node, bool>::second);
  };
  for (bool sense : {true, false})
    if (firstOf(sense) == ring.end()) ring.emplace_back(add(Type::Fin, nullptr), sense);
  // Turning the ring keeps its cyclic order. An edge with a single fin f of false sense gets a
  // dummy d of true sense: [f, d] becomes [d, f], d ends at the edge's end and f at its start.
  std::ranges::rotate(ring, firstOf(true));

  node.set("fin", ring.front().first);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto [fin, sense] = ring[i];
    fin.set("edge", node);
    fin.set("other", ring[(i + 1) % ring.size()].first);
    fin.setSense(sense);
    endAt(fin, sense ? edge.end : edge.start);
  }
}

void PartWriter::endAt(Node fin, Tag vertex) {
  const Node node = nodeOf(vertex);
  fin.set("vertex", node);
  // Without a vertex node the fin's field stays null and there is no chain to join.
  if (node) push(node, "fin", fin, "next_at_vx");
}

}  // namespace mil::xt
