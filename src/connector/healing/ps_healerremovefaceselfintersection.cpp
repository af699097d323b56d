/*
 * Finds faces whose boundary crosses itself and tries to cure one crossing at a time. A remover
 * object puts vertices on the edges at the crossing, tells its kind by counting the vertices
 * around it, and then collapses edges, splits the face or merges a vertex. Classification has to
 * come before removal, because it fills the edge sets, the vertex set and the kind that removal
 * reads. The attempt runs under a rollback guard and is kept only if it made new faces or if the
 * face's health, measured before and after, improved.
 */
#include "healing/ps_healerremovefaceselfintersection.h"

#include "healing/ps_healer2.h"
#include "model/ps_coedgetag.h"
#include "repairs/shared_repairs.h"

using enum VORNMILResult;
using Remover = Ps_HealerRemoveFaceSelfIntersection;

namespace {

// Two edges that share an end and are each split at the crossing give 5 vertices: the shared one,
// two new ones and two far ends. Without a shared end there are 6. A single edge split once gives
// 3.
constexpr std::size_t spikeVertices = 5, omegaVertices = 6, fourVertices = 3;
constexpr double furthestMerge = 1e-3, mergeMargin = 1e-5;

// Gives the edge's own tag when the position lies inside the edge, a vertex's tag when it lies at
// that vertex, and 0 when it is off the edge. Callers tell the cases apart by comparing with the
// edge.
int topologyAt(Ps_EdgeTag edge, const VORNMILVector& position) {
  int topology = 0;
  ignore(VORNMILEdgeContainsVector(edge, position, topology), Dropped::Preset);
  return topology;
}

bool faceHolds(Ps_FaceTag face, const VORNMILUVPoint& uv) {
  int topology = 0;
  ignore(VORNMILFaceContainsVector(face, uv, topology), Dropped::Preset);
  return topology != 0;
}

// A tolerant edge may need more tolerance before it takes a point of one of its coedges.
Ps_Etch etchOnCoedge(Ps_CoedgeTag coedge, const VORNMILVector& position) {
  constexpr double widest = 4e-5;
  const Ps_EdgeTag edge(askOr(VORNMILCoedgeGetEdge, coedge));
  const Ps_Etch etch = etchPosition(edge, position);
  // Only an edge without a curve of its own goes on, since its shape comes from its coedges.
  if (etch.result != PointOffEdge || askOr(VORNMILEdgeGetCurve, edge)) return etch;
  double away = 0;
  ignore(distanceOfPointFromGeom(positionOfVertex(endsOfEdge(edge)[0]), askOr(VORNMILCoedgeGetCurve, coedge),
                                 away),
         Dropped::Preset);
  // The tolerance is only ever raised, and only below `widest`. An edge at 1e-5 whose first vertex
  // lies 3e-5 from the coedge's curve gets 3e-5; at 5e-5 it would be left alone.
  if (away > toleranceOfEdge(edge) && away < widest)
    ignore(VORNMILEdgeSetTolerance(edge, away), Dropped::JudgedAfter);
  return etchPosition(edge, position);
}

// A snapshot of a face for comparing its state before and after an edit. An edge between two of
// the face's vertices is counted from both ends, by the same rule in each snapshot.
struct FaceHealth {
  explicit FaceHealth(Ps_FaceTag face)
      : crossings(faceFaults(face, checkOnly(Ps_Tests::Boundary)).size()),
        otherFaults(faceFaults(face, checkOnly(Ps_Tests::Fit | Ps_Tests::Loops)).size()) {
    // A vertex that moves takes the edges of other faces along.
    for (int vertex : askOr(VORNMILFaceGetVertices, face)) {
      tolerance = std::max(tolerance, toleranceOfVertex(vertex));
      for (int edge : edgesAtVertex(vertex)) otherFaults += edgeFaults(edge, checkOnly(Ps_Tests::Fit)).size();
    }
  }

  // A crossing that is hidden in a huge vertex is not cured.
  bool improvesOn(const FaceHealth& before) const {
    // Crossings must really drop, while other faults may not grow. The tolerance may reach
    // 1.01e-3, which leaves room for what `RemoveFour` sets, or stay at whatever larger value the
    // face had before.
    return crossings < before.crossings && otherFaults <= before.otherFaults &&
           tolerance <= std::max(before.tolerance, furthestMerge + mergeMargin);
  }

