// A sheet whose boundary touches or crosses itself at a known place: a spike is merged away, or the face is
// cut there into sheets. Which edges are next to each other, and which way they run, is read from the face's
// loop.
#include "healing/ps_healer.h"
#include "healing/trimmed_sheets.h"
#include "repairs/shared_repairs.h"
#include "vorn/events.h"

namespace {

// The two edges of a vertex, the way the face's loop runs through it; both 0 when it has another number of
// them.
struct Corner {
  Corner(int face, int vertex) {
    const VORNMILTags edges = edgesAtVertex(vertex);
    if (edges.size() != 2) return;
    const bool firstLeaves = startOfCoedge(coedgeInFace(face, edges[0])) == vertex;
    leaving = edges[firstLeaves ? 0 : 1];
    arriving = edges[firstLeaves ? 1 : 0];
  }

  int leaving = 0, arriving = 0;
};

// Whether the face's loop goes on from the one edge to the other. The body's list of edges cannot follow the
// loops of faces that share edges.
bool follows(int face, int edge, int next) {
  const int coedge = coedgeInFace(face, edge);
  return edge && next && askOr(VORNMILCoedgeGetFace, coedge) == face &&
         askOr(VORNMILCoedgeGetEdge, askOr(VORNMILCoedgeGetNext, coedge)) == next;
}

// The vertex's edge that is next to the given one in the loop, or 0.
int linkBetween(int face, int edge, int vertex) {
  const Corner corner(face, vertex);
  return follows(face, edge, corner.arriving)  ? corner.arriving
         : follows(face, corner.leaving, edge) ? corner.leaving
                                               : 0;
}

// Whether two edges lead from one vertex to the other.
bool leadsTo(int face, int from, int to) {
  return follows(face, Corner(face, from).leaving, Corner(face, to).arriving);
}

// The new vertex, or 0. Where the position is not on the edge, the place at which two edges are furthest
// apart is tried, if they are given.
int etch(int edge, const VORNMILVector& position, int first = 0, int second = 0) {
  if (const int vertex = etchPosition(edge, position).vertex) return vertex;
  std::vector<VORNMILDeviation> deviations;
  ignore(VORNMILEdgeGetDeviation(first, second, VORNMILDeviationEnm::Worst, deviations), Dropped::Preset);
  return deviations.empty() ? 0 : etchPosition(edge, deviations[0].onFirst).vertex;
}

int etchBesideVertex(int edge, const VORNMILVector& position, int vertex) {
  const VORNMILTags edges = edgesAtVertex(vertex);
  return etch(edge, position, edge, elementAt(edges, commonVertex(elementAt(edges, 0), edge) ? 0 : 1));
}

std::array<int, 2> etchBoth(const VORNMILTags& edges, const VORNMILVector& position) {
  return {etch(edges[0], position, edges[0], edges[1]), etch(edges[1], position, edges[0], edges[1])};
}

// A spike bounds nothing, so removing it leaves its face's area as it was; two edges that bound more than
// this share of it are a lobe, which a curved edge can make.
constexpr double spikeShare = 1e-3;

double areaOf(int entity) { return askOr(VORNMILGetMassProps, {entity}).area; }

// Removes both edges at the tip of a spike; the far end of the second stays. A lobe is left as it was.
bool mergeSpike(int face, int tip, int first, int second) {
  const double before = areaOf(face);
  return Ps_Rollback::guarded([&] {
    return ok(VORNMILEdgeEulerMergeVertices(first, otherEndOfEdge(first, tip))) &&
           ok(VORNMILEdgeEulerMergeVertices(second, tip)) &&
           std::abs(areaOf(face) - before) <= spikeShare * std::abs(before);
  });
}

// Whether the chain's sheet would hold more than a spike can.
bool boundsArea(int face, const VORNMILTags& chain, bool backwards) {
  const int sheet = makeSheetFromChain(face, chain, backwards);
  const bool some = sheet && std::abs(areaOf(sheet)) > spikeShare * std::abs(areaOf(face));
  ignore(VORNMILDeleteEntity(sheet), Dropped::Cleanup);
  return some;
}

// The edges along the coedge's loop up to the vertex; empty when the loop does not lead there. A walk from
// vertex to vertex could stray into a neighbouring face.
VORNMILTags chainFrom(int coedge, int goal) {
  VORNMILTags chain;
  for (VORNHashList<int> walked; coedge && !walked.contains(coedge);) {
    walked.insert(coedge);
    chain.push_back(askOr(VORNMILCoedgeGetEdge, coedge));
    coedge = askOr(VORNMILCoedgeGetNext, coedge);
    if (startOfCoedge(coedge) == goal) return chain;
  }
  return {};
}

std::array<VORNMILTags, 2> chainsBetween(int face, int a, int b) {
  return {chainFrom(elementAt(coedgesLeaving(face, a), 0), b),
          chainFrom(elementAt(coedgesLeaving(face, b), 0), a)};
}

int loopsWithEdges(int face) {
  return static_cast<int>(std::ranges::count_if(askOr(VORNMILFaceGetLoops, face), [](int loop) {
    return askOr(VORNMILLoopGetType, loop, VORNMILLoopTypeEnm::Unclear) != VORNMILLoopTypeEnm::Vertex;
  }));
}

// The edge's loop in the face if that is a hole, else 0.
int holeOf(int face, int edge) {
  const int loop = askOr(VORNMILCoedgeGetLoop, coedgeInFace(face, edge));
  return askOr(VORNMILLoopGetType, loop) == VORNMILLoopTypeEnm::Inner ? loop : 0;
}

// Fills the hole and cuts the sheets out instead, unless the body would fall apart.
bool cutHoleAgain(int body, int hole, const VORNMILTags& sheets) {
  const bool cut = hole && Ps_Rollback::guarded([&] {
                     VORNMILTags left;
                     return ok(VORNMILLoopRemoveFromSheet({hole})) &&
                            ok(VORNMILBodySubtractBodies(body, sheets, left)) && left.size() == 1;
                   });
  if (!cut) ignore(VORNMILDeleteEntity(sheets), Dropped::Cleanup);
  return cut;
}

}  // namespace

