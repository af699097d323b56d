// A sheet whose boundary touches or crosses itself at a known place: a spike is merged away, or the face is
// cut there into sheets. Which edges are next to each other, and which way they run, is read from the face's
// loop.
#include "healing/ps_healer.h"
#include "healing/trimmed_sheets.h"
#include "repairs/shared_repairs.h"
#include "vorn/events.h"

namespace {

using Face = Ps_FaceTag;
using Edge = Ps_EdgeTag;
using Vertex = Ps_VertexTag;
using Coedge = Ps_CoedgeTag;

// The two edges of a vertex, the way the face's loop runs through it; both null when it has another number
// of them.
struct Corner {
  Corner(Face face, Vertex vertex) {
    const VORNDynamicArray<Edge> edges = handlesOf<Edge>(edgesAtVertex(vertex));
    if (edges.size() != 2) return;
    const bool firstLeaves = startOfCoedge(coedgeInFace(face, edges[0])) == vertex;
    leaving = edges[firstLeaves ? 0 : 1];
    arriving = edges[firstLeaves ? 1 : 0];
  }

  Edge leaving;
  Edge arriving;
};

// Whether the face's loop goes on from the one edge to the other. The body's list of edges cannot follow the
// loops of faces that share edges.
bool follows(Face face, Edge edge, Edge next) {
  const Coedge coedge = coedgeInFace(face, edge);
  return edge && next && askOr(VORNMILCoedgeGetFace, coedge) == face &&
         askOr(VORNMILCoedgeGetEdge, askOr(VORNMILCoedgeGetNext, coedge)) == next;
}

// The vertex's edge that is next to the given one in the loop, or null.
Edge linkBetween(Face face, Edge edge, Vertex vertex) {
  const Corner corner(face, vertex);
  return follows(face, edge, corner.arriving)  ? corner.arriving
         : follows(face, corner.leaving, edge) ? corner.leaving
                                               : Edge();
}

// Whether two edges lead from one vertex to the other.
bool leadsTo(Face face, Vertex from, Vertex to) {
  return follows(face, Corner(face, from).leaving, Corner(face, to).arriving);
}

// The new vertex, or null. Where the position is not on the edge, the place at which two edges are furthest
// apart is tried, if they are given.
Vertex etch(Edge edge, const VORNMILVector& position, Edge first = {}, Edge second = {}) {
  if (const int vertex = etchPosition(edge, position).vertex) return Vertex(vertex);
  std::vector<VORNMILDeviation> deviations;
  ignore(VORNMILEdgeGetDeviation(first, second, VORNMILDeviationEnm::Worst, deviations), Dropped::Preset);
  return Vertex(deviations.empty() ? 0 : etchPosition(edge, deviations[0].onFirst).vertex);
}

Vertex etchBesideVertex(Edge edge, const VORNMILVector& position, Vertex vertex) {
  const VORNMILTags edges = edgesAtVertex(vertex);
  const Edge neighbour(elementAt(edges, commonVertex(Edge(elementAt(edges, 0)), edge) ? 0 : 1));
  return etch(edge, position, edge, neighbour);
}

std::array<Vertex, 2> etchBoth(const VORNMILTags& tags, const VORNMILVector& position) {
  const Edge first(tags[0]);
  const Edge second(tags[1]);
  return {etch(first, position, first, second), etch(second, position, first, second)};
}

// A spike bounds nothing, so removing it leaves its face's area as it was; two edges that bound more than
// this share of it are a lobe, which a curved edge can make.
constexpr double spikeShare = 1e-3;

double areaOf(int entity) { return askOr(VORNMILGetMassProps, {entity}).area; }

// Removes both edges at the tip of a spike; the far end of the second stays. A lobe is left as it was.
bool mergeSpike(Face face, Vertex tip, Edge first, Edge second) {
  const double before = areaOf(face);
  return Ps_Rollback::guarded([&] {
    return ok(VORNMILEdgeEulerMergeVertices(first, otherEndOfEdge(first, tip))) &&
           ok(VORNMILEdgeEulerMergeVertices(second, tip)) &&
           std::abs(areaOf(face) - before) <= spikeShare * std::abs(before);
  });
}

// Whether the chain's sheet would hold more than a spike can.
bool boundsArea(Face face, const VORNMILTags& chain, bool backwards) {
  const Ps_BodyTag sheet = makeSheetFromChain(face, chain, backwards);
  const bool some = sheet && std::abs(areaOf(sheet)) > spikeShare * std::abs(areaOf(face));
  ignore(VORNMILDeleteEntity(sheet), Dropped::Cleanup);
  return some;
}

// The edges along the coedge's loop up to the vertex; empty when the loop does not lead there. A walk from
// vertex to vertex could stray into a neighbouring face.
VORNMILTags chainFrom(Coedge coedge, Vertex goal) {
  VORNMILTags chain;
  for (VORNHashList<int> walked; coedge && !walked.contains(coedge);) {
    walked.insert(coedge);
    chain.push_back(askOr(VORNMILCoedgeGetEdge, coedge));
    coedge = Coedge(askOr(VORNMILCoedgeGetNext, coedge));
    if (startOfCoedge(coedge) == goal) return chain;
  }
  return {};
}

std::array<VORNMILTags, 2> chainsBetween(Face face, Vertex a, Vertex b) {
  return {chainFrom(elementAt(coedgesLeaving(face, a), 0), b),
          chainFrom(elementAt(coedgesLeaving(face, b), 0), a)};
}

int loopsWithEdges(Face face) {
  return static_cast<int>(std::ranges::count_if(askOr(VORNMILFaceGetLoops, face), [](int loop) {
    return askOr(VORNMILLoopGetType, loop, VORNMILLoopTypeEnm::Unclear) != VORNMILLoopTypeEnm::Vertex;
  }));
}

// The edge's loop in the face if that is a hole, else null.
Ps_LoopTag holeOf(Face face, Edge edge) {
  const int loop = askOr(VORNMILCoedgeGetLoop, coedgeInFace(face, edge));
  return Ps_LoopTag(askOr(VORNMILLoopGetType, loop) == VORNMILLoopTypeEnm::Inner ? loop : 0);
}

// Fills the hole and cuts the sheets out instead, unless the body would fall apart.
bool cutHoleAgain(Ps_BodyTag body, Ps_LoopTag hole, const VORNMILTags& sheets) {
  const bool cut = hole && Ps_Rollback::guarded([&] {
                     VORNMILTags left;
                     return ok(VORNMILLoopRemoveFromSheet({hole})) &&
                            ok(VORNMILBodySubtractBodies(body, sheets, left)) && left.size() == 1;
                   });
  if (!cut) ignore(VORNMILDeleteEntity(sheets), Dropped::Cleanup);
  return cut;
}

}  // namespace

