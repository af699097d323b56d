/*
 * Swaps the surface under a face in two stages. First each coedge whose edge has no curve of its
 * own gets a new SP-curve projected onto the new surface; then the face lets go of its old surface
 * and takes the new one with the same sense. The first failure ends the work and is returned, with
 * earlier steps left in place.
 */
#include "model/face_surface.h"

#include "checks/faults.h"
#include "model/ps_adapters.h"
#include "model/ps_curvetag.h"
#include "model/ps_surfacetag.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"

namespace {

// A second try is made with the kernel's geometry checks off.
VORNMILResult attach(const std::function<VORNMILResult()>& call) {
  if (ok(call())) return VORNMILResult::Ok;
  const Ps_GeometryChecksOff unchecked;
  return call();
}

// The one SP-curve runs the coedge's way.
VORNMILResult project(const VORNMILBoundedCurve& old, int surface, int& pcurve) {
  // The tolerances are tried in their listed order until exactly one curve results. Several curves
  // cannot serve one coedge, so they are deleted, and if the last try ends that way the answer is
  // NotDone.
  VORNMILResult result = VORNMILResult::NotDone;
  for (const double tolerance : projectionTolerances) {
    VORNMILTags made;
    result = VORNMILCreatePCurveFromCurveAndSurface_2(old.curve, old.interval, surface, tolerance,
                                                      {.sameSense = old.sense}, made);
    if (ok(result) && made.size() == 1) {
      pcurve = made[0];
      return result;
    }
    VORNMILDeleteEntity(made);
  }
  return ok(result) ? VORNMILResult::NotDone : result;
}

VORNMILResult moveOnto(int coedge, int surface) {
  int edgeCurve = 0, pcurve = 0;
  VORNMILBoundedCurve old;
  VORNMILResult result = VORNMILEdgeGetCurve(ask(VORNMILCoedgeGetEdge, coedge), edgeCurve);
  // An edge with its own curve does not depend on the surface, so its coedge needs nothing.
  if (!ok(result) || edgeCurve) return result;
  if (result = VORNMILCoedgeGetGeom(coedge, true, old); !ok(result)) return result;
  // The projection reads the old curve, so it comes before the coedge loses its geometry.
  if (result = project(old, surface, pcurve); !ok(result)) return result;
  VORNMILTplgyDeleteGeom(coedge);
  result = attach(
      [&] { return VORNMILCoedgesAttachCurves({coedge}, {pcurve}, {ask(VORNMILGetCurveDomain, pcurve)}); });
  if (ok(result)) VORNMILDeleteEntity(old.curve);
  return result;
}

}  // namespace

bool fitEdgesOf(Ps_FaceTag face) { return ok(VORNMILEdgeRepair(ask(VORNMILFaceGetEdges, face), {})); }

VORNMILResult replaceFaceSurface(int face, int newSurface, bool rejectSelfIntersecting) {
  // Without the extra rejection the list simply names Degenerate twice.
  const Ps_FaultState alsoRejected =
      rejectSelfIntersecting ? Ps_FaultState::SelfIntersecting : Ps_FaultState::Degenerate;
  const VORNMILTags loops = askOr(VORNMILFaceGetLoops, face);
  if (!newSurface || loops.empty() || hasFault(newSurface, {Ps_FaultState::Degenerate, alsoRejected}))
    return VORNMILResult::NotDone;
  for (const int loop : loops)
    for (const int coedge : ask(VORNMILLoopGetCoedges, loop))
      if (const VORNMILResult result = moveOnto(coedge, newSurface); !ok(result)) return result;

  int oldSurface = 0;
  bool sense = true;
  // The sense is read while the surface is still attached, because the new surface is attached
  // with it.
  VORNMILResult result = VORNMILFaceGetOrientedSurface(face, oldSurface, sense);
  if (ok(result)) result = VORNMILTplgyDeleteGeom(face);
  if (ok(result)) result = attach([&] { return VORNMILFacesAttachSurfaces({face}, {newSurface}, {sense}); });
  if (ok(result)) VORNMILDeleteEntity(oldSurface);
  return result;
}
