// The shapes of self-touching boundary that the passes know.
#include <set>

#include "healing/ps_healer.h"
#include "healing/trimmed_sheets.h"
#include "repairs/shared_repairs.h"

namespace {

// ---- faces squeezed flat

// The part of a curve that edges of a face use.
struct Side {
  int curve;
  // Grows to span all edges on the curve: 0 to 2 and 2 to 5 give 0 to 5.
  VORNMILDomain used;
};

// None when an edge has no curve.
std::vector<Side> sidesOf(const VORNMILTags& edges) {
  std::vector<Side> sides;
  for (int edge : edges) {
    const VORNMILBoundedCurve geometry = curveOfEdge(edge);
    // Sides found so far are dropped too, so hasTwoSides cannot mistake a partial list for a full
    // one.
    if (!geometry.curve) return {};
    const auto known = std::ranges::find(sides, geometry.curve, &Side::curve);
    Side& side = known != sides.end() ? *known : sides.emplace_back(Side{geometry.curve, geometry.interval});
    side.used.add(geometry.interval.low);
    side.used.add(geometry.interval.high);
  }
  return sides;
}

// Two edges pass without a look at their curves; more edges pass if they lie on just two curves
// between them.
bool hasTwoSides(const VORNMILTags& edges) { return edges.size() == 2 || sidesOf(edges).size() == 2; }

bool coincide(Ps_EdgeTag edge, Ps_EdgeTag other) {
  std::vector<VORNMILDeviation> deviations;
  return ok(VORNMILEdgeGetDeviation(edge, other, VORNMILDeviationEnm::Worst, deviations)) &&
         !deviations.empty() && Gk_Func::lesseq(deviations[0].distance, Gk_Def::FuzzPos, Gk_Def::FuzzReal);
}

// Several edges on one curve cannot be compared with the other side one by one. Each side is
// therefore made into a temporary wire over its used range, and the two wire edges are compared.
bool isSqueezed(const VORNMILTags& edges) {
  if (edges.size() == 2) return coincide(Ps_EdgeTag(edges[0]), Ps_EdgeTag(edges[1]));
  if (!hasTwoSides(edges)) return false;
  VORNMILTags wires, wireEdges;
  for (const Side& side : sidesOf(edges)) {
    ignore(VORNMILCreateWireBodyFromCurve(side.curve, side.used, wires.emplace_back()), Dropped::Preset);
    appendAll(wireEdges, askOr(VORNMILBodyGetEdges, wires.back()));
  }
  const bool squeezed = wireEdges.size() == 2 && coincide(Ps_EdgeTag(wireEdges[0]), Ps_EdgeTag(wireEdges[1]));
  // The wires go whatever the outcome, which is why the answer is stored first.
  for (int wire : wires) ignore(VORNMILDeleteEntity(wire), Dropped::Cleanup);
  return squeezed;
}

// ---- short edges at a crossing

bool isClean(Ps_FaceTag face) {
  VORNMILVector place;
  return !Ps_Healer::hasfaceIntxnErrors(face, place);
}

// The vertex that stays comes to cover the one that goes.
bool collapseCovering(Ps_EdgeTag edge, Ps_VertexTag gone) {
  // Both values are read before the merge, which does away with the edge. With ends 5e-5 apart,
  // the vertex that stays gets a tolerance of 5e-5 and so reaches the place of the other.
  const Ps_VertexTag kept(otherEndOfEdge(edge, gone));
  const double chord = chordOfEdge(edge);
  return ok(VORNMILEdgeEulerMergeVertices(edge, gone)) && ok(VORNMILVertexSetTolerance(kept, chord));
}

// A vertex lies on an edge, from which one of its own edges came.
bool mergeBesideEdge(Ps_FaceTag face, const Ps_Hits& hits) {
  constexpr double longest = 1e-3;
  for (const Ps_EdgeTag edge : handlesOf<Ps_EdgeTag>(hits.edgesOfVertices)) {
    // The first edge that shares a vertex with the edge that was hit decides the outcome; no later
    // one is tried if it is too long.
    const Ps_VertexTag shared = commonVertex(edge, Ps_EdgeTag(hits.edges[0]));
    if (!shared) continue;
    if (lengthOfEdge(edge).value_or(0) > longest) return false;
    Ps_Rollback::guarded([&] { return collapseCovering(edge, shared); });
    return isClean(face);
  }
  return false;
}

bool mergeAtVertex(Ps_FaceTag face, const Ps_Hits& hits) {
  constexpr double longest = 1e-4;
  const auto isShort = [&](int i) { return lengthOfEdge(hits.edgesOfVertices[i]).value_or(0) <= longest; };
  if (edgesAtVertex(hits.vertices[0]).size() != 2 || (isShort(0) && isShort(1))) return false;
  const Ps_EdgeTag edge(hits.edgesOfVertices[isShort(1) ? 1 : 0]);
  const Ps_VertexTag gone(hits.vertices[0]);
  // The face is checked inside the guard, so a merge that leaves it with faults is undone.
  return Ps_Rollback::guarded([&] { return collapseCovering(edge, gone) && isClean(face); });
}

// ---- two sheets of one face

// Both or neither.
std::optional<std::array<Ps_BodyTag, 2>> sheetsFromChains(Ps_FaceTag face, const VORNMILTags& first,
                                                          const VORNMILTags& second) {
  std::array<Ps_BodyTag, 2> sheets{};
  const bool made = Ps_Rollback::guarded([&] {
    sheets = {makeSheetFromChain(face, first), makeSheetFromChain(face, second)};
    // One missing sheet fails the guarded step, so the sheet that was made is rolled back as well.
    return sheets[0] && sheets[1];
  });
  return made ? std::optional(sheets) : std::nullopt;
}

// From the end of the edge through vertices of two edges, to its start at the furthest.
VORNMILTags chainBeyond(Ps_EdgeTag edge) {
  // For a triangle of edges a, b and c, starting from a gives b and c; a itself is not in the
  // chain. At a vertex that does not have exactly two edges the walk stops, and the chain so far
  // is returned.
  VORNMILTags chain;
  auto [goal, vertex] = endsOfEdge(edge);
  for (VORNMILTags around; vertex != goal && (around = edgesAtVertex(vertex)).size() == 2;) {
    edge = Ps_EdgeTag(around[around[0] == edge ? 1 : 0]);
    chain.push_back(edge);
    vertex = otherEndOfEdge(edge, vertex);
  }
  return chain;
}

// Of two sheets that overlap, the second is a hole in the first if it lies within it, and else stands for
// both.
Ps_Bodies withoutOverlap(Ps_BodyTag first, Ps_BodyTag second) {
  VORNMILTags results;
  asserted(
      VORNMILBodyIntersectBodies(ask(VORNMILCopyEntity, first), {ask(VORNMILCopyEntity, second)}, results));
  if (results.empty()) return {first, second};
  ignore(VORNMILDeleteEntity(results), Dropped::Cleanup);

  const auto boxOf = [](int sheet) { return getFaceEdgesBox(ask(VORNMILBodyGetFaces, sheet).at(0)); };
  const VORNMILBox outer = boxOf(first);
  const VORNMILBox inner = boxOf(second);
  // Judged by the boxes of the edges in x and y. Against an outer range of 0 to 10, 2 to 4 lies
  // within and is cut out as a hole, while 8 to 12 sticks out, so the first sheet is deleted.
  if (inner.low.x < outer.low.x || inner.low.y < outer.low.y || inner.high.x > outer.high.x ||
      inner.high.y > outer.high.y) {
    ignore(VORNMILDeleteEntity(first), Dropped::Cleanup);
    return {second};
  }
  asserted(VORNMILBodySubtractBodies(first, {second}, results));
  return handlesOf<Ps_BodyTag>(results);
}

}  // namespace

