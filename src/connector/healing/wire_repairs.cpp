// Wire bodies made again from their curves, or from pieces of them.
#include "healing/wire_repairs.h"
#include "attributes/ps_attribtransfer.h"
#include "attributes/vorngenericmfgattributetransfer.h"
#include "healing/ps_healer.h"
#include "repairs/shared_repairs.h"
#include "session/ps_optiondoc.h"
#include "vorn/brep.h"
#include "vorn/events.h"

namespace {

constexpr double fitTolerance = 1e-4;
constexpr double cutBack = 1e-4;  // of the parameter, on each side of a crossing

struct WireChecks {
  Ps_SelfIntersectionCheckGuard selfIntersection{false};
  Ps_ContinuityCheckGuard continuity{true};
};

void announceSuccessor(int old, int successor, const char* type, const char* className) {
  VORNEndProcessEntityEvent::Fire({old, type, nullptr, className}, {{successor, type, nullptr, className}});
  VORNGenericMfgAttributeTransfer::SetAttTag(successor, successor);
}

// For a repair that leaves the body as it is.
bool keep(int body, Ps_Bodies& output) {
  output.emplace_back(body);
  return false;
}

// These three answer 0 when it cannot be made.
int approximated(int curve, const VORNMILDomain& piece) {
  int spline = 0;
  bool exact = false;
  VORNMILGetBSplineOfCurve(curve, piece, false, false, fitTolerance, spline, exact);
  return spline;
}

int wireOf(int curve, const VORNMILDomain& domain) {
  int wire = 0;
  VORNMILCreateWireBodyFromCurve(curve, domain, wire);
  return wire;
}

int wireOf(int curve) { return wireOf(curve, askOr(VORNMILGetCurveDomain, curve)); }

int wireOfOpenedCopy(int curve) {
  VORNMILBSplCrvDef spline;
  if (!ok(VORNMILGetBSplineCurve(curve, spline))) return 0;
  if (spline.knots.closed) spline.knots.periodic = false;
  return wireOf(askOr(VORNMILCreateBSplineCurve, spline), askOr(VORNMILGetCurveDomain, curve));
}

void appendWireOfEach(const VORNMILTags& edges, Ps_Bodies& output) {
  for (int edge : edges)
    if (int wire = 0; makeWireBodyFromEdge(edge, wire)) output.emplace_back(wire);
}

// The edges need not be joined, and may branch.
bool appendWireOfAll(const VORNMILTags& edges, Ps_Bodies& output) {
  VORNMILTags curves, made;
  std::vector<VORNMILDomain> domains;
  for (int edge : edges) {
    curves.push_back(curveOfEdge(edge).curve);
    domains.push_back(curveOfEdge(edge).interval);
  }
  int wire = 0;
  std::vector<int> indices;
  if (!ok(VORNMILCreateWireBodyFromCurve_2(curves, domains, {.allowDisjoint = true, .allowBranches = true},
                                           wire, made, indices)))
    return false;
  for (std::size_t i = 0; i < made.size(); ++i) transferEdgeIdentity(edges[indices[i]], made[i]);
  output.emplace_back(wire);
  return true;
}

// A wire for each smooth stretch; nothing when the kernel refuses one.
std::optional<VORNMILTags> smoothStretches(const VORNMILBoundedCurve& geometry, double gap) {
  const VORNMILDomain whole = geometry.interval;
  std::vector<double> cuts = askOr(VORNMILFindG1DiscontinuityOnBSplineCurve, geometry.curve);
  std::erase_if(cuts, [&](double t) { return t <= whole.low || t >= whole.high; });
  VORNMILTags wires;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const VORNMILDomain piece{i == 0 ? whole.low : cuts[i - 1] + gap,
                              i == cuts.size() ? whole.high : cuts[i] - gap};
    const int spline = piece.length() > 0 ? approximated(geometry.curve, piece) : 0;
    if (!spline) continue;
    if (const int wire = wireOf(spline)) {
      wires.push_back(wire);
    } else {
      VORNMILDeleteEntity(wires);
      return std::nullopt;
    }
  }
  return wires;
}

