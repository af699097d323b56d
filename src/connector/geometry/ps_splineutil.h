// Neutral B-spline nets into kernel surfaces, and their repairs. A surface that cannot be made is 0.
// Part of the connector's interface, though nothing in the library calls it: `createPKSplineSurface`.
#pragma once

#include "session/kernel_call.h"
#include "vorn/surfaces.h"

class Ps_SplineUtil {
 public:
  Ps_SplineUtil() = delete;
  // With healing on, directions that close smoothly become periodic.
  static int createSplineSurface(const VORNBSplineNetDef3D& net, const VORNMorph3D& morph);
  // The same through the kernel's definition record.
  static int createPKSplineSurface(const VORNBSplineNetDef3D& net, const VORNMorph3D& morph);
  // The same after spreading coincident control points.
  static int fixDegenerateSurface(const Gk_BSSurface3Def& def, const VORNMorph3D& morph);
  // Splits the knots at which it breaks. Answers the surface given unless that makes a sound one.
  static int makeG1Continuous(int surface);
};

// Replaces the tag. Does nothing with healing off.
VORNMILResult makeClosedSurfacePeriodic(int& surface);
bool isSurfaceGeometryClean(int surface);
bool hasSurfaceG1Discontinuity(int surface);

// Of any kernel surface, over its whole span.
VORNBSplineNetDef3D netOf(int surface);
VORNPolygonNetWeight3D makePolygonNetWeight3D(int rows, int columns, const VORNWeightPoint3D& p);

// A kernel surface with the net it was made from, which the repairs change and make it from again.
// A repair that the kernel refuses leaves the surface as it was.
class Ps_SplineSurfaceMaker {
 public:
  Ps_SplineSurfaceMaker(VORNBSplineNetDef3D net, const VORNMorph3D& morph);
  int getSurface() const { return surface_; }
  // A cylinder that stands in has other parameters, and may face the other way.
  bool isCylinder() const { return classOf(surface_) == Ps_Class::Cylinder; }
  bool isReversed() const { return reversed_; }

  // A second try at a surface that was refused.
  void retryWithKnotsRemoved();
  // Closes the sides of a faulty surface that nearly collapse, and at last fits a cylinder.
  // `kernelFirst` lets the kernel try its own repair beforehand.
  void repairPoles(bool kernelFirst);

  // As the options say, and tells the sink how that went.
  enum class Smoothing { Net, NetThenKnots, Knots };
  void smoothBreaks(Smoothing smoothing);

 private:
  bool remakeFrom(const VORNBSplineNetDef3D& net, bool unlessDegenerate);
  void fitCylinder();

  VORNBSplineNetDef3D net_;
  VORNMorph3D morph_;
  int surface_;
  bool reversed_ = false;
};
