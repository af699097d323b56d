// Wire bodies made again from their curves, or from pieces of them.
#include "healing/wire_repairs.h"
#include "attributes/ps_attribtransfer.h"
#include "attributes/vorngenericmfgattributetransfer.h"
#include "healing/ps_healer.h"
#include "model/ps_curvetag.h"
#include "model/ps_edgetag.h"
#include "repairs/shared_repairs.h"
#include "session/ps_optiondoc.h"
#include "vorn/brep.h"
#include "vorn/events.h"

namespace {

constexpr double fitTolerance = 1e-4;
// With a crossing at t = 0.5 on 0..1, the pieces run 0..0.4999 and 0.5001..1. The same length is
// also the shortest piece that wiresBeside accepts.
constexpr double cutBack = 1e-4;  // of the parameter, on each side of a crossing

// The two guards act for as long as the object lives, so it has to be a named local that spans the
// kernel call which makes the wire. The self-intersection check is off because the repairs have to
// make wires from curves that may still cross themselves.
struct WireChecks {
  Ps_SelfIntersectionCheckGuard selfIntersection{false};
  Ps_ContinuityCheckGuard continuity{true};
};

// Besides telling the framework, this sets the successor's attribute tag to the successor itself.
void announceSuccessor(Ps_EntityTag old, Ps_EntityTag successor, const char* type, const char* className) {
  VORNEndProcessEntityEvent::Fire({old, type, nullptr, className}, {{successor, type, nullptr, className}});
  VORNGenericMfgAttributeTransfer::SetAttTag(successor, successor);
}

// For a repair that leaves the body as it is.
bool keep(Ps_BodyTag body, Ps_Bodies& output) {
  // The list receives the body even though nothing was repaired, so a caller can hand on the whole
  // list. The false is meant to be returned directly by the repair.
  output.emplace_back(body);
  return false;
}

// These three answer null when it cannot be made.
Ps_CurveTag approximated(Ps_CurveTag curve, const VORNMILDomain& piece) {
  // The kernel's result is dropped on purpose: the tag starts at 0 and stands for failure. The
  // exactness flag is not passed on, so callers cannot tell a fit from an exact copy.
  int spline = 0;
  bool exact = false;
  ignore(VORNMILGetBSplineOfCurve(curve, piece, false, false, fitTolerance, spline, exact), Dropped::Preset);
  return Ps_CurveTag(spline);
}

Ps_BodyTag wireOf(Ps_CurveTag curve, const VORNMILDomain& domain) {
  int wire = 0;
  ignore(VORNMILCreateWireBodyFromCurve(curve, domain, wire), Dropped::Preset);
  return Ps_BodyTag(wire);
}

Ps_BodyTag wireOf(Ps_CurveTag curve) { return wireOf(curve, askOr(VORNMILGetCurveDomain, curve)); }

// Second try for a closed spline: the copy is marked as not periodic before it becomes a curve
// again. The interval still comes from the curve that was given, not from the copy.
Ps_BodyTag wireOfOpenedCopy(Ps_CurveTag curve) {
  VORNMILBSplCrvDef spline;
  if (!ok(VORNMILGetBSplineCurve(curve, spline))) return {};
  if (spline.knots.closed) spline.knots.periodic = false;
  return wireOf(Ps_CurveTag(askOr(VORNMILCreateBSplineCurve, spline)), askOr(VORNMILGetCurveDomain, curve));
}

// Of those that can be made.
Ps_Bodies wiresOfEach(const Ps_Edges& edges) {
  // An edge that makeWireBodyFromEdge refuses is dropped without a report, so the list may be
  // shorter than the edges and cannot be matched to them by index.
  Ps_Bodies wires;
  for (Ps_EdgeTag edge : edges)
    if (int wire = 0; makeWireBodyFromEdge(edge, wire)) wires.emplace_back(wire);
  return wires;
}

// The edges need not be joined, and may branch. Nothing when the kernel refuses it.
std::optional<Ps_BodyTag> wireOfAll(const Ps_Edges& edges) {
  // The kernel may return the new edges in another order: made[i] comes from edges[indices[i]].
  // With indices {1, 0} the first new edge takes the identity of the second old one. The curve and
  // interval lists must therefore stay parallel to the edges, with no entry skipped.
  VORNMILTags curves, made;
  std::vector<VORNMILDomain> domains;
  for (Ps_EdgeTag edge : edges) {
    curves.push_back(curveOfEdge(edge).curve);
    domains.push_back(curveOfEdge(edge).interval);
  }
  int wire = 0;
  std::vector<int> indices;
  if (!ok(VORNMILCreateWireBodyFromCurve_2(curves, domains, {.allowDisjoint = true, .allowBranches = true},
                                           wire, made, indices)))
    return std::nullopt;
  for (std::size_t i = 0; i < made.size(); ++i) transferEdgeIdentity(edges[indices[i]], made[i]);
  return Ps_BodyTag(wire);
}

// A wire for each smooth stretch; nothing when the kernel refuses one.
std::optional<VORNMILTags> smoothStretches(const VORNMILBoundedCurve& geometry, double gap) {
  // With an interval of 0..1, a break at 0.4 and a gap of 0.0001, the stretches are 0..0.3999 and
  // 0.4001..1. N breaks give N + 1 stretches, and the outer ends get no gap.
  const VORNMILDomain whole = geometry.interval;
  std::vector<double> cuts = askOr(VORNMILFindG1DiscontinuityOnBSplineCurve, geometry.curve);
  // A break on an end of the interval splits nothing, and one beyond it belongs to a part of the
  // curve that the edge does not use.
  std::erase_if(cuts, [&](double t) { return t <= whole.low || t >= whole.high; });
  VORNMILTags wires;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const VORNMILDomain piece{i == 0 ? whole.low : cuts[i - 1] + gap,
                              i == cuts.size() ? whole.high : cuts[i] - gap};
    // A stretch that the gaps have used up, or that cannot be approximated, is passed over. An
    // empty list thus means that no stretch was left, which the caller treats differently from a
    // refusal.
    const Ps_CurveTag spline =
        piece.length() > 0 ? approximated(Ps_CurveTag(geometry.curve), piece) : Ps_CurveTag();
    if (!spline) continue;
    if (const Ps_BodyTag wire = wireOf(spline)) {
      wires.push_back(wire);
    } else {
      // The wires made so far go away, so that the caller can start afresh with another gap.
      ignore(VORNMILDeleteEntity(wires), Dropped::Cleanup);
      return std::nullopt;
    }
  }
  return wires;
}

