// Small steps that the files of Ps_SheetBody share.
#pragma once

#include <utility>

#include "session/kernel_call.h"

namespace sheet_curves {

inline constexpr double leastTolerance = 1e-6, greatestTolerance = 1e-3;
inline constexpr double shortestCurve = 1e-8;

// Tolerances are products of tens, so they are compared with a little room, of the bound.
inline constexpr double roomAtBound = 1e-9;
inline bool atMost(double tolerance, double bound) { return tolerance <= bound * (1 + roomAtBound); }

inline VORNMILDomain domainOf(int curve) { return ask(VORNMILGetCurveDomain, curve); }

inline double lengthOf(int curve, const VORNMILDomain& domain) {
  double length = 0;
  VORNMILGetCurveLength(curve, domain, length);
  return length;
}

// 0 when no tolerance up to the one given serves.
inline int bCurveOf(int curve, const VORNMILDomain& domain, double upTo = leastTolerance) {
  int bCurve = 0;
  bool exact = false;
  for (double tolerance = leastTolerance; !bCurve && atMost(tolerance, upTo); tolerance *= 10)
    VORNMILGetBSplineOfCurve(curve, domain, false, false, tolerance, bCurve, exact);
  return bCurve;
}

// The domain cut at those of the ascending places that lie inside it.
inline std::vector<VORNMILDomain> cutAt(const VORNMILDomain& domain, const std::vector<double>& places) {
  constexpr double fuzz = 1e-8;
  std::vector<VORNMILDomain> pieces{domain};
  for (double place : places)
    if (place > pieces.back().low + fuzz && place < domain.high - fuzz) {
      pieces.back().high = place;
      pieces.push_back({place, domain.high});
    }
  return pieces;
}

// B-curves for the smooth pieces of a B-curve that has tangent breaks; none when it has none, or one fails.
inline VORNMILTags smoothPiecesOf(int curve, const VORNMILDomain& domain) {
  constexpr double coarsest = 1e-4;
  const std::vector<double> breaks = askOr(VORNMILFindG1DiscontinuityOnBSplineCurve, curve);
  VORNMILTags pieces;
  if (!breaks.empty())
    for (const VORNMILDomain& piece : cutAt(domain, breaks))
      pieces.push_back(bCurveOf(curve, piece, coarsest));
  return holds(pieces, 0) ? VORNMILTags{} : pieces;
}

// As a sphere or torus is: there a face may have no boundary, and seams leave no loop behind.
inline bool isClosedAllRound(int surface) {
  VORNMILParamDef u, v;
  const auto closed = [](const VORNMILParamDef& p) {
    return p.closed() ||
           (p.lowLimit == VORNMILParamLimitEnm::Pole && p.highLimit == VORNMILParamLimitEnm::Pole);
  };
  return ok(VORNMILSurfaceGetParametrization(surface, u, v)) && closed(u) && closed(v);
}

// Passes over what is gone already.
inline void discard(VORNMILTags tags) {
  std::erase_if(tags, [](int tag) { return !isEntity(tag); });
  VORNMILDeleteEntity(tags);
}

}  // namespace sheet_curves
