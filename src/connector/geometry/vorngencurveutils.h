// Neutral B-spline curves into kernel curves. A curve that cannot be made is 0.
#pragma once

#include "session/kernel_call.h"
#include "vorn/bspline.h"

// With healing on, a smoothly closed curve becomes periodic and a degenerate single segment a line.
int createSplineCurve(const VORNBSplineDef3D& def, const VORNMorph3D& morph);
// The same after spreading coincident control points.
int createCorrectedSplineCurve(const VORNBSplineDef3D& def, const VORNMorph3D& morph);
// A curve in a surface's parameters, from one in the source's, to which `surfaceMap` takes them.
int createSplinePCurve(const VORNBSplineDef2D& def, const Gk_BiLinMap& surfaceMap);

// Replaces the tag. Does nothing with healing off.
VORNMILResult makeClosedCurvePeriodic(int& curve);
bool isCurveClosedSmooth(int curve);
bool isCurveGeometryClean(int curve);
bool hasG1Discontinuity(int curve);
bool isPeriodicPolygonClosed(const VORNBSplineDef2D& def);

// A kernel curve with the definition it was made from, which the repairs change and make it from again.
// A repair that the kernel refuses leaves the curve as it was.
class Ps_SplineCurveMaker {
 public:
  Ps_SplineCurveMaker(VORNBSplineDef3D def, const VORNMorph3D& morph);
  int getCurve() const { return curve_; }

  // A second try at a curve that was refused.
  void retryWithEndsFixed();
  // Straightens the breaks that are mere rounding; a curve that breaks at its seam is not periodic.
  void removeSlightBreaks();
  // Rounds off every break, and tells the sink how that went.
  void smoothBreaks();

 private:
  void remake();

  VORNBSplineDef3D def_;
  VORNMorph3D morph_;
  int curve_;
};