bool Ps_Healer::fixFaceIntxn(int faceTag, const VORNMILVector& position) {
  if (_bodyType != Ps_BodyType::Sheet) return false;
  const Face face(faceTag);
  const bool alone = ask(VORNMILBodyGetFaces, _body).size() == 1;
  const Ps_Hits hits = hitsOn(ask(VORNMILBodyGetEdges, _body), position);
  const VORNMILTags& edges = hits.edges;
  const VORNMILTags& vertices = hits.vertices;
  const auto are = [&](std::size_t e, std::size_t v) { return edges.size() == e && vertices.size() == v; };

  if (are(2, 0)) {
    if (!commonVertex(Edge(edges[0]), Edge(edges[1])))
      return fixFaceIntxnOnNonAdjacentEdges(face, position, edges);
    return (alone && fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(face, position, edges)) ||
           fixFaceIntxnOnAdjacentEdges(face, position, edges);
  }
  if (are(1, 2)) {
    const Edge edge(edges[0]);
    const Vertex vertex(vertices[1]);
    if (!linkBetween(face, edge, vertex)) return fixFaceIntxnOnNonAdjacentEdges(face, position, edge, vertex);
    return (alone && fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(face, position, edge, vertex)) ||
           fixFaceIntxnOnAdjacentEdges(face, position, edge, vertex);
  }
  if (are(0, 2)) {
    const Vertex a(vertices[0]);
    const Vertex b(vertices[1]);
    if (a != b && !leadsTo(face, a, b) && !leadsTo(face, b, a))
      return fixFaceIntxnOnNonAdjacentEdgesWithVerts(face, position, a, b);
    return (alone && fixFaceIntxnOnAdjacentEdgesWithVertsUsingSpCrvs(face, position, a, b)) ||
           fixFaceIntxnOnAdjacentEdgesWithVerts(face, position, a, b);
  }
  return are(1, 4) && edgesAtVertex(vertices[0]).size() == 4 &&
         fixFaceIntxnOnBadlyOrderedEdges(face, vertices[0]);
}

