/*
 * Replaces a faulty surface by sampling its iso-curves, leaving out those near the fault or the
 * first faulty one, and lofting a new surface through the rest. Both loft classes sample through
 * `Ribs`, add the curves to lists they keep, and hold the last surface a loft made. Since sampling
 * appends, curves from an earlier sampling also go into the next loft unless the list is cleared.
 * `replaceSurface` puts a surface on a face, and the net rebuilder works on the poles instead of
 * on curves.
 */
#include "healing/vornsurfaceloftutil.h"

#include "geometry/kernel_geometry.h"
#include "geometry/ps_splineutil.h"
#include "model/ps_coedgetag.h"
#include "model/ps_surfacetag.h"
#include "session/ps_rollback.h"

namespace {

constexpr int u = 0, v = 1;
constexpr double clearOfFault = 2, wellClearOfFault = 4;  // in steps
constexpr double netTolerance = 1e-4, offsetTolerance = 1e-6;

// The curves of one sampling, in its order.
struct Samples {
  VORNMILTags curves;
  VORNMILTags everySecond;  // of those well clear of the fault
};

// The iso-curves of a surface at even steps of one parameter.
struct Ribs {
  // `count` is the number of steps, so a full sampling has `count` + 1 curves, both ends included.
  Ps_SurfaceTag surface;
  int direction, count;
  VORNMILDomain range;

  Ribs(Ps_SurfaceTag surface, const VORNMILSpan& span, int direction, int count)
      : surface(surface), direction(direction), count(count), range(span[direction]) {}

  double step() const { return range.length() / count; }
  // The last parameter is the upper bound itself, since adding up steps could round to a value
  // just outside the range.
  double parameter(int i) const { return i == count ? range.high : range.low + i * step(); }
  bool isClear(int i, double fault, double steps) const {
    return std::abs(parameter(i) - fault) > steps * step();
  }

  // Null when the kernel does not make it.
  Ps_CurveTag make(int i) const {
    int curve = 0;
    ignore((direction == u ? VORNMILCreateBSplSrfUIsoparamBSpline : VORNMILCreateBSplSrfVIsoparamBSpline)(
               surface, parameter(i), curve),
           Dropped::Preset);
    return Ps_CurveTag(curve);
  }

  // For a range of 0 to 1 with 20 steps and the fault at 0.52, curves 9 to 12 lie within two steps
  // (0.1) and are left out. `everySecond` keeps only even curves more than 0.2 away: 0, 2, 4, 6,
  // 16, 18 and 20. A curve that the kernel does not make is passed over.
  Samples clearOf(double fault) const {
    Samples samples;
    for (int i = 0; i <= count; ++i) {
      const Ps_CurveTag curve = isClear(i, fault, clearOfFault) ? make(i) : Ps_CurveTag();
      if (!curve) continue;
      samples.curves.push_back(curve);
      if (i % 2 == 0 && isClear(i, fault, wellClearOfFault)) samples.everySecond.push_back(curve);
    }
    return samples;
  }

  VORNMILTags all(bool skipFirstFaulty) const {
    VORNMILTags curves;
    for (int i = 0; i <= count; ++i) {
      const Ps_CurveTag curve = make(i);
      // Only the first faulty curve is dropped. The flag is then cleared, so with curves 4 and 5
      // both faulty, 5 stays in the list, and no later curve is checked.
      if (curve && skipFirstFaulty && !isGeometryClean(curve)) {
        discard(curve);
        skipFirstFaulty = false;
      } else if (curve) {
        curves.push_back(curve);
      }
    }
    return curves;
  }
};

// The kernel's result; the surface is null unless it made one.
struct Lofted {
  VORNMILResult result = VORNMILResult::Ok;
  Ps_SurfaceTag surface;

