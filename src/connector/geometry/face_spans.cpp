/*
 * For each face whose surface reaches beyond the part in use, a smaller surface is built and put
 * in its place. The matcher's constructor compares the two ranges and decides per direction
 * whether to cut; traversing the surface then calls the doCallback for its type, which stores the
 * new surface in surface_. matchFaceSpans takes an unchanged surface_ to mean that nothing was
 * made, so a callback gives up simply by returning.
 */
#include "geometry/face_spans.h"

#include "checks/faults.h"
#include "geometry/ps_curvetranslator.h"
#include "geometry/ps_splineutil.h"
#include "geometry/vorngencurveutils.h"
#include "model/face_surface.h"
#include "model/ps_adapters.h"
#include "model/ps_curvetag.h"
#include "model/ps_surfacetag.h"
#include "model/seam.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"

namespace {

constexpr double seamSnap = 1e-5;
constexpr double subsetTolerance = 1e-6;

// Compares lengths, not positions: a range of 0 to 10 exceeds a span of 2 to 5. An infinite range
// gives false.
bool exceeds(const Gk_Domain& range, const Gk_Domain& span) {
  return range.isFinite() && range.length() - Gk_Def::FuzzPos > span.length();
}

}  // namespace

VORNPsFaceSpanMatcherCallback::VORNPsFaceSpanMatcherCallback(Ps_FaceTag face) : face_(face) {
  using enum Gk_SurfaceType3;
  const Ps_SurfaceTag surface = face ? face.getSurface() : Ps_SurfaceTag();
  // Set before the early returns, so getSurface gives the face's own surface even where no
  // matching is needed.
  surface_ = surface;
  if (!surface) return;
  const Gk_SurfaceType3 type = surface.typeId();
  if (!holds(std::array{BSpline, Offset, Swept, Spun}, type)) return;
  range_ = {surface.uPrincipalRange(), surface.vPrincipalRange()};
  if ((!range_.u.isFinite() && !range_.v.isFinite() && type != Offset) || Ps_OptionDoc::_useSurfaceLimits())
    return;

  faceSpan_ = face.getSpan();
  // An offset is marked in both directions whatever its range, because the cut is made on its
  // base.
  matchU_ = type == Offset || exceeds(range_.u, faceSpan_.u);
  matchV_ = type == Offset || exceeds(range_.v, faceSpan_.v);
  // A spun surface that passed neither test is still matched if its u range equals a default
  // domain and its profile is a circle.
  if (!needsSpanMatching() && type == Spun && range_.u.isSame({}))
    matchU_ = classOf(ask(VORNMILGetSpunSurface, surface).profile) == Ps_Class::Circle;
}

// Under an offset face this is the net of the base.
void VORNPsFaceSpanMatcherCallback::doCallback(const Gk_BSSurface3Def& net, bool) {
  Ps_SurfaceTag whole = face_.getSurface();
  const bool isBase = classOf(whole) == Ps_Class::Offset;
  if (isBase) {
    const Ps_SurfaceTag base(ask(VORNMILGetOffsetSurface, whole).surface);
    // Returning here leaves surface_ at the offset itself, which the offset callback reads as no
    // change. It happens only if several faces share the offset and its B-spline base is periodic.
    if (Ps_OptionDoc::CheckOffsetBeforeTrimming() && classOf(base) == Ps_Class::BSurface &&
        ask(VORNMILSurfaceGetOwningFaces, whole).size() > 1) {
      const VORNMILBSplSrfDef spline = ask(VORNMILGetBSplineSurface, base);
      if (spline.u.periodic || spline.v.periodic) return;
    }
    whole = Ps_SurfaceTag(Ps_SplineUtil::createSplineSurface(net, {}));
  }
  if (classOf(whole) != Ps_Class::BSurface) return;

  // Starts from the full span and narrows only marked directions: with u 0 to 10, v 0 to 1 and a
  // face using u 2 to 5, marking u alone gives u 2 to 5, v 0 to 1.
  VORNMILSpan region = ask(VORNMILSurfaceGetSpan, whole);
  if (matchU_) region.u = {faceSpan_.u.low, faceSpan_.u.high};
  if (matchV_) region.v = {faceSpan_.v.low, faceSpan_.v.high};
  int part = 0;
  bool exact = false;
  asserted(VORNMILSurfaceConvertToBSpline(whole, region, false, false, subsetTolerance, part, exact));
  VORNAssert(exact);
  surface_ = part;
  // Under an offset, whole is a temporary spline built from the net; otherwise it is the face's
  // own surface and must stay.
  if (isBase) asserted(VORNMILDeleteEntity(whole));
}

