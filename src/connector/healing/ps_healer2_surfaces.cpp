// Gives a face a new surface where its own crosses itself.
#include "attributes/ps_attribtransfer.h"
#include "healing/ps_healer2.h"
#include "healing/vornsurfaceloftutil.h"
#include "model/ps_facetag.h"
#include "model/ps_surfacetag.h"
#include "repairs/shared_repairs.h"

using enum VORNMILResult;

namespace {

// Also halved, to 10, when FixSurfaceInterXParamCurves is asked for its coarser second attempt.
constexpr int loftCurves = 20;
// Handed to the loft utility in place of _faultUV on the route that must also work when the fault
// could not be placed on the surface.
constexpr VORNMILUVPoint nowhere{-1000, -1000};

// One fault is enough for the callers, so the check may stop there. The assertion keeps a check
// that failed from passing for a surface without faults.
Ps_Faults firstSurfaceFault(Ps_SurfaceTag surface) {
  const Ps_Faults faults = geometryFaults(surface, {.maxFaults = 1});
  asserted(faults.result);
  return faults;
}

VORNMILResult replace(Ps_FaceTag face, Ps_SurfaceTag surface) {
  return Ps_Rollback::guardedCall([&] { return VORNSurfaceLoftutil::psFaceReplaceSurf(face, surface); });
}

// Twenty curves cannot follow every surface, and a face of another shape is worse than one with a fold.
// Answers the lofted surface, or null when it strays from the face.
Ps_SurfaceTag ifFaithful(Ps_SurfaceTag lofted, Ps_FaceTag face) {
  constexpr int lines = 13;  // so that they fall between the curves of the loft
  constexpr double furthest = 1e-4;
  const int surface = askOr(VORNMILFaceGetSurface, face);
  // The samples cover the span of the face, so a loft that differs only outside that span is not
  // refused.
  const VORNMILSpan span = askOr(VORNMILFaceGetSpan, face);
  // Both ends are included: i = 0 gives 0 and i = 13 gives 1, so 14 by 14 points are compared, the
  // borders of the span among them.
  for (int i = 0; i <= lines; ++i)
    for (int k = 0; k <= lines; ++k) {
      VORNMILVector point;
      double away = 0;
      ignore(VORNMILEvaluateSurface(surface, span.at(1.0 * i / lines, 1.0 * k / lines), point),
             Dropped::Known);
      // A distance that cannot be measured counts as straying, and a single point 2e-4 away
      // refuses the loft.
      if (!ok(distanceOfPointFromGeom(point, lofted, away)) || away > furthest) return {};
    }
  return lofted;
}

Ps_SurfaceTag asLoftable(Ps_SurfaceTag surface) {
  // A hundredth of the straying that ifFaithful admits. The loft is later compared with the face's
  // own surface, so the error of this conversion counts against that limit.
  constexpr double tolerance = 1e-6;
  if (classOf(surface) != Ps_Class::Offset) return surface;
  int spline = 0;
  bool exact = false;
  asserted(VORNMILSurfaceConvertToBSpline(surface, ask(VORNMILSurfaceGetSpan, surface), false, false,
                                          tolerance, spline, exact));
  return Ps_SurfaceTag(spline);
}

}  // namespace