// The given edges stay where they are and the new wire holds copies of them, copies[i] for
// edges[i]. This is why the caller may delete the bodies of the given edges afterwards.
Ps_BodyTag wireOfCopies(const VORNMILTags& edges) {
  const Ps_GeneralTopologyGuard general(true);
  int wire = 0;
  VORNMILTags copies;
  ignore(VORNMILCreateWireBodyFromEdges(edges, wire, copies), Dropped::Preset);
  for (std::size_t i = 0; i < copies.size(); ++i) transferEdgeIdentity(edges[i], copies[i]);
  return Ps_BodyTag(wire);
}

// The wires on the two sides of a crossing inside the curve; 0 stands for one that was refused.
VORNMILTags wiresBeside(Ps_CurveTag curve, const VORNMILDomain& whole, double t) {
  constexpr double leastLength = 1e-7;
  // A piece shorter than the cut-back is left out. For a crossing at 0.00015 on 0..1 the left
  // piece would be 0..0.00005 and is dropped, while 0.00025..1 remains.
  VORNDynamicArray<Ps_CurveTag> splines;
  VORNMILTags wires;
  for (VORNMILDomain piece : {VORNMILDomain{whole.low, t - cutBack}, VORNMILDomain{t + cutBack, whole.high}})
    if (piece.length() >= cutBack) splines.push_back(approximated(curve, piece));
  // If both sides exist and either has a fault, both are made again right up to the crossing,
  // without the cut-back.
  if (splines.size() == 2 && !(geometryFaults(splines[1]).empty() && geometryFaults(splines[0]).empty()))
    splines = {approximated(curve, {whole.low, t}), approximated(curve, {t, whole.high})};
  // A spline that could not be made still goes through, as a 0 in the list, so that the caller
  // sees the failure. One that is merely too short disappears, and the list may end up empty.
  for (Ps_CurveTag spline : splines)
    if (!spline || lengthOfCurve(spline, askOr(VORNMILGetCurveDomain, spline)) > leastLength)
      wires.push_back(wireOf(spline));
  return wires;
}