  std::size_t crossings, otherFaults;
  double tolerance = 0;
};

// The faces that a split made, if any. Nothing, with the vertices that were tried taken out again, for a
// crossing of no known kind and for one that its removal did not cure.
std::optional<VORNMILTags> removeCrossing(Ps_FaceTag face, const VORNMILCheckError& fault) {
  // The snapshot has to be taken before the first edit, or there would be nothing to compare with.
  // The remover is declared outside the guard so that its new faces can still be read afterwards.
  const FaceHealth before(face);
  Remover remover(face, fault.point);
  const bool removed = Ps_Rollback::guarded([&] {
    // A split is accepted without the health comparison, as the face measured before is now in
    // pieces; the caller checks the new faces itself.
    return ok(remover.ClassifyIntersection(face, fault.point, fault)) && ok(remover.RemoveIntersection()) &&
           (!remover.GetNewFaces().empty() || FaceHealth(face).improvesOn(before));
  });
  return removed ? std::optional(remover.GetNewFaces()) : std::nullopt;
}

// The vertex that two edges share, by the order in which the kernel gives their ends; null when they share
// none. The result is that of reading the second edge's ends.
struct SharedEnd {
  VORNMILResult result = NotDone;
  Ps_VertexTag vertex;
};

// A null edge gives NotDone. Two edges that share nothing can give Ok with a null vertex, so a
// caller has to look at both members.
SharedEnd sharedEnd(Ps_EdgeTag edge, Ps_EdgeTag other) {
  if (!edge || !other) return {};
  const auto [a0, a1] = endsOfEdge(edge);
  std::array<int, 2> b{};
  const VORNMILResult result = VORNMILEdgeGetVertices(other, b);
  // The order matters when the edges share both ends. For ends {1, 2} and {2, 1} the first test
  // picks 1; for {1, 2} and {1, 2} the second test picks 2.
  return {result, Ps_VertexTag(a0 == b[1] ? a0 : holds(b, a1) ? a1 : a0 == b[0] ? a0 : 0)};
}

struct Spike {
  Ps_VertexTag tip;
  std::array<Ps_EdgeTag, 2> edges;  // one from each side
};

// Of the first two edges of each side, the first pair that shares a vertex.
std::optional<Spike> spikeOf(const VORNHashList<int>& sideA, const VORNHashList<int>& sideB) {
  // The pairs are tried in the order 0-0, 0-1, 1-0, 1-1, and the first match wins.
  for (int i : {0, 1})
    for (int k : {0, 1}) {
      const Ps_EdgeTag a(elementAt(sideA.list(), i)), b(elementAt(sideB.list(), k));
      if (const SharedEnd shared = sharedEnd(a, b); ok(shared.result) && shared.vertex)
        return Spike{shared.vertex, {a, b}};
    }
  return std::nullopt;
}

}  // namespace

// Works through one list of faults taken at the start, though the model changes underway. Each
// face is therefore looked up and checked again before it is touched. The result is that of the
// last crossing tried, or of the body check when none was.
VORNMILResult Ps_Healer2::RemFaceSelfIntersection(int skipCount) {
  const Ps_Faults faults = bodyFaults(_body, checkOnly(Ps_Tests::Boundary));
  VORNMILResult result = faults.result;
  // A caller that passes the number of faults it already knows gets an immediate return when that
  // number has not changed.
  if (countOf(faults) == skipCount) return result;

  VORNHashList<int> finished;
  for (const VORNMILCheckError& fault : faults) {
    const Ps_FaceTag face(askOr(VORNMILCoedgeGetFace, fault.entity));
    // Coedges in the old list may now belong to a face made by a split. Such faces had their own
    // round below and are passed over.
    if (fault.state != Ps_FaultState::BoundaryCrosses || finished.contains(face)) continue;
    const Ps_Faults ofFace = faceFaults(face);
    if (ofFace.empty()) continue;
    if (isDeep() && !allFaultsHaveState(ofFace, Ps_FaultState::SelfIntersecting))
      tidyEdgesAtCrossing(face, fault.point);

    const std::optional<VORNMILTags> newFaces = removeCrossing(face, fault);
    result = newFaces ? Ok : NotDone;
    for (const Ps_FaceTag newFace : handlesOf<Ps_FaceTag>(newFaces.value_or(VORNMILTags{}))) {
      finished.insert(newFace);
      // New faces get one further round, and faces which that round makes are not followed up.
      for (const VORNMILCheckError& left : faceFaults(newFace))
        if (left.state == Ps_FaultState::BoundaryCrosses) removeCrossing(newFace, left);
    }
  }
  return result;
}

