/*
 * Answers questions about the topology of a body, from regions and shells down to coedges and
 * vertices, and can reverse an edge. Most calls go through query, which checks that the tag is of
 * the expected type and then reads a field of its record or runs a small function on it. Calls
 * with two outputs open the record themselves. Coedges are the store's fins, and a tag of 0 stands
 * for nothing there.
 */
#include "vornmil/topology.h"

#include "store/links.h"
#include "topology/assemble.h"

using namespace mil;

namespace {

// Answers what `ask` makes of the entity, which must be a T. `ask` is a member of the record, or takes the
// tag or the record.
template <class T, class Out, class Ask>
Result query(Tag tag, Out& out, Ask ask) {
  // The record is fetched even when ask wants only the tag, because get is what checks the type.
  // The output is written after that check, so a wrong tag leaves it alone.
  return call([&] {
    const T& record = get<T>(tag);
    if constexpr (std::is_invocable_v<Ask, const T&>)
      out = std::invoke(ask, record);
    else
      out = ask(tag);
  });
}

// Gives 0 for an empty list, so a body without edges or an edge without fins is answered and not
// refused.
Tag firstOf(const Tags& tags) { return tags.empty() ? 0 : tags.front(); }

template <class T>
double statedTolerance(const T& record) {
  // The store keeps 0 for an exact entity, but callers are given the exact tolerance in its place.
  return record.tolerance > 0 ? record.tolerance : VORNMILLimits::exactTolerance;
}

Tag partnerOf(const Fin& fin, int step) {
  const Tags& fins = get<Edge>(fin.edge).fins;
  // Steps round the fins of the edge as a ring. Adding the size before the remainder keeps a step
  // of -1 from going negative: with 3 fins, from index 0, it gives (0 + 3 - 1) % 3 = 2. A lone fin
  // is its own partner.
  return fins[(std::ranges::find(fins, fin.tag) - fins.begin() + std::ssize(fins) + step) % std::ssize(fins)];
}

VORNMILShellTypeEnm shellType(const Shell& shell) {
  using enum VORNMILShellTypeEnm;
  // Without faces the shell is a wire, or a single vertex if it has no wire edges either. Faces
  // together with wire edges make it mixed.
  if (shell.backFaces.empty() && shell.frontFaces.empty()) return shell.wireEdges.empty() ? Vertex : Wire;
  return shell.wireEdges.empty() ? Faces : Mixed;
}

VORNMILEdgeTypeDef edgeType(const Edge& edge) {
  using enum VORNMILEdgeEndsEnm;
  // The number of fins is cast straight to the enum, so its lower values must follow that count.
  // Larger counts are cut to NonManifold, or they would fall outside the enum.
  constexpr auto mostUses = static_cast<std::size_t>(VORNMILEdgeUseEnm::NonManifold);
  // The missing start is tested first, because a ring has 0 at both ends and would otherwise pass
  // as closed.
  return {!edge.start              ? Ring
          : edge.start == edge.end ? Closed
                                   : Open,
          static_cast<VORNMILEdgeUseEnm>(std::min(edge.fins.size(), mostUses))};
}

VORNMILCoedgeTypeEnm coedgeType(const Fin& fin) {
  // A fin with a curve of its own goes by its sense on that curve. One without uses the edge's
  // curve and runs with it when the two senses agree, so two false senses also give WithCurve.
  const bool with = fin.curve ? fin.curveSense : fin.sense == get<Edge>(fin.edge).sense;
  return with ? VORNMILCoedgeTypeEnm::WithCurve : VORNMILCoedgeTypeEnm::AgainstCurve;
}

Tag nextInBody(Tag edge) {
  const Tags edges = edgesOf(bodyOf(edge));
  // Finds the first tag greater than this one, which needs edgesOf to give tags in rising order.
  // The last edge gets 0.
  const auto next = std::ranges::upper_bound(edges, edge);
  return next == edges.end() ? 0 : *next;
}

}  // namespace

Result VORNMILBodyGetType(int body, VORNMILBodyTypeEnm& type) { return query<Body>(body, type, &Body::type); }

Result VORNMILBodyGetLumps(int body, Tags& regions) { return query<Body>(body, regions, &Body::regions); }

Result VORNMILBodyGetShells(int body, Tags& shells) { return query<Body>(body, shells, shellsOf); }

Result VORNMILBodyGetFaces(int body, Tags& faces) { return query<Body>(body, faces, facesOf); }

Result VORNMILBodyGetLoops(int body, Tags& loops) { return query<Body>(body, loops, loopsOf); }

