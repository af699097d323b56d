// The first-generation healer of one body: it checks, mends what the check names, and checks again, until
// the body is sound, nothing changes any more or its passes are spent. Faces that it cannot save are cut out.
// Part of the connector's interface, though nothing in the library calls them: `RepairEdge`,
// `correctReverseFaces`, `fixTrCurve`, `getFinalBody`, `makeTwoSheets`.
#pragma once

#include "checks/faults.h"
#include "healing/healer_limits.h"
#include "model/ps_bodytag.h"
#include "vorn/bspline.h"

class Ps_Healer {
 public:
  explicit Ps_Healer(int body);

  // True when its last check found nothing, or healing is off.
  bool healBody();
  // The kernel's repair, undone when it makes the body worse. True does not mean that it stands.
  bool mendBody();
  // Splits the results where their faces cut each other, and has the body's instances place them.
  void processCocoon();
  // Its instances come to place an empty assembly.
  bool delBody();

  // The bodies that stand for the one given; empty when that is the result itself.
  VORNMILTags getCocoon() const { return _cocoon; }
  int getFinalBody() const { return _finalBody; }
  bool shdRemoveBody() const { return _shdRemoveBody; }
  Ps_BodyType getBodyType() const { return _bodyType; }

  // ---- tolerances. EdgeTooShort says that a short edge is in the way.

  // The kernel's repair, else a tolerance that covers the faces; with `force`, even where they are near.
  VORNMILResult makeEdgeTolerant(int edge, bool force);
  VORNMILResult makeVertexTolerant(int vertex);
  VORNMILResult doTolerantModelling();
  // Makes the vertex nearest to a crossing of a face's boundary cover it, or shrinks one that lies right on
  // it.
  VORNMILResult reComputeVertexTolerance(const VORNMILCheckError& fault);
  VORNMILResult reduceVertexTolerance(int vertex);
  // True when a neighbour went. An edge that is short itself goes instead.
  bool removeSmallEdges(int edge);
  bool removeSmallEdgesFromVertex(int vertex, double maxLength);

  // ---- edges and curves

  bool AttachMissingCurve(int edge);
  // Gives the edge the intersection of its two surfaces.
  bool RepairEdge(int edge);
  bool fixEdgeBadSPCurves(int edge);
  VORNMILResult fixEdgeVerticesTouch(int edge);
  void fixCrvSelfIntersection(int curve, const VORNMILVector& position);
  // Collapses an edge of a sheet that runs out and back along itself.
  bool TrySpecialCaseofCrvSefX(int curve);
  // False for a body that is no wire.
  bool fixWireCurveDiscontinuity();
  VORNMILResult splitBodyAtG1Disc(int body);
  VORNMILResult splitEdgeAtG1Disc(int edge);
  // Gives the edge a reversed copy of its curve.
  VORNMILResult reverseEdge(int edge);
  // The bodies that stand for a wire or general body once its curves are mended; itself when nothing changed.
  static Ps_Bodies fixCurveGeomErrors(Ps_BodyTag body);

  // ---- faces and surfaces

  VORNMILResult repairFace(int face);
  // RepairFailed and NotDone mean that the face cannot be saved.
  VORNMILResult fixBadLoops(int face);
  // Puts a loft in the place of a surface that crosses itself at the point.
  bool fixSurface(int surface, const VORNMILVector& point, bool rejectSelfIntersecting,
                  bool skipFaultyCurves);
  bool fixSurfaceDiscontinuity(int face, bool final);
  void fixdegeneracy(int surface);
  void fixEntityStateInvalid(int surface);
  // For a body of one face, makes the final body a sheet over that face's span.
  bool fixTrCurve(int);
  // Faces keep the sense they have.
  void correctReverseFaces(int&) {}

  // ---- boundaries that touch or cross themselves: the shapes that the passes know

  static bool hasfaceIntxnErrors(int face, VORNMILVector& point);
  // Deletes the faces of a solid that are squeezed flat between two curves, if all faults are of such faces.
  bool fixSpecialFaceXCase(const VORNMILCheckErrors& faults);
  static void splitFaceAtOverlappingVertices(int face, const VORNMILVector& point);
  // Makes two sheets of a sheet that is a figure of eight.
  bool removeBadEdgeOrder(int face);
  // Makes a sheet of the edge, and one of the rest of its loop.
  bool makeTwoSheets(int edge);

  // ---- and any such boundary of a sheet. `fixFaceIntxn` chooses among the others.

  bool fixFaceIntxn(int face, const VORNMILVector& position);
  // These merge a spike away.
  bool fixFaceIntxnOnAdjacentEdges(int face, const VORNMILVector& position, int edge, int vertex);
  bool fixFaceIntxnOnAdjacentEdges(int face, const VORNMILVector& position, const VORNMILTags& edges);
  bool fixFaceIntxnOnAdjacentEdgesWithVerts(int face, const VORNMILVector& position, int a, int b);
  // These make the face again without the spike.
  bool fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(int face, const VORNMILVector& position, int edge, int vertex);
  bool fixFaceIntxnOnAdjacentEdgesUsingSpCrvs(int face, const VORNMILVector& position,
                                              const VORNMILTags& edges);
  bool fixFaceIntxnOnAdjacentEdgesWithVertsUsingSpCrvs(int face, const VORNMILVector& position, int a, int b);
  // These make a sheet of each side of the crossing.
  bool fixFaceIntxnOnBadlyOrderedEdges(int face, int vertex);
  bool fixFaceIntxnOnNonAdjacentEdges(int face, const VORNMILVector& position, int edge, int vertex);
  bool fixFaceIntxnOnNonAdjacentEdges(int face, const VORNMILVector& position, const VORNMILTags& edges);
  bool fixFaceIntxnOnNonAdjacentEdgesWithVerts(int face, const VORNMILVector& position, int a, int b);