// Tries the gentler remedies first: lofts that use the place of the fault, then lofts that do not,
// then the kernel's own fix on a copy. A surface without faults is left alone and gives Ok;
// SelfIntersecting means that every route failed.
VORNMILResult Ps_Healer2::FixSurfSelfIntersection(int faceTag) {
  const Ps_FaceTag face(faceTag);
  Ps_SurfaceTag surface(ask(VORNMILFaceGetSurface, face));
  const Ps_Faults faults = firstSurfaceFault(surface);
  if (faults.empty()) return Ok;

  surface = asLoftable(surface);
  // The fault was found on the face's own surface, but its parameters are needed on the surface to
  // be lofted, which may be the converted spline. Checks are off for this one call only.
  const bool placed = [&] {
    const Ps_GeometryChecksOff unchecked;
    return ok(VORNMILInvertOnSurface(surface, faults.front().point, _faultUV));
  }();
  // Without a placed fault the first route is skipped, because it reads _faultUV. Each later route
  // runs only if those before it failed.
  if (!(placed && FixSurfaceInterXParamCurves(surface, face)) &&
      !FixSurfaceSelfInterXParamCurve(surface, face) && !ok(ReplaceSurface(face)))
    return SelfIntersecting;

  if (!_finalBody) {
    // The face may now lie on a different surface, so its vertices are fitted to it again.
    for (int vertex : askOr(VORNMILFaceGetVertices, face))
      ignore(TolerizeVertex(vertex), Dropped::JudgedAfter);
  } else if (_cocoon.empty()) {
    // useLoft has made one sheet that stands for the whole body, so the body's attributes must
    // move too.
    Ps_AttribTransfer::transferAttribs(_body, _finalBody);
    _cocoon.push_back(_finalBody);
  }
  return Ok;
}

bool Ps_Healer2::FixSurfaceInterXParamCurves(int surfaceTag, int faceTag) {
  const Ps_SurfaceTag surface(surfaceTag);
  const Ps_FaceTag face(faceTag);
  // The utility is built anew for each direction, so the V attempt does not start from what the U
  // attempt left in it.
  const auto tryLoft = [&](VORNMILResult (VORNSurfaceLoftutil::*loft)(int), bool maySplitBody) {
    VORNSurfaceLoftutil util(surface, _faultUV, loftCurves);
    const auto make = [&](bool half) {
      return Ps_SurfaceTag(ok((util.*loft)(half ? loftCurves / 2 : loftCurves)) ? util.getSurface() : 0);
    };
    return useLoft(surface, face, make, maySplitBody);
  };
  return tryLoft(&VORNSurfaceLoftutil::loftUparam, true) || tryLoft(&VORNSurfaceLoftutil::loftVparam, false);
}

bool Ps_Healer2::FixSurfaceSelfInterXParamCurve(int surfaceTag, int faceTag) {
  const Ps_SurfaceTag surface(surfaceTag);
  const Ps_FaceTag face(faceTag);
  const auto tryLoft = [&](VORNMILResult (VORNSurfaceLoftutil::*loft)(), bool maySplitBody) {
    VORNSurfaceLoftutil util(surface, nowhere, loftCurves);
    const auto make = [&](bool half) {
      // These lofts take no number of curves, so there is no coarser version: a request for half
      // gives null.
      return Ps_SurfaceTag(!half && ok((util.*loft)()) ? util.getSurface() : 0);
    };
    return useLoft(surface, face, make, maySplitBody);
  };
  return tryLoft(&VORNSurfaceLoftutil::loftUparamForSelfIntxCrv, true) ||
         tryLoft(&VORNSurfaceLoftutil::loftVparamForSelfIntxCrv, false);
}