// Each edge keeps its reset tolerance only if the reset ends as Exact; otherwise that one edge is
// put back. The heavier repairs follow only when a crossing is still the first fault of the face.
void Ps_Healer2::tidyEdgesAtCrossing(int face, const VORNMILVector& position) {
  for (int edge : askOr(VORNMILFaceGetEdges, face))
    Ps_Rollback::guarded(
        [&] { return ask(VORNMILEdgeResetTolerance, edge) == VORNMILTolerResetResultEnm::Exact; });
  if (faceFaults(face).firstState() != Ps_FaultState::BoundaryCrosses) return;
  for (int edge : askOr(VORNMILFaceGetEdges, face)) ignore(FixEdgeVerticesTouch(edge), Dropped::JudgedAfter);
  ignore(FixFaceSelfIntersectionForBadFins(face, position), Dropped::JudgedAfter);
}

// The approximation set here lasts as long as the object and is taken back by the destructor, so
// all removal steps run in between.
Remover::Ps_HealerRemoveFaceSelfIntersection(int face, const VORNMILVector& position)
    : _face(face), _position(position) {
  ignore(VORNMILFaceSetApprox({_face}), Dropped::Refinement);
}

Remover::~Ps_HealerRemoveFaceSelfIntersection() {
  ignore(VORNMILFaceUnsetApprox({_face}), Dropped::Refinement);
}

// When the two edges of the fault share a vertex, only those two are etched, as for a spike. If
// they share none, or the etching does not give a spike's vertex count, all edges of the face are
// scanned instead.
VORNMILResult Remover::ClassifyIntersection(int face, const VORNMILVector& position,
                                            const VORNMILCheckError& fault) {
  const Ps_VertexTag common = sharedEnd(Ps_EdgeTag(askOr(VORNMILCoedgeGetEdge, fault.entity)),
                                        Ps_EdgeTag(askOr(VORNMILCoedgeGetEdge, fault.entity2)))
                                  .vertex;
  if (!common || !Ps_Rollback::guarded([&] { return etchBothEdges(position, fault); })) {
    // The guard takes back changes to the model but not to these members, so what a failed etching
    // collected has to be cleared by hand before the scan.
    _sideA.clear();
    _sideB.clear();
    _vertices.clear();
    _vertex = 0;
    scanEdges(Ps_FaceTag(face), position);
  }
  _kind = _vertices.size() == spikeVertices   ? Kind::Spike
          : _vertices.size() == omegaVertices ? Kind::Omega
          : _vertices.size() == fourVertices  ? Kind::Four
                                              : Kind::None;
  return _kind == Kind::None ? NotDone : Ok;
}

bool Remover::etchBothEdges(const VORNMILVector& position, const VORNMILCheckError& fault) {
  Ps_VertexTag previous;
  for (const Ps_CoedgeTag coedge : {Ps_CoedgeTag(fault.entity), Ps_CoedgeTag(fault.entity2)}) {
    const Ps_Etch etch = etchOnCoedge(coedge, position);
    if (etch.vertex) _vertex = etch.vertex;
    // At an existing vertex the etch has nothing to make, and the vertex is then looked up by
    // position.
    const Ps_VertexTag vertex(etch.result == PointOnVertex ? topologyAt(coedge.getEdge(), position)
                                                           : etch.vertex);
    // A vertex that merely splits an edge has exactly two edges. Any other number, or the same
    // vertex for both coedges, means that there are no two separate ways through the crossing.
    if (edgesAtVertex(vertex).size() != 2 || vertex == previous) return false;
    addEdgesOf(vertex, false);
    previous = vertex;
  }
  return _vertices.size() == spikeVertices;
}

void Remover::scanEdges(Ps_FaceTag face, const VORNMILVector& position) {
  Ps_VertexTag vertexOfSideA;
  for (const Ps_EdgeTag edge : handlesOf<Ps_EdgeTag>(askOr(VORNMILFaceGetEdges, face))) {
    const int topology = topologyAt(edge, position);
    if (topology == edge) {
      _vertex = etchPosition(edge, position).vertex;
      addEdgesOf(Ps_VertexTag(_vertex), false);
    } else if (const Ps_VertexTag vertex(topology); vertex && edgesAtVertex(vertex).size() < 3) {
      // A vertex turns up once for each of its edges in the list. Remembering the one that filled
      // side A sends its edges there again the second time, where they would otherwise land in
      // side B.
      if (_sideA.size() < 2) vertexOfSideA = vertex;
      addEdgesOf(vertex, vertex == vertexOfSideA);
    }
  }
  // A later etch may have split an edge that was listed before.
  _vertices.clear();
  for (const VORNHashList<int>& side : {_sideA, _sideB})
    for (int edge : side)
      for (int end : endsOfEdge(edge)) _vertices.insert(end);
}