// The point is that of the first fault, and it keeps its old value when there is none.
bool Ps_Healer::hasfaceIntxnErrors(int face, VORNMILVector& point) {
  const Ps_Faults faults = faceFaults(face, checkOnly(Ps_Tests::Boundary | Ps_Tests::Loops, 1));
  if (!faults.empty()) point = faults[0].point;
  return !faults.empty();
}

// Removes faces squeezed flat from a solid and sews up what is left. Every case that returns false
// is settled before the body is changed; the steps after that are asserted.
bool Ps_Healer::fixSpecialFaceXCase(const VORNMILCheckErrors& faults) {
  if (_bodyType != Ps_BodyType::Solid || !allFaultsHaveState(faults, Ps_FaultState::BoundaryCrosses))
    return false;
  const VORNMILTags regions = ask(VORNMILBodyGetLumps, _body);
  if (regions.size() != 2) return false;
  // Several faults may name the same face, and it must be deleted only once.
  VORNHashList<int> squeezed;
  for (const VORNMILCheckError& fault : faults) {
    const int face = ask(VORNMILCoedgeGetFace, fault.entity);
    const VORNMILTags edges = ask(VORNMILFaceGetEdges, face);
    if (!hasTwoSides(edges)) return false;
    if (isSqueezed(edges)) squeezed.insert(face);
  }
  if (squeezed.empty()) return false;
  // The region is made void first because the faces are then deleted by a call for sheet bodies.
  asserted(VORNMILRegionMakeVoid(regions[1]));
  for (int face : squeezed) asserted(VORNMILFaceDeleteFromSheetBody(face));
  sewGraded(Ps_BodyTag(_body));
  return true;
}

