/*
 * Runs through the edges of a body in two independent passes. One etches points onto rings so that
 * they gain vertices; the other swaps the periodic B-curve under an open edge for a piece
 * approximated over the edge's interval. Edges of another kind are passed over, and a swap that
 * fails is rolled back for that edge alone.
 */
#include "model/closed_edges.h"

#include <utility>

#include "session/ps_rollback.h"

namespace {

constexpr double subsetTolerance = 1e-4;

void etchRing(int edge) {
  VORNMILBoundedCurve ring;
  if (ask(VORNMILGetEdgeType, edge).ends != VORNMILEdgeEndsEnm::Ring ||
      !ok(VORNMILEdgeGetGeometry(edge, true, ring)) || !ring.curve)
    return;
  // Both are evaluated first, since a tolerant ring gets new curves with its first vertex.
  std::array<VORNMILVector, 2> places;
  asserted(VORNMILEvaluateCurve(ring.curve, ring.interval.low, places[0]));
  asserted(VORNMILEvaluateCurve(ring.curve, ring.interval.middle(), places[1]));
  for (const VORNMILVector& place : places) {
    // Each place is tried by itself, so a refused one does not stop the other. The point only
    // marks the place and is deleted after the etching.
    int point = 0, vertex = 0, newEdge = 0;
    if (!ok(VORNMILCreatePoint(place, point))) continue;
    ignore(VORNMILEdgeEtchPoint(edge, point, vertex, newEdge), Dropped::Refinement);
    ignore(VORNMILDeleteEntity(point), Dropped::Cleanup);
  }
}

// An interval that leaves the curve's domain counts only when it has a part inside.
bool reachesInto(const VORNMILDomain& interval, const VORNMILDomain& domain) {
  const bool lowInside = domain.contains(interval.low, Gk_Def::FuzzReal);
  const bool highInside = domain.contains(interval.high, Gk_Def::FuzzReal);
  if (lowInside == highInside) return lowInside;
  return highInside ? !Gk_Func::equal(interval.low, domain.low, Gk_Def::FuzzPos)
                    : !Gk_Func::equal(interval.high, domain.high, Gk_Def::FuzzPos);
}

void subsetCurve(int edge) {
  const int curve = askOr(VORNMILEdgeGetCurve, edge);
  if (askOr(VORNMILGetEdgeType, edge).ends != VORNMILEdgeEndsEnm::Open || classOf(curve) != Ps_Class::BCurve)
    return;
  const VORNMILKnotsDef knots = askOr(VORNMILGetBSplineCurve, curve).knots;
  VORNMILBoundedCurve used;
  if (!knots.periodic || !knots.closed || !ok(VORNMILEdgeGetGeometry(edge, true, used)) ||
      !reachesInto(used.interval, ask(VORNMILGetCurveDomain, curve)))
    return;

  Ps_Rollback::guarded([&] {
    int piece = 0;
    bool exact = false;
    if (!ok(VORNMILGetBSplineOfCurve(curve, used.interval, false, false, subsetTolerance, piece, exact)))
      return false;
    // The exchange puts the reversed curve into `piece` and hands the former one to the deletion.
    if (!used.sense) asserted(VORNMILDeleteEntity(std::exchange(piece, ask(VORNMILReverseCurve, piece))));
    // This has to be asked before the edge lets go of the curve, while the edge still counts among
    // its users. A curve shared with other edges must stay.
    const bool onlyUser = ask(VORNMILGetCurveEdges, curve).size() == 1;
    if (!ok(VORNMILTplgyDeleteGeom(edge)) || !ok(VORNMILEdgeAttachCurves({edge}, {piece}))) return false;
    if (onlyUser) ignore(VORNMILDeleteEntity(curve), Dropped::Cleanup);
    return true;
  });
}

}  // namespace

void etchRingEdges(Ps_BodyTag body) { std::ranges::for_each(ask(VORNMILBodyGetEdges, body), etchRing); }

void subsetPeriodicCurves(Ps_BodyTag body) {
  std::ranges::for_each(ask(VORNMILBodyGetEdges, body), subsetCurve);
}
