#include "healing/ps_healerremovefaceselfintersection.h"

#include "healing/ps_healer2.h"
#include "repairs/shared_repairs.h"

using enum VORNMILResult;
using Remover = Ps_HealerRemoveFaceSelfIntersection;

namespace {

constexpr std::size_t spikeVertices = 5, omegaVertices = 6, fourVertices = 3;
constexpr double furthestMerge = 1e-3, mergeMargin = 1e-5;

int topologyAt(int edge, const VORNMILVector& position) {
  int topology = 0;
  VORNMILEdgeContainsVector(edge, position, topology);
  return topology;
}

bool faceHolds(int face, const VORNMILUVPoint& uv) {
  int topology = 0;
  VORNMILFaceContainsVector(face, uv, topology);
  return topology != 0;
}

// A tolerant edge may need more tolerance before it takes a point of one of its coedges.
Ps_Etch etchOnCoedge(int coedge, const VORNMILVector& position) {
  constexpr double widest = 4e-5;
  const int edge = askOr(VORNMILCoedgeGetEdge, coedge);
  const Ps_Etch etch = etchPosition(edge, position);
  if (etch.result != PointOffEdge || askOr(VORNMILEdgeGetCurve, edge)) return etch;
  double away = 0;
  distanceOfPointFromGeom(positionOfVertex(endsOfEdge(edge)[0]), askOr(VORNMILCoedgeGetCurve, coedge), away);
  if (away > toleranceOfEdge(edge) && away < widest) VORNMILEdgeSetTolerance(edge, away);
  return etchPosition(edge, position);
}

struct FaceHealth {
  explicit FaceHealth(int face)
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
    return crossings < before.crossings && otherFaults <= before.otherFaults &&
           tolerance <= std::max(before.tolerance, furthestMerge + mergeMargin);
  }

  std::size_t crossings, otherFaults;
  double tolerance = 0;
};

// The faces that a split made, if any. Nothing, with the vertices that were tried taken out again, for a
// crossing of no known kind and for one that its removal did not cure.
std::optional<VORNMILTags> removeCrossing(int face, const VORNMILCheckError& fault) {
  const FaceHealth before(face);
  Remover remover(face, fault.point);
  const bool removed = Ps_Rollback::guarded([&] {
    return ok(remover.ClassifyIntersection(face, fault.point, fault)) && ok(remover.RemoveIntersection()) &&
           (!remover.GetNewFaces().empty() || FaceHealth(face).improvesOn(before));
  });
  return removed ? std::optional(remover.GetNewFaces()) : std::nullopt;
}

}  // namespace

VORNMILResult Ps_Healer2::RemFaceSelfIntersection(int skipCount) {
  const Ps_Faults faults = bodyFaults(_body, checkOnly(Ps_Tests::Boundary));
  VORNMILResult result = faults.result;
  if (countOf(faults) == skipCount) return result;

  VORNHashList<int> finished;
  for (const VORNMILCheckError& fault : faults) {
    const int face = askOr(VORNMILCoedgeGetFace, fault.entity);
    if (fault.state != Ps_FaultState::BoundaryCrosses || finished.contains(face)) continue;
    const Ps_Faults ofFace = faceFaults(face);
    if (ofFace.empty()) continue;
    if (isDeep() && !allFaultsHaveState(ofFace, Ps_FaultState::SelfIntersecting))
      tidyEdgesAtCrossing(face, fault.point);

    const std::optional<VORNMILTags> newFaces = removeCrossing(face, fault);
    result = newFaces ? Ok : NotDone;
    for (int newFace : newFaces.value_or(VORNMILTags{})) {
      finished.insert(newFace);
      for (const VORNMILCheckError& left : faceFaults(newFace))
        if (left.state == Ps_FaultState::BoundaryCrosses) removeCrossing(newFace, left);
    }
  }
  return result;
}