// ---- merging

bool Ps_Healer::fixFaceIntxnOnAdjacentEdges(int faceTag, const VORNMILVector& position, int edgeTag,
                                            int vertexTag) {
  const Face face(faceTag);
  const Edge edge(edgeTag);
  const Vertex vertex(vertexTag);
  const Vertex tip = commonVertex(edge, linkBetween(face, edge, vertex));
  if (!tip || !etchBesideVertex(edge, position, vertex)) return false;
  const Corner corner(face, tip);
  return mergeSpike(face, tip, corner.leaving, corner.arriving);
}

bool Ps_Healer::fixFaceIntxnOnAdjacentEdges(int faceTag, const VORNMILVector& position,
                                            const VORNMILTags& edges) {
  if (edges.size() != 2) return false;
  const Face face(faceTag);
  const Vertex tip = commonVertex(Edge(edges[0]), Edge(edges[1]));
  if (!tip) return fixFaceIntxnOnNonAdjacentEdges(face, position, edges);
  if (std::ranges::count(etchBoth(edges, position), Vertex())) return false;
  const Corner corner(face, tip);
  return mergeSpike(face, tip, corner.arriving, corner.leaving);
}

bool Ps_Healer::fixFaceIntxnOnAdjacentEdgesWithVerts(int faceTag, const VORNMILVector& position, int aTag,
                                                     int bTag) {
  const Face face(faceTag);
  Vertex a(aTag);
  Vertex b(bTag);
  if (!Corner(face, a).leaving || !Corner(face, b).leaving) return false;
  if (!leadsTo(face, a, b) && !leadsTo(face, b, a))
    return fixFaceIntxnOnNonAdjacentEdgesWithVerts(face, position, a, b);
  if (!leadsTo(face, a, b)) std::swap(a, b);
  const Edge out = Corner(face, a).leaving;
  const Edge back = Corner(face, b).arriving;
  return mergeSpike(face, commonVertex(out, back), back, out);
}

// ---- splitting

bool Ps_Healer::fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(int faceTag, const VORNMILVector& position,
                                                       int edgeTag, int vertexTag) {
  const Face face(faceTag);
  const Edge edge(edgeTag);
  const Vertex vertex(vertexTag);
  const int loops = loopsWithEdges(face);
  if (loops > 1 && !holeOf(face, edge)) return false;
  return splitFace(face, chainsBetween(face, etchBesideVertex(edge, position, vertex), vertex),
                   Pieces::FirstWithArea, loops);
}

bool Ps_Healer::fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(int faceTag, const VORNMILVector& position,
                                                       const VORNMILTags& edges) {
  const Face face(faceTag);
  const int loops = loopsWithEdges(face);
  if (edges.size() != 2 || (loops > 1 && !holeOf(face, Edge(edges[0])))) return false;
  const auto [a, b] = etchBoth(edges, position);
  return splitFace(face, chainsBetween(face, a, b), Pieces::FirstWithArea, loops);
}