int wireOfCopies(const VORNMILTags& edges) {
  const Ps_GeneralTopologyGuard general(true);
  int wire = 0;
  VORNMILTags copies;
  VORNMILCreateWireBodyFromEdges(edges, wire, copies);
  for (std::size_t i = 0; i < copies.size(); ++i) transferEdgeIdentity(edges[i], copies[i]);
  return wire;
}

// The wires on the two sides of a crossing inside the curve; 0 stands for one that was refused.
VORNMILTags wiresBeside(int curve, const VORNMILDomain& whole, double t) {
  constexpr double leastLength = 1e-7;
  VORNMILTags splines, wires;
  for (VORNMILDomain piece : {VORNMILDomain{whole.low, t - cutBack}, VORNMILDomain{t + cutBack, whole.high}})
    if (piece.length() >= cutBack) splines.push_back(approximated(curve, piece));
  if (splines.size() == 2 && !(geometryFaults(splines[1]).empty() && geometryFaults(splines[0]).empty()))
    splines = {approximated(curve, {whole.low, t}), approximated(curve, {t, whole.high})};
  for (int spline : splines)
    if (!spline || lengthOfCurve(spline, askOr(VORNMILGetCurveDomain, spline)) > leastLength)
      wires.push_back(wireOf(spline));
  return wires;
}

VORNMILTags wiresAvoiding(int curve, const VORNMILDomain& whole, double t) {
  if (Gk_Func::equal(t, whole.low, Gk_Def::FuzzReal)) {
    const int spline = approximated(curve, {whole.low + cutBack, whole.high}), wire = wireOf(spline);
    return {wire ? wire : wireOfOpenedCopy(spline)};
  }
  if (Gk_Func::equal(t, whole.high, Gk_Def::FuzzReal))
    return {wireOf(approximated(curve, {whole.low, whole.high - cutBack}))};
  return whole.contains(t) ? wiresBeside(curve, whole, t) : VORNMILTags{wireOf(approximated(curve, whole))};
}

void splitAtEveryCrossing(int body, const VORNMILVector& position, int& splitsLeft, Ps_Bodies& output) {
  Ps_Bodies pieces;
  const bool split = splitWireAtSelfIntersection(body, position, pieces);
  for (Ps_BodyTag piece : pieces) {
    const Ps_Faults faults = split ? bodyFaults(piece) : Ps_Faults{};
    if (faults.firstState() == Ps_FaultState::SelfIntersecting && --splitsLeft > 0)
      splitAtEveryCrossing(piece, faults.front().point, splitsLeft, output);
    else
      output.push_back(piece);
  }
}

}  // namespace

void transferEdgeIdentity(int oldEdge, int newEdge) {
  announceSuccessor(oldEdge, newEdge, VORNBRepExporter::VORNBRepTypeEdge, "Ps_EdgeTag");
  Ps_AttribTransfer::transferEdgeAttribs(oldEdge, newEdge);
  for (int end : {0, 1}) {
    const int oldVertex = endsOfEdge(oldEdge)[end], newVertex = endsOfEdge(newEdge)[end];
    if (!oldVertex || !newVertex) continue;
    announceSuccessor(oldVertex, newVertex, VORNBRepExporter::VORNBRepTypeVertex, "Ps_VertexTag");
    Ps_AttribTransfer::transferVertexAttribs(oldVertex, newVertex);
  }
}

// The kernel hands out no interval that runs backwards, so no curve has to be reversed.
bool makeWireBodyFromEdge(int edge, int& wire) {
  constexpr double leastDomain = 1e-6;
  const WireChecks checks;
  const VORNMILBoundedCurve geometry = curveOfEdge(edge);
  return geometry.interval.length() >= leastDomain &&
         ok(VORNMILCreateWireBodyFromCurve(geometry.curve, geometry.interval, wire));
}

// A wire made from one curve has one edge, and needs no further splitting.
bool splitBodyIntoEdgeWires(int body, Ps_Bodies& output) {
  const VORNMILTags edges = askOr(VORNMILBodyGetEdges, body);
  if (edges.empty()) return keep(body, output);
  appendWireOfEach(edges, output);
  return true;
}

bool splitWireAndFixCurves(int body, Ps_Bodies& output) {
  Ps_Bodies wires;
  splitBodyIntoEdgeWires(body, wires);
  if (wires.size() < 2) return keep(body, output);
  for (Ps_BodyTag wire : wires) appendAll(output, Ps_Healer::fixCurveGeomErrors(wire));
  return true;
}

