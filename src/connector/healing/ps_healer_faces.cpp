// Faces with bad loops, or on bad surfaces.
#include "healing/ps_healer.h"
#include "healing/vornsurfaceloftutil.h"
#include "model/face_surface.h"
#include "model/ps_facetag.h"
#include "model/ps_surfacetag.h"
#include "repairs/shared_repairs.h"

using enum VORNMILResult;
using LoopType = VORNMILLoopTypeEnm;

namespace {

// The swap runs inside a guarded call, so one that fails is rolled back and the caller can try
// another surface on the same face.
VORNMILResult replaceGuarded(Ps_FaceTag face, Ps_SurfaceTag surface, bool rejectSelfIntersecting = false) {
  return Ps_Rollback::guardedCall([&] { return replaceFaceSurface(face, surface, rejectSelfIntersecting); });
}

// The two flags are the reverse of those that fixSurfaceDiscontinuity passes to the same
// rebuilder.
Ps_SurfaceTag withPolesClosed(Ps_SurfaceTag surface) {
  return Ps_SurfaceTag(VORNPsSurfNetRebuilder(surface, true, false).getSurface());
}

// A surface that several faces share is left alone, and one that none has is deleted.
VORNMILResult replaceOnItsFace(Ps_SurfaceTag surface,
                               const std::function<Ps_SurfaceTag(Ps_FaceTag face)>& makeSurface) {
  VORNMILTags faces;
  const VORNMILResult result = VORNMILSurfaceGetOwningFaces(surface, faces);
  // The result is tested first, because an empty list from a failed query does not show that the
  // surface is unused.
  if (ok(result) && faces.empty()) deleteUnusedSurface(surface);
  // With no face or several, the query's own result goes back, so Ok does not prove that a surface
  // was replaced. makeSurface has not run by then, so no new surface is left over.
  if (faces.size() != 1) return result;
  const Ps_FaceTag face(faces[0]);
  return replaceGuarded(face, makeSurface(face));
}

// Keeps the order of the loops, as fixBadLoops uses an index into the types to pick a loop. A loop
// whose type cannot be read counts as outer, which sets off no repair by itself.
std::vector<LoopType> loopTypesOf(const VORNMILTags& loops) {
  std::vector<LoopType> types;
  for (int loop : loops) types.push_back(askOr(VORNMILLoopGetType, loop, LoopType::Outer));
  return types;
}

// The length of the longest side of the surface's span; nothing when one of them is a pole.
std::optional<double> longestSideOf(Ps_SurfaceTag surface, const VORNMILSpan& span) {
  double longest = 0;
  // Direction 0 holds u at its low and high bound, direction 1 does the same for v. Sides of
  // length 3, 5, 3 and 4 give 5.
  for (int d : {0, 1})
    for (double value : {span[d].low, span[d].high}) {
      int side = 0;
      if ((d == 0 ? VORNMILSurfaceUIsoparamCurve : VORNMILSurfaceVIsoparamCurve)(surface, value, side) ==
          Singular)
        return {};
      longest = std::max(longest, lengthOfCurve(side, askOr(VORNMILGetCurveDomain, side)).value_or(0));
      // The side curve exists only to be measured, so it is deleted before the next one is made.
      ignore(VORNMILDeleteEntity(side), Dropped::Cleanup);
    }
  return longest;
}

}  // namespace

// Makes the edges tolerant before the kernel repairs the face; whether that helped shows in the
// repair's result. Only SelfIntersecting leads to a second remedy, a surface with its poles
// closed, and then that result is returned instead.
VORNMILResult Ps_Healer::repairFace(int faceTag) {
  const Ps_FaceTag face(faceTag);
  for (int edge : askOr(VORNMILFaceGetEdges, face))
    ignore(makeEdgeTolerant(edge, false), Dropped::JudgedAfter);
  const VORNMILResult result = Ps_Rollback::guardedCall([&] { return VORNMILFaceRepair(face); });
  return result == SelfIntersecting
             ? replaceGuarded(face, withPolesClosed(Ps_SurfaceTag(ask(VORNMILFaceGetSurface, face))))
             : result;
}

