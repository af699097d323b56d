/*
 * Makes kernel B-spline curves of neutral ones, in space and in a surface's parameter plane, and
 * takes out tangent breaks. The maker keeps the neutral definition beside the kernel curve; its
 * repairs edit the definition and convert it again. With healing on, a new curve that closes
 * smoothly may be replaced by a periodic one, so a tag passed by reference can change.
 */
#include "geometry/vorngencurveutils.h"

#include <utility>

#include "checks/faults.h"
#include "geometry/kernel_geometry.h"
#include "session/ps_optiondoc.h"
#include "session/ps_system.h"

namespace {

constexpr double coincidentVertices = 3.5e-7;
constexpr double samePlace = 1e-8;

bool isDegenerateOrInvalid(const VORNMILCheckError& fault) {
  return fault.state == Ps_FaultState::Degenerate || fault.state == Ps_FaultState::InvalidGeometry;
}

// The line through the middle of a curve of one segment; 0 when that has no direction.
int lineAlong(int curve) {
  VORNMILVectors at;
  int line = 0;
  // Order 1 gives the position in at[0] and the first derivative in at[1]. The line takes its
  // direction from the latter, so a segment shrunk to a point yields none.
  if (ok(VORNMILEvaluateCurve(curve, ask(VORNMILGetCurveDomain, curve).middle(), 1, at)))
    ignore(VORNMILCreateLine({at[0], unit(at[1])}, line), Dropped::Preset);
  return line;
}

std::vector<double> breaksOf(int curve) { return ask(VORNMILFindG1DiscontinuityOnBSplineCurve, curve); }

}  // namespace

int createSplineCurve(const VORNBSplineDef3D& def, const VORNMorph3D& morph) {
  if (!def.isValid()) return 0;
  const VORNPolygonWeight3D& points = def.controlPoints();
  const VORNMILKnotList knots = kernelKnotList(def.knots(), def.isPeriodic(), [&](int i, int j) {
    return sameControlPoint(points[i], points[j], morph);
  });
  std::vector<double> vertices;
  for (int i = 0; i < knots.vertexCount; ++i) appendVertex(vertices, points[i], morph, false);

  int curve = 0;
  if (!ok(VORNMILCreateBSplineCurve_2(weightedVertex, vertices, knots, curve))) return 0;
  // A failure here does not matter, as the curve that is not periodic is still good to use.
  ignore(makeClosedCurvePeriodic(curve), Dropped::Refinement);
  // Two vertices of degree 1 are a straight segment, so a line can stand in when the kernel finds
  // the spline degenerate or invalid. A caller must not count on getting a B-spline back.
  const bool oneSegment = def.degree() == 1 && knots.vertexCount < 3;
  if (oneSegment && Ps_OptionDoc::DoHealing() &&
      std::ranges::any_of(geometryFaults(curve), isDegenerateOrInvalid))
    return lineAlong(curve);
  return curve;
}

int createCorrectedSplineCurve(const VORNBSplineDef3D& def, const VORNMorph3D& morph) {
  if (!def.isValid()) return 0;
  VORNBSplineDef3D corrected = def;
  // Divided by the scale because the definition is in the source's unit: at 0.001 the tolerance is
  // 3.5e-4.
  Gk_SplineUtil::correctCrvCoincidentVertices(corrected, coincidentVertices / morph.scaleFactor());
  return createSplineCurve(corrected, morph);
}

int createSplinePCurve(const VORNBSplineDef2D& def, const Gk_BiLinMap& surfaceMap) {
  if (!def.isValid()) return 0;
  VORNMILBSplCrvDef record{def.isRational() ? 3 : 2,
                           def.isRational(),
                           {},
                           kernelKnots(def.knots(), def.isPeriodic() && isPeriodicPolygonClosed(def))};
  // The map leads from the kernel's parameters to the source's, so control points need its
  // inverse.
  const Gk_BiLinMap toKernel = surfaceMap.inverse();
  for (const VORNWeightPoint2D& point : def.controlPoints()) {
    const VORNWeightPoint2D mapped(toKernel.apply(point.GetCoords()),
                                   record.rational ? point.GetWeight() : 1);
    record.vertices.insert(record.vertices.end(), {mapped[0], mapped[1]});
    if (record.rational) record.vertices.push_back(mapped.GetWeight());
  }
  int curve = 0;
  // A refused periodic curve gets one more try as an open one. The exchange gives the old flag, so
  // a curve that was not periodic is not tried twice.
  if (!ok(VORNMILCreateBSplineCurve(record, curve)) && std::exchange(record.knots.periodic, false))
    ignore(VORNMILCreateBSplineCurve(record, curve), Dropped::Preset);
  ignore(makeClosedCurvePeriodic(curve), Dropped::Refinement);
  return curve;
}

