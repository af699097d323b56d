// What the translators, which visit neutral geometry, and the importers, which read plain numbers, both
// do to make kernel geometry. Inputs are in the source's unit; the morph takes them to the kernel's.
#pragma once

#include <functional>

#include "session/kernel_call.h"
#include "vorn/geometry_exporter.h"

VORNMILVector kernelPoint(const VORNPoint3D& point, const VORNMorph3D& morph);
VORNMILVector kernelVector(const VORNPoint3D& vector, const VORNMorph3D& morph);
// The main axis is d2 and the reference direction d1.
VORNMILDualAxisDef kernelAxes(const VORNPlacement& placement, const VORNMorph3D& morph);

// ---- analytic shapes; one that the kernel refuses raises Gk_Exception

// A circle when the radii, which are the kernel's, are equal.
int makeConic(const VORNMILDualAxisDef& axes, double xRadius, double yRadius);
int makePlane(const VORNPlacement& placement, const VORNMorph3D& morph);
// Round -d2; a cylinder without a half angle.
int makeCone(VORNPlacement placement, double radius, std::optional<double> halfAngle,
             const VORNMorph3D& morph);
int makeSphere(const VORNPlacement& placement, double radius, const VORNMorph3D& morph);
// A sphere when the major radius vanishes.
int makeTorus(VORNPlacement placement, double major, double minor, bool lemon, const VORNMorph3D& morph);

// ---- surfaces on other kernel geometry; 0 when refused

// The base itself for no distance. A base with creases is smoothed if it has to be.
int makeOffset(int base, double distance);
// Of the profile's domain, unless that is empty. The profile is not the caller's any more.
int makeSpun(int profile, const Gk_Domain& domain, const VORNMILAxisDef& axis);

// Takes the kernel's parameters to those of data whose lengths are scaled by these factors.
inline Gk_BiLinMap unscaling(double u, double v) {
  return {Gk_LinMapExt({1 / u, 0}, true), Gk_LinMapExt({1 / v, 0}, false)};
}

// ---- B-splines

VORNMILKnotsDef kernelKnots(const Gk_Partition& knots, bool periodic);
// Periodic only if the control points, compared by their indices, do wrap round.
VORNMILKnotList kernelKnotList(const Gk_Partition& knots, bool periodic,
                               const std::function<bool(int, int)>& same);
bool sameControlPoint(const VORNWeightPoint3D& a, const VORNWeightPoint3D& b, const VORNMorph3D& morph);
// The numbers of a spline's vertex as the kernel takes it: x, y, z and the weight.
inline constexpr int weightedVertex = 4;
void appendVertex(std::vector<double>& vertices, const VORNWeightPoint3D& point, const VORNMorph3D& morph,
                  bool timesWeight);

// ---- checking and replacing

// False for 0.
bool isGeometryClean(int geometry);
// Keeps the copy, unless only the original is clean, and deletes the other.
VORNMILResult replaceUnlessWorse(int& geometry, int copy);
inline void discard(int geometry) {
  if (geometry) asserted(VORNMILDeleteEntity(geometry));
}

// For a repair of neutral data that may be beyond it.
template <class Step>
void unlessRaised(const Step& step) {
  try {
    step();
  } catch (const Gk_Exception&) {
  }
}
