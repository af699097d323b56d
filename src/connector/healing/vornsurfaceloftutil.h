// New B-surfaces to put in the place of a faulty one: lofted through its sound iso-curves, or made again
// from its net. A loft keeps the normal of the surface.
// Part of the connector's interface, though nothing in the library calls them: `createCrvsSkippingUParamCrv`,
// `createCrvsSkippingVParamCrv`, `createCrvsWithoutSkippingErrorCrv`, `createUCrvsSkippingParam`,
// `createVCrvsSkippingParam`.
#pragma once

#include "session/kernel_call.h"

// Serves Ps_Healer2. It owns the iso-curves that it makes.
class VORNSurfaceLoftutil {
 public:
  // Iso-curves are laid at `count` + 1 even steps.
  VORNSurfaceLoftutil(int surface, const VORNMILUVPoint& faultPoint, int count);
  ~VORNSurfaceLoftutil() { DeleteIsoParamsCurves(); }
  VORNSurfaceLoftutil(const VORNSurfaceLoftutil&) = delete;
  VORNSurfaceLoftutil& operator=(const VORNSurfaceLoftutil&) = delete;

  // 0 until a loft has succeeded.
  int getSurface() const { return lofted_; }
  const VORNMILTags& getCurves() const { return full_; }
  const VORNMILTags& getHalfCurves() const { return half_; }

  // With n equal to the count, through the curves clear of the fault; otherwise through every second one
  // of those that an earlier call left well clear of it.
  VORNMILResult loftUparam(int n) { return loftAroundFault(0, n); }
  VORNMILResult loftVparam(int n) { return loftAroundFault(1, n); }
  // Through all but the first faulty curve.
  VORNMILResult loftUparamForSelfIntxCrv();
  VORNMILResult loftVparamForSelfIntxCrv();

  // Each adds to the curves that are there.
  void createCrvsSkippingUParamCrv(const VORNMILUVPoint& point) { sampleAround(0, point); }
  void createCrvsSkippingVParamCrv(const VORNMILUVPoint& point) { sampleAround(1, point); }
  void createCrvsSkippingUErrorCrv();
  void createCrvsSkippingVErrorCrv();
  void createCrvsWithoutSkippingErrorCrv();
  void DeleteIsoParamsCurves();

  // Makes the SP-curves of the face's tolerant edges anew and deletes the old surface. A failure leaves
  // the face half changed: call it guarded.
  static VORNMILResult psFaceReplaceSurf(int face, int surface);

 private:
  void sampleAround(int direction, const VORNMILUVPoint& point);
  VORNMILResult loftAroundFault(int direction, int n);
  // Keeps the surface when one was made.
  VORNMILResult loftThrough(const VORNMILTags& curves);

  int surface_, count_, lofted_ = 0;
  VORNMILUVPoint faultPoint_;
  VORNMILSpan span_;
  VORNMILTags half_, full_;
};

// Serves Ps_Healer. Its iso-curves stay in the partition.
class VORNPsSurfLoftUtil {
 public:
  VORNPsSurfLoftUtil(int surface, const VORNMILVector& faultPosition, int count, bool skipFaultyCurves);

  // 0 until a loft has succeeded.
  int getSurface() const { return lofted_; }
  bool loftU();
  // Always true: judge by the surface.
  bool loftV();

  void createUCrvsSkippingParam(const VORNMILUVPoint& point) { sampleAround(0, point); }
  void createVCrvsSkippingParam(const VORNMILUVPoint& point) { sampleAround(1, point); }
  void createUCrvsSkippingErrorCrv();
  void createVCrvsSkippingErrorCrv();

 private:
  void sampleAround(int direction, const VORNMILUVPoint& point);
  bool sampleAroundFault(int direction);
  // Keeps the surface when one was made.
  VORNMILResult loftThrough(const VORNMILTags& curves);

  int surface_, count_;
  VORNMILVector faultPosition_;
  int lofted_ = 0;
  VORNMILSpan span_;
  bool skipFaultyCurves_;
  VORNMILTags curves_;
};

class VORNPsSurfNetRebuilder {
 public:
  // `fixPoles` closes the sides that nearly collapse; `makeG1` also rounds off creases.
  VORNPsSurfNetRebuilder(int surface, bool fixPoles, bool makeG1);
  // 0 when none was made.
  int getSurface() const { return rebuilt_; }

 private:
  int rebuilt_ = 0;
};