VORNMILResult Ps_Healer::fixBadLoops(int face) {
  constexpr double atTip = 1e-7;
  const VORNMILTags loops = ask(VORNMILFaceGetLoops, face);
  const Ps_Class surface = classOf(askOr(VORNMILFaceGetSurface, face));
  // A torus is closed in both directions, so a single loop on it needs no outer partner.
  if (loops.empty() || (loops.size() == 1 && surface == Ps_Class::Torus)) return NotDone;

  std::vector<LoopType> types = loopTypesOf(loops);
  // New tolerances may settle an unclear loop, so the types are read again. Loops still unclear
  // give NotDone, an outer loop gives Ok, and otherwise the remedies below go on with the types
  // read at first.
  if (const auto unclear = std::ranges::find(types, LoopType::Unclear); unclear != types.end()) {
    setFaceTolerances(face, _minEdgeTol);
    const std::vector<LoopType> now = loopTypesOf(ask(VORNMILFaceGetLoops, face));
    if (std::ranges::count(now, LoopType::Unclear)) return NotDone;
    // Our kernel never calls a loop likely outer; a kernel may, and it counts as outer.
    if (now.empty() || std::ranges::count(now, LoopType::Outer) ||
        std::ranges::count(now, LoopType::LikelyOuter))
      return Ok;
    // Types after the first unclear one are dropped. {Unclear, Vertex} becomes {Unclear}, so the
    // isolated vertex below is not considered, while {Vertex, Unclear} stays whole and still
    // counts one vertex loop.
    types.erase(unclear + 1, types.end());
  }
  // A cylinder has no end of its own, so one loop winding round it cannot bound a face. This
  // returns before the face is marked as processed.
  if (loops.size() == 1 && surface == Ps_Class::Cylinder &&
      (types[0] == LoopType::Winding || types[0] == LoopType::Unclear))
    return RepairFailed;

  // Where one side of the surface shrinks to a point, a loop of a lone vertex on that point bounds
  // nothing and can go. The vertex must lie within 1e-7 of the tip.
  if (VORNMILVector tip; loops.size() == 2 && std::ranges::count(types, LoopType::Vertex) == 1 &&
                         getCollapsedBoundaryPoint(face, tip)) {
    const int isolated = loops[types[0] == LoopType::Vertex ? 0 : 1];
    if (distance(positionOfVertex(ask(VORNMILLoopGetVertices, isolated).at(0)), tip) <= atTip)
      return VORNMILLoopDeleteIsolated(isolated);
  }

  if (_processedFaces.contains(face)) return NotDone;
  // Marked before the attempt, so a face whose reattachment fails is not tried again by a later
  // call. The one retry, for faults that remain, happens within this call.
  _processedFaces.insert(face);
  const VORNMILResult result = reattachFaceSurface(face);
  return faceCheckReportsFaults(face) ? reattachFaceSurface(face) : result;
}

// Lofts along u, then along v; each first through many curves, then through few.
bool Ps_Healer::fixSurface(int surfaceTag, const VORNMILVector& point, bool rejectSelfIntersecting,
                           bool skipFaultyCurves) {
  constexpr int many = 20, few = 10;
  const Ps_SurfaceTag surface(surfaceTag);
  const VORNMILTags faces = askOr(VORNMILSurfaceGetOwningFaces, surface);
  if (faces.size() != 1) return false;
  const Ps_FaceTag face(faces[0]);
  // Up to four lofts are tried: 20 curves and then 10 along u, then the same along v. A loft that
  // yields no surface ends the whole search, not just its direction.
  for (bool alongU : {true, false}) {
    const auto loft = [&](int count) {
      VORNPsSurfLoftUtil utility(surface, point, count, skipFaultyCurves);
      alongU ? utility.loftU() : utility.loftV();
      return Ps_SurfaceTag(utility.getSurface());
    };
    const Ps_SurfaceTag fine = loft(many);
    if (!fine) return false;
    if (ok(replaceGuarded(face, fine, rejectSelfIntersecting))) return true;

    const bool onlyFace = ask(VORNMILBodyGetFaces, _body).size() == 1;
    // Whole new sheets are an option only where the face has no trimming to lose: it covers its
    // surface and has at most one loop. In a body of several faces this is tried along u only, and
    // only while _cocoon is empty.
    if (_bodyType == Ps_BodyType::Sheet && faceCoversSurface(face, surface) && getNumberOfLoops(face) <= 1 &&
        (onlyFace || (alongU && _cocoon.empty()))) {
      if (ok(makeSheetsInsteadOf(face, fine, [&] { return loft(few); }))) return true;
      // The coarse loft was already on offer inside makeSheetsInsteadOf, so the search moves on to
      // the other direction.
      continue;
    }
    const Ps_SurfaceTag coarse = loft(few);
    if (!coarse) return false;
    if (ok(replaceGuarded(face, coarse, rejectSelfIntersecting))) return true;
  }
  return false;
}