  // Only a loft that made a surface replaces the one kept.
  int surfaceOr(int kept) const { return surface ? surface : kept; }
};

Lofted loft(const VORNMILTags& curves) {
  int surface = 0;
  const VORNMILResult result = VORNMILCreateLoftedBSplSrfFromBSplCrv(curves, {}, surface);
  return {result, Ps_SurfaceTag(surface)};
}

VORNMILResult moveCoedgeCurve(Ps_CoedgeTag coedge, Ps_SurfaceTag surface) {
  VORNMILBoundedCurve old;
  // The old curve must be read before the coedge is stripped, as it is the source for every
  // projection below.
  if (const VORNMILResult read = VORNMILCoedgeGetGeom(coedge, true, old); !ok(read)) return read;
  ignore(VORNMILTplgyDeleteGeom(coedge), Dropped::Known);
  VORNMILResult result{};
  for (double tolerance : projectionTolerances) {
    VORNMILTags pcurves;
    result = VORNMILCreatePCurveFromCurveAndSurface_2(old.curve, old.interval, surface, tolerance,
                                                      {old.sense}, pcurves);
    // The coedge takes exactly one curve. None, or several pieces, counts as a miss, and the next
    // tolerance is tried.
    if (pcurves.size() != 1) {
      ignore(VORNMILDeleteEntity(pcurves), Dropped::Cleanup);
      continue;
    }
    result = VORNMILCoedgesAttachCurves({coedge}, pcurves, {ask(VORNMILGetCurveDomain, pcurves[0])});
    if (ok(result)) ignore(VORNMILDeleteEntity(old.curve), Dropped::Cleanup);
    return result;
  }
  // The last projection may report success and yet give the wrong number of curves, which must not
  // pass for a success.
  return ok(result) ? VORNMILResult::NotDone : result;
}

// A failure leaves the face half changed.
VORNMILResult replaceSurface(Ps_FaceTag face, Ps_SurfaceTag surface) {
  const VORNMILTags loops = askOr(VORNMILFaceGetLoops, face);
  // These tests come before any change, so a refusal here leaves the face as it was.
  if (!isGeometryClean(surface) || loops.empty()) return VORNMILResult::NotDone;
  for (int loop : loops)
    for (const Ps_CoedgeTag coedge : handlesOf<Ps_CoedgeTag>(ask(VORNMILLoopGetCoedges, loop))) {
      // An edge with a curve of its own does not depend on the surface. Only the other edges have
      // curves on their coedges that must be moved to the new surface.
      if (ask(VORNMILEdgeGetCurve, coedge.getEdge())) continue;
      if (const VORNMILResult moved = moveCoedgeCurve(coedge, surface); !ok(moved)) return moved;
    }
  int old = 0;
  bool sense = true;
  // The sense is read while the old surface is still attached, so that the new one can be given
  // the same orientation.
  ignore(VORNMILFaceGetOrientedSurface(face, old, sense), Dropped::Preset);
  if (const VORNMILResult bared = VORNMILTplgyDeleteGeom(face); !ok(bared)) return bared;
  if (const VORNMILResult attached = VORNMILFacesAttachSurfaces({face}, {surface}, {sense}); !ok(attached))
    return attached;
  // An intersection curve of the body may still rest on the old surface, which then stays.
  const VORNMILResult deleted = old ? VORNMILDeleteEntity(old) : VORNMILResult::Ok;
  return deleted == VORNMILResult::InUse ? VORNMILResult::Ok : deleted;
}

}  // namespace

VORNSurfaceLoftutil::VORNSurfaceLoftutil(int surface, const VORNMILUVPoint& faultPoint, int count)
    : surface_(surface),
      count_(count),
      faultPoint_(faultPoint),
      span_(askOr(VORNMILSurfaceGetSpan, surface)) {}

// Adds to both lists. The curves in `half_` are the same entities as in `full_`, not copies.
void VORNSurfaceLoftutil::sampleAround(int direction, const VORNMILUVPoint& point) {
  const Samples samples = Ribs(Ps_SurfaceTag(surface_), span_, direction, count_).clearOf(point[direction]);
  appendAll(full_, samples.curves);
  appendAll(half_, samples.everySecond);
}

void VORNSurfaceLoftutil::createCrvsSkippingUErrorCrv() {
  appendAll(full_, Ribs(Ps_SurfaceTag(surface_), span_, u, count_).all(true));
}
void VORNSurfaceLoftutil::createCrvsSkippingVErrorCrv() {
  appendAll(full_, Ribs(Ps_SurfaceTag(surface_), span_, v, count_).all(true));
}

void VORNSurfaceLoftutil::createCrvsWithoutSkippingErrorCrv() {
  // The new count stays in the object, so `loftAroundFault` afterwards compares its `n` with 10.
  // The sampling covers eleven parameters.
  count_ = 10;
  appendAll(full_, Ribs(Ps_SurfaceTag(surface_), span_, u, count_).all(false));
}

void VORNSurfaceLoftutil::DeleteIsoParamsCurves() {
  // An undo may have taken some already.
  std::erase_if(full_, [](int curve) { return !isEntity(curve); });
  // Deleting `full_` also takes care of `half_`, whose curves are all in `full_`. Both lists must
  // then be cleared, or a later loft would use deleted curves.
  ignore(VORNMILDeleteEntity(full_), Dropped::Cleanup);
  full_.clear();
  half_.clear();
}

VORNMILResult VORNSurfaceLoftutil::loftThrough(const VORNMILTags& curves) {
  const Lofted lofted = loft(curves);
  // A failed loft keeps the surface of an earlier one, so the returned result has to be read to
  // tell the two apart.
  lofted_ = lofted.surfaceOr(lofted_);
  return lofted.result;
}

