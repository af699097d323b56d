/*
 * Makes kernel B-spline surfaces from neutral nets and repairs those that come out faulty. A
 * successful conversion ends with an attempt to make closed directions periodic, which may replace
 * the tag. The maker keeps a net beside the surface made from it; repairs that work on the net
 * edit a copy, make a surface from that and swap both in together. When a cylinder stands in, the
 * net no longer describes the surface, so smoothing leaves it alone and the caller has to take
 * account of isReversed().
 */
#include "geometry/ps_splineutil.h"

#include <utility>

#include "checks/faults.h"
#include "checks/queries.h"
#include "geometry/fit_cylinder.h"
#include "geometry/kernel_geometry.h"
#include "geometry/near_misses.h"
#include "model/ps_adapters.h"
#include "model/ps_surface.h"
#include "session/ps_optiondoc.h"
#include "session/ps_system.h"

namespace {

constexpr double coincidentVertices = 1.3e-8;
constexpr double poleTolerance = 1e-4, faultAtPole = 1e-5;
constexpr double splitShare = 1e-6;  // of the span after a knot that is split

// One of the knots at each break moves on a little, so that the crease is rounded off.
void splitKnots(VORNMILKnotsDef& knots) {
  // Backwards, so that an insertion does not shift the knots still to be visited. The first and
  // last knots are left out, which keeps the ends clamped and i + 1 in range.
  for (int i = countOf(knots.values) - 2; i > 0; --i) {
    if (knots.multiplicities[i] != knots.degree || knots.degree == 1) continue;
    --knots.multiplicities[i];
    // For degree 3 with knots 0, 1, 2 of multiplicities 4, 3, 4, knot 1 drops to 2 and a single
    // knot appears at 1.000001. The multiplicities still add up to 11, so the number of vertices
    // stays right.
    knots.values.insert(knots.values.begin() + i + 1,
                        knots.values[i] + (knots.values[i + 1] - knots.values[i]) * splitShare);
    knots.multiplicities.insert(knots.multiplicities.begin() + i + 1, 1);
  }
}

VORNBSplineNetDef3D withPoles(VORNBSplineNetDef3D net, double tolerance) {
  net.setPoles(true, tolerance);
  return net;
}

bool hasPole(const VORNBSplineNetDef3D& net) {
  return net.uPole() != Gk_PoleState::None || net.vPole() != Gk_PoleState::None;
}

// The corner of the net at which it has a pole.
VORNPoint3D poleCorner(const VORNBSplineNetDef3D& net) {
  // Start is looked for before End, in either direction. A net with neither state gives the
  // origin.
  const auto has = [&](Gk_PoleState state) { return net.uPole() == state || net.vPole() == state; };
  if (has(Gk_PoleState::Start)) return net.controlPoints().front().front().GetCoords();
  return has(Gk_PoleState::End) ? net.controlPoints().back().back().GetCoords() : VORNPoint3D{};
}

VORNMILCheckError firstFault(int surface) { return elementAt(geometryFaults(surface, {.maxFaults = 1}), 0); }

VORNMILVector normalAt(int surface, const VORNMILUVPoint& uv, VORNMILVector& position) {
  VORNMILVector normal;
  asserted(VORNMILSurfaceEvalWithNormal(surface, uv, position, normal));
  return normal;
}

}  // namespace

int Ps_SplineUtil::createSplineSurface(const VORNBSplineNetDef3D& net, const VORNMorph3D& morph) {
  if (!net.isValid()) return 0;
  const auto same = [&](const VORNWeightPoint3D& a, const VORNWeightPoint3D& b) {
    return sameControlPoint(a, b, morph);
  };
  const VORNPolygonNetWeight3D& rows = net.controlPoints();
  const VORNMILKnotList u = kernelKnotList(net.uKnots(), net.isUPeriodic(), [&](int i, int j) {
    return std::ranges::equal(rows[i], rows[j], same);
  });
  const VORNMILKnotList v = kernelKnotList(net.vKnots(), net.isVPeriodic(), [&](int i, int j) {
    return std::ranges::all_of(rows, [&](const VORNPolygonWeight3D& row) { return same(row[i], row[j]); });
  });
  std::vector<double> vertices;
  // This call takes u running fastest and coordinates not multiplied by the weight. The counts
  // come from the knot lists, since kernelKnotList decides whether the net really wraps round.
  for (int j = 0; j < v.vertexCount; ++j)
    for (int i = 0; i < u.vertexCount; ++i) appendVertex(vertices, rows[i][j], morph, false);

  int surface = 0;
  if (ok(VORNMILCreateBSplSurface_2(weightedVertex, vertices, u, v, surface)))
    makeClosedSurfacePeriodic(surface);
  return surface;
}

