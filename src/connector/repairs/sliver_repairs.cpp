// Slivers and spikes.
#include "checks/queries.h"
#include "repairs/shared_repairs.h"
#include "repairs/slivers.h"

using enum VORNMILResult;

namespace {

constexpr double leastPeriphery = 1e-10;
// A strip 1 long and 1e-5 wide has area 1e-5 and perimeter about 2, a ratio of 5e-6, and is a
// sliver; one 2e-5 wide gives 1e-5 and is not. For a thin slab, volume over area is likewise half
// the thickness.
constexpr double sliverRatio = 5.5e-6;  // of amount to periphery: half the width

bool isSliver(double amount, double periphery) {
  return periphery > leastPeriphery ? std::abs(amount / periphery) <= sliverRatio
                                    : amount == 0 && periphery == 0;
}

// 0 unless the body has exactly one.
int onlyFaceOf(int body) {
  const VORNMILTags faces = askOr(VORNMILBodyGetFaces, body);
  return faces.size() == 1 ? faces.front() : 0;
}

bool spansSliver(int surface, const VORNMILSpan& span) {
  const Ps_GeometryChecksOff unchecked;
  int sheet = 0;
  if (!ok(VORNMILSurfaceMakeSheetBody(surface, span, sheet))) return false;
  // A sheet with edges has loops, so this does not come back here.
  VORNMILResult measured = Ok;
  const bool sliver = isSliverSheetBody(sheet, measured);
  ignore(VORNMILDeleteEntity(sheet), Dropped::Cleanup);
  return sliver;
}

// Whether the two edges run together to some place clear of their common vertex.
bool formSpike(int edge, int next, int tip) {
  constexpr double widest = 5e-7, sameCoordinate = 1e-7;
  std::vector<VORNMILDeviation> deviations;
  ignore(VORNMILEdgeGetDeviation(edge, next, VORNMILDeviationEnm::Several, deviations), Dropped::Preset);
  if (deviations.empty() || deviations.front().distance > widest) return false;
  const VORNMILVector centre = positionOfVertex(tip);
  return std::ranges::any_of(deviations, [&](const VORNMILDeviation& deviation) {
    // The edges meet at their common vertex anyway, so closeness there proves nothing. The place
    // must lie outside a 1e-7 box around it and no nearer than the vertex's tolerance.
    return !VORNMILBox{centre, centre}.grown(sameCoordinate).contains(deviation.onFirst) &&
           distance(deviation.onFirst, centre) >= toleranceOfVertex(tip);
  });
}

// The tip ends up in the vertex at the foot of the shorter edge.
VORNMILResult collapseSpike(int edge, int next, int tip) {
  // Needs a rollback around it: a failure after the etch leaves the longer edge split.
  constexpr double sameLength = 1e-6;
  const double excess = chordOfEdge(edge) - chordOfEdge(next);
  const int longer = excess > -sameLength ? edge : next, shorter = longer == edge ? next : edge;
  const int foot = otherEndOfEdge(shorter, tip);

  int stump = longer;
  // With chords 5e-3 and 2e-3 the longer edge is etched beside the shorter one's foot, and the
  // stump is the part that still has the tip. Edges of equal length need no etching, and the stump
  // is the whole edge.
  if (std::abs(excess) >= sameLength) {
    VORNMILNearestPoint beside;
    asserted(VORNMILGeomGetMinDistanceFromVector(curveOfEdge(longer).curve, positionOfVertex(foot), beside));
    const Ps_Etch etch = etchPosition(longer, beside.position);
    asserted(etch.result);
    if (holds(endsOfEdge(etch.newEdge), tip)) stump = etch.newEdge;
  }
  // The vertex passed is the one that goes. Without the tip the shorter edge runs from the stump's
  // other end to the foot, and the second merge then takes the foot away.
  asserted(VORNMILEdgeEulerMergeVertices(stump, tip));
  return VORNMILEdgeEulerMergeVertices(shorter, foot);
}

}  // namespace

bool isSliverSheetBody(int body, VORNMILResult& massPropsResult) {
  const VORNMILTags faces = askOr(VORNMILBodyGetFaces, body);
  if (askOr(VORNMILBodyGetType, body) != Ps_BodyType::Sheet || faces.size() > 1) return false;
  // A whole sphere or torus has no edges, and is judged by its area as any other sheet. One that cannot be
  // measured is taken for a sliver, which also keeps the span test from coming back here.
  const bool edgeless = askOr(VORNMILBodyGetEdges, body).empty();

  VORNMILMassProps whole;
  massPropsResult = VORNMILGetMassProps({body}, whole);
  if (massPropsResult == EvaluationFailed) return edgeless || isDegenerateSingleFaceSheet(body);
  // A closed sheet has no periphery to divide by, so it is judged by the volume it would enclose.
  if (ok(massPropsResult) && std::abs(whole.amount) >= Gk_Def::FuzzReal)
    return whole.periphery == 0 ? isSliverWhenMadeSolid(body) : isSliver(whole.amount, whole.periphery);

  // Reached when measuring the body failed in another way or gave an amount near zero. The face is
  // then measured by itself, and success there replaces the earlier result.
  double area = 0, perimeter = 0;
  if (!getMassProps(elementAt(faces, 0), area, perimeter)) return edgeless;
  massPropsResult = Ok;
  return isSliver(area, perimeter);
}

