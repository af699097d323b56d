/*
 * Hands a kernel surface to a receiver as the definition that fits its type, or as a B-spline net
 * where none does. The type reported by GetGkSurfaceType3 picks the branch in traverse, so the two
 * have to agree. The profile or base built by the first traversal is stored and passed back in on
 * later ones.
 */
#include "model/ps_surface.h"

#include "session/ps_optiondoc.h"

using Type = Gk_SurfaceType3;

Gk_BaseSurface3Handle Ps_BaseSurface::clone() const {
  const auto copy = std::make_shared<Ps_BaseSurface>(surface_.copy(), span_);
  if (referenceSurface_) copy->referenceSurface_ = referenceSurface_->Copy();
  if (profile_) copy->profile_ = profile_->Copy();
  return copy;
}

Type Ps_BaseSurface::GetGkSurfaceType3() const {
  const Type type = surface_.typeId();
  // The torus is only fetched when the option is on. An unwanted one is reported as a B-spline and
  // so ends in the default branch of traverse.
  const bool unwantedTorus = type == Type::Torus && Ps_OptionDoc::NoSpecialTorus() &&
                             surface_.getTorus().type() != Gk_Torus3Def::Type::Ordinary;
  return unwantedTorus || type == Type::Approximated ? Type::BSpline : type;
}

void Ps_BaseSurface::traverse(Gk_SurfaceCallback3* callback) const {
  if (!callback) return;
  const Type type = GetGkSurfaceType3();
  if (type == Type::Cylinder || type == Type::Cone || Ps_OptionDoc::PCurvesForAnalyticSurf())
    callback->getMap().compose(surface_.getMap());

  const auto handOver = [&](const auto& definition) {
    callback->doCallback(definition, surface_.isForward());
  };
  switch (type) {
    case Type::Plane: return handOver(surface_.getPlane());
    case Type::Cylinder: return handOver(surface_.getCylinder());
    case Type::Cone: return handOver(surface_.getCone());
    case Type::Sphere: return handOver(surface_.getSphere());
    case Type::Torus: return handOver(surface_.getTorus());
    case Type::Spun: {
      const Gk_SpunSurface3Def spun = surface_.getSpunSurface(profile_);
      profile_ = spun.revolvedCurve;
      return handOver(spun);
    }
    case Type::Swept: {
      const Gk_SweptSurface3Def swept = surface_.getSweptSurface(profile_);
      profile_ = swept.sweptCurve;
      return handOver(swept);
    }
    case Type::Offset: {
      const Gk_OffsetSurface3Def offset = surface_.getOffsetSurface(referenceSurface_);
      referenceSurface_ = offset.referenceSurface;
      // An offset without a base is not handed over at all.
      if (referenceSurface_) handOver(offset);
      return;
    }
    default:
      // Blends come here too. Degree 0 marks the empty net of a failed or skipped conversion, for
      // which the receiver gets no call.
      if (const VORNBSplineNetDef3D net = surface_.getApproxSurface(span_); net.uDegree() != 0) handOver(net);
  }
}