// A crossing at an end of the edge costs only a sliver there and gives one wire; one inside gives
// up to two. A parameter outside the interval lies on an unused part of the curve, so the whole
// edge is approximated again.
VORNMILTags wiresAvoiding(Ps_CurveTag curve, const VORNMILDomain& whole, double t) {
  if (Gk_Func::equal(t, whole.low, Gk_Def::FuzzReal)) {
    const Ps_CurveTag spline = approximated(curve, {whole.low + cutBack, whole.high});
    const Ps_BodyTag wire = wireOf(spline);
    return {wire ? wire : wireOfOpenedCopy(spline)};
  }
  if (Gk_Func::equal(t, whole.high, Gk_Def::FuzzReal))
    return {wireOf(approximated(curve, {whole.low, whole.high - cutBack}))};
  return whole.contains(t) ? wiresBeside(curve, whole, t) : VORNMILTags{wireOf(approximated(curve, whole))};
}

// `splitsLeft` is shared by all the pieces of one wire.
Ps_Bodies splitAtEveryCrossing(Ps_BodyTag body, const VORNMILVector& position, int& splitsLeft) {
  // Only a self-intersecting piece uses up the budget, and only when the split itself succeeded.
  // Starting from 200, 199 pieces can be split again; the 200th brings the count to 0 and goes out
  // as it is, as do later ones. Passing the count by reference bounds the whole recursion, not
  // just one branch.
  Ps_Bodies pieces, output;
  const bool split = splitWireAtSelfIntersection(body, position, pieces);
  for (Ps_BodyTag piece : pieces) {
    const Ps_Faults faults = split ? bodyFaults(piece) : Ps_Faults{};
    if (faults.firstState() == Ps_FaultState::SelfIntersecting && --splitsLeft > 0)
      appendAll(output, splitAtEveryCrossing(piece, faults.front().point, splitsLeft));
    else
      output.push_back(piece);
  }
  return output;
}

}  // namespace

// Vertices are paired by position, start with start and end with end, so the new edge has to run
// the same way as the old one. An end without a vertex on either side, as on a ring, is passed
// over.
void transferEdgeIdentity(int oldTag, int newTag) {
  const Ps_EdgeTag oldEdge(oldTag), newEdge(newTag);
  announceSuccessor(oldEdge, newEdge, VORNBRepExporter::VORNBRepTypeEdge, "Ps_EdgeTag");
  Ps_AttribTransfer::transferEdgeAttribs(oldEdge, newEdge);
  for (int end : {0, 1}) {
    const Ps_VertexTag oldVertex(endsOfEdge(oldEdge)[end]), newVertex(endsOfEdge(newEdge)[end]);
    if (!oldVertex || !newVertex) continue;
    announceSuccessor(oldVertex, newVertex, VORNBRepExporter::VORNBRepTypeVertex, "Ps_VertexTag");
    Ps_AttribTransfer::transferVertexAttribs(oldVertex, newVertex);
  }
}

