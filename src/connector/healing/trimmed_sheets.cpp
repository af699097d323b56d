/*
 * Builds sheet bodies from a surface and a set of trim curves, and answers small questions about
 * how edges, coedges and vertices meet. Curves of edges or coedges are first turned into parameter
 * curves on a copy of the face's surface. A search over tolerances then has the kernel make a
 * sheet until one is good enough. Each attempt uses up its own copies of the geometry, and a
 * rollback guard around the building restores the model when no sheet results.
 */
#include "healing/trimmed_sheets.h"

#include <utility>

#include "healing/ps_healer.h"
#include "model/ps_pcurvetag.h"
#include "repairs/shared_repairs.h"

using enum Ps_FaultState;

namespace {

// The four lists run in parallel, one entry for each curve. All curves belong to loop 1 of set 1,
// so the trim describes a single boundary.
void appendTrim(VORNMILSurfaceTrimDataDef& trim, Ps_PCurveTag curve, const VORNMILDomain& domain) {
  trim.curves.push_back(curve);
  trim.domains.push_back(domain);
  trim.loopNumbers.push_back(1);
  trim.setNumbers.push_back(1);
}

void appendCurve(VORNMILSurfaceTrimDataDef& trim, const VORNMILBoundedCurve& geometry,
                 Ps_SurfaceTag surface) {
  constexpr double shortest = 1e-5;
  if (geometry.curveClass == Ps_Class::SPCurve) {
    // A piece shorter than 1e-5, or one whose length cannot be had, is left out without an error.
    if (lengthOfCurve(geometry.curve, geometry.interval).value_or(0) >= shortest)
      appendTrim(trim, Ps_PCurveTag(geometry.curve), geometry.interval);
    return;
  }
  VORNMILTags pcurves;
  // The tolerances are tried in turn until the projection gives exactly one curve. What the last
  // try gave is used even if it is several pieces.
  for (double tolerance : projectionTolerances) {
    // The list is emptied as its curves are deleted, so a failing projection cannot leave dead
    // tags in it.
    ignore(VORNMILDeleteEntity(std::exchange(pcurves, {})), Dropped::Cleanup);
    ignore(VORNMILCreatePCurveFromCurveAndSurface_2(geometry.curve, geometry.interval, surface, tolerance,
                                                    {.sameSense = geometry.sense}, pcurves),
           Dropped::Preset);
    if (pcurves.size() == 1) break;
  }
  for (const Ps_PCurveTag pcurve : handlesOf<Ps_PCurveTag>(pcurves))
    appendTrim(trim, pcurve, ask(VORNMILGetCurveDomain, pcurve));
}

struct Attempt {
  VORNMILResult result = VORNMILResult::Ok;
  Ps_FaultState outcome = None;
  int sheet = 0;
};

// The kernel's sheet takes the very curves and surface, so each attempt has its own.
Attempt attemptSheet(VORNMILSurfaceTrimDataDef trim, Ps_SurfaceTag surface, double tolerance) {
  Attempt attempt;
  attempt.result = Ps_Rollback::guardedCall([&] {
    const int copy = ask(VORNMILCopyEntity, surface);
    // `trim` came by value, so putting copies into its list leaves the caller's curves valid for
    // the next attempt.
    for (int& curve : trim.curves) {
      const int flat = ask(VORNMILCopyEntity, ask(VORNMILPCurveGetData, curve).curve);
      curve = ask(VORNMILPCurveCreate, {flat, copy});
      ignore(VORNMILDeleteEntity(flat), Dropped::Cleanup);
    }
    const VORNMILResult result =
        VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves(copy, trim, tolerance, attempt.sheet, attempt.outcome);
    ignore(VORNMILDeleteEntity(trim.curves), Dropped::Cleanup);
    ignore(VORNMILDeleteEntity(copy), Dropped::Cleanup);
    return result;
  });
  // A failed attempt was rolled back, so a tag it may have set no longer stands for a body and
  // must not reach the caller.
  if (!ok(attempt.result)) attempt.sheet = 0;
  return attempt;
}

double distanceOrFar(const VORNMILVector& point, int geometry) {
  // A failed measurement leaves infinity, which fails every test for being near.
  double away = VORNMILLimits::infinity;
  ignore(distanceOfPointFromGeom(point, geometry, away), Dropped::Preset);
  return away;
}

// The longer part of the edge, on one side of the position.
VORNMILDomain longerPart(Ps_EdgeTag edge, const VORNMILVector& position) {
  const VORNMILBoundedCurve geometry = curveOfEdge(edge);
  VORNMILDomain part = geometry.interval;
  // On an interval from 0 to 10, a position at 7 leaves 0 to 7 and one at 3 leaves 3 to 10. A
  // position that cannot be placed on the curve, or lies outside the interval, leaves the whole
  // interval.
  if (double t = 0; ok(VORNMILInvertCurve(geometry.curve, position, t)) && part.contains(t))
    (t > part.middle() ? part.high : part.low) = t;
  return part;
}

// The tolerance is a power of ten. It rises from 1e-6 to 1e-3 while gaps stay open, and falls to 1e-8 while
// it swallows a curve or makes the boundary touch itself. Null when no sheet will do.
Ps_BodyTag trimmedSheet(const VORNMILSurfaceTrimDataDef& trim, Ps_SurfaceTag surface) {
  constexpr int finest = -8;
  bool mended = false, swallowed = false, retried = false;
  // A sheet that the continuity check refuses is tried once without it; the check is as it was afterwards.
  const Ps_ContinuityCheckGuard restored(VORNMILSessionIsContinuityCheckEnabled());
  // With open gaps the powers run -6, -5, -4, -3. If -5 proves too coarse, `last` becomes -6
  // together with `power`. The next attempt then ends the search unless it too is too coarse, in
  // which case it goes on to -7 and -8. This keeps the search from swinging between two
  // tolerances.
  for (int power = -6, last = -3;;) {
    const Attempt attempt = attemptSheet(trim, surface, std::pow(10.0, power));
    // Our kernel never refuses a sheet as discontinuous; a kernel may, and then the retry is what is meant.
    const bool retry = attempt.result == VORNMILResult::Discontinuous && !std::exchange(retried, true);
    // Once a bad sheet has been mended, a boundary that touches itself no longer counts as a sign
    // of too much tolerance.
    const bool tooCoarse =
        attempt.outcome == SheetCurveSwallowed || (attempt.outcome == BoundaryCrosses && !mended);
    swallowed |= attempt.outcome == SheetCurveSwallowed;
    if (attempt.outcome == SheetBad) {
      mended = true;
      if (attempt.sheet) Ps_Healer(attempt.sheet).mendBody();
    }
    const bool good = attempt.outcome == SheetGood;
    const bool done = !retry && (good || power == (tooCoarse ? finest : last));
    // At the end of the search a sheet that is not good is still accepted, provided that no
    // attempt swallowed a curve, since such a sheet may lack part of its boundary.
    if (done && attempt.sheet && (good || !swallowed)) return Ps_BodyTag(attempt.sheet);
    ignore(VORNMILDeleteEntity(attempt.sheet), Dropped::Cleanup);
    if (done) return {};

    // The retry keeps the same power, so that only the continuity check differs.
    if (retry)
      ignore(VORNMILSessionSetContinuityCheckFlag(false), Dropped::Session);
    else if (tooCoarse)
      last = --power;
    else
      ++power;
  }
}

// The sheet that `build` makes on a copy of the face's surface; null, with nothing changed, when it makes
// none.
template <class Build>
Ps_BodyTag sheetOnCopy(Ps_FaceTag face, Build build) {
  Ps_BodyTag sheet;
  const bool made = Ps_Rollback::guarded([&] {
    const Ps_SurfaceTag surface(ask(VORNMILCopyEntity, ask(VORNMILFaceGetSurface, face)));
    sheet = build(surface);
    return bool(sheet);
  });
  return made ? sheet : Ps_BodyTag();
}

// For the forms that hand the sheet out through a tag.
bool handOver(Ps_BodyTag made, int& sheet) {
  if (made) sheet = made;
  return bool(made);
}

// One end has to lie on the surface and the other to stand off it by a fair share of the edge's
// length. For a length of 10, a height of 2 gives 0.2 and passes, while 0.5 gives 0.05 and fails.
// An edge without a known length fails too, as the division by zero cannot give a slope below 1.
bool risesFrom(Ps_SurfaceTag surface, Ps_EdgeTag edge) {
  constexpr double onSurface = 1e-7, leastSlope = 0.1;
  const auto [start, end] = endsOfEdge(edge);
  const double first = distanceOrFar(positionOfVertex(start), surface),
               second = distanceOrFar(positionOfVertex(end), surface);
  const double slope = (first < onSurface ? second : first) / lengthOfEdge(edge).value_or(0);
  return start && std::min(first, second) < onSurface && slope > leastSlope && slope < 1;
}

// Remakes the face without `edge`, as a triangle. The two other edges that pass near `point`
// become its sides, the remaining one its base, and the sides are cut where their curves meet.
Ps_BodyTag sheetWithout(Ps_FaceTag face, Ps_EdgeTag edge, const VORNMILVector& point) {
  constexpr double nearPoint = 1e-4, meeting = 1e-6;
  const VORNDynamicArray<Ps_EdgeTag> edges = handlesOf<Ps_EdgeTag>(askOr(VORNMILFaceGetEdges, face));
  if (edges.size() != 3 && edges.size() != 4) return {};
  VORNDynamicArray<Ps_EdgeTag> sides;
  Ps_EdgeTag base;
  for (const Ps_EdgeTag other : edges) {
    if (other == edge) continue;
    if (distanceOrFar(point, curveOfEdge(other).curve) < nearPoint)
      sides.push_back(other);
    else
      base = other;
  }
  const VORNMILTags atCorner = edgesAtVertex(endsOfEdge(base)[1]);
  if (sides.size() != 2 || atCorner.size() != 2) return {};
  // The second end of the base has to lead into the first side, so that the three curves follow
  // each other round the boundary.
  if (!holds(atCorner, sides[0])) std::swap(sides[0], sides[1]);
  VORNMILRange gap;
  // The whole curves are measured, not just the edges' intervals. They must come within 1e-6 of
  // each other, and the two closest points then say where each side is cut.
  if (!ok(VORNMILGeomGetMinDistance(curveOfEdge(sides[0]).curve, curveOfEdge(sides[1]).curve, gap)) ||
      gap.status != VORNMILRangeStatusEnm::Found || gap.distance > meeting)
    return {};

  return sheetOnCopy(face, [&](Ps_SurfaceTag surface) {
    VORNMILSurfaceTrimDataDef trim;
    const bool built = buildEdgeTrimData(
        {base, sides[0], sides[1]},
        {curveOfEdge(base).interval, longerPart(sides[0], gap.ends[0]), longerPart(sides[1], gap.ends[1])},
        surface, trim);
    return built ? trimmedSheet(trim, surface) : Ps_BodyTag();
  });
}

}  // namespace

