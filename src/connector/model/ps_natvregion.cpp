/*
 * Turns a face into trimmed regions made of a surface, contours and their jordons. `trim` has the
 * kernel produce a trimmed surface, and `of` sorts its flat list of curves into sets and contours,
 * making a region of each set. When the list is empty, the contours come from the face's own loops
 * instead. A body's envelope does this for its faces when asked for regions.
 */
#include "model/ps_natvregion.h"

#include "model/ps_bodytag.h"
#include "model/ps_coedgetag.h"
#include "model/ps_curve.h"
#include "model/ps_curvetag.h"
#include "model/ps_edgetag.h"
#include "model/ps_pcurve.h"
#include "model/ps_surface.h"
#include "model/ps_surfacetag.h"
#include "session/ps_optiondoc.h"

namespace {

using Regions = VORNDynamicArray<Gk_RegionHandle>;
using Ends = std::array<VORNPoint3D, 2>;

// The first tolerance that works wins. A null surface skips every attempt, so the answer is empty
// and `of` gives no regions.
std::optional<VORNMILTrimmedSurface> trim(Ps_FaceTag face) {
  const Ps_SurfaceTag surface = face.getSurface();
  const bool asSpline = Ps_OptionDoc::TrimSurfBsurf();
  for (const double tolerance : approximationTolerances) {
    VORNMILTrimmedSurface trimmed;
    if (surface &&
        ok(VORNMILFaceSubsetSurface(
            face, {!asSpline && !surface.isApproximated(), asSpline, tolerance, tolerance}, trimmed)))
      return trimmed;
  }
  return {};
}

// The coedge's vertices, or the ends of its curve where it has none.
Ends endsOf(Ps_CoedgeTag coedge, const VORNCurve3DHandle& curve, const Gk_Domain& domain) {
  // The start vertex decides for both ends: a closed edge without vertices falls through to the
  // curve, evaluated at the limits of its domain.
  if (coedge && coedge.startVertex()) return {coedge.startVertex().getPoint(), coedge.endVertex().getPoint()};
  return curve ? Ends{curve->eval(domain.low), curve->eval(domain.high)} : Ends{};
}

Gk_LinMap directed(bool forward) { return {forward ? 1.0 : -1.0, 0}; }

Gk_JordonHandle jordonOf(const VORNMILTrimmedSurface& trimmed, std::size_t entry,
                         const Gk_Surface3Handle& surface) {
  const Ps_CoedgeTag coedge(trimmed.coedges[entry]);
  Gk_Domain domain(trimmed.intervals[entry].low, trimmed.intervals[entry].high);
  VORNCurve3DHandle curve;
  if (ask(VORNMILEntityIsCurve, trimmed.curves[entry])) {
    // The curve keeps its direction when coedge and edge have equal senses, or when there is no
    // coedge. If just one of them is forward, the parameter is negated.
    const Gk_LinMap map = directed(!coedge || coedge.isForward() == coedge.getEdge().isForward());
    // The base curve needs the interval as the kernel gave it, so the domain is mapped only
    // afterwards. Reversed, 2 to 5 becomes -5 to -2, which fits the mapped curve that `endsOf`
    // evaluates.
    curve =
        VORNCurve3D::Create(std::make_shared<Ps_BaseCurve>(Ps_CurveTag(trimmed.curves[entry]), domain), map);
    domain.apply(map);
  }
  VORNCurve2DHandle pcurve;
  if (Ps_OptionDoc::TrimSurfBsurf()) {
    const Ps_PCurveTag flat(ask(VORNMILPCurveGetData, trimmed.trim.curves[entry]).curve);
    // `Ps_BasePCurve` owns the flat curve and deletes it in its destructor, so the tag must not be
    // given to a second owner.
    pcurve = VORNCurve2D::Create(std::make_shared<Ps_BasePCurve>(flat), directed(trimmed.sense));
  }
  const auto [start, end] = endsOf(coedge, curve, domain);
  return std::make_shared<Ps_NatvJordon>(curve, domain, start, end, surface, pcurve, coedge);
}

// One contour for each loop, in the face's order. The curves run in the direction of their edges,
// not of the coedges, and have no 2D curve.
std::vector<Ps_Jordons> contoursOfLoops(Ps_FaceTag face, const Gk_Surface3Handle& surface) {
  std::vector<Ps_Jordons> contours;
  for (const Ps_LoopTag loop : face.getLoops()) {
    Ps_Jordons& contour = contours.emplace_back();
    for (const Ps_CoedgeTag coedge : loop.getCoedges()) {
      const VORNCurve3DHandle curve = coedge.getEdge().wrappedCurve();
      const Gk_Domain domain = coedge.getEdge().getDomain();
      const auto [start, end] = endsOf(coedge, curve, domain);
      contour.push_back(std::make_shared<Ps_NatvJordon>(curve, domain, start, end, surface, nullptr, coedge));
    }
  }
  return contours;
}

// Holds just the body's tag and caches nothing: each call trims the faces again and makes new
// geometry. A face that can't be trimmed adds no region.
class BodyEnvelope : public Gk_Envelope {
 public:
  explicit BodyEnvelope(Ps_BodyTag body) : body_(body) {}
  Regions getRegions() const override {
    Regions regions;
    for (const Ps_FaceTag face : body_.getFaces()) appendAll(regions, Ps_NatvRegion::of(face));
    return regions;
  }