int Ps_SplineUtil::createPKSplineSurface(const VORNBSplineNetDef3D& net, const VORNMorph3D& morph) {
  if (!net.isValid()) return 0;
  VORNMILBSplSrfDef record{weightedVertex,
                           true,
                           {},
                           kernelKnots(net.uKnots(), net.isUPeriodic() && !net.isUClampedEnds()),
                           kernelKnots(net.vKnots(), net.isVPeriodic() && !net.isVClampedEnds())};
  // The record wants the opposite of the call above: v runs fastest and the coordinates are
  // multiplied by their weights.
  for (const VORNPolygonWeight3D& row : net.controlPoints())
    for (const VORNWeightPoint3D& point : row) appendVertex(record.vertices, point, morph, true);
  int surface = 0;
  if (ok(VORNMILCreateBSplSurface(record, surface))) makeClosedSurfacePeriodic(surface);
  return surface;
}

int Ps_SplineUtil::fixDegenerateSurface(const Gk_BSSurface3Def& def, const VORNMorph3D& morph) {
  if (!def.isValid()) return 0;
  VORNBSplineNetDef3D corrected = def;
  // The tolerance is in the kernel's unit and the net in the source's: at a scale of 0.001 it
  // becomes 1.3e-5.
  Gk_SplineUtil::correctSrfCoincidentVertices(corrected, coincidentVertices / morph.scaleFactor());
  return createSplineSurface(corrected, morph);
}

int Ps_SplineUtil::makeG1Continuous(int surface) {
  std::vector<double> uBreaks, vBreaks;
  VORNMILBSplSrfDef record;
  if (!ok(VORNMILBSurfaceFindG1Discontinuity(surface, uBreaks, vBreaks)) ||
      !ok(VORNMILGetBSplineSurface(surface, record)))
    return surface;
  // The breaks say only which direction to treat. In it, each inner knot of full multiplicity is
  // split, whether or not the surface breaks there.
  if (!uBreaks.empty()) splitKnots(record.u);
  if (!vBreaks.empty()) splitKnots(record.v);
  int smooth = 0;
  if (!ok(VORNMILCreateBSplSurface(record, smooth))) return surface;
  // The split surface counts only if no break is left and the kernel finds it clean.
  return !hasSurfaceG1Discontinuity(smooth) && isGeometryClean(smooth) ? smooth : surface;
}

VORNMILResult makeClosedSurfacePeriodic(int& surface) {
  if (!Ps_OptionDoc::DoHealing()) return VORNMILResult::Ok;
  VORNMILBSplSrfDef record;
  const VORNMILResult read = VORNMILGetBSplineSurface(surface, record);
  // The seam is evened out only if the surface does not already close by the first test, so a good
  // seam keeps its vertices. A successful call has changed the record, which the new surface below
  // is made from.
  const bool inU =
      record.u.closed && !record.u.periodic && (isSurfaceClosedInU(surface) || evenOutSeam(record, 0));
  const bool inV =
      record.v.closed && !record.v.periodic && (isSurfaceClosedInV(surface) || evenOutSeam(record, 1));
  if (!inU && !inV) return read;
  record.u.periodic |= inU;
  record.v.periodic |= inV;
  int periodic = 0;
  const VORNMILResult made = VORNMILCreateBSplSurface(record, periodic);
  return ok(made) ? replaceUnlessWorse(surface, periodic) : made;
}

bool isSurfaceGeometryClean(int surface) { return isGeometryClean(surface); }

bool hasSurfaceG1Discontinuity(int surface) {
  std::vector<double> uBreaks, vBreaks;
  asserted(VORNMILBSurfaceFindG1Discontinuity(surface, uBreaks, vBreaks));
  return !uBreaks.empty() || !vBreaks.empty();
}

VORNBSplineNetDef3D netOf(int surface) {
  const Gk_Span span = Ps_Span(ask(VORNMILSurfaceGetSpan, surface));
  return Ps_BaseSurface(Ps_SurfaceTag(surface), span).bspline(span);
}

VORNPolygonNetWeight3D makePolygonNetWeight3D(int rows, int columns, const VORNWeightPoint3D& p) {
  // A negative count would turn into a huge unsigned size, so it gives an empty net or empty rows
  // instead.
  return VORNPolygonNetWeight3D(std::max(rows, 0), VORNPolygonWeight3D(std::max(columns, 0), p));
}

Ps_SplineSurfaceMaker::Ps_SplineSurfaceMaker(VORNBSplineNetDef3D net, const VORNMorph3D& morph)
    : net_(std::move(net)), morph_(morph) {
  const bool correct = Ps_OptionDoc::FixSurfDegenracy() && Ps_OptionDoc::DoHealing();
  surface_ = correct ? Ps_SplineUtil::fixDegenerateSurface(net_, morph_)
                     : Ps_SplineUtil::createSplineSurface(net_, morph_);
}

