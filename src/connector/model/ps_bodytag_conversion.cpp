// Gives a body's faces other surfaces for export: B-splines in the kernel, or surfaces carried beside it.
#include "attributes/ps_attmark.h"
#include "checks/queries.h"
#include "model/face_surface.h"
#include "model/ps_surfacetag.h"
#include "model/ps_trimsurf.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"

namespace {

bool isFreeForm(Ps_FaceTag face) {
  const Ps_Class type = classOf(askOr(VORNMILFaceGetSurface, face));
  return type >= Ps_Class::BSurface && type <= Ps_Class::Blend;
}

std::size_t countFaults(Ps_FaceTag face) {
  VORNMILCheckErrors faults;
  asserted(VORNMILFaceCheck(face, {}, faults));
  return faults.size();
}

// Undoes a change that fails, or that leaves the face with more faults than it had.
void changeIfSound(Ps_FaceTag face, const std::function<bool()>& change) {
  Ps_Rollback::guarded([&] {
    const std::size_t before = countFaults(face);
    return change() && countFaults(face) <= before;
  });
}

// No healing follows, so a face that the spline would leave faulty keeps its surface.
void convertIfSound(Ps_FaceTag face, bool rational) {
  changeIfSound(face, [&] {
    bool converted = false;
    Ps_FaceTag::makeBSpline(face, rational, converted);
    return fitEdgesOf(face);
  });
}

Gk_Span spanToCarry(Ps_FaceTag face, Ps_SurfaceTag surface) {
  const VORNMILSpan used = ask(VORNMILFaceGetSpan, face);
  const Gk_Span faceSpan{{used.u.low, used.u.high, Gk_Def::FuzzPos},
                         {used.v.low, used.v.high, Gk_Def::FuzzPos}};
  if (ask(VORNMILEntityGetClass, surface) != Ps_Class::BSurface) return faceSpan;
  Gk_Span span = surface.getSpan();
  if (!isSurfaceClosedInU(surface) && !isSurfaceClosedInV(surface) && !span.Contains(faceSpan))
    span.extend(faceSpan);
  return span;
}

bool carrySurface(Ps_FaceTag face, const Ps_TrimSurf& trimmed) {
  return Ps_AttEnt::setIntegerAttribs(face, {trimmed.getNatvSense(), trimmed.getNatvSurface()});
}

void carryRegion(Ps_FaceTag face, const Ps_TrimSurf& trimmed) {
  const Gk_Span span = spanToCarry(face, Ps_SurfaceTag(trimmed.getNatvSurface()));
  if (carrySurface(face, trimmed))
    Ps_AttEnt::setDoubleAttribs(face, {span.u.low, span.v.low, span.u.high, span.v.high});
  // A lone vertex has no trim curve and goes, unless the face needs it, as a cone does at its apex.
  if (face.getNumberOfLoops() > countOf(trimmed.getNatvFins()))
    for (const Ps_LoopTag loop : face.getLoops())
      if (loop.isDegenerate()) changeIfSound(face, [&] { return ok(VORNMILLoopDeleteIsolated(loop)); });
  for (const Ps_LoopTag loop : face.getLoops())
    if (!loop.isDegenerate()) trimmed.processLoop(loop);
}

}  // namespace

void Ps_BodyTag::bspline(bool alreadySplit, bool rational, bool keepAnalytic) const {
  if (Ps_OptionDoc::UseNativeRegion()) {
    regionConverter();
    return;
  }
  if (!alreadySplit) splitPeriodics(false, 2);
  bool converted = false;
  for (const Ps_FaceTag face : getFaces()) {
    if (!keepAnalytic)
      Ps_FaceTag::makeBSpline(face, rational, converted);
    else if (isFreeForm(face))
      convertIfSound(face, rational);
  }
  if (converted) doRepair();
}

bool Ps_BodyTag::regionConverter() const {
  for (const Ps_FaceTag face : getFaces()) {
    const Ps_SurfaceTag surface = face.getSurface();
    if (!surface) continue;
    Ps_TrimSurf trimmed;
    const bool wanted = !Ps_OptionDoc::TrimOnlyBlendsf() || classOf(surface) == Ps_Class::Blend;
    if (wanted && trimmed.prepareTrimSurf(face)) {
      carryRegion(face, trimmed);
    } else if (Ps_OptionDoc::TrimSurfBsurf() || surface.isApproximated()) {
      bool converted = false;
      Ps_FaceTag::makeBSpline(face, !Ps_OptionDoc::TrimSurfBsurfNonRational(), converted);
    }
  }
  return true;
}

// Of the tori, only the lemon needs a surface of its own for each face.
void Ps_BodyTag::UnshareSpecificSurfacesForLusk() const {
  for (const Ps_FaceTag face : getFaces()) {
    const int surface = askOr(VORNMILFaceGetSurface, face);
    if (classOf(surface) != Ps_Class::Torus || ask(VORNMILGetTorus, surface).majorRadius >= 0 ||
        ask(VORNMILSurfaceGetOwningFaces, surface).size() < 2)
      continue;
    Ps_TrimSurf copy;
    copy.CopySurface(face);
    carrySurface(face, copy);
  }
}
