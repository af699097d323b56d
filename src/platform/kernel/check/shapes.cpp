// Faults of curves and surfaces themselves.
#include "check/faults.h"

namespace mil {
namespace {

using Level = VORNMILGeometryLevelEnm;

// Faces may use a surface as far as it goes on, and curves on it a little beyond that.
Interval allowedRange(const Surface& surface, int direction) {
  // The slack is a share of the parameter's whole range, not of the extent that it widens: a range
  // 2 long lets a curve go 0.2 beyond either end.
  constexpr double slack = 0.1;
  const ParamDef parameter = surface.parameter(direction);
  // On a closed parameter, values a period apart are the same place, so no value is out of range.
  if (parameter.closed()) return {-VORNMILLimits::infinity, VORNMILLimits::infinity};
  const auto* blend = surface.as<BlendSurface>();
  const Interval extent = blend && direction == 1 ? blend->overstepped() : surface.extent()[direction];
  const double margin = slack * parameter.range.length();
  return {extent.low - margin, extent.high + margin};
}

bool isValid(const Curve& curve) {
  const Interval range = curve.parameter().range;
  // The negated comparison turns away a NaN length as well as an empty or reversed range.
  if (!(range.length() > 0) || !std::isfinite(length(curve.at(range.middle())))) return false;
  const auto* embedded = untrimmed(curve).as<SPCurve>();
  if (!embedded) return true;
  constexpr double besidePole = 1e-5;
  const Span allowed{allowedRange(*embedded->surface, 0), allowedRange(*embedded->surface, 1)};
  return std::ranges::all_of(embedded->uvCurve->pieces(range), [&](double t) {
    const UV uv = embedded->uv(t);
    // With u allowed up to 2.2, a u of 2.5 is clamped to 2.2. The lengths then differ, and the
    // curve passes only if the surface's point there is within besidePole of the curve's own.
    const UV within{allowed.u.clamp(uv.u), allowed.v.clamp(uv.v)};
    // Beside a pole a parameter may be far out while the point is not.
    return length(uv - within) == 0 || distance(embedded->surface->at(within), embedded->at(t)) < besidePole;
  });
}

bool isValid(const Surface& surface) {
  const Span span = surface.span();
  return surface.type() == Class::BlendBoundary ||
         (span.u.length() > 0 && span.v.length() > 0 && std::isfinite(length(surface.at(span.at(0.5, 0.5)))));
}

bool isValid(const Geometry& shape) {
  struct Verdict {
    bool valid;
  };
  return remembered<Verdict>(
             shape,
             [&] {
               // A Failure during evaluation becomes the verdict that the shape is invalid,
               // instead of ending the whole check. A shape that is no curve has to be a surface,
               // or the reference cast throws std::bad_cast, which is not caught here.
               try {
                 const auto* curve = dynamic_cast<const Curve*>(&shape);
                 return Verdict{curve ? isValid(*curve) : isValid(dynamic_cast<const Surface&>(shape))};
               } catch (const Failure&) {
                 return Verdict{false};
               }
             })
      ->valid;
}

bool isAnalytic(const Geometry& shape) {
  // Both tests rest on the order of the class enumeration: a class put between either pair would
  // skip the checks in this file.
  return (shape.type() >= Class::Plane && shape.type() <= Class::Torus) ||
         (shape.type() >= Class::Line && shape.type() <= Class::Ellipse);
}

// A place on a crease that has the face on both sides of it.
std::optional<Vec3> findCrease(const FaceDomain& domain, int direction, double value) {
  constexpr int samples = 16;
  for (int i = 0; i < samples; ++i) {
    UV uv;
    uv[direction] = value;
    // Samples lie at the middles of 16 equal steps, from 0.03125 to 0.96875 of the span, so none
    // falls on its ends.
    uv[1 - direction] = domain.span[1 - direction].at((i + 0.5) / samples);
    const Vec3 position = domain.surface->at(uv);
    // A crease that runs along the face's boundary does not count: the place must be inside and
    // also clear of the boundary by more than the tolerance.
    if (domain.contains(uv) && !domain.boundaryAt(position, domain.tolerance + unusedBeyond)) return position;
  }
  return {};
}

}  // namespace

void checkShape(Tag geometry, Level level, const std::function<bool(const Vec3&)>& isUsed, Faults& faults) {
  struct Flaws {
    std::optional<Vec3> degeneracy, crossing;
  };
  const Geometry& shape = *get<GeometryRecord>(geometry).shape;
  if (level == Level::None || isAnalytic(shape)) return;
  if (!isValid(shape)) return faults.push_back({geometry, 0, {}, FaultState::InvalidGeometry});
  if (level == Level::Validity) return;
  // The flaws belong to the shape alone, so they are found without asking isUsed, whose answer
  // depends on the caller. Validity comes first because both searches have to evaluate the shape.
  const auto flaws = remembered<Flaws>(shape, [&] {
    return Flaws{findDegeneracy(shape), findSelfIntersection(shape)};
  });
  // At most one flaw is reported. A crossing is still looked at when there is a degeneracy that
  // lies in an unused part.
  if (flaws->degeneracy && isUsed(*flaws->degeneracy))
    faults.push_back({geometry, 0, *flaws->degeneracy, FaultState::Degenerate});
  else if (flaws->crossing && isUsed(*flaws->crossing))
    faults.push_back({geometry, 0, *flaws->crossing, FaultState::SelfIntersecting});
}

// The curves of a tolerant edge's fins may have corners.
void checkEdgeContinuity(Tag tag, Faults& faults) {
  const Edge& edge = get<Edge>(tag);
  if (!edge.curve) return;
  const CurvePtr curve = curveAt(edge.curve);
  if (isAnalytic(untrimmed(*curve))) return;
  const auto breaks = remembered<std::vector<double>>(*curve, [&] { return tangentBreaks(*curve); });
  if (breaks->empty()) return;
  const Path path = edgePath(tag);
  const ParamDef parameter = untrimmed(*curve).parameter();
  const double period = parameter.range.length();
  for (double t : *breaks) {
    // Brings the break into the first period from the start of the edge: with a period of 10 and a
    // start at 12, a break at 3 gives floor(-0.9) = -1 and moves to 13.
    if (parameter.closed()) t -= period * std::floor((t - path.interval.low) / period);
    const Vec3 position = curve->at(t);
    const auto isThere = [&](Tag vertex) {
      return vertex && distance(positionOf(vertex), position) <= toleranceDiameter * toleranceOf(vertex);
    };
    // An edge without vertices has no ends to excuse a corner, so a break where such a ring closes
    // is still a fault.
    const bool atEnd = edge.start && (position == path.at(0) || position == path.at(1));
    if (path.interval.contains(t) && !atEnd && !isThere(edge.start) && !isThere(edge.end))
      return faults.push_back({tag, 0, position, FaultState::TangentBreak});
  }
}

void checkFaceContinuity(Tag face, Faults& faults) {
  using Breaks = std::array<std::vector<double>, 2>;
  const SurfacePtr surface = surfaceOf(face);
  if (isAnalytic(*surface)) return;
  const auto breaks = remembered<Breaks>(*surface, [&] {
    return Breaks{tangentBreaks(*surface, 0), tangentBreaks(*surface, 1)};
  });
  if ((*breaks)[0].empty() && (*breaks)[1].empty()) return;
  addFaceFaults(face, faults, [&](const FaceDomain& domain) -> Faults {
    // The first crease that crosses the face is enough, so a face domain yields one fault at most.
    for (int d : {0, 1})
      for (double value : (*breaks)[d])
        if (const auto place = findCrease(domain, d, value))
          return {{face, 0, *place, FaultState::TangentBreak}};
    return {};
  });
}

}  // namespace mil