// Side A takes edges until it holds two, and later ones go to side B. With both sides empty, a
// first vertex with edges 7 and 8 fills side A, and a second with 9 and 10 fills side B. `toSideA`
// overrides the count.
void Remover::addEdgesOf(Ps_VertexTag vertex, bool toSideA) {
  for (int edge : edgesAtVertex(vertex)) {
    (toSideA || _sideA.size() < 2 ? _sideA : _sideB).insert(edge);
    for (int end : endsOfEdge(edge)) _vertices.insert(end);
  }
}

VORNMILResult Remover::RemoveIntersection() {
  // The results can be dropped because `removeCrossing` judges the face itself afterwards.
  if (_kind == Kind::Spike) ignore(RemoveSpike(), Dropped::JudgedAfter);
  if (_kind == Kind::Omega) ignore(RemoveOmega(), Dropped::JudgedAfter);
  if (_kind == Kind::Four) ignore(RemoveFour(), Dropped::JudgedAfter);
  return Ok;
}

// The result tells only whether the ends could be read, so Ok may come with `vertex` unchanged.
VORNMILResult Remover::CommonVertexBtwTwoEdges(int edge1, int edge2, int& vertex) {
  const SharedEnd shared = sharedEnd(Ps_EdgeTag(edge1), Ps_EdgeTag(edge2));
  if (shared.vertex) vertex = shared.vertex;
  return shared.result;
}

VORNMILResult Remover::GetSpikeVertexEdges(int& spikeVertex, VORNHashList<int>& edges) const {
  const std::optional<Spike> spike = spikeOf(_sideA, _sideB);
  if (!spike) return NotDone;
  spikeVertex = spike->tip;
  for (const Ps_EdgeTag edge : spike->edges) edges.insert(edge);
  return Ok;
}

VORNMILResult Remover::RemoveSpike() {
  const std::optional<Spike> spike = spikeOf(_sideA, _sideB);
  // Both sides may hold the one edge, which makes no spike.
  if (!spike || spike->edges[0] == spike->edges[1]) return NotDone;
  const auto [first, second] = spike->edges;
  // Both vertices are read now, because the merges below remove edges and vertices.
  const Ps_VertexTag tip = spike->tip, staying(otherEndOfEdge(second, tip));
  // The vertex passed to the merge goes and the other end stays. With tip T and crossing vertices
  // P and Q, P first goes into T and then T into Q. Q is left as the single vertex at the
  // crossing.
  ignore(VORNMILEdgeEulerMergeVertices(first, otherEndOfEdge(first, tip)), Dropped::JudgedAfter);
  ignore(VORNMILEdgeEulerMergeVertices(second, tip), Dropped::JudgedAfter);
  VORNMILResult result = Ps_Healer2::TolerizeVertex(staying);
  // Other edges that ended at the removed vertices now end here and may miss it slightly.
  for (int edge : edgesAtVertex(staying)) result = FixVertNotOnCrv(edge);
  return result;
}

VORNMILResult Remover::FixVertNotOnCrv(int edge) {
  const Ps_Faults faults = edgeFaults(edge, checkOnly(Ps_Tests::Fit));
  VORNMILResult result = faults.result;
  // Each fault adds one step of a tenth to the vertex it names, for example from 1e-5 to 1.1e-5,
  // without a new check in between.
  for (const VORNMILCheckError& fault : faults)
    if (fault.state == Ps_FaultState::VertexOffEdge) result = TolerizeVertex(fault.entity2);
  return result;
}

VORNMILResult Remover::TolerizeVertex(int vertex) {
  return Ps_Rollback::guardedCall(
      [&] { return VORNMILVertexSetTolerance(vertex, 1.1 * toleranceOfVertex(vertex)); });
}