bool isSliverWhenMadeSolid(int body) {
  constexpr double widestSmallSliver = 3e-5, smallVolume = 5.5e-11;
  const auto isSolid = [](int region) { return askOr(VORNMILRegionIsSolid, region); };
  if (std::ranges::any_of(askOr(VORNMILBodyGetLumps, body), isSolid)) return false;

  // The regions are made solid in a copy, so the given body stays as it is.
  const int copy = askOr(VORNMILCopyEntity, body);
  for (int region : askOr(VORNMILBodyGetLumps, copy))
    ignore(VORNMILRegionMakeSolid(region), Dropped::JudgedAfter);
  double volume = 0, area = 0;
  const bool measured = getMassProps(copy, volume, area);
  ignore(VORNMILDeleteEntity(copy), Dropped::Cleanup);
  if (!measured) return false;
  // A plate 1e-3 square and 4e-5 thick has volume 4e-11 and area about 2.2e-6. Its ratio of 1.9e-5
  // is over sliverRatio but within 3e-5, and the volume is below 5.5e-11, so it counts.
  return isSliver(volume, area) ||
         (area > leastPeriphery && std::abs(volume / area) <= widestSmallSliver && volume <= smallVolume);
}

bool isDegenerateSingleFaceSheet(int body) {
  constexpr double tinyExtent = 1e-5;
  const int face = onlyFaceOf(body), surface = askOr(VORNMILFaceGetSurface, face);
  VORNMILSpan span;
  if (!ok(VORNMILFaceGetSpan(face, span))) return false;
  // A face without loops fills its span, so a sheet over that span can be measured in its place.
  if (askOr(VORNMILFaceGetLoops, face).empty() && spansSliver(surface, span)) return true;

  const auto isTiny = [](const VORNMILDomain& extent) { return std::abs(extent.length()) <= tinyExtent; };
  if (classOf(surface) == Ps_Class::BSurface) {
    const VORNMILBSplSrfDef spline = askOr(VORNMILGetBSplineSurface, surface);
    // In a direction that closes on itself a short range is no sign of a narrow face, so it is not
    // counted.
    const auto goesRound = [](const VORNMILKnotsDef& knots) { return knots.periodic && knots.closed; };
    return (isTiny(span.u) && !goesRound(spline.u)) || (isTiny(span.v) && !goesRound(spline.v));
  }
  return (classOf(surface) == Ps_Class::Swept || classOf(surface) == Ps_Class::Plane) &&
         (isTiny(span.u) || isTiny(span.v));
}

bool subtractSliverFaces(int body, Ps_Bodies& output) {
  constexpr double widest = 5e-6;
  const VORNMILTags faces = askOr(VORNMILBodyGetFaces, body);
  // A single face would be subtracted from itself.
  if (faces.size() < 2) return false;

  const Ps_GeometryChecksOff unchecked;
  VORNMILTags slivers, results;
  for (int face : faces)
    if (double area = 0, perimeter = 0; getMassProps(face, area, perimeter) && perimeter > leastPeriphery &&
                                        std::abs(area / perimeter) < widest)
      slivers.push_back(face);
  const bool subtracted = !slivers.empty() && Ps_Rollback::guarded([&] {
    VORNMILTags tools;
    for (int face : slivers)
      if (const int tool = askOr(VORNMILFaceMakeSheetBody, {face})) tools.push_back(tool);
    // The subtraction may work and still use up the body or leave no results. Either counts as a
    // failure and is undone, and the output is touched only after success.
    return !tools.empty() && ok(VORNMILBodySubtractBodies(body, tools, results)) && isEntity(body) &&
           !results.empty();
  });
  if (subtracted) appendAll(output, handlesOf<Ps_BodyTag>(results));
  return subtracted;
}

bool remakeSheetFromFaceSurface(int& body) {
  const int face = onlyFaceOf(body), surface = askOr(VORNMILFaceGetSurface, face);
  if (!face) return false;
  const Ps_Faults faults = bodyFaults(body);
  if (!faults.has(Ps_FaultState::VerticesTouch) && !faults.has(Ps_FaultState::BoundaryCrosses)) return false;

  int sheet = 0;
  // The new sheet stands only when both the surface and the sheet check without faults. `body` is
  // set afterwards, so a failure leaves the caller's tag alone.
  const bool remade =
      geometryFaults(surface).empty() && Ps_Rollback::guarded([&] {
        return ok(VORNMILSurfaceMakeSheetBody(surface, ask(VORNMILFaceGetSpan, face), sheet)) &&
               bodyFaults(sheet).empty();
      });
  if (remade) body = sheet;
  return remade;
}

bool removeSpikeEdges(int body) {
  VORNMILTags faces;
  if (!ok(VORNMILBodyGetFaces(body, faces))) return false;
  for (int face : faces) {
    const VORNMILTags edges = askOr(VORNMILFaceGetEdges, face);
    // The pairs wrap round: four edges give 0-1, 1-2, 2-3 and 3-0. Faces with fewer than four
    // edges are left alone.
    for (std::size_t i = 0; edges.size() >= 4 && i < edges.size(); ++i) {
      const int edge = edges[i], next = edges[(i + 1) % edges.size()];
      const auto [start, end] = endsOfEdge(edge);
      // Edges side by side in the list need not share a vertex; the tip is then 0 and the pair is
      // skipped.
      const int tip = holds(endsOfEdge(next), start) ? start : holds(endsOfEdge(next), end) ? end : 0;
      if (tip && formSpike(edge, next, tip))
        ignore(Ps_Rollback::guardedCall([&] { return collapseSpike(edge, next, tip); }),
               Dropped::JudgedAfter);
    }
  }
  // True says that the faces could be listed, not that a spike was found or removed.
  return true;
}
