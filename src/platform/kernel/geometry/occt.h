// Our shapes as Open CASCADE's, and back. Its headers are slow to compile: include this in .cpp files only.
// Its confusion distance is ten times our resolution, so lengths are multiplied by `scale` on the way there
// and divided on the way back. Tolerances are in metres.
#pragma once

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include "geometry/surfaces.h"

namespace mil::occt {

inline gp_Pnt point(const Vec3& p, double scale = 1) { return {p.x * scale, p.y * scale, p.z * scale}; }
inline Vec3 vector(const gp_XYZ& p, double scale = 1) { return Vec3{p.X(), p.Y(), p.Z()} / scale; }

struct CurveImage {
  Handle(Geom_Curve) curve;
  Interval interval;  // the same piece, running the same way, in the image's parameters
};
// Lines and conics stay what they are; all else becomes a clamped B-spline of the interval.
CurveImage image(const Curve& curve, Interval interval, double tolerance, double scale = 1);

// The image has the same natural normal, unless `swapped`.
struct SurfaceImage {
  Handle(Geom_Surface) surface;
  UV factors{1, 1};      // the image's parameters are ours times these
  bool swapped = false;  // and then exchanged: a spun surface, whose normal is thereby reversed

  gp_Pnt2d map(UV uv) const {
    const UV scaled{uv.u * factors.u, uv.v * factors.v};
    return swapped ? gp_Pnt2d(scaled.v, scaled.u) : gp_Pnt2d(scaled.u, scaled.v);
  }
};
// Planes, quadrics, ring and apple tori stay what they are. Swept and spun surfaces and lemons become
// surfaces of extrusion and revolution; the rest becomes a B-spline that covers the span. A direction in
// which the span goes right round is periodic in the image.
SurfaceImage image(const Surface& surface, const Span& span, double tolerance, double scale = 1);

// With the same knots, clamped at the ends of the range.
Handle(Geom_BSplineCurve) spline(const BCurve& curve, double scale = 1);
Handle(Geom_BSplineSurface) spline(const BSurface& surface, double scale = 1);
// A curve in our surface's parameters, as one in its image's.
Handle(Geom2d_BSplineCurve) spline2d(const BCurve& curve, const SurfaceImage& on = {});

// Lines, conics and B-splines, trimmed or not; any other curve is fitted over the interval. It runs the
// same way; only a line's parameter differs, being divided by the scale.
CurvePtr curveOf(const Handle(Geom_Curve) & curve, Interval interval, double tolerance, double scale = 1);
BCurvePtr curveOf(const Geom_BSplineCurve& curve, double scale = 1);
BSurfacePtr surfaceOf(const Geom_BSplineSurface& surface, double scale = 1);

}  // namespace mil::occt