// Only a B-spline base is cut down; any other offset stays as it is.
void VORNPsFaceSpanMatcherCallback::doCallback(const Gk_OffsetSurface3Def& offset, bool) {
  if (classOf(ask(VORNMILGetOffsetSurface, surface_).surface) != Ps_Class::BSurface) return;
  // A second matcher for the same face visits the base, so its net callback sees the offset as the
  // face's surface and cuts by the same span.
  VORNPsFaceSpanMatcherCallback base(face_);
  offset.referenceSurface->traverse(&base);
  if (base.getSurface() != surface_)
    surface_ = ask(VORNMILCreateOffsetSurface, {offset.distance, base.getSurface()});
}

int VORNPsFaceSpanMatcherCallback::profileOverSpan(const VORNCurve3DHandle& profile) const {
  Ps_CurveTranslator translator({}, {}, true);
  VORNAssert(profile != nullptr);
  profile->traverse(&translator);
  const Ps_CurveTag whole(translator.getCurve());
  VORNAssert(whole);

  Gk_Domain used(faceSpan_.u.low, faceSpan_.u.high);
  if (isCurveClosedSmooth(whole)) {
    const Gk_Domain range = whole.principalRange();
    // The face may use a closed profile one turn further on: with a range of 0 to 10, a span of 12
    // to 14 becomes 2 to 4. Ends within seamSnap of the seam are then put exactly on it.
    if (!range.covers(used)) used.apply({1, -range.length()});
    if (Gk_Func::equal(used.low, range.low, seamSnap)) used.low = range.low;
    if (Gk_Func::equal(used.high, range.high, seamSnap)) used.high = range.high;
  }
  bool approximated = false;
  const int part = whole.bcurve(used, approximated);
  // The full curve was only needed for cutting; the caller gets the new part.
  asserted(VORNMILDeleteEntity(whole));
  return part;
}

void VORNPsFaceSpanMatcherCallback::doCallback(const Gk_SpunSurface3Def& spun, bool) {
  const VORNMILAxisDef axis{Ps_Pt3(spun.axisPoint), Ps_Pt3(spun.axisDirection.Normalize())};
  // Only the profile, which runs along u, is cut; the v span plays no part.
  surface_ = ask(VORNMILCreateSpunSurface, {profileOverSpan(spun.revolvedCurve), axis});
}

void VORNPsFaceSpanMatcherCallback::doCallback(const Gk_SweptSurface3Def& swept, bool) {
  const int profile = profileOverSpan(swept.sweptCurve);
  if (hasFault(profile, {Ps_FaultState::Degenerate, Ps_FaultState::InvalidGeometry}))
    asserted(VORNMILDeleteEntity(profile));
  else
    surface_ = ask(VORNMILCreateSweptSurface, {profile, Ps_Pt3(swept.direction.Normalize())});
}

void matchFaceSpans(Ps_BodyTag body) {
  for (const Ps_FaceTag face : body.getFaces()) {
    VORNPsFaceSpanMatcherCallback matcher(face);
    if (!matcher.needsSpanMatching()) continue;
    Ps_Rollback::guarded([&] {
      const int before = matcher.getSurface();
      if (const Gk_Surface3Handle surface = face.wrappedSurface()) surface->traverse(&matcher);
      // The order matters: edges are fitted only once the face has its new surface, and a failure
      // at either step makes the lambda return false.
      return matcher.getSurface() != before && ok(replaceFaceSurface(face, matcher.getSurface(), false)) &&
             fitEdgesOf(face);
    });
  }
}