Result VORNMILBodyGetCoedges(int body, Tags& coedges) { return query<Body>(body, coedges, finsOf); }

Result VORNMILBodyGetEdges(int body, Tags& edges) { return query<Body>(body, edges, edgesOf); }

Result VORNMILBodyGetVertices(int body, Tags& vertices) { return query<Body>(body, vertices, verticesOf); }

// Starts a walk over the edges of a body, which VORNMILEdgeGetNextInBody carries on until it gives
// 0. Both read the same edgesOf list.
Result VORNMILBodyGetFirstEdge(int body, int& edge) {
  return query<Body>(body, edge, [](Tag tag) { return firstOf(edgesOf(tag)); });
}

Result VORNMILRegionGetBody(int region, int& body) { return query<Region>(region, body, &Region::body); }

Result VORNMILRegionGetShells(int region, Tags& shells) { return query<Region>(region, shells, shellsOf); }

Result VORNMILRegionIsSolid(int region, bool& solid) { return query<Region>(region, solid, &Region::solid); }

Result VORNMILShellGetBody(int shell, int& body) { return query<Shell>(shell, body, bodyOf); }

Result VORNMILShellGetRegion(int shell, int& region) { return query<Shell>(shell, region, &Shell::region); }

Result VORNMILShellGetType(int shell, VORNMILShellTypeEnm& type) {
  return query<Shell>(shell, type, shellType);
}

Result VORNMILShellGetVertex(int shell, int& vertex) { return query<Shell>(shell, vertex, &Shell::vertex); }

Result VORNMILShellGetWireEdges(int shell, Tags& edges) {
  // The record's own order is not passed on; callers get the edges sorted by creation.
  return query<Shell>(shell, edges, [](const Shell& s) { return inCreationOrder(s.wireEdges); });
}

Result VORNMILGetFacesFromShell(int shell, Tags& faces, std::vector<bool>& sides) {
  return call([&] {
    const auto& record = get<Shell>(shell);
    // Faces seen from the back come first and are marked true, and those seen from the front
    // follow as false. Two back faces and one front face give true, true, false. Each group is
    // sorted by itself, so the whole list is not in creation order.
    faces = inCreationOrder(record.backFaces);
    appendTags(faces, inCreationOrder(record.frontFaces));
    sides.assign(record.backFaces.size(), true);
    // Only adds the missing entries, so the true ones stay and both lists end up equally long.
    sides.resize(faces.size(), false);
  });
}

Result VORNMILFaceGetBody(int face, int& body) { return query<Face>(face, body, bodyOf); }

Result VORNMILFaceGetShells(int face, std::array<int, 2>& shells) {
  // The back shell comes first, then the front one.
  return query<Face>(face, shells, [](const Face& f) { return std::array{f.backShell, f.frontShell}; });
}

Result VORNMILFaceGetLoops(int face, Tags& loops) { return query<Face>(face, loops, &Face::loops); }

Result VORNMILFaceGetEdges(int face, Tags& edges) { return query<Face>(face, edges, edgesOf); }

Result VORNMILFaceGetVertices(int face, Tags& vertices) { return query<Face>(face, vertices, verticesOf); }

Result VORNMILFaceGetSurface(int face, int& surface) { return query<Face>(face, surface, &Face::surface); }

Result VORNMILFaceGetOrientedSurface(int face, int& surface, bool& sense) {
  return call([&] {
    surface = get<Face>(face).surface;
    sense = get<Face>(face).sense;
  });
}

Result VORNMILLoopGetBody(int loop, int& body) { return query<Loop>(loop, body, bodyOf); }

Result VORNMILLoopGetFace(int loop, int& face) { return query<Loop>(loop, face, &Loop::face); }

Result VORNMILLoopGetCoedges(int loop, Tags& coedges) { return query<Loop>(loop, coedges, &Loop::fins); }

Result VORNMILLoopGetVertices(int loop, Tags& vertices) { return query<Loop>(loop, vertices, verticesOf); }

Result VORNMILLoopIsIsolated(int loop, bool& isolated) {
  // A loop with no fins has no edges round it, only a vertex.
  return query<Loop>(loop, isolated, [](const Loop& l) { return l.fins.empty(); });
}

Result VORNMILCoedgeGetBody(int coedge, int& body) { return query<Fin>(coedge, body, bodyOf); }

Result VORNMILCoedgeGetFace(int coedge, int& face) { return query<Fin>(coedge, face, faceOfFin); }

Result VORNMILCoedgeGetLoop(int coedge, int& loop) { return query<Fin>(coedge, loop, &Fin::loop); }

Result VORNMILCoedgeGetEdge(int coedge, int& edge) { return query<Fin>(coedge, edge, &Fin::edge); }

