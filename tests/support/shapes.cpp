/*
 * Builds a set of curves and surfaces of many kinds, each with a name and a finite parameter range
 * to test it over. Many of the harder ones come from one scene, a pipe along x met by a branch
 * along z: their intersection, the blend that a ball rolls between them, and its line of contact.
 * The last two functions register the same shapes with the kernel and return their tags instead of
 * the objects.
 */
#include "support/shapes.h"

#include "support/loose_shapes.h"
#include "topology/assemble.h"

using namespace mil;

namespace samples {
namespace {

// The axis and the reference must be perpendicular: 1 · 2 + 2 · (-1) + 2 · 0 = 0. No axis of the
// frame is along x, y or z except that the reference has no z part.
const Frame tilted{{0.01, -0.02, 0.03}, unit(Vec3{1, 2, 2}), unit(Vec3{2, -1, 0})};
constexpr double pipeRadius = 0.02, branchRadius = 0.01, ballRadius = 0.002;

// The arguments are deduced, and a bare braced list has no type to deduce. Callers therefore spell
// out Knots, Interval or std::vector.
template <class T, class... Arguments>
std::shared_ptr<const T> make(Arguments... arguments) {
  return std::make_shared<T>(std::move(arguments)...);
}

// In the plane y = 0, beside the z axis.
BCurvePtr wave() {
  return make<BCurve>(
      Knots{3, {0, 0.4, 1}, {4, 1, 4}},
      std::vector<Vec3>{{0.02, 0, 0}, {0.03, 0, 0.01}, {0.015, 0, 0.02}, {0.025, 0, 0.03}, {0.02, 0, 0.04}},
      std::vector{1.0, 1.2, 0.9, 1.1, 1.0});
}

BCurvePtr ring() {
  std::vector<Vec3> poles;
  // Poles 5 to 7 repeat 0 to 2, as a periodic cubic needs: 5 poles for the period and 3 more. With
  // knots from -3 to 8, one period runs from 0 to 5.
  for (int i = 0; i < 8; ++i)
    poles.push_back({0.02 * std::cos(twoPi * i / 5), 0.01 * std::sin(twoPi * i / 5), 0.001 * (i % 5)});
  return make<BCurve>(Knots{3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}, std::vector(12, 1), true}, poles);
}

// `pointed` collapses the side u = 0.
SurfacePtr hill(bool pointed = false) {
  std::vector<Vec3> poles;
  std::vector<double> weights;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) {
      // Only the inner poles with j = 1 rise, so the rim stays in z = 0. When pointed, the width
      // shrinks with i, and at i = 0 all three poles fall on the origin.
      poles.push_back({0.01 * i, 0.02 * (j - 1) * (pointed ? i / 4.0 : 1), i % 4 && j == 1 ? 0.003 * i : 0});
      weights.push_back(1 + 0.1 * j);
    }
  return make<BSurface>(std::array{Knots{3, {0, 0.5, 2}, {4, 1, 4}}, Knots{2, {1, 2}, {3, 3}}}, poles,
                        weights);
}

SurfacePtr pipe(double radius = pipeRadius) {
  return make<Cylinder>(Frame{{}, {1, 0, 0}, {0, 1, 0}}, radius);
}
SurfacePtr branch(double radius = branchRadius) { return make<Cylinder>(Frame{}, radius); }

// Where a branch along z meets a pipe along x, at that angle about the branch.
Vec3 junctionPoint(double ofPipe, double ofBranch, double angle) {
  // The point satisfies x² + y² = ofBranch² and y² + z² = ofPipe², on the upper side. Radii of
  // 0.02 and 0.01 at a right angle give y = 0.01 and z = 0.0173. With equal radii rounding can
  // push the difference below zero there, hence the max.
  const double y = ofBranch * std::sin(angle);
  return {ofBranch * std::cos(angle), y, std::sqrt(std::max(0.0, ofPipe * ofPipe - y * y))};
}

template <class PointAt>
Chart chartOf(Interval angles, int chords, PointAt pointAt) {
  Chart chart;
  // Both ends of the interval are included, so there is one point more than chords.
  for (int i = 0; i <= chords; ++i) chart.points.push_back(pointAt(angles.at(double(i) / chords)));
  return chart;
}