// Where the face will not take the lofted surface but is the whole of its own, a new sheet can stand for it.
bool Ps_Healer2::useLoft(Ps_SurfaceTag surface, Ps_FaceTag face, const Loft& loft, bool maySplitBody) {
  const Ps_SurfaceTag lofted = ifFaithful(loft(false), face);
  if (lofted && ok(replace(face, lofted))) return true;

  const bool alone = askOr(VORNMILBodyGetFaces, _body).size() == 1;
  // A new sheet has the natural borders of its surface, so it can stand only for a face that
  // covers that surface and has no further loops. Other faces in the body must be split off, which
  // only the U attempts may do, and only while _cocoon is empty.
  const bool asSheet = _bodyType == Ps_BodyType::Sheet && faceCoversSurface(face, surface) &&
                       getNumberOfLoops(face) <= 1 && (alone || (maySplitBody && _cocoon.empty()));
  if (!asSheet) {
    const Ps_SurfaceTag coarse = ifFaithful(loft(true), face);
    return coarse && ok(replace(face, coarse));
  }

  int sheet = 0;
  // The coarser loft is tried only when the surface itself was refused, not after other failures.
  if (makeSheetOfSurface(lofted, sheet) == UnsuitableSurface)
    ignore(makeSheetOfSurface(ifFaithful(loft(true), face), sheet), Dropped::Preset);
  if (!sheet) return false;
  if (!bodyFaults(sheet).empty()) {  // the loft is no better
    ignore(VORNMILDeleteEntity(sheet), Dropped::Cleanup);
    return false;
  }
  Ps_AttribTransfer::transferAttribs(face, ask(VORNMILBodyGetFaces, sheet).front());
  if (alone) {
    _finalBody = sheet;
    return true;
  }

  // The sheet replaces one face only, so the others need a body of their own. If that fails, the
  // new sheet is deleted and the body stays as it was.
  const int rest = makeSheetOfOtherFaces(face);
  if (!rest) {
    ignore(VORNMILDeleteEntity(sheet), Dropped::Cleanup);
    return false;
  }
  // Nothing is lost by assigning, since this point is reached only with an empty _cocoon.
  _cocoon = {sheet, rest};
  for (int body : _cocoon) Ps_AttribTransfer::transferAttribs(_body, body);
  return true;
}

// On a copy, since a surface cannot take its own place on the face.
VORNMILResult Ps_Healer2::ReplaceSurface(int face) {
  return Ps_Rollback::guardedCall([&] {
    const int surface = ask(VORNMILCopyEntity, ask(VORNMILFaceGetSurface, face));
    asserted(VORNMILFindSurfSelfIntAndFix(surface, true));
    return VORNSurfaceLoftutil::psFaceReplaceSurf(face, surface);
  });
}

VORNMILResult Ps_Healer2::Fixdegeneracy(int surface) {
  VORNMILTags faces;
  if (!askOr(VORNMILEntityIsSurface, surface) || !hasDegenerateSide(surface) ||
      !ok(VORNMILSurfaceGetOwningFaces(surface, faces)))
    return NotDone;
  // A surface without a face is deleted, yet the answer is still NotDone, as no face was mended.
  // Shared surfaces are left alone, because only one face would get the rebuilt one.
  if (faces.empty()) deleteUnusedSurface(surface);
  if (faces.size() != 1) return NotDone;
  const Ps_SurfaceTag rebuilt(VORNPsSurfNetRebuilder(surface, true, false).getSurface());
  return ok(replace(Ps_FaceTag(faces.front()), rebuilt)) ? Ok : NotDone;
}

bool Ps_Healer2::DoesSurfaceHaveDegenCheckError(int face) const {
  // Rests on the first reported fault alone, since firstSurfaceFault asks for no more.
  return firstSurfaceFault(Ps_SurfaceTag(ask(VORNMILFaceGetSurface, face))).firstState() ==
         Ps_FaultState::Degenerate;
}

bool Ps_Healer2::IsFaceSelfIntersecting(int face) const {
  const Ps_Faults faults = faceFaults(face, checkOnly(Ps_Tests::Continuity | Ps_Tests::Boundary, 5,
                                                      VORNMILGeometryLevelEnm::SelfIntersection));
  asserted(faults.result);
  return faults.has(Ps_FaultState::BoundaryCrosses) || faults.has(Ps_FaultState::SelfIntersecting);
}

// Widens vertices that lie near the position but do not reach it. One that is 3e-6 away with a
// tolerance of 1e-6 gets 6e-6, provided shortEdge is larger than 3e-6. With no such vertex the
// answer is Ok.
VORNMILResult Ps_Healer2::FixFaceSelfIntersectionForBadFins(int face, const VORNMILVector& position) {
  VORNMILResult result = Ok;
  for (int vertex : askOr(VORNMILFaceGetVertices, face))
    if (const double away = distance(positionOfVertex(vertex), position);
        away < shortEdge && away > toleranceOfVertex(vertex))
      result = VORNMILVertexSetTolerance(vertex, 2 * away);
  return result;
}
