// Any surface as a B-spline net.
#include "model/ps_pcurvetag.h"
#include "model/ps_surfacetag.h"
#include "session/ps_optiondoc.h"

namespace {

using Result = VORNMILResult;

// Attempts at ever coarser tolerances, and what they have come to.
class Conversion {
 public:
  Conversion(int surface, const VORNMILSpan& span)
      : surface_(surface), span_(span), own_(ask(VORNMILSurfaceGetSpan, surface)) {}

  // 0 when the options allow no attempt.
  int run() {
    // The preferred kind, rational or not, is tried up to the normal limit, then the other kind up
    // to ten times that. If both fail, the preferred kind is tried again over the widened span.
    const double coarsest = Ps_OptionDoc::ApproxSurfTolMax(), lastResort = 10 * coarsest;
    const bool nonRational = !Ps_OptionDoc::SplineAsRational();
    climb(coarsest, nonRational, true);
    // Remembers which kind was tried last, so that the retry after a bad span repeats it.
    bool setting = nonRational;
    if (result_ == Result::ConversionFailed) climb(lastResort, setting = !nonRational, true);
    if (result_ == Result::ConversionFailed) {
      widen();
      climb(lastResort, setting = nonRational, false);
    }
    if (result_ == Result::BadSpan) {
      widen();
      climb(lastResort, setting, false);
    }
    // Without any attempt the result is still Ok, so this passes and 0 is returned.
    asserted(result_);
    return made_;
  }

 private:
  void climb(double limit, bool nonRational, bool cutAfterFailure) {
    // Repeated multiplication can land a hair above the limit; without this margin the coarsest
    // step could be lost.
    constexpr double rounding = 1 + 1e-9;
    for (double tolerance = Ps_OptionDoc::ApproxSurfTolMin(); tolerance <= limit * rounding;) {
      bool exact = true;
      result_ = VORNMILSurfaceConvertToBSpline(surface_, span_, false, nonRational, tolerance, made_, exact);
      if (ok(result_)) return;
      // The first attempt uses the span as asked. With [-1, 12] wanted and [0, 10] available, the
      // next ones use [0, 10].
      if (cutAfterFailure) cut();
      const double next = tolerance * Ps_OptionDoc::ApproxSurfTolIncr();
      // An increment of 1 or less, or a tolerance of 0, would repeat the same attempt for ever.
      if (!(next > tolerance && tolerance > 0)) return;
      tolerance = next;
    }
  }
  void cut() {
    for (int d : {0, 1})
      span_[d] = {std::max(span_[d].low, own_[d].low), std::min(span_[d].high, own_[d].high)};
  }
  void widen() {
    for (int d : {0, 1})
      span_[d] = {std::min(span_[d].low, own_[d].low), std::max(span_[d].high, own_[d].high)};
  }

  int surface_;
  VORNMILSpan span_, own_;
  Result result_ = Result::Ok;
  int made_ = 0;
};

}  // namespace

void Ps_SurfaceTag::GetSpanForBSpline(const Gk_Span& span, VORNMILSpan& wanted) const {
  wanted = Ps_Span(span);
  const VORNMILTags faces =
      Ps_OptionDoc::_SupportSurfaceSharing() ? ask(VORNMILSurfaceGetOwningFaces, tag_) : VORNMILTags();
  if (faces.size() < 2) return;
  for (int face : faces)
    if (VORNMILSpan used; ok(VORNMILFaceGetSpan(face, used))) {
      // Two opposite corners are enough to make the span take in the whole face.
      wanted.add(used.at(0, 0));
      wanted.add({used.u.high, used.v.high});
    }

  std::array<VORNMILParamDef, 2> own;
  asserted(VORNMILSurfaceGetParametrization(tag_, own[0], own[1]));
  // Joined face ranges can exceed one turn: [0, 4] and [3, 8] give [0, 8], which a closed range of
  // [0, 6] cuts back to [0, 6].
  for (int d : {0, 1})
    if (own[d].closed() && wanted[d].length() > own[d].range.length()) wanted[d] = own[d].range;
}

VORNBSplineNetDef3D Ps_SurfaceTag::bspline(const Gk_Span& span) const {
  if (typeId() == Gk_SurfaceType3::BSpline) return getSplineSurface();
  VORNMILSpan wanted;
  // The base of an offset is wrapped without a span.
  GetSpanForBSpline(span.u.isDegenerate() && span.v.isDegenerate() ? getSpanForAllFaces() : span, wanted);
  const Ps_SurfaceTag made(Conversion(tag_, wanted).run());
  if (!made) return {};
  VORNBSplineNetDef3D net = made.getSplineSurface();
  // The converted surface is only a temporary in the kernel, so it goes once its net has been
  // read.
  asserted(VORNMILDeleteEntity(made.getDef()));
  return net;
}

VORNBSplineNetDef3D Ps_SurfaceTag::getSplineSurface() const {
  if (typeId() != Gk_SurfaceType3::BSpline) return {};
  return makeBSplineNetDef3D(ask(VORNMILGetBSplineSurface, tag_));
}
