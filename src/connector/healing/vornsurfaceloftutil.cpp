#include "healing/vornsurfaceloftutil.h"

#include "geometry/kernel_geometry.h"
#include "geometry/ps_splineutil.h"
#include "model/ps_surfacetag.h"
#include "session/ps_rollback.h"

namespace {

constexpr int u = 0, v = 1;
constexpr double clearOfFault = 2, wellClearOfFault = 4;  // in steps
constexpr double netTolerance = 1e-4, offsetTolerance = 1e-6;

// The iso-curves of a surface at even steps of one parameter.
struct Ribs {
  int surface, direction, count;
  VORNMILDomain range;

  Ribs(int surface, const VORNMILSpan& span, int direction, int count)
      : surface(surface), direction(direction), count(count), range(span[direction]) {}

  double step() const { return range.length() / count; }
  double parameter(int i) const { return i == count ? range.high : range.low + i * step(); }
  bool isClear(int i, double fault, double steps) const {
    return std::abs(parameter(i) - fault) > steps * step();
  }

  // 0 when the kernel does not make it.
  int make(int i) const {
    int curve = 0;
    (direction == u ? VORNMILCreateBSplSrfUIsoparamBSpline : VORNMILCreateBSplSrfVIsoparamBSpline)(
        surface, parameter(i), curve);
    return curve;
  }

  void appendClearOf(double fault, VORNMILTags& curves, VORNMILTags* everySecond = nullptr) const {
    for (int i = 0; i <= count; ++i) {
      const int curve = isClear(i, fault, clearOfFault) ? make(i) : 0;
      if (!curve) continue;
      curves.push_back(curve);
      if (everySecond && i % 2 == 0 && isClear(i, fault, wellClearOfFault)) everySecond->push_back(curve);
    }
  }

  void append(VORNMILTags& curves, bool skipFirstFaulty) const {
    for (int i = 0; i <= count; ++i) {
      const int curve = make(i);
      if (curve && skipFirstFaulty && !isGeometryClean(curve)) {
        discard(curve);
        skipFirstFaulty = false;
      } else if (curve) {
        curves.push_back(curve);
      }
    }
  }
};

VORNMILResult loft(const VORNMILTags& curves, int& surface) {
  return VORNMILCreateLoftedBSplSrfFromBSplCrv(curves, {}, surface);
}

VORNMILResult moveCoedgeCurve(int coedge, int surface) {
  VORNMILBoundedCurve old;
  if (const VORNMILResult read = VORNMILCoedgeGetGeom(coedge, true, old); !ok(read)) return read;
  VORNMILTplgyDeleteGeom(coedge);
  VORNMILResult result{};
  for (double tolerance : projectionTolerances) {
    VORNMILTags pcurves;
    result = VORNMILCreatePCurveFromCurveAndSurface_2(old.curve, old.interval, surface, tolerance,
                                                      {old.sense}, pcurves);
    if (pcurves.size() != 1) {
      VORNMILDeleteEntity(pcurves);
      continue;
    }
    result = VORNMILCoedgesAttachCurves({coedge}, pcurves, {ask(VORNMILGetCurveDomain, pcurves[0])});
    if (ok(result)) VORNMILDeleteEntity(old.curve);
    return result;
  }
  return ok(result) ? VORNMILResult::NotDone : result;
}

}  // namespace

VORNSurfaceLoftutil::VORNSurfaceLoftutil(int surface, const VORNMILUVPoint& faultPoint, int count)
    : surface_(surface),
      count_(count),
      faultPoint_(faultPoint),
      span_(askOr(VORNMILSurfaceGetSpan, surface)) {}

void VORNSurfaceLoftutil::sampleAround(int direction, const VORNMILUVPoint& point) {
  Ribs(surface_, span_, direction, count_).appendClearOf(point[direction], full_, &half_);
}

void VORNSurfaceLoftutil::createCrvsSkippingUErrorCrv() {
  Ribs(surface_, span_, u, count_).append(full_, true);
}
void VORNSurfaceLoftutil::createCrvsSkippingVErrorCrv() {
  Ribs(surface_, span_, v, count_).append(full_, true);
}

void VORNSurfaceLoftutil::createCrvsWithoutSkippingErrorCrv() {
  count_ = 10;
  Ribs(surface_, span_, u, count_).append(full_, false);
}

void VORNSurfaceLoftutil::DeleteIsoParamsCurves() {
  // An undo may have taken some already.
  std::erase_if(full_, [](int curve) { return !isEntity(curve); });
  VORNMILDeleteEntity(full_);
  full_.clear();
  half_.clear();
}