void rebuildWiresFromShellEdges(int body, Ps_Bodies& output) {
  const bool together = Ps_OptionDoc::ImportWireUsingTopolRoute() && Ps_OptionDoc::FixCurveGeomErrors();
  const std::size_t before = output.size();
  for (int shell : askOr(VORNMILBodyGetShells, body)) {
    VORNMILTags edges = askOr(VORNMILShellGetWireEdges, shell);
    std::erase_if(edges, [](int edge) { return !curveOfEdge(edge).curve; });
    if (edges.empty() || (together && appendWireOfAll(edges, output))) continue;
    for (int edge : edges)
      if (const int wire = wireOf(curveOfEdge(edge).curve, curveOfEdge(edge).interval)) {
        transferEdgeIdentity(edge, askOr(VORNMILBodyGetFirstEdge, wire));
        output.emplace_back(wire);
      }
  }
  if (output.size() == before)
    keep(body, output);
  else if (!askOr(VORNMILBodyGetFaces, body).empty())
    VORNLossEvent::Fire(VORNLossKind::Face, "The faces of a body were left out when its wires were rebuilt.");
}

bool reapproximateSingleEdgeWire(int body, Ps_Bodies& output) {
  const VORNMILTags edges = askOr(VORNMILBodyGetEdges, body);
  if (edges.size() != 1) return keep(body, output);
  const VORNMILBoundedCurve geometry = curveOfEdge(edges.front());
  const int wire = wireOf(approximated(geometry.curve, geometry.interval));
  output.emplace_back(wire ? wire : body);
  return wire != 0;
}

bool splitWireAtG1Discontinuities(int body, int edge, Ps_Bodies& output, double gap) {
  constexpr double widerGap = 0.00025;
  output.clear();
  const VORNMILBoundedCurve geometry = curveOfEdge(edge);
  if (lengthOfCurve(geometry.curve, geometry.interval).value_or(0) < VORNMILLimits::linearResolution)
    return keep(body, output);
  std::optional<VORNMILTags> wires = smoothStretches(geometry, gap);
  if (!wires) wires = smoothStretches(geometry, widerGap);
  if (!wires) return keep(body, output);
  if (wires->empty()) {
    keep(body, output);
    return true;
  }

  VORNMILTags others = askOr(VORNMILBodyGetEdges, body);
  std::erase(others, edge);
  VORNMILTags edges = others;
  for (int wire : *wires)
    for (int piece : askOr(VORNMILBodyGetEdges, wire)) {
      transferEdgeIdentity(edge, piece);
      edges.push_back(piece);
    }

  if (const int joined = wireOfCopies(edges)) {
    output.emplace_back(joined);
    VORNMILDeleteEntity(*wires);
  } else {
    output = handlesOf<Ps_BodyTag>(*wires);
    appendWireOfEach(others, output);
  }
  return true;
}

bool splitWireAtSelfIntersection(int body, const VORNMILVector& position, Ps_Bodies& output) {
  if (askOr(VORNMILBodyGetType, body) != Ps_BodyType::Wire) return keep(body, output);
  const VORNMILTags edges = askOr(VORNMILBodyGetEdges, body);
  if (edges.size() > 1) return splitWireAndFixCurves(body, output);

  const WireChecks checks;
  VORNMILTags wires;
  const bool made = Ps_Rollback::guarded([&] {
    const VORNMILBoundedCurve geometry = curveOfEdge(elementAt(edges, 0));
    double t = 0;
    asserted(VORNMILInvertCurve(geometry.curve, position, t));
    wires = wiresAvoiding(geometry.curve, geometry.interval, t);  // the curve may go on beyond the edge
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
  Ps_Bodies pieces;
  splitAtEveryCrossing(body, position, splitsLeft, pieces);
  return pieces;
}

bool isBodyOutsideSizeBox(int body) {
  VORNMILBox box;
  const VORNMILResult result = VORNMILBounds(body, box);
  if (!ok(result)) return result == VORNMILResult::TooLarge;
  const VORNMILBox allowed = VORNMILBox{{}, {}}.grown(VORNMILLimits::sizeBox);
  return !allowed.contains(box.low) || !allowed.contains(box.high);
}
