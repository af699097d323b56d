/*
 * Fills one body's topology records from its node chains and refuses a file whose links disagree.
 * readBody sets the order: regions and shells, vertices, face edges with their fins, then each
 * shell's wire edges and faces, whose loops claim the fins, and after these the front sides. Later
 * steps look up the records of earlier ones through recordOf, so the order matters. Unclaimed fins
 * and unused vertices show only once all links are in, so they are checked near the end, before
 * the body's type is settled.
 */
#include "file/conventions.h"
#include "file/reader.h"

namespace mil::xt {
namespace {

double readTolerance(Node node) {
  const double tolerance = node.optionalReal("tolerance").value_or(0);
  // The comparison is false for a NaN too, so that is refused along with negative values.
  node.expect(tolerance >= 0, "has a negative tolerance");
  return tolerance;
}

bool isEmpty(const Shell& shell) {
  return shell.backFaces.empty() && shell.frontFaces.empty() && shell.wireEdges.empty();
}

// A solid must be one; a wire or sheet that is not manifold is merely general.
BodyType typeOf(Node node, const Body& body, const std::vector<Node>& shells) {
  const BodyCode claimed{node.integer("body_type")};
  if (claimed == BodyCode::General) return shells.empty() ? BodyType::Empty : BodyType::General;
  const bool fits = codeOfContent(body) == claimed;
  switch (claimed) {
    case BodyCode::Solid:
      node.expect(fits, "is marked solid, but its faces do not bound one");
      return BodyType::Solid;
    case BodyCode::Sheet: return fits ? BodyType::Sheet : BodyType::General;
    case BodyCode::Wire:
      if (!fits) return BodyType::General;
      // With no edge in the first shell, the number of shells decides: one gives Minimum, three
      // give Acorn.
      if (shells[0].integer("edge")) return BodyType::Wire;
      return shells.size() == 1 ? BodyType::Minimum : BodyType::Acorn;
    default: node.fail("has an unknown body type");
  }
}

Node untrimmed(Node curve) {
  return curve.type() == Type::TrimmedCurve ? curve.need("basis_curve", curveTypes) : curve;
}

}  // namespace

void Reader::readBody(Node node, Body& body) {
  const std::vector<Node> shells = readRegions(node, body);
  std::vector<Node> vertices, edges;
  walk(node, "vertex", Type::Vertex, "next", "owner", [&](Node vertex) {
    readVertex(vertex);
    vertices.push_back(vertex);
  });
  walk(node, "edge", Type::Edge, "next", "owner", [&](Node edge) {
    // readEdge records only fins that name a loop, so an empty list means a wire edge, which
    // belongs in a shell's chain.
    edge.expect(!readEdge(edge).fins.empty(), "is in no face, and in no shell");
    edges.push_back(edge);
  });
  for (Node shellNode : shells) {
    Shell& shell = recordOf<Shell>(shellNode);
    walk(shellNode, "edge", Type::Edge, "next", "owner", [&](Node wire) {
      Edge& edge = readEdge(wire);
      wire.expect(edge.fins.empty(), "is a wire edge, yet in a face");
      edge.shell = shell.tag;
      shell.wireEdges.push_back(edge.tag);
    });
    walk(shellNode, "face", Type::Face, "next", "shell", [&](Node face) { readFace(face, shell); });
  }
  // Needs a pass of its own: a face's front may lie in an earlier shell than its back, and its
  // record must exist by then.
  for (Node shell : shells) readFrontFaces(shell);

  for (Node shellNode : shells) {
    Shell& shell = recordOf<Shell>(shellNode);
    if (const Node lone = shellNode.link("vertex", Type::Vertex)) {
      readVertex(lone).shell = shell.tag;
      shell.vertex = recordOf<Vertex>(lone).tag;
    }
    // The two sides must agree: an empty shell needs a vertex, and one with faces or wire edges
    // must have none.
    shellNode.expect(isEmpty(shell) == (shell.vertex != 0), "holds nothing, or a lone vertex beside more");
    for (Tag face : shell.backFaces)
      shellNode.expect(get<Face>(face).frontShell, "has a face with no shell in front");
  }
  // A fin can name a loop whose ring never reaches it, and placeFin has then left its loop at 0.
  for (Node edge : edges)
    for (Tag fin : recordOf<Edge>(edge).fins)
      edge.expect(get<Fin>(fin).loop, "has a fin that its loop lacks");
  for (Node vertex : vertices) {
    const Vertex& record = recordOf<Vertex>(vertex);
    vertex.expect(!record.edges.empty() || !record.loops.empty(), "is used by nothing");
  }
  body.type = typeOf(node, body, shells);
}

std::vector<Node> Reader::readRegions(Node node, Body& body) {
  std::vector<Node> shells;
  walk(node, "region", Type::Region, "next", "body", [&](Node regionNode) {
    Region& region = make<Region>(regionNode);
    region.body = body.tag;
    region.solid = regionNode.letter("type") == 'S';
    // The region is not in the list yet, so an empty list marks the first one: V then S passes, S
    // first is refused.
    regionNode.expect(region.solid ? !body.regions.empty() : regionNode.letter("type") == 'V',
                      "has a wrong type");
    body.regions.push_back(region.tag);
    walk(regionNode, "shell", Type::Shell, "next", "region", [&](Node shellNode) {
      Shell& shell = make<Shell>(shellNode);
      shell.region = region.tag;
      region.shells.push_back(shell.tag);
      shells.push_back(shellNode);
    });
  });
  node.expect(!body.regions.empty(), "has no region");
  return shells;
}

Vertex& Reader::readVertex(Node node) {
  Vertex& vertex = make<Vertex>(node);
  vertex.tolerance = readTolerance(node);
  if (const Node point = node.link("point", Type::Point)) vertex.point = readPoint(point, vertex.tag);
  return vertex;
}

Vertex* Reader::vertexOfFin(Node fin) {
  const Node vertex = fin.link("vertex", Type::Vertex);
  return vertex ? &recordOf<Vertex>(vertex) : nullptr;
}

Edge& Reader::readEdge(Node node) {
  Edge& edge = make<Edge>(node);
  edge.tolerance = readTolerance(node);
  readFins(node, edge);
  readEdgeCurve(node, edge);
  return edge;
}

// A fin's vertex is at its forward end, so the fins that run with the edge give its end, the others its
// start.
void Reader::readFins(Node node, Edge& edge) {
  // Indexed by sense: 1 for the edge's end, 0 for its start. No value means that no fin of that
  // sense was met; a null pointer means that one was, without a vertex.
  std::optional<Vertex*> ends[2];
  const Node first = node.need("fin", Type::Fin);
  Node finNode = first;
  edge.fins.reserve(2);
  // Each fin is taken on the way, so a ring that returns to any fin but the first is refused
  // instead of going round for ever.
  do {
    finNode.expect(finNode.link("edge", Type::Edge) == node, "is in the ring of an edge that is not its own");
    const bool sense = finNode.sense();
    Vertex* const vertex = vertexOfFin(finNode);
    finNode.expect(ends[sense].value_or(vertex) == vertex, "ends elsewhere than its edge");
    ends[sense] = vertex;
    if (finNode.link("loop", Type::Loop)) {
      Fin& fin = make<Fin>(finNode);
      fin.edge = edge.tag;
      fin.sense = sense;
      edge.fins.push_back(fin.tag);
    } else {
      // Without a record, this fin is refused by recordOf if a loop's ring leads to it later.
      take(finNode);
    }
    finNode = finNode.need("other", Type::Fin);
  } while (finNode != first);

  node.expect(ends[0] && ends[1] && !*ends[0] == !*ends[1], "has only one end");
  Vertex *const start = *ends[0], *const end = *ends[1];
  if (!start) return;
  edge.start = start->tag;
  edge.end = end->tag;
  for (Vertex* vertex : {start, end}) vertex->edges.reserve(3);
  start->edges.push_back(edge.tag);
  if (end != start) end->edges.push_back(edge.tag);
}

void Reader::readEdgeCurve(Node node, Edge& edge) {
  const Node curve = node.link("curve", curveTypes);
  if (!curve) return;
  // The curve is nominal if the edge has a tolerance and each of its fins in a loop has a curve.
  // With tolerance 0.01 and two such fins it goes to nominalCurve; if one of them lacks a curve,
  // it goes to curve, and placeFin ignores the other's.
  bool nominal = edge.tolerance > 0 && !edge.fins.empty();
  const Node first = node.need("fin", Type::Fin);
  for (Node fin = first; nominal;) {
    nominal = !fin.integer("loop") || fin.integer("curve");
    if ((fin = fin.need("other", Type::Fin)) == first) break;
  }
  readSpaceCurve(curve);
  (nominal ? edge.nominalCurve : edge.curve) = carry(curve, edge.tag);
  edge.sense = runsForward(curve);
}

void Reader::readFace(Node node, Shell& shell) {
  Face& face = make<Face>(node);
  face.backShell = shell.tag;
  shell.backFaces.push_back(face.tag);
  const Node surface = node.link("surface", surfaceTypes);
  node.expect(!surface || surface.type() != Type::BlendBoundary, "lies on a blend boundary");
  face.surface = carry(surface, face.tag);
  // Face and surface both reversed give true, only one reversed gives false. Without a surface the
  // face's own sense stands.
  face.sense = node.sense() == (!surface || surface.sense());
  walk(node, "loop", Type::Loop, "next", "face", [&](Node loop) { readLoop(loop, face); });
}

void Reader::readLoop(Node node, Face& face) {
  Loop& loop = make<Loop>(node);
  loop.face = face.tag;
  face.loops.push_back(loop.tag);

  const Node first = node.need("fin", Type::Fin);
  if (!first.link("edge", Type::Edge)) {
    take(first);
    Vertex* const vertex = vertexOfFin(first);
    first.expect(vertex && first.need("forward", Type::Fin) == first, "has no edge, yet is no isolated loop");
    loop.vertex = vertex->tag;
    vertex->loops.push_back(loop.tag);
    return;
  }
  loop.fins.reserve(4);
  Node finNode = first;
  do {
    finNode.expect(finNode.link("loop", Type::Loop) == node, "is in the ring of a loop that is not its own");
    placeFin(finNode, loop, face);
    const Node next = finNode.need("forward", Type::Fin);
    const Fin& following = recordOf<Fin>(next);
    const Edge& edge = get<Edge>(following.edge);
    const Vertex* const end = vertexOfFin(finNode);
    // A fin that runs against its edge starts at the edge's end: on an edge from vertex 5 to 8 it
    // starts at 8, so the fin before must end at 8. A fin without a vertex must follow itself. The
    // last step tests the joint back to the first fin.
    next.expect(end ? end->tag == (following.sense ? edge.start : edge.end) : next == finNode,
                "does not start where the fin before it ends");
    finNode = next;
  } while (finNode != first);
}

void Reader::placeFin(Node node, Loop& loop, const Face& face) {
  Fin& fin = recordOf<Fin>(node);
  // Also ends the walk in readLoop: a cycle that bypasses the first fin meets one already placed.
  node.expect(fin.loop == 0, "is in a cycle that does not close its loop");
  fin.loop = loop.tag;
  loop.fins.push_back(fin.tag);

  const Node curve = node.link("curve", curveTypes);
  if (!curve || get<Edge>(fin.edge).curve) return;
  fin.curve = carry(curve, fin.tag);
  fin.curveSense = runsForward(curve);
  const Node basis = untrimmed(curve);
  node.expect(basis.type() == Type::SPCurve, "has a curve that is no SP-curve");
  node.expect(!face.surface || recordOf<GeometryRecord>(basis).bases[0] == face.surface,
              "has a curve on another surface than its face's");
}

void Reader::readFrontFaces(Node node) {
  Shell& shell = recordOf<Shell>(node);
  // readFace has already taken these nodes, so the test of frontShell, not take, is what stops a
  // cycle here.
  walk(node, "front_face", Type::Face, "next_front", "front_shell", [&](Node faceNode) {
    Face& face = recordOf<Face>(faceNode);
    faceNode.expect(face.frontShell == 0, "is in a cycle");
    face.frontShell = shell.tag;
    shell.frontFaces.push_back(face.tag);
  });
}

}  // namespace mil::xt
