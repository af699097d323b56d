// The default healer of one body. It runs a fixed sequence of stages once; each makes its own check, acts on
// the faults it knows, and undoes a change that fails. "DeepHealing" 1 adds the stages that may remove faces.
// Part of the connector's interface, though nothing in the library calls them:
// `DoesSurfaceHaveDegenCheckError`, `Fixdegeneracy`, `GetEdgeCurveLength`, `getFaultUV`,
// `getOrgUIsoParamCurves`, `getOrgVIsoParamCurves`, `setFaultUV`, `setOrgUIsoParamCurves`,
// `setOrgVIsoParamCurves`.
#pragma once

#include "checks/faults.h"
#include "healing/healer_limits.h"
#include "model/ps_bodytag.h"
#include "model/ps_edgetag.h"

class Ps_Healer2 {
 public:
  explicit Ps_Healer2(int body);
  // On the first part of a text or binary file; on no body when there is none.
  explicit Ps_Healer2(const char* fileName);

  // Always true: the outcome is in the body, the cocoon and the remove flag.
  bool healBody();
  // The kernel's repair, undone when it makes the body worse. True does not mean that it stands.
  bool mendBody();
  // Splits the results where their faces cut each other, and has the body's instances place them.
  void processCocoon();
  // Its instances come to place an empty assembly.
  bool delBody();
  static Ps_Bodies fixFaFaInconsistency(Ps_BodyTag body, bool flag);

  Ps_BodyType getBodyType() const { return _bodyType; }
  // The bodies that stand for the one given; empty when that is the result itself.
  VORNMILTags getCocoon() const { return _cocoon; }
  bool shdRemoveBody() const { return _shdRemoveBody; }
  VORNMILUVPoint getFaultUV() const { return _faultUV; }
  void setFaultUV(const VORNMILUVPoint& uv) { _faultUV = uv; }
  void getOrgUIsoParamCurves(VORNMILTags& out) const { out = _orgUIsoParamCurves; }
  void getOrgVIsoParamCurves(VORNMILTags& out) const { out = _orgVIsoParamCurves; }
  void setOrgUIsoParamCurves(const VORNMILTags& in) { _orgUIsoParamCurves = in; }
  void setOrgVIsoParamCurves(const VORNMILTags& in) { _orgVIsoParamCurves = in; }

  // ---- edges and vertices
  enum class Collapse { IfShort = 1, Always = 2 };
  VORNMILResult DoTolerantModelling();
  VORNMILResult DoBasicTolerantModelling();
  // For sheets.
  VORNMILResult DoAdvTolerantModelling();
  VORNMILResult FaceCloseGapRoutine(int face);
  VORNMILResult FixEdgeVerticesTouch(int edge, Collapse mode = Collapse::IfShort);
  // Gives the vertex the tolerance that its edges and faces need, and `extra`. Not guarded.
  static VORNMILResult TolerizeVertex(int vertex, double extra = 0, bool grow = false);
  bool RemoveSmallEdges(int edge);
  // A circle without two distinct ends.
  bool IsEdgeSmall(int edge) const;
  // True when the edge is sound once the tolerances round it have shrunk.
  bool DoOptimiseEdge(int edge);
  VORNMILResult ResetToleranceForAdjoiningEdges(int edge);
  bool GetEdgeCurveLength(int edge, double& length) const;
  static VORNMILResult getDistanceOfPointFromGeom(const VORNMILVector& point, int geometry, double& distance);

  // ---- mending and clean-up
  // For everything but sheets.
  bool MendBody2();
  VORNMILResult RemoveBadLoop();
  bool DetectSliverFacesHavingIntersection();
  bool IsSliver(int face);
  VORNMILResult RemoveBadFacesFromBody();
  VORNMILResult FixBodyStateInsideOut();

  // ---- boundaries and surfaces that cross themselves
  // Does nothing when the check reports exactly `skipCount` faults.
  VORNMILResult RemFaceSelfIntersection(int skipCount);
  VORNMILResult FixFaceSelfIntersectionForBadFins(int face, const VORNMILVector& position);
  bool IsFaceSelfIntersecting(int face) const;
  bool DoesSurfaceHaveDegenCheckError(int face) const;

 private:
  static constexpr double _maxVertexTol = healerMaxVertexTolerance, _maxEdgeTol = healerMaxEdgeTolerance,
                          _minEdgeTol = healerMinEdgeTolerance;
  static constexpr double shortEdge = newHealerShortEdge;
  static bool isDeep();

  VORNMILResult EdgeRepair(int edge, bool retryAtCoarseTolerance);
  VORNMILResult tolerizeMeasuredEdge(Ps_EdgeTag edge, VORNMILResult repairResult,
                                     bool retryAtCoarseTolerance);
  VORNMILResult FaceRepair(int face);
  VORNMILResult fixEdgeOffFace(Ps_EdgeTag edge, bool mayCollapse);
  VORNMILResult getDistanceOfCurveFromFace(int curve, const VORNMILDomain& domain, int face,
                                           double& distance) const;

  // These answer the edges that the kernel's mending should take up afterwards.
  Ps_Edges mendFault(const VORNMILCheckError& fault);
  Ps_Edges mendDeeply();
  void turnReversedFaces();
  VORNMILResult rebuildFromFaces(const VORNMILTags& faces);
  VORNMILResult FixRemainingErrors();

  void tidyEdgesAtCrossing(int face, const VORNMILVector& position);

  // Answers the lofted surface or null: at first through all its curves, then through half of them.
  using Loft = std::function<Ps_SurfaceTag(bool half)>;
  VORNMILResult FixSurfSelfIntersection(int face);
  bool FixSurfaceInterXParamCurves(int surface, int face);
  bool FixSurfaceSelfInterXParamCurve(int surface, int face);
  bool useLoft(Ps_SurfaceTag surface, Ps_FaceTag face, const Loft& loft, bool maySplitBody);
  VORNMILResult ReplaceSurface(int face);
  VORNMILResult Fixdegeneracy(int surface);

  int _body = 0;
  int _finalBody = 0;  // a sheet that a surface repair made to stand for the body
  VORNMILTags _cocoon;
  bool _shdRemoveBody = false;
  bool _cleanModel = false;  // a fault has called for the removal of redundant topology
  Ps_BodyType _bodyType = Ps_BodyType::Solid;
  VORNHashMap<int, bool> _sliverCache;
  VORNMILTags _badFaces;
  VORNMILTags _orgUIsoParamCurves, _orgVIsoParamCurves;
  VORNMILUVPoint _faultUV;
};