VORNMILResult makeClosedCurvePeriodic(int& curve) {
  if (!curve) return VORNMILResult::NotDone;
  if (!Ps_OptionDoc::DoHealing()) return VORNMILResult::Ok;
  VORNMILBSplCrvDef record;
  const VORNMILResult read = VORNMILGetBSplineCurve(curve, record);
  // Being closed is not enough: made periodic, a curve with a corner at its seam would no longer
  // have a place for it.
  if (!ok(read) || !record.knots.closed || record.knots.periodic || !isCurveClosedSmooth(curve)) return read;
  record.knots.periodic = true;
  int periodic = 0;
  const VORNMILResult made = VORNMILCreateBSplineCurve(record, periodic);
  return ok(made) ? replaceUnlessWorse(curve, periodic) : made;
}

bool isCurveClosedSmooth(int curve) {
  VORNMILDomain domain;
  VORNMILVectors start, end;
  // Position and first derivative have to agree, so tangents of the same direction but different
  // length do not pass.
  return ok(VORNMILGetCurveDomain(curve, domain)) && ok(VORNMILEvaluateCurve(curve, domain.low, 1, start)) &&
         ok(VORNMILEvaluateCurve(curve, domain.high, 1, end)) && start == end;
}

bool isCurveGeometryClean(int curve) { return isGeometryClean(curve); }

// A line has no breaks and is not a B-spline to ask about; createSplineCurve can answer with one.
bool hasG1Discontinuity(int curve) { return classOf(curve) != Ps_Class::Line && !breaksOf(curve).empty(); }

bool isPeriodicPolygonClosed(const VORNBSplineDef2D& def) {
  const auto& points = def.controlPoints();
  const int n = countOf(points), d = def.degree();
  const auto same = [&](int i, int j) { return points[i].IsWithinTolerance(points[j], samePlace); };
  // Either the last point repeats the first, or the last d points repeat the first d. For degree 3
  // and 8 points, 0 is compared with 5 and 2 with 7, the two ends of the overlap. n > d keeps n -
  // d above 0.
  return n > 0 && (same(0, n - 1) || (d > 1 && n > d && same(0, n - d) && same(d - 1, n - 1)));
}

Ps_SplineCurveMaker::Ps_SplineCurveMaker(VORNBSplineDef3D def, const VORNMorph3D& morph)
    : def_(std::move(def)), morph_(morph) {
  const bool correct = Ps_OptionDoc::FixCurveDegenracy() && Ps_OptionDoc::DoHealing();
  curve_ = correct ? createCorrectedSplineCurve(def_, morph_) : createSplineCurve(def_, morph_);
}

void Ps_SplineCurveMaker::remake() {
  const int remade = createSplineCurve(def_, morph_);
  // A refusal keeps the old curve, though the definition has already changed.
  if (remade) discard(std::exchange(curve_, remade));
}

void Ps_SplineCurveMaker::retryWithEndsFixed() {
  if (def_.degree() <= 1) return;
  unlessRaised([&] { VORNBSplineDiscUtil3D(def_, Gk_Def::FuzzReal).fixKnotsMuliplicityAtEnds(); });
  remake();
}

void Ps_SplineCurveMaker::removeSlightBreaks() {
  if (!hasG1Discontinuity(curve_)) return;
  if (def_.isPeriodic()) {
    const std::vector<double> breaks = breaksOf(curve_);
    const Gk_Domain domain = def_.domain();
    // The list is not empty, as a break was found above. A periodic curve is opened only for a
    // break at its seam: on a domain of 0 to 1, one at 0 or 1 counts, while one at 0.5 alone
    // leaves the curve as it is.
    if (!Gk_Func::equal(breaks.front(), domain.low, samePlace) &&
        !Gk_Func::equal(breaks.back(), domain.high, samePlace))
      return;
    def_.setPeriodicFlag(false);
  } else if (def_.degree() > 1) {
    VORNBSplineDiscUtil3D(def_, Gk_Def::FuzzReal).makeG1KnotRemoval();
  }
  remake();
}

void Ps_SplineCurveMaker::smoothBreaks() {
  if (!hasG1Discontinuity(curve_)) return;
  // A polyline of degree 1 keeps its corners, which are then reported as a discontinuity.
  if (def_.degree() > 1) {
    VORNBSplineDiscUtil3D(def_, Gk_Def::FuzzReal).makeG1();
    remake();
  }
  Ps_System::getSink() << (hasG1Discontinuity(curve_) ? "Curve discontinuous\n"
                                                      : "Curve discontinuity pruned\n");
}