bool buildCoedgeTrimData(const VORNMILTags& edges, Ps_SurfaceTag surface, VORNMILSurfaceTrimDataDef& trim,
                         Ps_FaceTag face) {
  // Stops at the first edge without a usable curve. `trim` may then be partly filled and should
  // not be used.
  for (const Ps_EdgeTag edge : handlesOf<Ps_EdgeTag>(edges)) {
    VORNMILBoundedCurve geometry;
    if (!ok(VORNMILCoedgeGetGeom(coedgeInFace(face, edge), true, geometry)) || !geometry.curve) return false;
    appendCurve(trim, geometry, surface);
  }
  return true;
}

bool buildEdgeTrimData(const VORNMILTags& edges, const std::vector<VORNMILDomain>& intervals,
                       Ps_SurfaceTag surface, VORNMILSurfaceTrimDataDef& trim) {
  for (std::size_t i = 0; i < edges.size(); ++i) {
    VORNMILBoundedCurve geometry;
    if (!ok(VORNMILEdgeGetGeometry(edges[i], false, geometry)) || !geometry.curve) return false;
    // The caller's interval replaces that of the edge, so `intervals` needs an entry for each
    // edge; `at` throws when one is lacking.
    geometry.interval = intervals.at(i);
    appendCurve(trim, geometry, surface);
  }
  return true;
}