// A sheet of the whole lofted surface, and one of the body's other faces if it has any. A sheet that is no
// better than the face is undone.
VORNMILResult Ps_Healer::makeSheetsInsteadOf(Ps_FaceTag face, Ps_SurfaceTag lofted,
                                             const std::function<Ps_SurfaceTag()>& coarserLoft) {
  return Ps_Rollback::guardedCall([&] {
    int sheet = 0;
    VORNMILResult result = makeSheetOfSurface(lofted, sheet);
    // The coarser loft is passed as a function so that it is built only when the fine one proves
    // unsuitable.
    if (result == UnsuitableSurface) result = makeSheetOfSurface(coarserLoft(), sheet);
    if (!ok(result)) return result;
    // Returning NotDone from inside the guard is what undoes the new sheet.
    if (!bodyFaults(sheet).empty()) return NotDone;
    if (ask(VORNMILBodyGetFaces, _body).size() == 1) {
      _finalBody = sheet;
      return Ok;
    }
    const int rest = makeSheetOfOtherFaces(face);
    // The lists of the healer change only after the last step that can fail, so an attempt that is
    // undone leaves no dead tags in them.
    if (rest) appendAll(_cocoon, VORNMILTags{sheet, rest});
    return rest ? Ok : NotDone;
  });
}

// True does not mean repaired: every result of the replacement but UnsuitableSurface gives true,
// and with final set that one does too. An entity that is not a face, or a surface that is not a
// B-surface, gives false in either case.
bool Ps_Healer::fixSurfaceDiscontinuity(int faceTag, bool final) {
  const Ps_FaceTag face(faceTag);
  if (ask(VORNMILEntityGetClass, face) != Ps_Class::Face) return false;
  const int surface = ask(VORNMILFaceGetSurface, face);
  if (classOf(surface) != Ps_Class::BSurface) return false;
  return replaceGuarded(face, Ps_SurfaceTag(VORNPsSurfNetRebuilder(surface, false, true).getSurface())) !=
             UnsuitableSurface ||
         final;
}

void Ps_Healer::fixdegeneracy(int surface) {
  if (askOr(VORNMILEntityIsSurface, surface) && hasDegenerateSide(surface))
    ignore(rebuildFaceSurfaceNet(surface), Dropped::JudgedAfter);
}

// Handles two troubles. A spun surface with a pole gets its net rebuilt; a surface without poles
// that is too large is replaced by a spline over the face's own span.
void Ps_Healer::fixEntityStateInvalid(int surfaceTag) {
  const Ps_SurfaceTag surface(surfaceTag);
  constexpr double widestSpan = 2e7, fit = 1e-4;
  const VORNMILSpan span = askOr(VORNMILSurfaceGetSpan, surface);
  const std::optional<double> side = longestSideOf(surface, span);
  if (!side && classOf(surface) == Ps_Class::Spun)
    ignore(rebuildFaceSurfaceNet(surface), Dropped::JudgedAfter);
  // Each bound is measured outwards from zero. A u span from -3e7 to 0 gives 3e7, beyond 2e7, so
  // the surface is converted even if its sides are short.
  if (!side || (*side <= VORNMILLimits::sizeBox &&
                std::max({-span.u.low, span.u.high, -span.v.low, span.v.high}) <= widestSpan))
    return;
  ignore(replaceOnItsFace(surface,
                          [&](Ps_FaceTag face) {
                            int spline = 0;
                            bool exact = false;
                            ignore(VORNMILSurfaceConvertToBSpline(surface, askOr(VORNMILFaceGetSpan, face),
                                                                  false, false, fit, spline, exact),
                                   Dropped::Preset);
                            return Ps_SurfaceTag(spline);
                          }),
         Dropped::JudgedAfter);
}

