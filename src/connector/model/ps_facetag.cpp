/*
 * Answers queries about faces and loops and puts faces on other surfaces. The export getters look
 * first at what a face carries in its attributes and fall back on the kernel, while those ending
 * in 2 go straight to the kernel. Both ways of replacing a surface build the new one first and end
 * in `putOn`. The user pointers of a loop and its coedges meet in one holder, which hangs on the
 * loop under the marker.
 */
#include "model/ps_facetag.h"

#include <deque>

#include "attributes/ps_attmark.h"
#include "model/face_surface.h"
#include "model/ps_adapters.h"
#include "model/ps_coedgetag.h"
#include "model/ps_surface.h"
#include "model/vornpscache.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"

namespace {

struct OrientedSurface {
  int surface = 0;
  bool sense = false;
};

OrientedSurface inKernel(int face) {
  OrientedSurface found;
  asserted(VORNMILFaceGetOrientedSurface(face, found.surface, found.sense));
  return found;
}

// The integers are the sense, then the surface's tag: {1, 57} means surface 57 with a true sense.
// Fewer than two count as nothing carried.
std::optional<OrientedSurface> carriedOver(int face) {
  VORNDynamicArray<int> data;
  if (!Ps_AttEnt::getIntegerAttribs(face, data) || data.size() < 2) return {};
  return OrientedSurface{data[1], data[0] != 0};
}

// Surface and sense are taken from the same source, since a sense means something only for the
// surface it was stored with.
OrientedSurface forExport(int face) {
  const auto carried = carriedOver(face);
  return carried ? *carried : inKernel(face);
}

Gk_Surface3Handle wrapped(Ps_SurfaceTag surface, const Gk_Span& span, bool sense) {
  return surface ? Gk_Surface3::Create(std::make_shared<Ps_BaseSurface>(surface, span), sense) : nullptr;
}

// A degenerate span gives null, and the surface is then not even asked for.
Gk_Surface3Handle wrappedForExport(Ps_FaceTag face, bool sense) {
  const Gk_Span span = face.getSpan();
  return span.isDegenerate() ? nullptr : wrapped(face.getSurface(), span, sense);
}

// A failed replacement is dropped and not reported, so callers can't tell from here whether the
// face has changed.
void putOn(Ps_FaceTag face, int surface) {
  ignore(Ps_Rollback::guardedCall([&] { return replaceFaceSurface(face, surface, false); }),
         Dropped::Refinement);
}

// Puts the face on a copy of its B-surface that covers the span.
void extendSurface(Ps_FaceTag face, int surface, const VORNMILSpan& span) {
  constexpr double secondTry = 1.0015;
  // The work is done on a copy, so the face's own surface is untouched until `putOn`, and giving
  // up means deleting just the copy.
  const int copy = ask(VORNMILCopyEntity, surface);
  VORNMILSurfaceExtendOpt options{.box = span};
  VORNMILExtendStatusEnm status{};
  if (!ok(VORNMILSurfaceExtend(copy, options, status)) || status == VORNMILExtendStatusEnm::NotDone) {
    ignore(VORNMILDeleteEntity(copy), Dropped::Cleanup);
    return;
  }
  if (status == VORNMILExtendStatusEnm::Partly) {
    for (VORNMILDomain* range : {&options.box.u, &options.box.v})
      *range = {range->low * secondTry, range->high * secondTry};
    // The second try only improves on the first: if it fails, the face still gets the copy as far
    // as it was extended.
    ignore(VORNMILSurfaceExtend(copy, options, status), Dropped::Refinement);
  }
  putOn(face, copy);
}

// 0 when no tolerance gives one.
int bSurfaceOver(int surface, VORNMILSpan span, bool rational) {
  // The tolerances are tried in their listed order and the first success ends the search, so that
  // order decides which surface is made.
  for (double tolerance : approximationTolerances) {
    int made = 0;
    bool exact = false;
    const VORNMILResult result =
        VORNMILSurfaceConvertToBSpline(surface, span, false, !rational, tolerance, made, exact);
    if (ok(result)) return made;
    if (result != VORNMILResult::BadSpan) continue;
    const VORNMILSpan whole = ask(VORNMILSurfaceGetSpan, surface);
    // Each direction of the span is cut back to the surface's range, and the next tolerance uses
    // the result. On a surface running from 0 to 1, a span of -0.1 to 0.8 becomes 0 to 0.8.
    for (int i : {0, 1}) span[i] = {whole[i].clamp(span[i].low), whole[i].clamp(span[i].high)};
  }
  return 0;
}

// The user pointers of a loop and of its coedges.
struct LoopPointerHolder : Ps_AttVDClass {
  // Tag 0 is no entity, so the loop's own key can't collide with a coedge's.
  std::unordered_map<int, void*> pointers;  // by coedge; the loop's own under 0
};

// Null both when the loop has no holder under this marker and when the entity has no pointer in
// it; in the second case the map's `operator[]` adds a null entry.
void* pointerOf(int loop, const Gk_Marker& marker, int entity) {
  auto* holder = static_cast<LoopPointerHolder*>(Ps_Attmark::getVDCPtr(loop, marker));
  return holder ? holder->pointers[entity] : nullptr;
}

void keepPointer(int loop, const Gk_Marker& marker, int entity, void* pointer) {
  // Copies of a loop share its marker, so no marker can own the holder: they all live as long as the library.
  static std::deque<LoopPointerHolder> holders;
  // The first pointer set on a loop makes the holder. The marker keeps its bare address, which
  // stays valid because a deque doesn't move its elements when it grows at the end; a vector
  // would.
  if (!Ps_Attmark::getVDCPtr(loop, marker)) Ps_Attmark::setVDCPtr(loop, marker, &holders.emplace_back());
  static_cast<LoopPointerHolder*>(Ps_Attmark::getVDCPtr(loop, marker))->pointers[entity] = pointer;
}

}  // namespace

