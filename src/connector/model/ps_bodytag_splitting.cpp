// Cuts the faces on closed surfaces at their seams and into pieces, for modellers whose faces cannot wrap.
#include "model/closed_edges.h"
#include "model/ps_adapters.h"
#include "model/ps_facetag.h"
#include "model/ps_surfacetag.h"
#include "model/seam.h"
#include "session/ps_optiondoc.h"
#include "vorn/brep.h"
#include "vorn/events.h"

namespace {

using Directions = std::array<bool, 2>;  // u, v
using Parameters = std::array<VORNMILParamDef, 2>;

bool splittingIsOn() {
  // Preset from the option, which therefore stands unless the environment variable changes it.
  bool disabled = !Ps_OptionDoc::SplitPeriodic();
  VORNEnvironment::GetVariable("VORNDisableSeamEdges", disabled);
  return !disabled;
}

// Whether the face has anything but one plain outer loop with holes.
bool lacksProperBoundary(Ps_FaceTag face) {
  using enum VORNMILLoopTypeEnm;
  // Without the option for analytic surfaces, a face on one is never reported, whatever its loops
  // are.
  if (!Ps_OptionDoc::SplitAnalytics() && face.getSurface() && face.getSurface().isAnalytic()) return false;
  int outerLoops = 0;
  for (const Ps_LoopTag loop : face.getLoops()) {
    const VORNMILLoopTypeEnm type = ask(VORNMILLoopGetType, loop);
    if (holds(std::array{Vertex, Winding, WindingAway, Unclear, Untraceable}, type)) return true;
    outerLoops += type == Outer;
  }
  // A face without any loop, such as a whole sphere, counts 0 outer loops and is reported too.
  return outerLoops != 1;
}

bool straddlesSeam(const VORNMILDomain& surface, const VORNMILDomain& face) {
  constexpr double slackAbove = 1.35e-7, slackBelow = 1e-10;
  // The seam is the last whole period at or below the upper end of the face. On a surface from 0
  // to 6, a face from 5 to 7 gives trunc(7 / 6) = 1 and a seam at 6, with 1 on either side, so it
  // straddles. A face from 0 to 6 also gives 6 but has nothing above it; splitFace catches that
  // one by its length.
  const double seam =
      surface.low + std::trunc((face.high - surface.low) / surface.length()) * surface.length();
  return Ps_OptionDoc::ChkSeam() && face.high - seam >= slackAbove && seam - face.low >= slackBelow;
}

// A surface that is exported as a spline of the face's span has no seam unless the face goes right round.
Directions keptForApproximated(Directions candidates, int surface, const Parameters& parameters,
                               const VORNMILSpan& faceSpan) {
  const Ps_Span whole(VORNMILSpan{parameters[0].range, parameters[1].range}), used(faceSpan);
  // A face inside the surface's range keeps its candidates if it fills the range in u or in v,
  // even where the candidate is the other direction.
  if (whole.Contains(used))
    return whole.u.isSame(used.u) || whole.v.isSame(used.v) ? candidates : Directions{};
  // Here the face reaches beyond the range. Only a blend loses directions, namely those that are
  // closed in form and that the face does not cover at full length.
  if (classOf(surface) == Ps_Class::Blend)
    for (const int d : {0, 1})
      if (parameters[d].form == VORNMILParamFormEnm::Closed &&
          faceSpan[d].length() != parameters[d].range.length())
        candidates[d] = false;
  return candidates;
}

Directions candidateDirections(Ps_FaceTag face, const Parameters& parameters) {
  const Directions closed{parameters[0].closed(), parameters[1].closed()};
  if (closed == Directions{} || !Ps_OptionDoc::SplitinBothParams()) return closed;
  const Gk_Surface3Handle surface = face.wrappedSurface();
  // With splitting in both parameters on, a face without a wrapped surface is not split, not even
  // where it is closed.
  if (!surface) return {};
  using enum Gk_SurfaceTplgyClass;
  // A surface closed in one direction with a pole at either end is cut in the open direction too:
  // {true, false} becomes {true, true}.
  return holds(std::array{ClosedUTwoPoles, ClosedVTwoPoles, ClosedBoth}, surface->getTplgyClass())
             ? Directions{true, true}
             : closed;
}

// Each face is replaced by its new pieces and then itself. One that cannot be split stays as it is.
VORNMILTags splitAt(const VORNMILTags& faces, int direction, double value, bool onlyWithinSpan = false) {
  VORNMILTags result;
  for (const int face : faces) {
    const VORNMILDomain span = onlyWithinSpan ? askOr(VORNMILFaceGetSpan, face)[direction] : VORNMILDomain{};
    VORNMILTags made;
    // The bounds are strict, so a value on the border of a face cuts nothing. Without the span
    // test the kernel is asked in any case, and a refusal is dropped.
    if (!onlyWithinSpan || (span.low < value && value < span.high))
      ignore(VORNMILFaceSplitAtParam(face, value, VORNMILParameterSplitDirnEnm(direction), made),
             Dropped::Refinement);
    appendAll(result, made);
    result.push_back(face);
  }
  return result;
}

VORNMILTags splitInto(const VORNMILTags& faces, int direction, const VORNMILDomain& range, int pieces) {
  VORNMILTags result;
  for (const int face : faces) {
    // The seam is cut without the span test because a face may cross it one period further on: on
    // a range from 0 to 6, a face from 5 to 7 does not contain 0, yet the seam runs through it.
    VORNMILTags list = splitAt({face}, direction, range.low);
    // Three pieces are cut at 1/3 and 2/3 of the range; one piece or fewer leaves only the cut at
    // the seam. The factor 1.0 prevents integer division, which would turn both fractions into 0.
    for (int k = 1; k < pieces; ++k) list = splitAt(list, direction, range.at(1.0 * k / pieces), true);
    appendAll(result, list);
  }
  return result;
}

// The pieces include the face itself, since it keeps its tag. If no cut succeeded, the event names
// the face as its own only result.
void announceSplit(int face, const VORNMILTags& pieces) {
  const auto identifierOf = [](int tag) {
    return VORNIdentifier(tag, VORNBRepExporter::VORNBRepTypeFace, nullptr, "ps_facetag");
  };
  VORNIdentifiers results;
  std::ranges::transform(pieces, std::back_inserter(results), identifierOf);
  VORNEndProcessEntityEvent::Fire(identifierOf(face), results);
}

void splitFace(Ps_FaceTag face, bool force, int pieces) {
  const Ps_SurfaceTag surface(askOr(VORNMILFaceGetSurface, face));
  if (!surface) return;
  Parameters parameters;
  asserted(VORNMILSurfaceGetParametrization(surface, parameters[0], parameters[1]));
  Directions candidates = candidateDirections(face, parameters);
  VORNMILSpan span;
  if (candidates == Directions{} || !ok(VORNMILFaceGetSpan(face, span))) return;
  if (surface.isApproximated()) candidates = keptForApproximated(candidates, surface, parameters, span);
  if (candidates == Directions{}) return;

  VORNMILTags result{face};
  // The pass in v works on the pieces that the pass in u made, so a whole torus with two pieces in
  // each direction ends as four faces. The spans compared here are still those of the uncut face.
  for (const int d : {0, 1}) {
    const VORNMILDomain& range = parameters[d].range;
    if (candidates[d] && (force || straddlesSeam(range, span[d]) ||
                          Gk_Func::equal(span[d].length(), range.length(), Gk_Def::FuzzReal)))
      result = splitInto(result, d, range, pieces);
  }
  // A sphere face that covers at least half a turn in u is also cut at a quarter and at three
  // quarters of a turn, whether or not the loop above cut it. Zero pieces switches this off.
  if (classOf(surface) == Ps_Class::Sphere && pieces != 0 &&
      Gk_Def::VORNPI - span.u.length() < Gk_Def::FuzzReal)
    result = splitAt(splitAt(result, 0, Gk_Def::VORNPIBYTWO), 0, 3 * Gk_Def::VORNPIBYTWO);
  announceSplit(face, result);
}

}  // namespace

void Ps_BodyTag::splitPeriodics(bool force, int pieces) const {
  if (!splittingIsOn()) return;
  // Taken before the first cut, so the new pieces are not split again.
  const VORNDynamicArray<Ps_FaceTag> faces = getFaces();
  for (const Ps_FaceTag face : faces)
    if (!Ps_OptionDoc::AddPropEdge() || lacksProperBoundary(face)) splitFace(face, force, pieces);
  // A body without faces gets its ring edges etched whatever the option says.
  if (Ps_OptionDoc::SplitRingEdge() || faces.empty()) etchRingEdges(*this);
  if (Ps_OptionDoc::SubsetPeriodicCurves()) subsetPeriodicCurves(*this);
  // Comes last so that it sees the final pieces, and runs even if no face was cut.
  matchFaceSpans(*this);
}