// `sheet` is written only on success.
bool makeTrimmedSheet(const VORNMILSurfaceTrimDataDef& trim, Ps_SurfaceTag surface, int& sheet) {
  return handOver(trimmedSheet(trim, surface), sheet);
}

Ps_BodyTag makeSheetFromChain(Ps_FaceTag face, const VORNMILTags& chain, bool backwards) {
  return sheetOnCopy(face, [&](Ps_SurfaceTag surface) {
    VORNMILSurfaceTrimDataDef trim;
    if (!buildCoedgeTrimData(chain, surface, trim, face)) return Ps_BodyTag();
    // Curves and domains are reversed together because they are matched by index. Loop and set
    // numbers are all alike and can stay.
    if (backwards) {
      std::ranges::reverse(trim.curves);
      std::ranges::reverse(trim.domains);
    }
    const Ps_BodyTag sheet = trimmedSheet(trim, surface);
    ignore(VORNMILDeleteEntity(trim.curves), Dropped::Cleanup);  // those that coedges carry stay
    // The attempts worked on their own copies, so this copy is no part of the finished sheet.
    ignore(VORNMILDeleteEntity(surface), Dropped::Cleanup);
    return sheet;
  });
}

bool edgeLeavesFaceSurface(int face, int edge) {
  return risesFrom(Ps_SurfaceTag(askOr(VORNMILFaceGetSurface, face)), Ps_EdgeTag(edge));
}