// ---- faces

Ps_SurfaceTag Ps_FaceTag::getSurface() const { return Ps_SurfaceTag(forExport(tag_).surface); }
Ps_SurfaceTag Ps_FaceTag::getSurface2() const { return Ps_SurfaceTag(inKernel(tag_).surface); }
bool Ps_FaceTag::isForward() const { return forExport(tag_).sense; }
bool Ps_FaceTag::isForward2() const { return inKernel(tag_).sense; }

// A carried span wins over the kernel's, just as in `forExport`, but it is stored separately: a
// face can carry a span without carrying a surface.
Gk_Span Ps_FaceTag::getSpan() const {
  bool found = false;
  const Gk_Span carried = extractAttributeSpan(found);
  return found ? carried : Ps_Span(askOr(VORNMILFaceGetSpan, tag_));
}

Gk_Span Ps_FaceTag::getSpan2() const { return Ps_Span(ask(VORNMILFaceGetSpan, tag_)); }

Gk_Surface3Handle Ps_FaceTag::wrappedSurface() const { return wrappedForExport(*this, isForward()); }
Gk_Surface3Handle Ps_FaceTag::GetSurface() const { return wrappedForExport(*this, true); }
// The surface is checked first, so a face without one gives null before its span and sense are
// asked for.
Gk_Surface3Handle Ps_FaceTag::wrappedSurface2() const {
  return getSurface2() ? wrapped(getSurface2(), getSpan2(), isForward2()) : nullptr;
}
// Uses the kernel's surface with an empty span and a true sense, so neither the face's limits nor
// its direction show in the result.
Gk_Surface3Handle Ps_FaceTag::GetSurfaceAnalytic() const { return wrapped(getSurface2(), {}, true); }

Ps_LoopTag Ps_FaceTag::getLoopAt(int i) const { return elementAt(getLoops(), i); }
VORNDynamicArray<Ps_EdgeTag> Ps_FaceTag::getEdges() const {
  return handlesOf<Ps_EdgeTag>(ask(VORNMILFaceGetEdges, tag_));
}
int Ps_FaceTag::getNumberOfEdges() const { return countOf(getEdges()); }
Ps_EdgeTag Ps_FaceTag::getEdgeAt(int i) const { return elementAt(getEdges(), i); }
VORNDynamicArray<Ps_VertexTag> Ps_FaceTag::getVertices() const {
  return handlesOf<Ps_VertexTag>(ask(VORNMILFaceGetVertices, tag_));
}
int Ps_FaceTag::getNumberOfVertices() const { return countOf(getVertices()); }
Ps_VertexTag Ps_FaceTag::getVertexAt(int i) const { return elementAt(getVertices(), i); }
Ps_ShellTag Ps_FaceTag::getShell() const { return Ps_ShellTag(ask(VORNMILFaceGetShells, tag_)[0]); }

// Measures to the kernel's surface even when the face carries another for export; a face without a
// surface gives 0.
double Ps_FaceTag::getDistance(const VORNPoint3D& point) const { return distanceFrom(getSurface2(), point); }

// Saves the face through a temporary sheet body, which is deleted whether or not the saving
// worked. A failed deletion doesn't change the answer.
bool Ps_FaceTag::dump(const VORNFilePath& path) const {
  const Ps_BodyTag sheet(askOr(VORNMILFaceMakeSheetBody, {tag_}));
  const bool saved = sheet && sheet.dump(path);
  ignore(VORNMILDeleteEntity(sheet), Dropped::Cleanup);
  return saved;
}

// False is also a valid sense, so the result counts only when `found` is true.
bool Ps_FaceTag::extractAttributeSense(bool& found) const {
  const auto carried = carriedOver(tag_);
  found = carried.has_value();
  return carried && carried->sense;
}

Ps_SurfaceTag Ps_FaceTag::extractAttributeSurf(bool& found) const {
  const auto carried = carriedOver(tag_);
  found = carried.has_value();
  return Ps_SurfaceTag(carried ? carried->surface : 0);
}