void Ps_Healer2::tidyEdgesAtCrossing(int face, const VORNMILVector& position) {
  for (int edge : askOr(VORNMILFaceGetEdges, face))
    Ps_Rollback::guarded(
        [&] { return ask(VORNMILEdgeResetTolerance, edge) == VORNMILTolerResetResultEnm::Exact; });
  if (faceFaults(face).firstState() != Ps_FaultState::BoundaryCrosses) return;
  for (int edge : askOr(VORNMILFaceGetEdges, face)) FixEdgeVerticesTouch(edge);
  FixFaceSelfIntersectionForBadFins(face, position);
}

Remover::Ps_HealerRemoveFaceSelfIntersection(int face, const VORNMILVector& position)
    : _face(face), _position(position) {
  VORNMILFaceSetApprox({_face});
}

Remover::~Ps_HealerRemoveFaceSelfIntersection() { VORNMILFaceUnsetApprox({_face}); }

VORNMILResult Remover::ClassifyIntersection(int face, const VORNMILVector& position,
                                            const VORNMILCheckError& fault) {
  int common = 0;
  CommonVertexBtwTwoEdges(askOr(VORNMILCoedgeGetEdge, fault.entity),
                          askOr(VORNMILCoedgeGetEdge, fault.entity2), common);
  if (!common || !Ps_Rollback::guarded([&] { return etchBothEdges(position, fault); })) {
    _sideA.clear();
    _sideB.clear();
    _vertices.clear();
    _vertex = 0;
    scanEdges(face, position);
  }
  _kind = _vertices.size() == spikeVertices   ? Kind::Spike
          : _vertices.size() == omegaVertices ? Kind::Omega
          : _vertices.size() == fourVertices  ? Kind::Four
                                              : Kind::None;
  return _kind == Kind::None ? NotDone : Ok;
}

bool Remover::etchBothEdges(const VORNMILVector& position, const VORNMILCheckError& fault) {
  int previous = 0;
  for (int coedge : {fault.entity, fault.entity2}) {
    const Ps_Etch etch = etchOnCoedge(coedge, position);
    if (etch.vertex) _vertex = etch.vertex;
    const int vertex =
        etch.result == PointOnVertex ? topologyAt(ask(VORNMILCoedgeGetEdge, coedge), position) : etch.vertex;
    if (edgesAtVertex(vertex).size() != 2 || vertex == previous) return false;
    addEdgesOf(vertex, false);
    previous = vertex;
  }
  return _vertices.size() == spikeVertices;
}

void Remover::scanEdges(int face, const VORNMILVector& position) {
  int vertexOfSideA = 0;
  for (int edge : askOr(VORNMILFaceGetEdges, face)) {
    const int topology = topologyAt(edge, position);
    if (topology == edge) {
      _vertex = etchPosition(edge, position).vertex;
      addEdgesOf(_vertex, false);
    } else if (topology && edgesAtVertex(topology).size() < 3) {
      if (_sideA.size() < 2) vertexOfSideA = topology;
      addEdgesOf(topology, topology == vertexOfSideA);
    }
  }
  // A later etch may have split an edge that was listed before.
  _vertices.clear();
  for (const VORNHashList<int>& side : {_sideA, _sideB})
    for (int edge : side)
      for (int end : endsOfEdge(edge)) _vertices.insert(end);
}

void Remover::addEdgesOf(int vertex, bool toSideA) {
  for (int edge : edgesAtVertex(vertex)) {
    (toSideA || _sideA.size() < 2 ? _sideA : _sideB).insert(edge);
    for (int end : endsOfEdge(edge)) _vertices.insert(end);
  }
}

VORNMILResult Remover::RemoveIntersection() {
  if (_kind == Kind::Spike) RemoveSpike();
  if (_kind == Kind::Omega) RemoveOmega();
  if (_kind == Kind::Four) RemoveFour();
  return Ok;
}

VORNMILResult Remover::CommonVertexBtwTwoEdges(int edge1, int edge2, int& vertex) {
  if (!edge1 || !edge2) return NotDone;
  const auto [a0, a1] = endsOfEdge(edge1);
  std::array<int, 2> b{};
  const VORNMILResult result = VORNMILEdgeGetVertices(edge2, b);
  const int common = a0 == b[1] ? a0 : holds(b, a1) ? a1 : a0 == b[0] ? a0 : 0;
  if (common) vertex = common;
  return result;
}

