/*
 * Carries curves and surfaces over to Open CASCADE and back, multiplying lengths by a scale on the
 * way out and dividing by it on the way in. Going out, a shape with an exact counterpart gets that
 * one, and the rest become B-splines within the tolerance. Parameters can change on the way, so an
 * image comes with what is needed to follow them: an interval for a curve, factors and a swap of u
 * and v for a surface. spline2d applies that map to curves drawn in a surface's parameters.
 */
#include "geometry/occt.h"

#include <GeomAdaptor_Curve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "geometry/approximate.h"
#include "geometry/fitting.h"

namespace mil::occt {
namespace {

gp_Dir direction(const Vec3& d) { return {d.x, d.y, d.z}; }

// Only the location takes the scale. gp_Ax2 squares the reference against the axis, and raises an
// error where the two are parallel.
gp_Ax2 axes(const Frame& frame, double scale) {
  return {point(frame.location, scale), direction(frame.axis), direction(frame.reference)};
}

Frame frameOf(const gp_Ax2& axes, double scale) {
  return {vector(axes.Location().XYZ(), scale), vector(axes.Direction().XYZ()),
          vector(axes.XDirection().XYZ())};
}

template <class T>
NCollection_Array1<T> array(const std::vector<T>& values) {
  // Counts from 1, as the spline constructors expect.
  NCollection_Array1<T> result(1, static_cast<int>(values.size()));
  std::ranges::copy(values, result.begin());
  return result;
}

// Of a net of one column.
template <class Spline, class Point>
Handle(Spline) makeSpline(const SplineNet& net, const std::function<Point(const Vec3&)>& map) {
  std::vector<Point> poles;
  std::vector<double> weights;
  for (const Pole& pole : net.poles) {
    poles.push_back(map(pole.position()));
    // Weights that are all 1 leave the spline non-rational, since Open CASCADE drops equal
    // weights.
    weights.push_back(net.rational ? pole.weight : 1);
  }
  const Knots knots = net.distinctKnots();
  return new Spline(array(poles), array(weights), array(knots.values), array(knots.multiplicities),
                    net.degree);
}

Knots knotsOf(int degree, const TColStd_Array1OfReal& values, const TColStd_Array1OfInteger& multiplicities) {
  return {degree, {values.begin(), values.end()}, {multiplicities.begin(), multiplicities.end()}};
}

// The section of a swept or spun surface, with its own parameters times `factor`.
Handle(Geom_Curve)
    sectionImage(const Curve& section, Interval interval, double tolerance, double scale, double& factor) {
  const Curve& basis = untrimmed(section);
  // A Geom_Line runs by length, so the scale stretches its parameter. For other sections the
  // factor stays as the caller set it.
  if (basis.as<Line>()) factor = scale;
  const auto* ellipse = basis.as<Ellipse>();
  // For an ellipse with the larger yRadius, image() would shift the parameter by a quarter turn. A
  // surface's map has factors but no shift, so such a section is fitted with a spline in its own
  // parameter instead.
  const bool turned = ellipse && ellipse->yRadius > ellipse->xRadius;
  Handle(Geom_Curve) result = turned ? spline(*fitCurve(basis, interval, tolerance), scale)
                                     : image(basis, interval, tolerance, scale).curve;
  const auto asSpline = Handle(Geom_BSplineCurve)::DownCast(result);
  // SetPeriodic raises an error on a curve that is not closed, hence the test. Circles and lines
  // are no splines and pass by untouched.
  if (asSpline && goesRound(section.parameter(), interval) && asSpline->IsClosed()) asSpline->SetPeriodic();
  return result;
}

// The circle that a torus turns about its axis, with the torus's v.
Handle(Geom_Curve) meridian(const Torus& torus, double scale) {
  const Frame& frame = torus.frame;
  // With -yAxis as its axis and the reference as its x, the circle's own y is the torus's axis. So
  // v = 0 lies at the reference side and v = pi / 2 one minorRadius up along the axis.
  const Frame own{frame.location + frame.reference * torus.majorRadius, -frame.yAxis(), frame.reference};
  const Interval range = torus.parameter(1).range;
  // The last argument stops Open CASCADE from moving the bounds into the circle's base period,
  // which would shift v.
  return new Geom_TrimmedCurve(new Geom_Circle(axes(own, scale), torus.minorRadius * scale), range.low,
                               range.high, true, false);
}

std::optional<SurfaceImage> analyticImage(const Surface& surface, double scale) {
  if (const auto* plane = surface.as<Plane>())
    return {{new Geom_Plane(axes(plane->frame, scale)), {scale, scale}}};
  if (const auto* cylinder = surface.as<Cylinder>())
    return {
        {new Geom_CylindricalSurface(axes(cylinder->frame, scale), cylinder->radius * scale), {1, scale}}};
  if (const auto* cone = surface.as<Cone>()) {
    const double angle = std::atan2(cone->sinHalfAngle, cone->cosHalfAngle);
    // Here v is the height along the axis, there the length along the slant. With a half angle of
    // 60 degrees the cosine is 0.5, so at a scale of 1 a v of 3 becomes 6.
    return {{new Geom_ConicalSurface(axes(cone->frame, scale), angle, cone->radius * scale),
             {1, scale / cone->cosHalfAngle}}};
  }
  if (const auto* sphere = surface.as<Sphere>())
    return {{new Geom_SphericalSurface(axes(sphere->frame, scale), sphere->radius * scale)}};
  const auto* torus = surface.as<Torus>();
  if (!torus) return {};
  const gp_Ax2 frame = axes(torus->frame, scale);
  // Geom_ToroidalSurface refuses a negative major radius, so the trimmed meridian is spun about
  // the axis instead, which keeps u as the angle and v as the meridian's parameter.
  if (torus->majorRadius < 0) return {{new Geom_SurfaceOfRevolution(meridian(*torus, scale), frame.Axis())}};
  return {{new Geom_ToroidalSurface(frame, torus->majorRadius * scale, torus->minorRadius * scale)}};
}

}  // namespace

Handle(Geom_BSplineCurve) spline(const BCurve& curve, double scale) {
  return makeSpline<Geom_BSplineCurve, gp_Pnt>(SplineNet::of(curve).clamped(),
                                               [&](const Vec3& p) { return point(p, scale); });
}

// The poles are points in the surface's parameters. As the map only scales and swaps coordinates,
// mapping the poles maps the whole curve exactly.
Handle(Geom2d_BSplineCurve) spline2d(const BCurve& curve, const SurfaceImage& on) {
  return makeSpline<Geom2d_BSplineCurve, gp_Pnt2d>(SplineNet::of(curve).clamped(), [&](const Vec3& p) {
    return on.map({p.x, p.y});
  });
}

Handle(Geom_BSplineSurface) spline(const BSurface& surface, double scale) {
  const BSurfacePtr clamped =
      toBSurface(surface, {surface.knots[0].range(), surface.knots[1].range()}, resolution);
  const auto& [u, v] = clamped->knots;
  TColgp_Array2OfPnt poles(1, u.poleCount(), 1, v.poleCount());
  TColStd_Array2OfReal weights(1, u.poleCount(), 1, v.poleCount());
  // Poles lie row by row with v running fastest: with 4 poles along v, poles(2, 1) is number 4,
  // counted from 0. surfaceOf writes them in the same order.
  std::size_t k = 0;
  for (int i = 1; i <= poles.UpperRow(); ++i)
    for (int j = 1; j <= poles.UpperCol(); ++j, ++k) {
      poles(i, j) = point(clamped->poles[k], scale);
      weights(i, j) = clamped->weights.empty() ? 1 : clamped->weights[k];
    }
  return new Geom_BSplineSurface(poles, weights, array(u.values), array(v.values), array(u.multiplicities),
                                 array(v.multiplicities), u.degree, v.degree);
}

CurveImage image(const Curve& curve, Interval interval, double tolerance, double scale) {
  const Curve& basis = untrimmed(curve);
  // gp_Dir holds a unit vector, so the parameter is a length: at a scale of 1000, the interval 0
  // to 2 becomes 0 to 2000.
  if (const auto* line = basis.as<Line>())
    return {new Geom_Line(point(line->origin, scale), direction(line->direction)),
            {interval.low * scale, interval.high * scale}};
  if (const auto* circle = basis.as<Circle>())
    return {new Geom_Circle(axes(circle->frame, scale), circle->radius * scale), interval};
  if (const auto* ellipse = basis.as<Ellipse>()) {
    const double x = ellipse->xRadius * scale, y = ellipse->yRadius * scale;
    if (x >= y) return {new Geom_Ellipse(axes(ellipse->frame, scale), x, y), interval};
    // Geom_Ellipse wants the major radius first, so x turns onto the old yAxis and parameters drop
    // by a quarter turn. The old pi / 2, at the tip of yRadius, is the new 0.
    const Frame turned{ellipse->frame.location, ellipse->frame.axis, ellipse->frame.yAxis()};
    return {new Geom_Ellipse(axes(turned, scale), y, x), {interval.low - pi / 2, interval.high - pi / 2}};
  }
  return {spline(*toBCurve(basis, interval, tolerance), scale), interval};
}

SurfaceImage image(const Surface& surface, const Span& span, double tolerance, double scale) {
  if (auto analytic = analyticImage(surface, scale)) return *analytic;
  double factor = 1;
  if (const auto* swept = surface.as<SweptSurface>()) {
    const auto section = sectionImage(*swept->section, span.u, tolerance, scale, factor);
    return {new Geom_SurfaceOfLinearExtrusion(section, direction(swept->sweep)), {factor, scale}};
  }
  if (const auto* spun = surface.as<SpunSurface>()) {
    const auto profile = sectionImage(*spun->profile, span.u, tolerance, scale, factor);
    // Open CASCADE takes the angle as u and the profile as v, the reverse of the order here, so
    // the flag swaps them. The factor belongs to the profile, which is u on this side.
    return {new Geom_SurfaceOfRevolution(profile, {point(spun->origin, scale), direction(spun->axis)}),
            {factor, 1},
            true};
  }
  const Handle(Geom_BSplineSurface) result = spline(*toBSurface(surface, span, tolerance), scale);
  // Each direction is made periodic only if the span goes all the way round and the spline closes
  // there, as SetUPeriodic and SetVPeriodic need.
  if (goesRound(surface.parameter(0), span.u) && result->IsUClosed()) result->SetUPeriodic();
  if (goesRound(surface.parameter(1), span.v) && result->IsVClosed()) result->SetVPeriodic();
  return {Handle(Geom_Surface)(result)};
}

BCurvePtr curveOf(const Geom_BSplineCurve& curve, double scale) {
  // Works on a copy, because SetNotPeriodic rewrites knots and poles in place and the caller's
  // curve must stay as it is. The flag is then read from the original, since the copy has lost it.
  const auto open = Handle(Geom_BSplineCurve)::DownCast(curve.Copy());
  open->SetNotPeriodic();
  Knots knots = knotsOf(open->Degree(), open->Knots(), open->Multiplicities());
  knots.periodic = curve.IsPeriodic();
  std::vector<Vec3> poles;
  std::vector<double> weights;
  for (int i = 1; i <= open->NbPoles(); ++i) {
    poles.push_back(vector(open->Pole(i).XYZ(), scale));
    // No weights at all means not rational.
    if (open->IsRational()) weights.push_back(open->Weight(i));
  }
  return std::make_shared<BCurve>(std::move(knots), std::move(poles), std::move(weights));
}

BSurfacePtr surfaceOf(const Geom_BSplineSurface& surface, double scale) {
  const auto open = Handle(Geom_BSplineSurface)::DownCast(surface.Copy());
  open->SetUNotPeriodic();
  open->SetVNotPeriodic();
  std::array knots{knotsOf(open->UDegree(), open->UKnots(), open->UMultiplicities()),
                   knotsOf(open->VDegree(), open->VKnots(), open->VMultiplicities())};
  knots[0].periodic = surface.IsUPeriodic();
  knots[1].periodic = surface.IsVPeriodic();
  std::vector<Vec3> poles;
  std::vector<double> weights;
  for (int i = 1; i <= open->NbUPoles(); ++i)
    for (int j = 1; j <= open->NbVPoles(); ++j) {
      poles.push_back(vector(open->Pole(i, j).XYZ(), scale));
      // Being rational in one direction is enough to need the weight of each pole.
      if (open->IsURational() || open->IsVRational()) weights.push_back(open->Weight(i, j));
    }
  return std::make_shared<BSurface>(std::move(knots), std::move(poles), std::move(weights));
}

CurvePtr curveOf(const Handle(Geom_Curve) & curve, Interval interval, double tolerance, double scale) {
  // The adaptor looks through a trimmed curve to its basis, so the exact cases return the whole
  // curve and leave the interval unused. A line's parameter is again a length: 2000 there is 2
  // here at a scale of 1000.
  const GeomAdaptor_Curve adaptor(curve);
  switch (adaptor.GetType()) {
    case GeomAbs_Line: {
      const gp_Lin line = adaptor.Line();
      return std::make_shared<Line>(vector(line.Location().XYZ(), scale), vector(line.Direction().XYZ()));
    }
    case GeomAbs_Circle: {
      const gp_Circ circle = adaptor.Circle();
      return std::make_shared<Circle>(frameOf(circle.Position(), scale), circle.Radius() / scale);
    }
    case GeomAbs_Ellipse: {
      const gp_Elips ellipse = adaptor.Ellipse();
      return std::make_shared<Ellipse>(frameOf(ellipse.Position(), scale), ellipse.MajorRadius() / scale,
                                       ellipse.MinorRadius() / scale);
    }
    case GeomAbs_BSplineCurve: return curveOf(*adaptor.BSpline(), scale);
    default: break;
  }
  // Other kinds are sampled and fitted over the interval. The test compares points at the same t,
  // so the fit keeps the parameter as well as the shape, and the tolerance applies after the scale
  // is divided out.
  const auto at = [&](double t) { return vector(curve->Value(t).XYZ(), scale); };
  return fitFunction(at, {interval.low, interval.high},
                     [&](double t, const Vec3& p) { return distance(p, at(t)) <= tolerance; });
}

}  // namespace mil::occt