// The kernel hands out no interval that runs backwards, so no curve has to be reversed.
bool makeWireBodyFromEdge(int edge, int& wire) {
  // A shorter parameter interval is refused before the kernel is called, and `wire` is then left
  // untouched.
  constexpr double leastDomain = 1e-6;
  const WireChecks checks;
  const VORNMILBoundedCurve geometry = curveOfEdge(edge);
  return geometry.interval.length() >= leastDomain &&
         ok(VORNMILCreateWireBodyFromCurve(geometry.curve, geometry.interval, wire));
}

// A wire made from one curve has one edge, and needs no further splitting.
bool splitBodyIntoEdgeWires(int bodyTag, Ps_Bodies& output) {
  // True says that the body had edges, not that each became a wire. A body without edges is itself
  // appended.
  const Ps_BodyTag body(bodyTag);
  const auto edges = handlesOf<Ps_EdgeTag>(askOr(VORNMILBodyGetEdges, body));
  if (edges.empty()) return keep(body, output);
  appendAll(output, wiresOfEach(edges));
  return true;
}

bool splitWireAndFixCurves(int bodyTag, Ps_Bodies& output) {
  const Ps_BodyTag body(bodyTag);
  Ps_Bodies wires;
  // The answer is not needed: a body without edges comes back as the single entry, and falls under
  // the test for fewer than two wires.
  splitBodyIntoEdgeWires(body, wires);
  if (wires.size() < 2) return keep(body, output);
  for (Ps_BodyTag wire : wires) appendAll(output, Ps_Healer::fixCurveGeomErrors(wire));
  return true;
}

void rebuildWiresFromShellEdges(int bodyTag, Ps_Bodies& output) {
  const Ps_BodyTag body(bodyTag);
  const bool together = Ps_OptionDoc::ImportWireUsingTopolRoute() && Ps_OptionDoc::FixCurveGeomErrors();
  // The list may already hold bodies from the caller, so only growth beyond this size shows that a
  // wire was made.
  const std::size_t before = output.size();
  for (int shell : askOr(VORNMILBodyGetShells, body)) {
    auto edges = handlesOf<Ps_EdgeTag>(askOr(VORNMILShellGetWireEdges, shell));
    // Neither route below can use an edge without a curve.
    std::erase_if(edges, [](Ps_EdgeTag edge) { return !curveOfEdge(edge).curve; });
    if (edges.empty()) continue;
    // One wire for the whole shell is tried only with both options on. If the kernel refuses it,
    // the edges are taken one by one.
    if (const std::optional<Ps_BodyTag> wire = together ? wireOfAll(edges) : std::nullopt) {
      output.push_back(*wire);
      continue;
    }
    for (Ps_EdgeTag edge : edges)
      if (const Ps_BodyTag wire = wireOf(Ps_CurveTag(curveOfEdge(edge).curve), curveOfEdge(edge).interval)) {
        transferEdgeIdentity(edge, askOr(VORNMILBodyGetFirstEdge, wire));
        output.emplace_back(wire);
      }
  }
  if (output.size() == before)
    keep(body, output);
  else if (!askOr(VORNMILBodyGetFaces, body).empty())
    VORNLossEvent::Fire(VORNLossKind::Face, "The faces of a body were left out when its wires were rebuilt.");
}

bool reapproximateSingleEdgeWire(int bodyTag, Ps_Bodies& output) {
  const Ps_BodyTag body(bodyTag);
  const VORNMILTags edges = askOr(VORNMILBodyGetEdges, body);
  if (edges.size() != 1) return keep(body, output);
  const VORNMILBoundedCurve geometry = curveOfEdge(edges.front());
  const Ps_BodyTag wire = wireOf(approximated(Ps_CurveTag(geometry.curve), geometry.interval));
  // The list gets exactly one body either way; the return value tells whether it is the new one.
  output.push_back(wire ? wire : body);
  return wire;
}

