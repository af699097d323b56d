// Edges that have no curve, a bad one, or no room.
#include "attributes/ps_attribtransfer.h"
#include "geometry/vorngencurveutils.h"
#include "healing/ps_healer.h"
#include "healing/wire_repairs.h"
#include "model/ps_curvetag.h"
#include "model/ps_edgetag.h"
#include "model/ps_pcurvetag.h"
#include "repairs/shared_repairs.h"
#include "session/ps_optiondoc.h"

using enum VORNMILResult;
using Reset = VORNMILTolerResetResultEnm;

namespace {

constexpr double resolution = VORNMILLimits::linearResolution;

VORNMILVector pointAt(Ps_CurveTag curve, double t) {
  VORNMILVector position;
  asserted(VORNMILEvaluateCurve(curve, t, position));
  return position;
}

// Null when it cannot be made.
Ps_CurveTag splineOf(Ps_CurveTag curve, const VORNMILDomain& interval, double tolerance) {
  int spline = 0;
  bool exact = false;
  ignore(VORNMILGetBSplineOfCurve(curve, interval, false, false, tolerance, spline, exact), Dropped::Preset);
  return Ps_CurveTag(spline);
}

// A curve passes its crossing twice, and only a cut at the pass nearer to `middle` takes the loop off.
double innerPass(Ps_CurveTag curve, double pass, double middle) {
  constexpr double clearance = 1e-3, together = 1e-7;
  const VORNMILVector crossing = pointAt(curve, pass);
  // The clearance keeps the search off the pass already known: for a pass at 1 and a middle of 5,
  // the stretch runs from 1.004 to 5. A pass above the middle, such as 9, gives 5 to 8.996.
  const auto [low, high] = std::minmax({std::lerp(pass, middle, clearance), middle});
  int stretch = 0;
  ignore(VORNMILCreateTrimCurve(curve, {low, high}, stretch), Dropped::Preset);
  double other = pass;
  // The inversion may give a point even where the curve does not come back, so that point must
  // also lie on the crossing.
  const bool again = ok(VORNMILInvertCurve(stretch, crossing, other)) &&
                     distance(pointAt(curve, other), crossing) < together;
  ignore(VORNMILDeleteEntity(stretch), Dropped::Cleanup);
  return again ? other : pass;
}

// The branch that passes nearest to the edge's vertices, if it is sound; else null.
Ps_CurveTag nearestIntersection(Ps_EdgeTag edge) {
  const VORNMILTags faces = askOr(VORNMILEdgeGetFaces, edge);
  VORNMILTags curves;
  if (faces.size() >= 2)
    ignore(VORNMILSurfaceIntersectSurface(askOr(VORNMILFaceGetSurface, faces[0]),
                                          askOr(VORNMILFaceGetSurface, faces[1]), {}, curves),
           Dropped::Preset);
  if (curves.empty()) return {};
  // Each branch is judged by the sum of its distances from the end vertices, so one that passes
  // close to a single end loses to one that passes close to both. Without vertices all sums are 0
  // and the first branch is taken.
  const int nearest = std::ranges::min(curves, {}, [&](int curve) {
    double sum = 0;
    for (int vertex : endsOfEdge(edge))
      if (double away = 0; vertex && ok(distanceOfPointFromGeom(positionOfVertex(vertex), curve, away)))
        sum += away;
    return sum;
  });
  const bool sound = geometryFaults(nearest).empty();
  // The chosen curve is taken off the list before the rest are deleted; an unsound one stays on it
  // and goes too.
  if (sound) std::erase(curves, nearest);
  ignore(VORNMILDeleteEntity(curves), Dropped::Cleanup);
  return Ps_CurveTag(sound ? nearest : 0);
}

// An intersection may run either way; on a closed one, only the faces' loops can tell which is meant.
bool attachIntersection(Ps_EdgeTag edge, Ps_CurveTag curve) {
  const auto attach = [&](int candidate) { return ok(VORNMILEdgeAttachCurves({edge}, {candidate})); };
  const auto runsRightly = [&] {
    return !edgeFaults(edge, checkOnly(Ps_Tests::Fit)).has(Ps_FaultState::EdgeReversed) &&
           std::ranges::all_of(ask(VORNMILEdgeGetFaces, edge), [](int face) {
             return faceFaults(face, checkOnly(Ps_Tests::Boundary | Ps_Tests::Loops, 1)).empty();
           });
  };
  // Forwards, then reversed, each kept if the checks pass. The last attempt has no check, so true
  // means that a curve is attached, not that it runs rightly.
  return Ps_Rollback::guarded([&] { return attach(curve) && runsRightly(); }) ||
         Ps_Rollback::guarded([&] { return attach(ask(VORNMILReverseCurve, curve)) && runsRightly(); }) ||
         attach(curve);
}

// Towards what its edges need once they are as exact as they can be.
VORNMILResult shrinkVertex(Ps_VertexTag vertex) {
  constexpr int tries = 3;
  const double present = toleranceOfVertex(vertex);
  double needed = VORNMILLimits::exactTolerance;
  for (int edge : edgesAtVertex(vertex)) {
    // Edge tolerances are reset before they are read, since needed is the largest of them: edges
    // left at 2e-6 and 5e-6 ask for 5e-6. The vertex's own tolerance was read earlier and goes
    // along as present.
    askOr(VORNMILEdgeResetTolerance, edge);
    needed = std::max(needed, toleranceOfEdge(edge));
  }
  return tolerizeVertex(vertex, needed, present, tries);
}

// A spline that all but closes, made to close and be periodic; else null.
Ps_CurveTag closedCopyOf(Ps_CurveTag curve, double widestGap) {
  const VORNBSplineDef3D open = makeBSplineDef3DFromCurve(curve);
  VORNBSplineDef3D::Polygon points = open.controlPoints();
  const VORNMILDomain range = ask(VORNMILGetCurveDomain, curve);
  if (points.size() < 2 || distance(pointAt(curve, range.low), pointAt(curve, range.high)) > widestGap)
    return {};
  // The last control point moves onto the first, which closes the gap exactly; the test above has
  // limited how wide that gap may be.
  points.back() = points.front();
  return Ps_CurveTag(createSplineCurve(VORNBSplineDef3D(open.knots(), points, true), VORNMorph3D()));
}

}  // namespace