// Counts loops, not edges, so several edges on one loop count once. True for one outer loop
// together with one or two holes.
bool Remover::pinchesHoleToOuterLoop() const {
  VORNHashList<int> holes, outer;
  for (const VORNHashList<int>& side : {_sideA, _sideB})
    for (int edge : side)
      for (int coedge : askOr(VORNMILEdgeGetCoedges, edge)) {
        const int loop = askOr(VORNMILCoedgeGetLoop, coedge);
        // An edge also has coedges in neighbouring faces, whose loops say nothing about this one.
        if (askOr(VORNMILLoopGetFace, loop) != _face) continue;
        const VORNMILLoopTypeEnm type = askOr(VORNMILLoopGetType, loop);
        if (type == VORNMILLoopTypeEnm::Inner) holes.insert(loop);
        if (type == VORNMILLoopTypeEnm::Outer) outer.insert(loop);
      }
  return outer.size() == 1 && (holes.size() == 1 || holes.size() == 2);
}

VORNMILResult Remover::RemoveOmega() {
  constexpr double finestNudge = 100000;  // steps across the span
  VORNMILUVPoint uv;
  ignore(VORNMILInvertOnSurface(askOr(VORNMILFaceGetSurface, _face), _position, uv), Dropped::Preset);
  const VORNMILSpan span = askOr(VORNMILFaceGetSpan, _face);
  const double size = std::sqrt(span.u.length() * span.v.length());
  // The bigger the face, the fewer the steps: a size of 250 gives 400 steps, 0.5 gives the full
  // 100000, and 200000 would give 0 but for the lower bound of 1. The test for a size above 1
  // keeps the divisor from being zero.
  const double steps = size > 1 ? std::max(1.0, std::floor(finestNudge / std::floor(size))) : finestNudge;

  const Ps_FaceTag face(_face);
  const bool faceAlongU = faceHolds(face, {uv.u + (span.u.high - uv.u) / steps, uv.v});
  if (!faceAlongU && !faceHolds(face, {uv.u, uv.v + (span.v.high - uv.v) / steps}))
    ignore(FixComplexSelfIntersection(), Dropped::JudgedAfter);
  // A small step along u tells on which side of the crossing the face lies. Without a pinched
  // hole, a face found along u is cut at constant u, and one not found there at constant v. With a
  // pinched hole the two choices swap.
  const bool atConstantV = faceAlongU == pinchesHoleToOuterLoop();

  VORNMILResult result = NotDone;
  VORNMILTags made;
  const bool split = Ps_Rollback::guarded([&] {
    using enum VORNMILParameterSplitDirnEnm;
    // A split that succeeds but makes no face is rolled back as well.
    result =
        VORNMILFaceSplitAtParam(_face, atConstantV ? uv.v : uv.u, atConstantV ? ConstantV : ConstantU, made);
    return ok(result) && !made.empty();
  });
  if (split) appendAll(_newFaces, made);
  return result;
}

VORNMILResult Remover::FixComplexSelfIntersection() const {
  const VORNDynamicArray<Ps_EdgeTag> edges = handlesOf<Ps_EdgeTag>(askOr(VORNMILFaceGetEdges, _face));
  const auto holdsPosition = [&](Ps_EdgeTag edge) { return topologyAt(edge, _position) == edge; };
  return std::ranges::any_of(edges, holdsPosition) ? Ok : NotDone;
}

VORNMILResult Remover::RemoveFour() {
  const Ps_Faults faults = faceFaults(_face);
  if (faults.empty()) return faults.result;

  int nearest = 0;
  double least = furthestMerge;
  // The new vertex itself and any vertex exactly at the position are left out; only one nearer
  // than `furthestMerge` qualifies.
  for (int vertex : _vertices)
    if (const double away = distance(positionOfVertex(vertex), _position);
        vertex != _vertex && away > 0 && away < least) {
      nearest = vertex;
      least = away;
    }

  VORNMILResult result = Ok;
  const VORNMILTags ofNearest = edgesAtVertex(nearest);
  for (int edge : edgesAtVertex(_vertex))
    if (holds(ofNearest, edge))
      result = Ps_Rollback::guardedCall([&] {
        // The merge removes `_vertex`, so the neighbour that stays has to cover the crossing: at a
        // distance of 4e-4 it gets 4.1e-4. When no edge joins the two, nothing changes and the
        // result is Ok.
        asserted(VORNMILEdgeEulerMergeVertices(edge, _vertex));
        return VORNMILVertexSetTolerance(nearest, least + mergeMargin);
      });
  return result;
}