  // ---- faces that cut each other. These answer the bodies to use instead, or none, and delete nothing.

  // Faces that no tolerance reconciles become sheets of their own, and the rest one more: sew group -2 - n.
  static Ps_Bodies fixFaFaInconsistency(Ps_BodyTag body, int n, bool repoint);
  // Parts lumps that run into each other; the given body comes last.
  static Ps_Bodies fixFaFaInconsistencyAcrossRegions(Ps_BodyTag body, bool repoint);
  // Chooses few faces that between them explain all the faults.
  static void FillProbFaces(VORNMILCheckErrors faults, bool& done, VORNHashList<int>& problemFaces);

  // ---- distances; a curve is sampled at eleven places

  static double distance(const VORNMILVector& a, const VORNMILVector& b) { return length(a - b); }
  static VORNMILResult getDistanceOfPointFromGeom(const VORNMILVector& point, int geometry, double& distance);
  static VORNMILResult getDistanceOfCurveFromFace(int curve, const VORNMILDomain& domain, int face,
                                                  double& distance);
  // Each from the other; -1 when neither can be measured.
  static VORNMILResult getDistanceOfCurveFromCurve(int first, const VORNMILDomain& firstDomain, int second,
                                                   const VORNMILDomain& secondDomain, double& distance);

 private:
  class Passes;
  using Chains = std::array<VORNMILTags, 2>;
  enum class Pieces { FirstWithArea, AllWithArea, Both };

  bool cutAtSelfIntersection(Ps_CurveTag basis, Ps_EdgeTag edge, double parameter);
  void closeWire(Ps_CurveTag curve, const VORNMILVector& position);
  VORNMILResult makeSheetsInsteadOf(Ps_FaceTag face, Ps_SurfaceTag lofted,
                                    const std::function<Ps_SurfaceTag()>& coarserLoft);
  bool splitFace(Ps_FaceTag face, const Chains& chains, Pieces pieces, int loopCount);
  // Appends to the cocoon, with the body's attributes.
  void adopt(const VORNMILTags& bodies);

  static constexpr double _maxVertexTol = healerMaxVertexTolerance, _maxEdgeTol = healerMaxEdgeTolerance,
                          _minEdgeTol = healerMinEdgeTolerance;
  static constexpr double shortEdge = oldHealerShortEdge;

  int _body;
  int _finalBody = 0;  // a body that a repair made to stand for it
  VORNMILTags _cocoon;
  bool _shdRemoveBody = false;
  Ps_BodyType _bodyType;
  VORNHashList<int> _processedFaces;  // whose surface has been turned over already
};

// ---- the steps that need nothing of a healer

// In order, and with their points.
bool sameFaultLists(const VORNMILCheckErrors& a, const VORNMILCheckErrors& b);
// Among the faults of fit.
bool faceHasFaultState(int face, Ps_FaultState state);
// The second entity of the edge's first fault of fit with that state.
bool findEdgeFaultEntity(int edge, int& entity, Ps_FaultState state);

// Makes exact each two vertices that lie well within each other's tolerance.
void tightenCloseVertexTolerances(const VORNMILTags& vertices);
// True when the last edge and the last vertex took it.
bool setFaceTolerances(int face, double tolerance);
void resetFaceEdgeTolerances(int face);

VORNMILResult rebuildFaceSurfaceNet(int surface);
// When exactly one side of the face's B-surface is a point.
bool getCollapsedBoundaryPoint(int face, VORNMILPointDef& point);
bool isFaceBoxInsideSurfaceBox(int face, bool* boundsFailed = nullptr, bool* noSurface = nullptr,
                               bool* failed = nullptr);
// The zero box for a face without edges.
VORNMILBox getFaceEdgesBox(int face);
VORNBSplineDef3D makeBSplineDef3DFromCurve(int curve);

// Collapses a short edge beside a crossing; true when the face's boundary is sound afterwards.
bool mergeShortEdgeAtPoint(int face, const VORNMILVector& point, bool enabled);
// From an edge at a vertex of four edges, round to that vertex again; `rest` gets the body's other edges.
bool collectChainToFourEdgeVertex(int edge, VORNMILTags& chain, VORNMILTags& rest);
// Sews a sheet to itself over the options' ladder of tolerances; not at all when that is unusable.
void sewGraded(Ps_BodyTag body);
// The bodies that stand for a new sheet once it is healed; it is deleted unless it is one of them.
VORNMILTags healedPiece(Ps_BodyTag sheet);