bool Ps_Healer::fixFaceIntxn(int face, const VORNMILVector& position) {
  if (_bodyType != Ps_BodyType::Sheet) return false;
  const bool alone = ask(VORNMILBodyGetFaces, _body).size() == 1;
  const Ps_Hits hits = hitsOn(ask(VORNMILBodyGetEdges, _body), position);
  const VORNMILTags &edges = hits.edges, &vertices = hits.vertices;
  const auto are = [&](std::size_t e, std::size_t v) { return edges.size() == e && vertices.size() == v; };

  if (are(2, 0)) {
    if (!commonVertex(edges[0], edges[1])) return fixFaceIntxnOnNonAdjacentEdges(face, position, edges);
    return (alone && fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(face, position, edges)) ||
           fixFaceIntxnOnAdjacentEdges(face, position, edges);
  }
  if (are(1, 2)) {
    const int edge = edges[0], vertex = vertices[1];
    if (!linkBetween(face, edge, vertex)) return fixFaceIntxnOnNonAdjacentEdges(face, position, edge, vertex);
    return (alone && fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(face, position, edge, vertex)) ||
           fixFaceIntxnOnAdjacentEdges(face, position, edge, vertex);
  }
  if (are(0, 2)) {
    const int a = vertices[0], b = vertices[1];
    if (a != b && !leadsTo(face, a, b) && !leadsTo(face, b, a))
      return fixFaceIntxnOnNonAdjacentEdgesWithVerts(face, position, a, b);
    return (alone && fixFaceIntxnOnAdjacentEdgesWithVertsUsingSpCrvs(face, position, a, b)) ||
           fixFaceIntxnOnAdjacentEdgesWithVerts(face, position, a, b);
  }
  return are(1, 4) && edgesAtVertex(vertices[0]).size() == 4 &&
         fixFaceIntxnOnBadlyOrderedEdges(face, vertices[0]);
}

// ---- merging

bool Ps_Healer::fixFaceIntxnOnAdjacentEdges(int face, const VORNMILVector& position, int edge, int vertex) {
  const int tip = commonVertex(edge, linkBetween(face, edge, vertex));
  if (!tip || !etchBesideVertex(edge, position, vertex)) return false;
  const Corner corner(face, tip);
  return mergeSpike(face, tip, corner.leaving, corner.arriving);
}