bool Ps_Healer::AttachMissingCurve(int edgeTag) {
  const Ps_EdgeTag edge(edgeTag);
  // An edge whose ends coincide is merged away. One with the same vertex at both ends also has a
  // chord of 0 but may be a real ring between two faces, so that case goes on to get a curve.
  if (chordOfEdge(edge) < resolution &&
      (endsOfEdge(edge)[0] != endsOfEdge(edge)[1] || askOr(VORNMILEdgeGetFaces, edge).size() < 2))
    return ok(VORNMILEdgeEulerMergeVertices(edge, endsOfEdge(edge)[0]));
  const VORNMILTags faces = askOr(VORNMILEdgeGetFaces, edge);
  if (faces.size() < 2) return false;

  Reset outcome = Reset::NoCurve;
  if (askOr(VORNMILFaceGetSurface, faces[0]) && askOr(VORNMILFaceGetSurface, faces[1]) &&
      !ok(Ps_Rollback::guardedCall([&] { return VORNMILEdgeResetTolerance(edge, outcome); })))
    return false;
  if (outcome == Reset::NearlyTangent) return false;
  if (!edgeFaults(edge).has(Ps_FaultState::MissingGeometry)) return true;
  const Ps_CurveTag curve = nearestIntersection(edge);
  return curve && attachIntersection(edge, curve);
}

bool Ps_Healer::RepairEdge(int edgeTag) {
  const Ps_EdgeTag edge(edgeTag);
  const Ps_CurveTag curve =
      askOr(VORNMILEdgeGetFaces, edge).size() == 2 ? nearestIntersection(edge) : Ps_CurveTag();
  return curve && attachIntersection(edge, curve);
}