bool Ps_SplineSurfaceMaker::remakeFrom(const VORNBSplineNetDef3D& net, bool unlessDegenerate) {
  // The new surface is made before the old one is discarded, and the net is taken over last, so
  // that on refusal surface and net still belong together.
  const int remade = Ps_SplineUtil::createSplineSurface(net, morph_);
  if (!remade) return false;
  if (unlessDegenerate && firstFault(remade).state == Ps_FaultState::Degenerate) {
    discard(remade);
    return false;
  }
  discard(std::exchange(surface_, remade));
  net_ = net;
  return true;
}

void Ps_SplineSurfaceMaker::retryWithKnotsRemoved() {
  VORNBSplineNetDef3D net = net_;
  // If the removal raises, the net is used in whatever state it was left.
  unlessRaised([&] { Gk_BSplNetDiscUtil(net, Gk_Def::FuzzPos).makeG0KnotRemoval(); });
  remakeFrom(net, false);
}

void Ps_SplineSurfaceMaker::repairPoles(bool kernelFirst) {
  const VORNMILCheckError fault = firstFault(surface_);
  const bool degenerate = fault.state == Ps_FaultState::Degenerate;
  // Poles are a remedy for these two faults alone; a surface with another fault, or none, is left
  // as it is.
  if (!degenerate && fault.state != Ps_FaultState::SelfIntersecting) return;
  if (kernelFirst && degenerate) VORNMILFindSurfDegenAndFix(surface_);
  if (kernelFirst && !degenerate && Ps_OptionDoc::_deepHealing() == Ps_HealingDepth::Deep)
    VORNMILFindSurfSelfIntAndFix(surface_, false);

  // The tolerance is taken first as metres, then as a length in the source's unit.
  VORNBSplineNetDef3D closed = withPoles(net_, poleTolerance / morph_.scaleFactor());
  if (!hasPole(closed)) return;
  const VORNMILVector offPole = kernelPoint(poleCorner(closed), morph_) - fault.point;
  // A self-intersection within this distance of the pole on all three axes is put down to the
  // pole, so the net closed with the first tolerance is kept.
  const bool atPole =
      !degenerate && std::max({std::abs(offPole.x), std::abs(offPole.y), std::abs(offPole.z)}) < faultAtPole;
  // Otherwise a pole found with the second tolerance takes precedence. If there is none, a
  // degenerate surface still gets the first net, but a self-intersecting one is given up.
  if (Ps_OptionDoc::DoDoublePoleSetting() && !atPole) {
    VORNBSplineNetDef3D second = withPoles(net_, poleTolerance);
    if (hasPole(second))
      closed = std::move(second);
    else if (!degenerate)
      return;
  }
  // The cylinder is a last resort, for when the closed net was refused or came out degenerate and
  // the present surface is still not clean.
  if (!remakeFrom(closed, true) && !isGeometryClean(surface_)) fitCylinder();
}

void Ps_SplineSurfaceMaker::fitCylinder() {
  // Kept so that the normal below is asked of the spline, whatever the member holds after the fit.
  const int spline = surface_;
  int cylinder = 0;
  if (!fitCylinderToSurface(surface_, cylinder)) return;
  VORNMILVector position;
  VORNMILUVPoint uv;
  constexpr double inside = 0.2;  // of the span, clear of its edges and seams
  const VORNMILVector normal =
      normalAt(spline, ask(VORNMILSurfaceGetSpan, spline).at(inside, inside), position);
  asserted(VORNMILInvertOnSurface(cylinder, position, uv));
  // Both normals are taken at the same place. Opposed ones, as (0,0,1) and (0,0,-1) with a product
  // of -1, mean that the cylinder faces the other way.
  reversed_ = dot(normal, normalAt(cylinder, uv, position)) < 0;
}

void Ps_SplineSurfaceMaker::smoothBreaks(Smoothing smoothing) {
  if (isCylinder() || !Ps_OptionDoc::DoHealing()) return;
  if (!Ps_OptionDoc::MakeG1()) {
    if (!Ps_OptionDoc::MkG1UsingDiffRoute()) return;
    // With MakeG1 off the net is not touched, whatever the caller asked for.
    smoothing = Smoothing::Knots;
  }
  if (!hasSurfaceG1Discontinuity(surface_)) return;
  if (smoothing != Smoothing::Knots) {
    VORNBSplineNetDef3D net = net_;
    Gk_BSplNetDiscUtil(net, Gk_Def::FuzzPos).makeG1();
    remakeFrom(net, false);
  }
  // After a pass over the net, knots are split only if breaks remain.
  if (smoothing != Smoothing::Net && hasSurfaceG1Discontinuity(surface_))
    surface_ = Ps_SplineUtil::makeG1Continuous(surface_);
  Ps_System::getSink() << (hasSurfaceG1Discontinuity(surface_) ? "surface discontinuous\n"
                                                               : "surface discontinuity pruned\n");
}