// Next and previous move along the loop, while the partner calls below move round the edge.
Result VORNMILCoedgeGetNext(int coedge, int& next) { return query<Fin>(coedge, next, nextFin); }

Result VORNMILCoedgeGetPrevious(int coedge, int& previous) {
  return query<Fin>(coedge, previous, previousFin);
}

Result VORNMILCoedgeGetOutPartner(int coedge, int& partner) {
  return query<Fin>(coedge, partner, [](const Fin& f) { return partnerOf(f, 1); });
}

// Undoes a step of VORNMILCoedgeGetOutPartner. On an edge with two fins both calls give the same
// coedge.
Result VORNMILCoedgeGetInPartner(int coedge, int& partner) {
  return query<Fin>(coedge, partner, [](const Fin& f) { return partnerOf(f, -1); });
}

// The bare sense of the fin, with no regard to any curve; VORNMILCoedgeGetType takes the curve
// into account.
Result VORNMILCoedgeIsForward(int coedge, bool& forward) { return query<Fin>(coedge, forward, &Fin::sense); }

Result VORNMILCoedgeGetCurve(int coedge, int& curve) { return query<Fin>(coedge, curve, &Fin::curve); }

Result VORNMILCoedgeGetType(int coedge, VORNMILCoedgeTypeEnm& type) {
  return query<Fin>(coedge, type, coedgeType);
}

Result VORNMILEdgeGetBody(int edge, int& body) { return query<Edge>(edge, body, bodyOf); }

Result VORNMILEdgeGetFaces(int edge, Tags& faces) { return query<Edge>(edge, faces, facesOf); }

Result VORNMILEdgeGetCoedges(int edge, Tags& coedges) { return query<Edge>(edge, coedges, &Edge::fins); }

Result VORNMILEdgeGetFirstCoedge(int edge, int& coedge) {
  return query<Edge>(edge, coedge, [](const Edge& e) { return firstOf(e.fins); });
}

Result VORNMILEdgeGetVertices(int edge, std::array<int, 2>& vertices) {
  // Start comes before end. A closed edge gives the same vertex twice, and a ring has none, so its
  // start is 0.
  return query<Edge>(edge, vertices, [](const Edge& e) { return std::array{e.start, e.end}; });
}

Result VORNMILEdgeGetNextInBody(int edge, int& next) { return query<Edge>(edge, next, nextInBody); }

Result VORNMILGetEdgeType(int edge, VORNMILEdgeTypeDef& type) { return query<Edge>(edge, type, edgeType); }

Result VORNMILEdgeGetTolerance(int edge, double& tolerance) {
  return query<Edge>(edge, tolerance, statedTolerance<Edge>);
}

Result VORNMILEdgeGetCurve(int edge, int& curve) { return query<Edge>(edge, curve, &Edge::curve); }

Result VORNMILEdgeGetOrientedCurve(int edge, int& curve, bool& sense) {
  return call([&] {
    // The sense belongs to the edge, not to the curve, and is needed to know which way the edge
    // runs along it.
    curve = get<Edge>(edge).curve;
    sense = get<Edge>(edge).sense;
  });
}

Result VORNMILReverseEdge(int edge) {
  return call([&] { reverseEdge(edge); });
}

Result VORNMILVertexGetBody(int vertex, int& body) { return query<Vertex>(vertex, body, bodyOf); }

Result VORNMILVertexGetFaces(int vertex, Tags& faces) { return query<Vertex>(vertex, faces, facesOf); }

Result VORNMILVertexGetPoint(int vertex, int& point) { return query<Vertex>(vertex, point, &Vertex::point); }

Result VORNMILVertexGetTolerance(int vertex, double& tolerance) {
  return query<Vertex>(vertex, tolerance, statedTolerance<Vertex>);
}

Result VORNMILVertexGetOrientedEdges(int vertex, Tags& edges, std::vector<bool>& leaving) {
  return call([&] {
    // The vertex is checked here, before the output lists are cleared.
    const Tags around = edgesOf(get<Vertex>(vertex).tag);
    edges.clear();
    leaving.clear();
    for (Tag edge : around) {
      // The two tests are separate, so a closed edge is listed twice, first as leaving and then as
      // arriving. A vertex with just one closed edge gives that edge twice, with true and false.
      // The two lists always grow together and match by index.
      if (get<Edge>(edge).start == vertex) {
        edges.push_back(edge);
        leaving.push_back(true);
      }
      if (get<Edge>(edge).end == vertex) {
        edges.push_back(edge);
        leaving.push_back(false);
      }
    }
  });
}