VORNMILResult Ps_Healer::fixEdgeVerticesTouch(int edge) {
  constexpr double longestSwallowed = 1e-4;
  const auto [start, end] = endsOfEdge(edge);
  const double chord = chordOfEdge(edge);
  // Shrinking comes first because it may part the vertices without any change to the edge. The
  // chord, read before it, decides below whether the edge is short enough to go.
  ignore(shrinkVertex(Ps_VertexTag(start)), Dropped::JudgedAfter);
  VORNMILResult result = shrinkVertex(Ps_VertexTag(end));
  if (chord >= shortEdge) return result;
  if (chord >= resolution) {
    const std::optional<double> length = lengthOfEdge(edge);
    if (!length) return NotDone;
    const bool swallowed = std::max(toleranceOfVertex(start), toleranceOfVertex(end)) > chord;
    // A short chord does not prove a short edge, which may bow out, so the length decides. If an
    // end's tolerance exceeds the chord, lengths below 1e-4 go: 9e-5 is merged, 2e-4 stays.
    // Otherwise shortEdge is the limit.
    if (*length >= (swallowed ? longestSwallowed : shortEdge)) return result;
  }

  result = VORNMILEdgeEulerMergeVertices(edge, start);
  if (ok(result)) return makeVertexTolerant(end);
  const Ps_CurveTag curve(askOr(VORNMILEdgeGetCurve, edge));
  // When the merge would leave a ring, a spline edge stays and its curve is closed exactly
  // instead; other failures go back to the caller.
  if (result != WouldLeaveRing || classOf(curve) != Ps_Class::BCurve) return result;
  const Ps_CurveTag closed = closedCopyOf(curve, shortEdge);
  return closed ? VORNMILEdgeAttachCurves({edge}, {closed}) : result;
}

void Ps_Healer::fixCrvSelfIntersection(int curveTag, const VORNMILVector& position) {
  const Ps_CurveTag curve(curveTag);
  if (!askOr(VORNMILEntityIsCurve, curve) || classOf(curve) == Ps_Class::IntersectionCurve) return;
  if (classOf(curve) == Ps_Class::TrimmedCurve) {
    const Ps_SelfIntersectionCheckGuard unchecked(false);
    int basis = 0;
    VORNMILDomain interval;
    double parameter = 0;
    bool cut = false;
    // The crossing is located on the basis, which is also the curve that the edges are cut on. The
    // |= does not short-circuit, so each edge is tried even after one has been cut.
    if (ok(VORNMILGetTrimCurveData(curve, basis, interval)) &&
        ok(VORNMILInvertCurve(basis, position, parameter)))
      for (Ps_EdgeTag edge : handlesOf<Ps_EdgeTag>(askOr(VORNMILGetCurveEdges, basis)))
        cut |= cutAtSelfIntersection(Ps_CurveTag(basis), edge, parameter);
    if (!cut) TrySpecialCaseofCrvSefX(curve);
    return;
  }

  const auto isTrimmed = [](int owner) { return classOf(owner) == Ps_Class::TrimmedCurve; };
  // The curve is taken off each edge, and the tolerance reset has to supply an exact one in its
  // place, or the guard brings the old one back. A curve that a trim is built on is spared.
  if (std::ranges::none_of(askOr(VORNMILGetGeometryOwners, curve), isTrimmed))
    for (int edge : askOr(VORNMILGetCurveEdges, curve))
      Ps_Rollback::guarded([&] {
        return ok(VORNMILTplgyDeleteGeom(edge)) &&
               askOr(VORNMILEdgeResetTolerance, edge, Reset::NoCurve) == Reset::Exact;
      });
  if (!TrySpecialCaseofCrvSefX(curve)) closeWire(curve, position);
}

// Keeps the longer side of the crossing, if that is most of the edge.
bool Ps_Healer::cutAtSelfIntersection(Ps_CurveTag basis, Ps_EdgeTag edge, double parameter) {
  constexpr double leastKept = 0.75, fit = 1e-6;
  VORNMILDomain whole;
  if (!ok(VORNMILEdgeGetDomain(edge, whole))) return false;
  // On a closed curve the parameter is moved by whole periods into the range that starts at the
  // edge's low end: with a period of 10 and an edge from 8 to 14, a parameter of 2 gives
  // floor(-0.6) = -1 and becomes 12.
  if (const VORNMILParamDef form = ask(VORNMILGetCurveParametrization, basis); form.closed())
    parameter -= form.range.length() * std::floor((parameter - whole.low) / form.range.length());
  VORNMILDomain kept = whole;
  if (whole.contains(parameter)) {
    // The end in the same half as the crossing is cut. On 0 to 10 with passes at 1 and 1.5, kept
    // becomes 1.5 to 10; at even speed that is 85 percent of the length, above leastKept. A
    // crossing outside the edge leaves kept whole.
    double& cut = parameter < whole.middle() ? kept.low : kept.high;
    cut = innerPass(basis, parameter, whole.middle());
  }

  const std::optional<double> before = lengthOfCurve(basis, whole), after = lengthOfCurve(basis, kept);
  if (!before || !after || !(*before > 0) || *after / *before < leastKept) return false;
  return Ps_Rollback::guarded([&] {
    const Ps_CurveTag spline = splineOf(basis, kept, fit);
    asserted(VORNMILEdgeAttachCurves(
        {edge}, {curveOfEdge(edge).sense ? int{spline} : ask(VORNMILReverseCurve, spline)}));
    if (int vertex = 0; findEdgeFaultEntity(edge, vertex, Ps_FaultState::VertexOffEdge))
      ignore(makeVertexTolerant(vertex), Dropped::JudgedAfter);
    return true;
  });
}