bool Ps_Healer::fixFaceIntxnOnAdjacentEdges(int face, const VORNMILVector& position,
                                            const VORNMILTags& edges) {
  if (edges.size() != 2) return false;
  const int tip = commonVertex(edges[0], edges[1]);
  if (!tip) return fixFaceIntxnOnNonAdjacentEdges(face, position, edges);
  if (std::ranges::count(etchBoth(edges, position), 0)) return false;
  const Corner corner(face, tip);
  return mergeSpike(face, tip, corner.arriving, corner.leaving);
}

bool Ps_Healer::fixFaceIntxnOnAdjacentEdgesWithVerts(int face, const VORNMILVector& position, int a, int b) {
  if (!Corner(face, a).leaving || !Corner(face, b).leaving) return false;
  if (!leadsTo(face, a, b) && !leadsTo(face, b, a))
    return fixFaceIntxnOnNonAdjacentEdgesWithVerts(face, position, a, b);
  if (!leadsTo(face, a, b)) std::swap(a, b);
  const int out = Corner(face, a).leaving, back = Corner(face, b).arriving;
  return mergeSpike(face, commonVertex(out, back), back, out);
}

// ---- splitting

bool Ps_Healer::fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(int face, const VORNMILVector& position, int edge,
                                                       int vertex) {
  const int loops = loopsWithEdges(face);
  if (loops > 1 && !holeOf(face, edge)) return false;
  return splitFace(face, chainsBetween(face, etchBesideVertex(edge, position, vertex), vertex),
                   Pieces::FirstWithArea, loops);
}

bool Ps_Healer::fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(int face, const VORNMILVector& position,
                                                       const VORNMILTags& edges) {
  const int loops = loopsWithEdges(face);
  if (edges.size() != 2 || (loops > 1 && !holeOf(face, edges[0]))) return false;
  const auto [a, b] = etchBoth(edges, position);
  return splitFace(face, chainsBetween(face, a, b), Pieces::FirstWithArea, loops);
}

bool Ps_Healer::fixFaceIntxnOnAdjacentEdgesWithVertsUsingSpCrvs(int face, const VORNMILVector&, int a,
                                                                int b) {
  return splitFace(face, chainsBetween(face, a, b), Pieces::FirstWithArea, loopsWithEdges(face));
}

bool Ps_Healer::fixFaceIntxnOnBadlyOrderedEdges(int face, int vertex) {
  const VORNMILTags leaving = coedgesLeaving(face, vertex);
  return leaving.size() >= 2 &&
         splitFace(face, {chainFrom(leaving[0], vertex), chainFrom(leaving[1], vertex)}, Pieces::AllWithArea,
                   countOf(askOr(VORNMILFaceGetLoops, face)));
}

bool Ps_Healer::fixFaceIntxnOnNonAdjacentEdges(int face, const VORNMILVector& position, int edge,
                                               int vertex) {
  return loopsWithEdges(face) == 1 &&
         splitFace(face, chainsBetween(face, etch(edge, position), vertex), Pieces::Both, 1);
}

bool Ps_Healer::fixFaceIntxnOnNonAdjacentEdges(int face, const VORNMILVector& position,
                                               const VORNMILTags& edges) {
  if (edges.size() != 2 || loopsWithEdges(face) != 1) return false;
  const int vertex = etch(edges[0], position);
  return vertex && splitFace(face, chainsBetween(face, vertex, etch(edges[1], position)), Pieces::Both, 1);
}

bool Ps_Healer::fixFaceIntxnOnNonAdjacentEdgesWithVerts(int face, const VORNMILVector&, int a, int b) {
  return loopsWithEdges(face) == 1 && splitFace(face, chainsBetween(face, a, b), Pieces::Both, 1);
}

// The healed sheets of the chains stand for the face, or for its hole. A chain of two edges is taken for a
// spike; a piece that is left out must bound no area.
bool Ps_Healer::splitFace(int face, const Chains& chains, Pieces pieces, int loopCount) {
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
    else if (const int sheet = makeSheetFromChain(face, chain, !sense))
      sheets.push_back(sheet);
    else
      complete = false;
  }
  if (sheets.empty() || !complete) {
    ignore(VORNMILDeleteEntity(sheets), Dropped::Cleanup);
    return false;
  }
  for (int sheet : sheets) appendAll(results, healedPiece(sheet));
  if (loopCount > 1) return cutHoleAgain(_body, holeOf(face, chains[0][0]), results);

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