bool remakeFaceAsTrimmedSheet(int face, int edge, int& sheet, const VORNMILVector& point) {
  return handOver(sheetWithout(Ps_FaceTag(face), Ps_EdgeTag(edge), point), sheet);
}

// Sorts the edges by how they meet the position. `vertices` and `edgesOfVertices` run in parallel,
// so a vertex reached through two of the edges appears twice, once with each.
Ps_Hits hitsOn(const VORNMILTags& edges, const VORNMILVector& position) {
  Ps_Hits hits;
  for (int edge : edges) {
    int holder = 0;
    ignore(VORNMILEdgeContainsVector(edge, position, holder), Dropped::Preset);
    if (holder == edge)
      hits.edges.push_back(edge);
    else if (holder) {
      hits.vertices.push_back(holder);
      hits.edgesOfVertices.push_back(edge);
    }
  }
  return hits;
}

// Without a face, or when the edge is not in it, the edge's first coedge is given instead. Where
// an edge has two coedges in the same face, the first found is taken.
Ps_CoedgeTag coedgeInFace(Ps_FaceTag face, Ps_EdgeTag edge) {
  for (int coedge : askOr(VORNMILEdgeGetCoedges, edge))
    if (face && askOr(VORNMILCoedgeGetFace, coedge) == face) return Ps_CoedgeTag(coedge);
  return Ps_CoedgeTag(askOr(VORNMILEdgeGetFirstCoedge, edge));
}

Ps_VertexTag commonVertex(Ps_EdgeTag edge, Ps_EdgeTag other) {
  for (int vertex : endsOfEdge(edge))
    if (std::ranges::count(endsOfEdge(other), vertex)) return Ps_VertexTag(vertex);
  return {};
}

Ps_VertexTag startOfCoedge(Ps_CoedgeTag coedge) {
  const std::array<int, 2> ends = endsOfEdge(askOr(VORNMILCoedgeGetEdge, coedge));
  // A coedge that runs against its edge starts at the edge's second end. When the direction cannot
  // be read, it is taken as forward.
  return Ps_VertexTag(askOr(VORNMILCoedgeIsForward, coedge, true) ? ends[0] : ends[1]);
}

// A vertex that the boundary passes more than once gives one coedge for each pass, in the order of
// the loops.
VORNDynamicArray<Ps_CoedgeTag> coedgesLeaving(Ps_FaceTag face, Ps_VertexTag vertex) {
  VORNDynamicArray<Ps_CoedgeTag> leaving;
  for (int loop : askOr(VORNMILFaceGetLoops, face))
    for (const Ps_CoedgeTag coedge : handlesOf<Ps_CoedgeTag>(askOr(VORNMILLoopGetCoedges, loop)))
      if (startOfCoedge(coedge) == vertex) leaving.push_back(coedge);
  return leaving;
}
