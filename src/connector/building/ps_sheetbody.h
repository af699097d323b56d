// Turns one face of another connector into a sheet: its surface is imported, its loops become SP-curves,
// made from the edges' curves or from the coedges' own, and the kernel trims the one with the others.
// Part of the connector's interface, though nothing in the library calls it: `SetBrepExporter`.
#pragma once

#include "model/ps_bodytag.h"
#include "model/ps_trimimportcontext.h"
#include "vorn/brep.h"

class Ps_SheetBody {
 public:
  explicit Ps_SheetBody(Gk_ImportContext* context) : context_(context) {}
  // Deletes its SP-curves, but not its bodies.
  ~Ps_SheetBody();
  Ps_SheetBody(const Ps_SheetBody&) = delete;
  Ps_SheetBody& operator=(const Ps_SheetBody&) = delete;

  // True when `getBodyVect` holds the face's bodies.
  bool seed(const VORNIdentifier& face, VORNBRepExporter* exporter);
  // The same for a face without boundary.
  bool CreateFaceFromFreeSurface(const VORNIdentifier& face, VORNBRepExporter* exporter);

  void SetBrepExporter(VORNBRepExporter* exporter) { exporter_ = exporter; }
  Ps_Bodies getBodyVect() const { return bodies_; }
  int numLoops() const;
  // Whether the face has turned out to be narrower than the tolerance.
  bool isSliver() const { return sliver_; }
  // The edges of the sheets made, each with the edge of the source that it was made from.
  const std::vector<std::pair<VORNIdentifier, int>>& sourcedEdges() const { return sourcedEdges_; }

  // Shortens curves that overshoot their corners, if that gives a sheet of about the same area.
  bool removeSelfIntersectionAtCorners(double area);
  // The places inside the domain where the tangent turns further than the angle of that cosine.
  static VORNMILResult FindCurveTrimmedWithTolDiscontinuity(int curve, const VORNMILDomain& domain,
                                                            double cosine, std::vector<double>& parameters);

  static bool loopLacksCurves(const VORNIdentifier& loop, VORNBRepExporter* exporter, bool pcurves);
  static bool allLoopsOfOneType(int body);
  // True when one of its curves is faulty.
  static bool checkSheetCurves(int body);

 private:
  struct Trim {
    int curve = 0;  // an SP-curve on the surface
    VORNMILDomain domain;
    int loop = 0;
    bool reversed = false;  // a reversed copy goes into the sheet
  };
  using Trims = std::vector<Trim>;

  struct Sheet {
    VORNMILResult result = VORNMILResult::NotDone;
    Ps_FaultState outcome = Ps_FaultState::SheetBad;
    Ps_BodyTag body;
    VORNMILTags sources, pcurves;  // the trims' curves, and the copies of them that it is made of
  };
  class Ladder;

  // Of the edge curves that could be laid on the surface only more coarsely than the model's tolerance.
  struct Coarseness {
    double tolerance = 0;  // the coarsest they needed
    double offBy = 0;      // how far the furthest lies from its edge, when that is beyond the tolerance
  };

  // For one loop of another builder's face. It only borrows the SP-curves.
  Ps_SheetBody(int surface, bool sense, Trims trims, const Ps_TrimImportContext& context)
      : surface_(surface), sense_(sense), trims_(std::move(trims)), context_(context), ownsCurves_(false) {}

  // ---- ps_sheetbody.cpp
  bool importSurface(const VORNIdentifier& face, const Gk_Span& span);
  bool seedLoops(const VORNIdentifiers& loops, bool checkContours);
  bool seedWithLoop(const VORNIdentifier& loop);
  bool reconstruct(const VORNIdentifiers& loops, bool replaceAnyway);
  int edgedLoops(const VORNIdentifiers& loops) const;
  void splitIntoLoops();
  bool seedBySubtraction(const VORNIdentifiers& loops);
  bool takeDifference(Ps_BodyTag outer, const Ps_Bodies& inner, std::size_t faultsBefore, int loops);
  void cleanPCurs();
  static void tellCoarseCurves(const Coarseness& coarse);

  // ---- ps_sheetbody_edges.cpp
  bool createEdgeCurve(const VORNIdentifier& edge, const Gk_Domain& domain, bool sameSense,
                       bool isRetry = false);
  Gk_Domain GetValidDomainFromStartAndEndVertex(const VORNIdentifier& edge, int curve, bool sameSense) const;
  VORNMILTags projectOverLadder(int curve, VORNMILDomain domain, double& tolerance) const;
  void noteCoarseCurves(const VORNIdentifier& edge, int curve, const VORNMILTags& spCurves, double tolerance);
  void takeEdgeCurves(int curve, const VORNMILDomain& domain, const VORNMILTags& spCurves);
  bool regenerateSPCurvesfrom3d(int curve, const VORNMILDomain& domain);
  static std::vector<VORNMILDomain> stretchesOf(int curve, const VORNMILDomain& domain);
  void FireTranslateEntityEvent(const Sheet& sheet);

  // ---- ps_sheetbody_pcurves.cpp
  bool seedWithPCurve(const VORNIdentifier& pcurve, const Gk_Domain& domain);
  bool seedFromFace(const VORNIdentifier& edge, const VORNIdentifier& pcurve, const Gk_Domain& domain);
  bool widerThanSewing(const VORNIdentifier& edge) const;
  bool embedPiece(int piece, int whole);
  static VORNMILResult preProcess2DCurves(int& pcurve, VORNMILDomain& domain, VORNMILTags& pieces,
                                          int& fitted);
  static VORNMILResult make2Dbcurve(int bCurve, int& result);
  static int fitThrough(const VORNMILTags& spans);
  void fillTrimData(VORNMILTags spCurves, bool skipInvalid = true);
  // The first fault of an SP-curve, which the sink is told of.
  static Ps_FaultState toldFault(int spCurve);
  bool regenerateSpCurves(int curve);
  bool SimplifyPCurve(int pcurve);

  // ---- ps_sheetbody_sheet.cpp
  bool createSheetBody();
  Sheet makeSheet(const Trims& trims, double tolerance) const;
  static void ReverseLoops(Trims& trims);
  static VORNMILResult rectifySheet(Ps_BodyTag sheet);
  static void IsDegenerateAndCantSayLoops(const VORNMILTags& loops, bool& windingAway, bool& vertex);
  static void IsHoleOrWireLoop(const VORNMILTags& loops, bool& hole, bool& wire);

  Ps_BodyTag body_;
  Ps_Bodies bodies_;
  int surface_ = 0;
  bool sense_ = false;  // the surface's normal is the face's
  Trims trims_;         // loop after loop, in the order of the coedges
  int loopCounter_ = 0;
  VORNCurvePreference preference_ = VORNCurvePreference::None;
  Ps_TrimImportContext context_;
  VORNHashMap<VORNIdentifier, VORNMILTags> edgeCurves_;  // the SP-curves made from each edge
  std::vector<std::pair<VORNIdentifier, int>> sourcedEdges_;
  VORNBRepExporter* exporter_ = nullptr;
  Coarseness coarse_;  // of the seeding that made the present SP-curves
  bool edgeFailed_ = false, sliver_ = false;
  bool flipRetry_ = false, flipRetryDone_ = false;  // of building the face again with the other sense
  bool ownsCurves_ = true;
};