bool splitWireAtG1Discontinuities(int bodyTag, int edgeTag, Ps_Bodies& output, double gap) {
  const Ps_BodyTag body(bodyTag);
  const Ps_EdgeTag edge(edgeTag);
  constexpr double widerGap = 0.00025;
  output.clear();
  const VORNMILBoundedCurve geometry = curveOfEdge(edge);
  // A length that cannot be measured counts as 0, so such an edge is left alone too.
  if (lengthOfCurve(geometry.curve, geometry.interval).value_or(0) < VORNMILLimits::linearResolution)
    return keep(body, output);
  std::optional<VORNMILTags> wires = smoothStretches(geometry, gap);
  if (!wires) wires = smoothStretches(geometry, widerGap);
  if (!wires) return keep(body, output);
  // The answer is true although the body is unchanged, unlike in the other cases where it is kept.
  if (wires->empty()) {
    keep(body, output);
    return true;
  }

  // The untouched edges are joined with the new pieces, so the split edge must be out of this list
  // or it would appear twice.
  auto others = handlesOf<Ps_EdgeTag>(askOr(VORNMILBodyGetEdges, body));
  std::erase(others, edge);
  VORNMILTags edges = tagsOf(others);
  for (int wire : *wires)
    for (int piece : askOr(VORNMILBodyGetEdges, wire)) {
      // Identity travels in two steps: from the split edge to each piece here, then from the piece
      // to its copy in wireOfCopies.
      transferEdgeIdentity(edge, piece);
      edges.push_back(piece);
    }

  if (const Ps_BodyTag joined = wireOfCopies(edges)) {
    output.emplace_back(joined);
    ignore(VORNMILDeleteEntity(*wires), Dropped::Cleanup);
  } else {
    output = handlesOf<Ps_BodyTag>(*wires);
    appendAll(output, wiresOfEach(others));
  }
  return true;
}

bool splitWireAtSelfIntersection(int bodyTag, const VORNMILVector& position, Ps_Bodies& output) {
  const Ps_BodyTag body(bodyTag);
  if (askOr(VORNMILBodyGetType, body) != Ps_BodyType::Wire) return keep(body, output);
  const VORNMILTags edges = askOr(VORNMILBodyGetEdges, body);
  // The position is not used for a wire of several edges; each edge becomes a wire of its own.
  if (edges.size() > 1) return splitWireAndFixCurves(body, output);

  const WireChecks checks;
  VORNMILTags wires;
  // A single 0 among the wires makes the block fail, so a wire made for the other side does not
  // survive alone.
  const bool made = Ps_Rollback::guarded([&] {
    const VORNMILBoundedCurve geometry = curveOfEdge(elementAt(edges, 0));
    double t = 0;
    asserted(VORNMILInvertCurve(geometry.curve, position, t));
    wires = wiresAvoiding(Ps_CurveTag(geometry.curve), geometry.interval,
                          t);  // the curve may go on beyond the edge
    return !holds(wires, 0);
  });
  if (!made) return keep(body, output);
  if (wires.empty())
    VORNLossEvent::Fire(VORNLossKind::Body, "A wire that was no more than a crossing was left out.");
  appendAll(output, handlesOf<Ps_BodyTag>(wires));
  return true;
}

Ps_Bodies splitWireAtAllSelfIntersections(int body, const VORNMILVector& position) {
  int splitsLeft = 200;  // a piece may keep its crossing however often it is split
  return splitAtEveryCrossing(Ps_BodyTag(body), position, splitsLeft);
}

bool isBodyOutsideSizeBox(int body) {
  VORNMILBox box;
  // A box that the kernel calls too large is an answer, namely outside. Any other failure answers
  // false.
  const VORNMILResult result = VORNMILBounds(body, box);
  if (!ok(result)) return result == VORNMILResult::TooLarge;
  // The allowed region is a point box at the origin, grown by the limit. Both boxes lie along the
  // axes, so testing two opposite corners is enough.
  const VORNMILBox allowed = VORNMILBox{{}, {}}.grown(VORNMILLimits::sizeBox);
  return !allowed.contains(box.low) || !allowed.contains(box.high);
}
