// The handle of a curve in space.
// Part of the connector's interface, though nothing in the library calls it: `getICurve`.
#pragma once

#include "model/ps_adapters.h"
#include "model/ps_entitytag.h"
#include "vorn/curves.h"
#include "vorn/system.h"

class Ps_CurveTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  // Trimmed curves count as B-splines, and so do SP-curves unless the options preserve them.
  VORNCurveType typeId() const;
  // An SP-curve on a B-surface, where the options ask for those to be handed over as pcurves.
  bool isPreservedSPCurve() const;
  VORNLineDef3D getLine() const;
  VORNEllipseDef3D getCircle() const;
  // Of a circle too.
  VORNEllipseDef3D getEllipse() const;
  // Always empty: the receiver takes the coedge's pcurve.
  VORNSPCurveDef3D getSPCurve() const { return {}; }
  VORNIntersectionCurveDef3D getICurve() const;

  Gk_Domain getDomain() const;
  Gk_Domain principalRange() const;
  VORNPoint3D eval(double t, VORNCurveDerivatives3D* derivatives = nullptr) const;
  double invert(const VORNPoint3D& p, VORNCurveDerivatives3D* derivatives = nullptr) const;
  double length(const Gk_Domain& domain) const;
  VORNResult GetBoundingBox(const Gk_Domain& domain, VORNBox3D& box) const;

  // The caller owns what these two make.
  Ps_CurveTag clone() const { return Ps_CurveTag(ask(VORNMILCopyEntity, tag_)); }
  Ps_CurveTag bcurve(const Gk_Domain& domain, bool& approximated) const;
  VORNBSplineDef3D bspline(const Gk_Domain& domain) const;
  // A B-curve's own definition, unless the domain is a part of its range. A domain of no length stands
  // for the curve's own.
  VORNBSplineDef3D getBSpline(const Gk_Domain& domain) const;

  // Saves a wire along the curve, for diagnosis.
  bool dump(const VORNFilePath& path) const;

 protected:
  // Both try coarser tolerances until a curve is made, and answer the last call's result.
  VORNMILResult CreateBCurveUsingNewAPI(const Gk_Domain& domain, double tolerance,
                                        VORNMILContinuityEnm continuity, int& curve,
                                        bool& approximated) const;
  VORNMILResult CreateBCurveUsingOldAPI(const Gk_Domain& domain, double tolerance, int& curve,
                                        bool& approximated) const;
  // Leaves the tolerance alone unless the curve bounds a blend or a torus, and the options ask.
  void GetToleranceForIntersectionCurve(double& tolerance) const;
};

// Saves the body as text and deletes it; false for none.
bool saveForDiagnosis(int body, const VORNFilePath& path);
