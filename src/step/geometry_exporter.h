// Open CASCADE's curves and surfaces as plain numbers.
#pragma once

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <memory>

#include "vorn/geometry_exporter.h"

namespace step {

// What the identifier of a curve points to: a line, a circle, an ellipse or a B-spline.
struct NeutralCurve {
  // The piece of the curve that is used; where it has to be approximated, only that piece is.
  NeutralCurve(const Handle(Geom_Curve) & curve, double first, double last);

  Handle(Geom_Curve) curve;
  Gk_Domain domain;
};

// What the identifier of a surface points to: one of a class that the framework knows.
struct NeutralSurface {
  // The face tells which part of a surface that crosses itself is meant.
  NeutralSurface(const Handle(Geom_Surface) & surface, const TopoDS_Face& face);

  Handle(Geom_Surface) surface;
  bool forward = true;  // the file's normal is the natural one of the surface as an importer builds it
  bool lemon = false;
  std::unique_ptr<NeutralCurve> profile;
  std::unique_ptr<NeutralSurface> base;
};

// The identifier of a point leads to a VORNPoint3D.
std::unique_ptr<VORNGeometryExporter> makeGeometryExporter();

// In the parameters of the surface as an importer builds it; [0, 0] where it has no ends.
Gk_Span spanOf(const NeutralSurface& surface);

}  // namespace step