// A wire of one spline whose ends cross is taken to mean a closed one.
void Ps_Healer::closeWire(Ps_CurveTag curve, const VORNMILVector& position) {
  const VORNMILTags edges = askOr(VORNMILGetCurveEdges, curve);
  if (classOf(curve) != Ps_Class::BCurve || _bodyType != Ps_BodyType::Wire || edges.size() != 1 ||
      ask(VORNMILBodyGetEdges, _body).size() > 1)
    return;
  VORNMILBSplCrvDef spline = ask(VORNMILGetBSplineCurve, curve);
  const auto isThere = [&](int vertex) { return vertex && positionOfVertex(vertex) == position; };
  if (spline.knots.periodic || std::ranges::none_of(endsOfEdge(edges[0]), isThere)) return;
  // Copies the first control vertex over the last in the flat array: with dimension 3 and 5
  // vertices, numbers 0 to 2 go to 12 to 14. The ends have to coincide before the spline is marked
  // periodic.
  std::copy_n(spline.vertices.begin(), spline.dimension, spline.vertices.end() - spline.dimension);
  spline.knots.periodic = true;
  ignore(Ps_Rollback::guardedCall([&] {
           const int closed = ask(VORNMILCreateBSplineCurve, spline);
           return VORNMILCreateWireBodyFromCurve(closed, ask(VORNMILGetCurveDomain, closed), _finalBody);
         }),
         Dropped::Preset);
}

bool Ps_Healer::TrySpecialCaseofCrvSefX(int curveTag) {
  const Ps_CurveTag curve(curveTag);
  constexpr double together = 10 * Gk_Def::FuzzPos;
  const VORNMILTags edges = askOr(VORNMILGetCurveEdges, curve);
  if (classOf(curve) != Ps_Class::BCurve || _bodyType != Ps_BodyType::Sheet || edges.size() != 1 ||
      chordOfEdge(edges[0]) > together)
    return false;
  const VORNMILDomain domain = ask(VORNMILEdgeGetDomain, edges[0]);
  // Samples at a quarter, half and three quarters reveal a curve that runs out and comes back on
  // itself. With out at 5, turn at 10 and back at 5 on a line, the directions are opposite, their
  // dot product is -1, and the edge is merged into one vertex. A product of 1 means that the curve
  // runs straight on.
  const VORNMILVector out = pointAt(curve, domain.at(0.25)), turn = pointAt(curve, domain.middle()),
                      back = pointAt(curve, domain.at(0.75));
  const auto [start, end] = endsOfEdge(edges[0]);
  if (distance(out, back) > together ||
      Gk_Func::equal(dot(unit(turn - out), unit(back - turn)), 1, Gk_Def::FuzzPos) ||
      !ok(VORNMILEdgeEulerMergeVertices(edges[0], start)))
    return false;
  ignore(makeVertexTolerant(end), Dropped::JudgedAfter);
  return true;
}