 private:
  Ps_BodyTag body_;
};

}  // namespace

Regions Ps_NatvRegion::of(Ps_FaceTag face) {
  const auto trimmed = trim(face);
  if (!trimmed) return {};
  const Ps_SurfaceTag made(trimmed->surface);
  const auto surface = Gk_Surface3::Create(std::make_shared<Ps_BaseSurface>(made, Gk_Span{}), trimmed->sense);

  const VORNMILSurfaceTrimDataDef& data = trimmed->trim;
  std::vector<std::vector<Ps_Jordons>> sets;
  if (data.curves.empty()) sets.push_back(contoursOfLoops(face, surface));
  for (std::size_t i = 0; i < data.curves.size(); ++i) {
    if (i == 0 || data.setNumbers[i] != data.setNumbers[i - 1]) sets.emplace_back();
    // A new set starts a new contour even if the loop number stays the same. Set numbers 0, 0, 0,
    // 1 with loop numbers 0, 0, 1, 1 give one set with contours of two and one jordons, and a
    // second set with one. Only neighbours are compared, so entries of a loop must be adjacent.
    if (sets.back().empty() || data.loopNumbers[i] != data.loopNumbers[i - 1]) sets.back().emplace_back();
    sets.back().back().push_back(jordonOf(*trimmed, i, surface));
  }

  Regions regions;
  for (std::vector<Ps_Jordons>& contours : sets) {
    // Turns round the jordons inside each contour, 1, 2, 3 becoming 3, 2, 1. The contours keep
    // their order, so the outer one stays first.
    if (!trimmed->sense) std::ranges::for_each(contours, std::ranges::reverse);
    regions.push_back(std::make_shared<Ps_NatvRegion>(face, surface, std::move(contours), made.getSpan()));
  }
  return regions;
}

VORNDynamicArray<Gk_ContourHandle> Ps_NatvRegion::getContours() const {
  VORNDynamicArray<Gk_ContourHandle> contours;
  // `contours.empty()` is evaluated before the push, so it is true for the first contour alone;
  // outer therefore depends purely on the order in `contours_`.
  for (const Ps_Jordons& jordons : contours_)
    contours.push_back(std::make_shared<Ps_NatvContour>(jordons, contours.empty()));
  return contours;
}

Gk_EnvelopeHandle Ps_BodyTag::getEnvelope() const { return std::make_shared<BodyEnvelope>(*this); }