// Works on the body as a whole: its single face is made anew from the surface over the face's
// span, so the old boundary curves are not carried over. A body of several faces is left alone.
bool Ps_Healer::fixTrCurve(int) {
  const VORNMILTags faces = askOr(VORNMILBodyGetFaces, _body);
  return faces.size() == 1 &&
         ok(VORNMILSurfaceMakeSheetBody(askOr(VORNMILFaceGetSurface, faces[0]),
                                        askOr(VORNMILFaceGetSpan, faces[0]), _finalBody));
}

VORNMILResult rebuildFaceSurfaceNet(int surfaceTag) {
  const Ps_SurfaceTag surface(surfaceTag);
  return replaceOnItsFace(surface, [&](Ps_FaceTag) { return withPolesClosed(surface); });
}

// Looks for a side of the control net whose poles all fall together. The point is written only
// when true is returned.
bool getCollapsedBoundaryPoint(int face, VORNMILPointDef& point) {
  constexpr double collapsed = 1e-7;
  VORNMILBSplSrfDef net;
  if (!ok(VORNMILGetBSplineSurface(askOr(VORNMILFaceGetSurface, face), net))) return false;
  const auto pole = [&](int index) {
    // In a rational net the coordinates are stored multiplied by the weight in the fourth place,
    // so they are divided by it to get the true position.
    const double* reals = &net.vertices[static_cast<std::size_t>(index) * net.dimension];
    return VORNMILVector{reals[0], reals[1], reals[2]} / (net.rational && reals[3] != 0 ? reals[3] : 1);
  };
  const int rows = net.u.vertexCount(), columns = net.v.vertexCount();
  struct Sides {
    int count, stride, lastStart;
  };
  // Poles are stored row by row. With 3 rows of 4 columns, the first pair of sides starts at 0 and
  // 8 with stride 1, the second at 0 and 3 with stride 4.
  for (const auto [count, stride, lastStart] :
       {Sides{columns, 1, (rows - 1) * columns}, Sides{rows, columns, columns - 1}}) {
    std::vector<VORNMILVector> tips;
    for (int start : {0, lastStart}) {
      double length = 0;
      for (int i = 1; i < count; ++i)
        length += distance(pole(start + (i - 1) * stride), pole(start + i * stride));
      if (length < collapsed) tips.push_back(pole(start + count / 2 * stride));
    }
    if (tips.size() == 1) point = tips[0];
    // A pair with both sides collapsed has no single tip, so it gives false without a look at the
    // other pair.
    if (!tips.empty()) return tips.size() == 1;
  }
  return false;
}

// False can mean outside, identical or not measurable; the flags tell the last from the others.
// Each flag may be null, and failed is set along with either specific reason.
bool isFaceBoxInsideSurfaceBox(int face, bool* boundsFailed, bool* noSurface, bool* failed) {
  const auto fail = [&](bool* reason) {
    for (bool* flag : {reason, failed})
      if (flag) *flag = true;
    return false;
  };
  const int surface = askOr(VORNMILFaceGetSurface, face);
  VORNMILBox box;
  VORNMILOrientedBox whole;
  if (!surface) return fail(noSurface);
  if (!ok(VORNMILBounds(face, box)) ||
      !ok(VORNMILSurfaceGetBoxWithinParamSpan(surface, ask(VORNMILSurfaceGetSpan, surface), whole)))
    return fail(boundsFailed);
  const VORNMILVector half{whole.halfExtents[0], whole.halfExtents[1], whole.halfExtents[2]};
  const VORNMILBox outer{whole.centre - half, whole.centre + half}, roomy = outer.grown(Gk_Def::FuzzKnot);
  // The slightly grown box lets a face touch the border of its surface. A face box equal to the
  // surface's box, corner for corner, does not count as inside.
  return roomy.contains(box.low) && roomy.contains(box.high) &&
         !(box.low == outer.low && box.high == outer.high);
}

VORNMILBox getFaceEdgesBox(int face) {
  VORNMILBox box;
  for (int edge : askOr(VORNMILFaceGetEdges, face)) box.add(askOr(VORNMILBounds, edge));
  // A face that yields no edge boxes gets a box with both corners default, so callers can compare
  // corners without a test for emptiness.
  return box.empty() ? VORNMILBox{{}, {}} : box;
}