CurvePtr junction(std::array<SurfacePtr, 2> surfaces, double grown) {
  // `grown` widens both radii alike, so that the chart also fits the two surfaces offset by that
  // much. The last point comes back to the first, up to rounding, and both limits name the first.
  const Chart chart = chartOf({0, twoPi}, 14, [&](double angle) {
    return junctionPoint(pipeRadius + grown, branchRadius + grown, angle);
  });
  const Limit closed{Limit::Type::Closed, {chart.points[0]}};
  return make<IntersectionCurve>(surfaces, chart, closed, closed);
}

// Equal cylinders touch where their two ellipses cross. The far origin of one tests for cancellation.
CurvePtr mitre() {
  const auto pointAt = [](double angle) { return junctionPoint(pipeRadius, pipeRadius, angle); };
  // At ±pi / 2 the surfaces are tangent and give no direction for the curve. The chart stops 0.003
  // short, and each terminator holds the exact end together with the chart's last point before it.
  const Chart chart = chartOf({-pi / 2 + 0.003, pi / 2 - 0.003}, 7, pointAt);
  const SurfacePtr far = make<Cylinder>(Frame{{-500, 0, 0}, {1, 0, 0}, {0, 1, 0}}, pipeRadius);
  return make<IntersectionCurve>(std::array{far, branch(pipeRadius)}, chart,
                                 Limit{Limit::Type::Terminator, {pointAt(-pi / 2), chart.points.front()}},
                                 Limit{Limit::Type::Terminator, {pointAt(pi / 2), chart.points.back()}});
}

// Its chart starts before the spline does.
CurvePtr sectionOfHill() {
  const SurfacePtr surface = hill();
  // The weights and the y of the hill's poles depend on j alone, so the line v = 1.4 has one y
  // throughout and lies in this plane. On the pointed hill it would not.
  const SurfacePtr plane = make<Plane>(Frame{surface->at({0, 1.4}), {0, -1, 0}, {1, 0, 0}});
  const Chart chart = chartOf({-0.1, 1.9}, 4, [&](double u) { return surface->at({u, 1.4}); });
  return make<IntersectionCurve>(std::array{surface, plane}, chart, Limit{}, Limit{});
}

std::shared_ptr<const BlendSurface> fillet() {
  const std::array supports{pipe(), branch()};
  // The ball's centre stays one ball radius from both supports, so the spine is where the two
  // offset surfaces meet: radii 0.022 and 0.012.
  const CurvePtr spine =
      junction({make<OffsetSurface>(supports[0], ballRadius), make<OffsetSurface>(supports[1], ballRadius)},
               ballRadius);
  return make<BlendSurface>(BlendSurface::Data{supports, {ballRadius, ballRadius}, spine});
}

// The ball rolls on the plane z = 0 and along a circle a little above it.
SurfacePtr cliffEdge() {
  const SurfacePtr plane = make<Plane>(Frame{});
  const CurvePtr edge = make<Circle>(Frame{{0, 0, 0.4 * ballRadius}}, branchRadius);
  const SurfacePtr cliff = make<BlendSurface>(BlendSurface::Data{{plane, branch()}, {0, 0}, edge});
  // The centre is one radius r above the plane, so 0.6 r above the edge, and must be r away from
  // it. That leaves 0.8 r sideways, as 0.6² + 0.8² = 1. Changing the edge's height changes this
  // too.
  const CurvePtr spine = make<Circle>(Frame{{0, 0, ballRadius}}, branchRadius + 0.8 * ballRadius);
  return make<BlendSurface>(BlendSurface::Data{{plane, cliff}, {ballRadius, ballRadius}, spine, true, true});
}

CurvePtr lineOfContact() {
  const auto blend = fillet();
  const Chart chart = chartOf({0, 2}, 4, [](double angle) {
    const Vec3 centre = junctionPoint(pipeRadius + ballRadius, branchRadius + ballRadius, angle);
    // The ball touches the branch straight across from its centre, at the same angle and height,
    // because the branch runs along z.
    return Vec3{branchRadius * std::cos(angle), branchRadius * std::sin(angle), centre.z};
  });
  return make<IntersectionCurve>(
      std::array<SurfacePtr, 2>{make<BlendBoundary>(blend, 0), blend->data.supports[1]}, chart, Limit{},
      Limit{});
}