void Ps_Healer::splitFaceAtOverlappingVertices(int faceTag, const VORNMILVector& point) {
  const Ps_FaceTag face(faceTag);
  const Ps_Hits hits = hitsOn(askOr(VORNMILFaceGetEdges, face), point);
  VORNMILUVPoint uv;
  // A vertex can be hit once for each of its edges, so the distinct ones are counted: two
  // different vertices must meet at the point, with no edge passing through it.
  if (!hits.edges.empty() || std::set(hits.vertices.begin(), hits.vertices.end()).size() != 2 ||
      !ok(VORNMILInvertOnSurface(askOr(VORNMILFaceGetSurface, face), point, uv)))
    return;
  const auto splits = [&](double value, VORNMILParameterSplitDirnEnm direction) {
    return Ps_Rollback::guarded([&] {
      VORNMILTags made;
      // The split stays only if the old face and every new one pass the check. Otherwise it is
      // undone, and the split along the other parameter starts from the face as it was.
      return ok(VORNMILFaceSplitAtParam(face, value, direction, made)) && !made.empty() && isClean(face) &&
             std::ranges::all_of(handlesOf<Ps_FaceTag>(made), isClean);
    });
  };
  if (!splits(uv.u, VORNMILParameterSplitDirnEnm::ConstantU))
    splits(uv.v, VORNMILParameterSplitDirnEnm::ConstantV);
}