VORNMILResult VORNSurfaceLoftutil::loftAroundFault(int direction, int n) {
  if (n != count_) return loft(half_, lofted_ = 0);
  sampleAround(direction, faultPoint_);
  return loft(full_, lofted_);
}

VORNMILResult VORNSurfaceLoftutil::loftUparamForSelfIntxCrv() {
  createCrvsSkippingUErrorCrv();
  return loft(full_, lofted_);
}

VORNMILResult VORNSurfaceLoftutil::loftVparamForSelfIntxCrv() {
  createCrvsSkippingVErrorCrv();
  return loft(full_, lofted_);
}

VORNMILResult VORNSurfaceLoftutil::psFaceReplaceSurf(int face, int surface) {
  const VORNMILTags loops = askOr(VORNMILFaceGetLoops, face);
  if (!isGeometryClean(surface) || loops.empty()) return VORNMILResult::NotDone;
  for (int loop : loops)
    for (int coedge : ask(VORNMILLoopGetCoedges, loop)) {
      if (ask(VORNMILEdgeGetCurve, ask(VORNMILCoedgeGetEdge, coedge))) continue;
      if (const VORNMILResult moved = moveCoedgeCurve(coedge, surface); !ok(moved)) return moved;
    }
  int old = 0;
  bool sense = true;
  VORNMILFaceGetOrientedSurface(face, old, sense);
  if (const VORNMILResult bared = VORNMILTplgyDeleteGeom(face); !ok(bared)) return bared;
  if (const VORNMILResult attached = VORNMILFacesAttachSurfaces({face}, {surface}, {sense}); !ok(attached))
    return attached;
  // An intersection curve of the body may still rest on the old surface, which then stays.
  const VORNMILResult deleted = old ? VORNMILDeleteEntity(old) : VORNMILResult::Ok;
  return deleted == VORNMILResult::InUse ? VORNMILResult::Ok : deleted;
}

VORNPsSurfLoftUtil::VORNPsSurfLoftUtil(int surface, const VORNMILVector& faultPosition, int count,
                                       bool skipFaultyCurves)
    : surface_(surface),
      count_(count),
      faultPosition_(faultPosition),
      span_(askOr(VORNMILSurfaceGetSpan, surface)),
      skipFaultyCurves_(skipFaultyCurves) {}

void VORNPsSurfLoftUtil::sampleAround(int direction, const VORNMILUVPoint& point) {
  Ribs(surface_, span_, direction, count_).appendClearOf(point[direction], curves_);
}

void VORNPsSurfLoftUtil::createUCrvsSkippingErrorCrv() {
  Ribs(surface_, span_, u, count_).append(curves_, true);
}
void VORNPsSurfLoftUtil::createVCrvsSkippingErrorCrv() {
  Ribs(surface_, span_, v, count_).append(curves_, true);
}

bool VORNPsSurfLoftUtil::sampleAroundFault(int direction) {
  VORNMILUVPoint fault;
  if (!ok(VORNMILInvertOnSurface(surface_, faultPosition_, fault))) return false;
  sampleAround(direction, fault);
  return true;
}

bool VORNPsSurfLoftUtil::loftU() {
  const Ps_GeometryChecksOff unchecked;
  bool sampled = !skipFaultyCurves_ && sampleAroundFault(u);
  if (!sampled && classOf(surface_) == Ps_Class::Offset) {
    bool exact = false;
    asserted(VORNMILSurfaceConvertToBSpline(surface_, span_, false, false, offsetTolerance, surface_, exact));
    sampled = sampleAroundFault(u);
  }
  if (!sampled) createUCrvsSkippingErrorCrv();
  return ok(loft(curves_, lofted_));
}

bool VORNPsSurfLoftUtil::loftV() {
  const Ps_GeometryChecksOff unchecked;
  if (skipFaultyCurves_ || !sampleAroundFault(v)) createVCrvsSkippingErrorCrv();
  loft(curves_, lofted_);
  return true;
}

VORNPsSurfNetRebuilder::VORNPsSurfNetRebuilder(int surface, bool fixPoles, bool makeG1) {
  if (!fixPoles && !makeG1) return;
  VORNBSplineNetDef3D net = netOf(surface);
  if (makeG1) Gk_BSplNetDiscUtil(net, netTolerance).makeG1();
  net.setPoles(true, netTolerance);
  rebuilt_ = Ps_SplineUtil::createSplineSurface(net, {});
}