// Each stretch between two corners becomes an edge with a spline of its own.
bool Ps_Healer::fixWireCurveDiscontinuity() {
  constexpr double fit = 1e-8, lastFit = 1e-4;
  if (_bodyType != Ps_BodyType::Wire) return false;
  for (int edge : ask(VORNMILBodyGetEdges, _body)) {
    const VORNMILBoundedCurve geometry = curveOfEdge(edge);
    if (geometry.curveClass != Ps_Class::BCurve) continue;
    const std::vector<double> corners = ask(VORNMILFindG1DiscontinuityOnBSplineCurve, geometry.curve);
    if (corners.empty()) continue;
    if (!geometry.sense) ignore(VORNMILReverseEdge(edge), Dropped::Known);
    // An edge with no vertex gets one at its start, or the first etch would open the ring and not
    // divide it.
    if (!endsOfEdge(edge)[0]) etchPosition(edge, geometry.ends[0]);

    const Ps_CurveTag curve(
        ask(VORNMILCopyEntity, geometry.curve));  // the edge's own goes with its last owner
    double from = geometry.interval.low;
    for (double corner : corners) {
      // The negative margin leaves out corners at the ends of the edge. On 0 to 10 with corners at
      // 0, 4 and 7, the pieces are 0 to 4, 4 to 7 and 7 to 10.
      if (!geometry.interval.contains(corner, -resolution)) continue;
      const Ps_Etch etch = etchPosition(edge, pointAt(curve, corner));
      if (!ok(etch.result)) break;
      ignore(VORNMILEdgeAttachCurves({edge}, {splineOf(curve, {from, corner}, fit)}), Dropped::JudgedAfter);
      edge = etch.newEdge;
      from = corner;
    }
    ignore(VORNMILEdgeAttachCurves({edge}, {splineOf(curve, {from, geometry.interval.high}, lastFit)}),
           Dropped::JudgedAfter);
    ignore(VORNMILDeleteEntity(curve), Dropped::Cleanup);
  }
  return true;
}

VORNMILResult Ps_Healer::splitBodyAtG1Disc(int body) {
  // Ok stands when the options rule the split out: a wire is left whole with MakeG1 on and
  // SplitenOnWire off.
  VORNMILResult result = Ok;
  if (askOr(VORNMILBodyGetType, body) != Ps_BodyType::Wire || !Ps_OptionDoc::MakeG1() ||
      Ps_OptionDoc::SplitenOnWire())
    // The kernel's own answer, even when the block was undone: the passes judge the body afterwards.
    ignore(Ps_Rollback::guardedCall([&] { return result = VORNMILBodySplitAtG1Discontinuity(body); }),
           Dropped::JudgedAfter);
  return result;
}

VORNMILResult Ps_Healer::splitEdgeAtG1Disc(int edge) {
  return splitBodyAtG1Disc(askOr(VORNMILEdgeGetBody, edge));
}

VORNMILResult Ps_Healer::reverseEdge(int edge) {
  return VORNMILEdgeAttachCurves({edge}, {askOr(VORNMILReverseCurve, askOr(VORNMILEdgeGetCurve, edge))});
}

Ps_Bodies Ps_Healer::fixCurveGeomErrors(Ps_BodyTag body) {
  using enum Ps_FaultState;
  constexpr double gapAtCorner = 1e-4;
  if (!Ps_OptionDoc::FixCurveGeomErrors() ||
      (body.getBodyType() != Ps_BodyType::Wire && body.getBodyType() != Ps_BodyType::General))
    return {body};
  const Ps_Faults faults = bodyFaults(body);
  Ps_Bodies results;
  switch (faults.firstState()) {
    case BadWire: rebuildWiresFromShellEdges(body, results); break;
    case VertexOffEdge: reapproximateSingleEdgeWire(body, results); break;
    case SelfIntersecting: splitWireAtSelfIntersection(body, faults[0].point, results); break;
    case TangentBreak:
      if (!splitWireAtG1Discontinuities(body, faults[0].entity, results, gapAtCorner)) return results;
      break;
    // An invalid body outside the size box is dropped, which the caller sees as an empty list.
    case InvalidGeometry: return isBodyOutsideSizeBox(body) ? Ps_Bodies{} : Ps_Bodies{body};
    default: return {body};
  }
  // New bodies take over the attributes of the old one; body itself may be among the results and
  // already has them.
  for (Ps_BodyTag result : results)
    if (result != body) Ps_AttribTransfer::transferAttribs(body, result);
  return results;
}

VORNBSplineDef3D makeBSplineDef3DFromCurve(int curve) {
  return makeBSplineDef3D(ask(VORNMILGetBSplineCurve, curve));
}