bool Ps_Healer::removeBadEdgeOrder(int faceTag) {
  const Ps_FaceTag face(faceTag);
  // Two triangles that meet at one vertex have five: the shared one and two more on each side.
  constexpr std::size_t fewestVertices = 5;
  const VORNMILTags vertices = askOr(VORNMILFaceGetVertices, face);
  if (_bodyType != Ps_BodyType::Sheet || ask(VORNMILBodyGetFaces, _body).size() != 1 ||
      askOr(VORNMILFaceGetLoops, face).size() > 1 || vertices.size() < fewestVertices)
    return false;
  const auto waist =
      std::ranges::find_if(vertices, [](int vertex) { return edgesAtVertex(vertex).size() == 4; });
  // Without a waist the list is empty, and the test below returns false before any sheet is made.
  const VORNDynamicArray<Ps_CoedgeTag> leaving =
      waist == vertices.end() ? VORNDynamicArray<Ps_CoedgeTag>{} : coedgesLeaving(face, Ps_VertexTag(*waist));
  VORNMILTags chain;
  VORNMILTags rest;
  if (leaving.empty() || !collectChainToFourEdgeVertex(askOr(VORNMILCoedgeGetEdge, leaving[0]), chain, rest))
    return false;
  // Both sheets must exist before either is healed and adopted, so a failure here leaves the body
  // as it was.
  const auto sheets = sheetsFromChains(face, chain, rest);
  if (!sheets) return false;
  for (Ps_BodyTag sheet : *sheets) adopt(healedPiece(sheet));
  return true;
}

// Makes one sheet from the edge alone and one from the chain that leads from its end back to its
// start. True means that both could be made; they are adopted only when _cocoon is empty and
// deleted otherwise.
bool Ps_Healer::makeTwoSheets(int edgeTag) {
  const Ps_EdgeTag edge(edgeTag);
  const auto sheets =
      sheetsFromChains(Ps_FaceTag(elementAt(askOr(VORNMILEdgeGetFaces, edge), 0)), {edge}, chainBeyond(edge));
  if (!sheets) return false;
  VORNMILTags results;
  for (Ps_BodyTag piece : withoutOverlap((*sheets)[0], (*sheets)[1])) appendAll(results, healedPiece(piece));
  if (_cocoon.empty())
    adopt(results);
  else
    ignore(VORNMILDeleteEntity(results), Dropped::Cleanup);
  return true;
}

bool mergeShortEdgeAtPoint(int faceTag, const VORNMILVector& point, bool enabled) {
  const Ps_FaceTag face(faceTag);
  const VORNMILTags edges = askOr(VORNMILFaceGetEdges, face);
  if (!enabled || edges.size() < 4) return false;
  const Ps_Hits hits = hitsOn(edges, point);
  // Two hits on the same vertex mean that two edges of the face meet there. At most one edge may
  // be hit besides, and mergeBesideEdge relies on there being exactly one when it is called.
  if (hits.vertices.size() != 2 || hits.vertices[0] != hits.vertices[1] || hits.edges.size() > 1)
    return false;
  return hits.edges.empty() ? mergeAtVertex(face, hits) : mergeBesideEdge(face, hits);
}

bool collectChainToFourEdgeVertex(int edge, VORNMILTags& chain, VORNMILTags& rest) {
  const auto hasFour = [](int vertex) { return edgesAtVertex(vertex).size() == 4; };
  auto [target, vertex] = endsOfEdge(edge);
  if (!hasFour(target)) std::swap(target, vertex);
  chain.push_back(edge);
  // Exactly one end must have four edges: it is the target, and the walk sets out from the other
  // end. The chain already holds the edge even when false is returned.
  if (!hasFour(target) || hasFour(vertex)) return false;
  std::set<int> walked{edge};
  while (vertex != target) {
    VORNMILTags onward = edgesAtVertex(vertex);
    std::erase(onward, chain.back());
    // Another four-edge vertex, a dead end or an edge walked before ends the search; the last of
    // these also keeps the walk from going round forever.
    if (hasFour(vertex) || onward.empty() || !walked.insert(onward[0]).second) return false;
    chain.push_back(onward[0]);
    vertex = otherEndOfEdge(onward[0], vertex);
  }
  // The rest is taken from the whole body, so it is the other half of the boundary only if the
  // body has a single face, as removeBadEdgeOrder makes sure.
  for (int other : askOr(VORNMILBodyGetEdges, askOr(VORNMILEdgeGetBody, edge)))
    if (!walked.contains(other)) rest.push_back(other);
  return true;
}