VORNMILResult Remover::GetSpikeVertexEdges(int& spikeVertex, VORNHashList<int>& edges) const {
  for (int i : {0, 1})
    for (int k : {0, 1}) {
      const int a = elementAt(_sideA.list(), i), b = elementAt(_sideB.list(), k);
      int common = 0;
      if (!ok(CommonVertexBtwTwoEdges(a, b, common)) || !common) continue;
      spikeVertex = common;
      edges.insert(a);
      edges.insert(b);
      return Ok;
    }
  return NotDone;
}

VORNMILResult Remover::RemoveSpike() {
  int tip = 0;
  VORNHashList<int> edges;
  if (!ok(GetSpikeVertexEdges(tip, edges)) || edges.size() != 2) return NotDone;
  const int first = edges.list()[0], second = edges.list()[1], staying = otherEndOfEdge(second, tip);
  VORNMILEdgeEulerMergeVertices(first, otherEndOfEdge(first, tip));
  VORNMILEdgeEulerMergeVertices(second, tip);
  VORNMILResult result = Ps_Healer2::TolerizeVertex(staying);
  for (int edge : edgesAtVertex(staying)) result = FixVertNotOnCrv(edge);
  return result;
}

VORNMILResult Remover::FixVertNotOnCrv(int edge) {
  const Ps_Faults faults = edgeFaults(edge, checkOnly(Ps_Tests::Fit));
  VORNMILResult result = faults.result;
  for (const VORNMILCheckError& fault : faults)
    if (fault.state == Ps_FaultState::VertexOffEdge) result = TolerizeVertex(fault.entity2);
  return result;
}

VORNMILResult Remover::TolerizeVertex(int vertex) {
  return Ps_Rollback::guardedCall(
      [&] { return VORNMILVertexSetTolerance(vertex, 1.1 * toleranceOfVertex(vertex)); });
}

bool Remover::pinchesHoleToOuterLoop() const {
  VORNHashList<int> holes, outer;
  for (const VORNHashList<int>& side : {_sideA, _sideB})
    for (int edge : side)
      for (int coedge : askOr(VORNMILEdgeGetCoedges, edge)) {
        const int loop = askOr(VORNMILCoedgeGetLoop, coedge);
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
  VORNMILInvertOnSurface(askOr(VORNMILFaceGetSurface, _face), _position, uv);
  const VORNMILSpan span = askOr(VORNMILFaceGetSpan, _face);
  const double size = std::sqrt(span.u.length() * span.v.length());
  const double steps = size > 1 ? std::max(1.0, std::floor(finestNudge / std::floor(size))) : finestNudge;

  const bool faceAlongU = faceHolds(_face, {uv.u + (span.u.high - uv.u) / steps, uv.v});
  if (!faceAlongU && !faceHolds(_face, {uv.u, uv.v + (span.v.high - uv.v) / steps}))
    FixComplexSelfIntersection();
  const bool atConstantV = faceAlongU == pinchesHoleToOuterLoop();

  VORNMILResult result = NotDone;
  VORNMILTags made;
  const bool split = Ps_Rollback::guarded([&] {
    using enum VORNMILParameterSplitDirnEnm;
    result =
        VORNMILFaceSplitAtParam(_face, atConstantV ? uv.v : uv.u, atConstantV ? ConstantV : ConstantU, made);
    return ok(result) && !made.empty();
  });
  if (split) appendAll(_newFaces, made);
  return result;
}

VORNMILResult Remover::FixComplexSelfIntersection() const {
  const auto holdsPosition = [&](int edge) { return topologyAt(edge, _position) == edge; };
  return std::ranges::any_of(askOr(VORNMILFaceGetEdges, _face), holdsPosition) ? Ok : NotDone;
}

VORNMILResult Remover::RemoveFour() {
  const Ps_Faults faults = faceFaults(_face);
  if (faults.empty()) return faults.result;

  int nearest = 0;
  double least = furthestMerge;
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
        asserted(VORNMILEdgeEulerMergeVertices(edge, _vertex));
        return VORNMILVertexSetTolerance(nearest, least + mergeMargin);
      });
  return result;
}