CurvePtr onSurface(SurfacePtr surface, std::vector<Vec3> poles) {
  // The poles are points in the surface's parameters, so just their first two coordinates count.
  // The knots are right for exactly three poles, and the empty weights leave the curve
  // non-rational.
  return make<SPCurve>(surface, make<BCurve>(Knots{2, {0, 1}, {3, 3}}, poles, std::vector<double>{}, 2));
}

}  // namespace

std::vector<NamedCurve> everyCurve() {
  const auto whole = [](std::string name, CurvePtr curve) {
    return NamedCurve{name, curve, curve->parameter().range};
  };
  // Shared by two entries. The arc from 5 to 8 passes the circle's seam at 2 pi, about 6.28. The
  // line has no end of its own, so it is given a range by hand.
  const CurvePtr circle = make<Circle>(tilted, 0.02);
  return {{"line", make<Line>(tilted.location, tilted.axis), {-0.01, 0.03}},
          whole("circle", circle),
          whole("ellipse", make<Ellipse>(tilted, 0.03, 0.01)),
          whole("rational spline", wave()),
          whole("periodic spline", ring()),
          whole("arc over the seam", make<TrimmedCurve>(circle, Interval{5, 8})),
          whole("trimmed spline", make<TrimmedCurve>(wave(), Interval{0.1, 0.7})),
          whole("SP-curve round a cylinder", onSurface(branch(), {{1, 0}, {4, 0.01}, {1 + twoPi, 0}})),
          whole("SP-curve on a blend", onSurface(fillet(), {{0.01, 0}, {0.02, 0.8}, {0.04, 1}})),
          whole("closed intersection", junction({pipe(), branch()}, 0)),
          whole("intersection with terminators", mitre()),
          whole("intersection beyond a spline", sectionOfHill()),
          whole("line of contact", lineOfContact())};
}

std::vector<NamedSurface> everySurface() {
  const auto whole = [](std::string name, SurfacePtr surface) {
    return NamedSurface{name, surface, surface->span()};
  };
  // `along` stands in for directions without an end. It starts below zero, so the cone from its
  // apex takes 0 as its lower bound instead. The swept spline takes 0 to 5, the period of ring.
  const Interval round{0, twoPi}, along{-0.005, 0.03};
  const SurfacePtr cone = make<Cone>(tilted, 0.01, 0.6, 0.8);
  return {
      {"plane", make<Plane>(tilted), {along, along}},
      {"cylinder", make<Cylinder>(tilted, 0.01), {round, along}},
      {"cone", cone, {round, along}},
      {"cone from its apex", make<Cone>(tilted, 0.0, 0.6, 0.8), {round, {0, 0.03}}},
      whole("sphere", make<Sphere>(tilted, 0.01)),
      whole("torus", make<Torus>(tilted, 0.02, 0.005)),
      whole("apple", make<Torus>(tilted, 0.005, 0.01)),
      whole("lemon", make<Torus>(tilted, -0.005, 0.01)),
      whole("spline", hill()),
      whole("spline with a pole", hill(true)),
      whole("offset spline", make<OffsetSurface>(hill(), -0.002)),
      {"offset cone", make<OffsetSurface>(cone, 0.002), {round, along}},
      {"swept", make<SweptSurface>(ring(), Vec3{0, 0.6, 0.8}), {{0, 5}, along}},
      whole("spun", make<SpunSurface>(wave(), Vec3{}, Vec3{0, 0, 1})),
      whole("spun with poles", make<SpunSurface>(make<Ellipse>(tilted, 0.02, 0.01), tilted.location,
                                                 tilted.reference, std::optional(0.0), std::optional(pi))),
      whole("blend", fillet()),
      whole("cliff-edge blend", cliffEdge())};
}

std::vector<LooseShape<Interval>> looseCurves() {
  std::vector<LooseShape<Interval>> all;
  // Each call builds the shapes anew and registers them again, so the tags of two calls differ.
  for (const auto& [name, curve, interval] : everyCurve())
    all.push_back({name, addLooseGeometry(curve), interval});
  return all;
}

std::vector<LooseShape<Span>> looseSurfaces() {
  std::vector<LooseShape<Span>> all;
  for (const auto& [name, surface, span] : everySurface())
    all.push_back({name, addLooseGeometry(surface), span});
  return all;
}

}  // namespace samples