VORNMILResult VORNSurfaceLoftutil::loftAroundFault(int direction, int n) {
  // A call with `n` equal to the count samples and lofts through everything. A call with another
  // `n` samples nothing and uses the sparser curves of that earlier call, so it must come second
  // and before the curves are deleted. The earlier surface is forgotten first, so that a failure
  // leaves 0.
  if (n != count_) {
    lofted_ = 0;
    return loftThrough(half_);
  }
  sampleAround(direction, faultPoint_);
  return loftThrough(full_);
}

VORNMILResult VORNSurfaceLoftutil::loftUparamForSelfIntxCrv() {
  createCrvsSkippingUErrorCrv();
  return loftThrough(full_);
}

VORNMILResult VORNSurfaceLoftutil::loftVparamForSelfIntxCrv() {
  createCrvsSkippingVErrorCrv();
  return loftThrough(full_);
}

VORNMILResult VORNSurfaceLoftutil::psFaceReplaceSurf(int face, int surface) {
  return replaceSurface(Ps_FaceTag(face), Ps_SurfaceTag(surface));
}

VORNPsSurfLoftUtil::VORNPsSurfLoftUtil(int surface, const VORNMILVector& faultPosition, int count,
                                       bool skipFaultyCurves)
    : surface_(surface),
      count_(count),
      faultPosition_(faultPosition),
      span_(askOr(VORNMILSurfaceGetSpan, surface)),
      skipFaultyCurves_(skipFaultyCurves) {}

void VORNPsSurfLoftUtil::sampleAround(int direction, const VORNMILUVPoint& point) {
  appendAll(curves_,
            Ribs(Ps_SurfaceTag(surface_), span_, direction, count_).clearOf(point[direction]).curves);
}

void VORNPsSurfLoftUtil::createUCrvsSkippingErrorCrv() {
  appendAll(curves_, Ribs(Ps_SurfaceTag(surface_), span_, u, count_).all(true));
}
void VORNPsSurfLoftUtil::createVCrvsSkippingErrorCrv() {
  appendAll(curves_, Ribs(Ps_SurfaceTag(surface_), span_, v, count_).all(true));
}

VORNMILResult VORNPsSurfLoftUtil::loftThrough(const VORNMILTags& curves) {
  const Lofted lofted = loft(curves);
  lofted_ = lofted.surfaceOr(lofted_);
  return lofted.result;
}

bool VORNPsSurfLoftUtil::sampleAroundFault(int direction) {
  VORNMILUVPoint fault;
  // The fault is given as a point in space and has to be turned into parameters first. When that
  // fails nothing has been sampled, and the caller can fall back on another sampling.
  if (!ok(VORNMILInvertOnSurface(surface_, faultPosition_, fault))) return false;
  sampleAround(direction, fault);
  return true;
}

bool VORNPsSurfLoftUtil::loftU() {
  const Ps_GeometryChecksOff unchecked;
  bool sampled = !skipFaultyCurves_ && sampleAroundFault(u);
  if (!sampled && classOf(surface_) == Ps_Class::Offset) {
    bool exact = false;
    // An offset surface is turned into a B-spline before sampling is tried again. `surface_` then
    // names the B-spline, so a later `loftV` samples that one too.
    asserted(VORNMILSurfaceConvertToBSpline(surface_, span_, false, false, offsetTolerance, surface_, exact));
    sampled = sampleAroundFault(u);
  }
  // The last resort needs no position for the fault: it checks the curves themselves and drops the
  // first faulty one.
  if (!sampled) createUCrvsSkippingErrorCrv();
  return ok(loftThrough(curves_));
}

// True whatever the loft gives, unlike loftU: its callers test getSurface() for 0.
bool VORNPsSurfLoftUtil::loftV() {
  const Ps_GeometryChecksOff unchecked;
  if (skipFaultyCurves_ || !sampleAroundFault(v)) createVCrvsSkippingErrorCrv();
  ignore(loftThrough(curves_), Dropped::Preset);
  return true;
}

VORNPsSurfNetRebuilder::VORNPsSurfNetRebuilder(int surface, bool fixPoles, bool makeG1) {
  // With neither flag set, nothing is built. `fixPoles` makes a difference only when `makeG1` is
  // off, because the poles are set in either case, after the net has been made G1.
  if (!fixPoles && !makeG1) return;
  VORNBSplineNetDef3D net = netOf(surface);
  if (makeG1) Gk_BSplNetDiscUtil(net, netTolerance).makeG1();
  net.setPoles(true, netTolerance);
  rebuilt_ = Ps_SplineUtil::createSplineSurface(net, {});
}