bool Ps_Healer::fixFaceIntxnOnAdjacentEdgesWithVertsUsingSpCrvs(int faceTag, const VORNMILVector&, int aTag,
                                                                int bTag) {
  const Face face(faceTag);
  const Vertex a(aTag);
  const Vertex b(bTag);
  return splitFace(face, chainsBetween(face, a, b), Pieces::FirstWithArea, loopsWithEdges(face));
}

bool Ps_Healer::fixFaceIntxnOnBadlyOrderedEdges(int faceTag, int vertexTag) {
  const Face face(faceTag);
  const Vertex vertex(vertexTag);
  const VORNDynamicArray<Coedge> leaving = coedgesLeaving(face, vertex);
  return leaving.size() >= 2 &&
         splitFace(face, {chainFrom(leaving[0], vertex), chainFrom(leaving[1], vertex)}, Pieces::AllWithArea,
                   countOf(askOr(VORNMILFaceGetLoops, face)));
}

bool Ps_Healer::fixFaceIntxnOnNonAdjacentEdges(int faceTag, const VORNMILVector& position, int edgeTag,
                                               int vertexTag) {
  const Face face(faceTag);
  const Edge edge(edgeTag);
  const Vertex vertex(vertexTag);
  return loopsWithEdges(face) == 1 &&
         splitFace(face, chainsBetween(face, etch(edge, position), vertex), Pieces::Both, 1);
}

bool Ps_Healer::fixFaceIntxnOnNonAdjacentEdges(int faceTag, const VORNMILVector& position,
                                               const VORNMILTags& edges) {
  const Face face(faceTag);
  if (edges.size() != 2 || loopsWithEdges(face) != 1) return false;
  const Vertex vertex = etch(Edge(edges[0]), position);
  return vertex &&
         splitFace(face, chainsBetween(face, vertex, etch(Edge(edges[1]), position)), Pieces::Both, 1);
}

bool Ps_Healer::fixFaceIntxnOnNonAdjacentEdgesWithVerts(int faceTag, const VORNMILVector&, int aTag,
                                                        int bTag) {
  const Face face(faceTag);
  const Vertex a(aTag);
  const Vertex b(bTag);
  return loopsWithEdges(face) == 1 && splitFace(face, chainsBetween(face, a, b), Pieces::Both, 1);
}

// The healed sheets of the chains stand for the face, or for its hole. A chain of two edges is taken for a
// spike; a piece that is left out must bound no area.
bool Ps_Healer::splitFace(Face face, const Chains& chains, Pieces pieces, int loopCount) {
  constexpr std::size_t fewestEdges = 3;
  int surface = 0;
  bool sense = true;
  if (loopCount == 0 || chains[0].empty() || chains[1].empty() ||
      !ok(VORNMILFaceGetOrientedSurface(face, surface, sense)))
    return false;
  VORNMILTags sheets, results;
  bool complete = true;  // no piece that has an area is missing
  for (const VORNMILTags& chain : chains) {
    const bool wanted = pieces == Pieces::Both ||
                        (chain.size() >= fewestEdges && (pieces == Pieces::AllWithArea || sheets.empty()));
    if (!wanted)
      complete = complete && !boundsArea(face, chain, !sense);
    else if (const Ps_BodyTag sheet = makeSheetFromChain(face, chain, !sense))
      sheets.push_back(sheet);
    else
      complete = false;
  }
  if (sheets.empty() || !complete) {
    ignore(VORNMILDeleteEntity(sheets), Dropped::Cleanup);
    return false;
  }
  for (int sheet : sheets) appendAll(results, healedPiece(Ps_BodyTag(sheet)));
  if (loopCount > 1) return cutHoleAgain(Ps_BodyTag(_body), holeOf(face, Edge(chains[0][0])), results);

  adopt(results);
  for (int other : ask(VORNMILBodyGetFaces, _body)) {
    if (other == face) continue;
    if (const int sheet = askOr(VORNMILFaceMakeSheetBody, {other}))
      _cocoon.push_back(sheet);
    else
      VORNLossEvent::Fire(VORNLossKind::Face, "A face could not be made into a sheet.");
  }
  return true;
}