Gk_Span Ps_FaceTag::extractAttributeSpan(bool& found) const {
  VORNDynamicArray<double> data;
  found = Ps_AttEnt::getDoubleAttribs(tag_, data) && data.size() >= 4;
  // Stored as both lows, then both highs: {0, 10, 1, 20} becomes 0 to 1 in the first direction and
  // 10 to 20 in the second.
  return found ? Gk_Span{{data[0], data[2]}, {data[1], data[3]}} : Gk_Span();
}

// Coedges are cleared along with the face, and whatever `clearFinAttribs` hands back is deleted
// too. Failures are ignored one by one, so one coedge that can't be cleared doesn't stop the rest.
void Ps_FaceTag::clearFaceAttribs(Ps_FaceTag face) {
  for (Ps_LoopTag loop : face.getLoops())
    for (Ps_CoedgeTag coedge : loop.getCoedges())
      ignore(VORNMILDeleteEntity(Ps_CoedgeTag::clearFinAttribs(coedge)), Dropped::Cleanup);
  if (carriedOver(face))
    ignore(VORNMILEntityDeleteAttribs(face, askOr(VORNMILGetAttribDefByName, definitions::entityData.name)),
           Dropped::Cleanup);
}

// Leaves the face alone when its span can't be had, or when the options limit the work to
// approximated surfaces and this isn't one. `converted` is never set to false here, so the caller
// initialises it and can pass one flag for many faces.
void Ps_FaceTag::makeBSpline(Ps_FaceTag face, bool rational, bool& converted) {
  const Ps_SurfaceTag surface = face.getSurface2();
  VORNMILSpan span;
  if (!ok(VORNMILFaceGetSpan(face, span)) ||
      (Ps_OptionDoc::SplineApproximatedOnly() && !surface.isApproximated()))
    return;
  if (classOf(surface) == Ps_Class::BSurface) {
    const Ps_Box2 whole(ask(VORNMILSurfaceGetSpan, surface)), used(span);
    // A B-surface is extended when the face's span reaches beyond it or fills it exactly, and
    // `converted` keeps its value. With a surface from 0 to 10, a span of 0 to 12 or 0 to 10 goes
    // this way, while 2 to 5 goes on to the conversion.
    if (!whole.isContained(used) || whole.isEqual(used)) return extendSurface(face, surface, span);
  }
  // Set before the attempt, so it is true even when no tolerance gives a surface and the face
  // keeps its old one.
  converted = true;
  if (const int made = bSurfaceOver(surface, span, rational)) putOn(face, made);
}

// The faults only decide whether to repair; what they are isn't looked at. A true answer means
// that the check ran, not that the face is now without faults.
bool Ps_FaceTag::repair() const {
  VORNMILCheckErrors faults;
  asserted(VORNMILFaceCheck(tag_, {.maxFaults = 5, .skipFit = true, .skipSizeBox = true, .skipLoops = true},
                            faults));
  if (!faults.empty()) ignore(VORNMILFaceRepair(tag_), Dropped::Refinement);
  return true;
}

// ---- loops

VORNDynamicArray<Ps_CoedgeTag> Ps_LoopTag::getCoedges() const {
  return handlesOf<Ps_CoedgeTag>(ask(VORNMILLoopGetCoedges, tag_));
}
int Ps_LoopTag::getNumberOfCoedges() const { return countOf(getCoedges()); }
Ps_CoedgeTag Ps_LoopTag::getCoedgeAt(int i) const { return elementAt(getCoedges(), i); }
Ps_FaceTag Ps_LoopTag::getFace() const { return Ps_FaceTag(ask(VORNMILLoopGetFace, tag_)); }
Ps_VertexTag Ps_LoopTag::getVertex() const {
  return Ps_VertexTag(isDegenerate() ? elementAt(ask(VORNMILLoopGetVertices, tag_), 0) : 0);
}

bool Ps_LoopTag::isOuterLoop() const {
  using enum VORNMILLoopTypeEnm;
  // LikelyOuter is never answered by our kernel; a kernel may answer it, and it is outer.
  return holds(std::array{Outer, Winding, LikelyOuter, WindingAway}, ask(VORNMILLoopGetType, tag_));
}

void* Ps_LoopTag::getPtr(const Gk_Marker& marker) const { return pointerOf(tag_, marker, 0); }
void Ps_LoopTag::setPtr(const Gk_Marker& marker, void* pointer) const {
  keepPointer(tag_, marker, 0, pointer);
}
// The coedge's tag is the key in the holder of this loop, so a pointer is found again only through
// the same loop and marker.
void* Ps_LoopTag::getVDCPtr(const Gk_Marker& marker, Ps_CoedgeTag coedge) const {
  return pointerOf(tag_, marker, coedge);
}
void Ps_LoopTag::setVDCPtr(const Gk_Marker& marker, Ps_CoedgeTag coedge, void* pointer) const {
  keepPointer(tag_, marker, coedge, pointer);
}
