// One run of Ps_Healer::healBody.
#pragma once

#include "healing/ps_healer.h"
#include "model/ps_edgetag.h"
#include "model/ps_facetag.h"
#include "repairs/shared_repairs.h"

class Ps_Healer::Passes {
 public:
  explicit Passes(Ps_Healer& healer);
  bool run();

 private:
  using Fault = VORNMILCheckError;
  // The fifth: the passes before it may see to the topology alone.
  static constexpr int thoroughPass = 4;
  enum class Next { Fault, Pass, Finish };

  // How the passes read the body. Each phase but the thorough one starts a pass with the standard check.
  enum class Phase {
    Topology,    // no thorough check yet; one runs when the standard check finds nothing
    Rechecking,  // likewise, after a thorough check
    Thorough,    // the thorough check every pass, up to the fifth
    Lofted,      // the loft has been tried, and what would call for a thorough pass ends the passes
    Over,
  };
  // What moves the passes on: the fifth pass or a later one begins, the second finds a crease first, a
  // thorough check was made, a pass is stuck, a repair wants its pass again, the loft is tried, or the one
  // face is smoothed once more.
  enum class Event { LatePass, CreaseFirst, ThoroughChecked, Stuck, Repeat, Lofted, Resmoothed };
  enum class Then { Onward, Again, FromOne };  // the pass that follows: the next, this one again, pass 1
  struct Move {
    Phase phase;
    Then then;
  };
  enum class Read { Faults, Skip, Failed };
  // The pre-pass look at one list of faults.
  struct Scan {
    bool gap = false;         // of a vertex or edge off its geometry
    bool creaseOpen = false;  // a tangent break that is not smoothed
    bool wantsTolerances() const { return gap || creaseOpen; }
  };

  // ---- ps_healer.cpp
  void prepare(const Ps_Faults& faults);
  Scan scan(const Ps_Faults& faults, bool heedEdgeFaults);
  Scan scanFaces();
  bool smooth(int entity);
  // False when a check failed.
  bool runPasses();
  static Move after(Phase phase, Event event);
  void moveOn(Event event);
  int following();
  Read readFaults();
  Next work();
  Ps_Faults standardCheck() const;
  Next whenStuck();
  Next loftSurfaces();
  void adoptFinalBody();
  void cutOutBadFaces();
  Ps_BodyTag sewnIfWanted(Ps_BodyTag sheet) const;

  // ---- ps_healer_dispatch.cpp
  Next handleFaults();
  Next handle(const Fault& fault, bool first);
  void fixReversedEdge(Ps_EdgeTag edge);
  Next fixEdgeOffFace(Ps_EdgeTag edge);
  void fixVertexOffEdge(Ps_EdgeTag edge, Ps_VertexTag vertex);
  void fixVertexOffFace(Ps_FaceTag face, Ps_VertexTag vertex);
  void fixTangentBreak(int entity);
  void fixSelfIntersection(const Fault& fault);
  void fixDegenerateGeometry(int geometry);
  void fixInvalidGeometry(int geometry);
  void fixInvalidTrimmedCurve(Ps_CurveTag curve);
  void fixMissingCurve(Ps_EdgeTag edge);
  Next fixEdgeOrder(Ps_FaceTag face);
  Next fixCrossing(const Fault& fault, bool first);
  void cureSpikes(Ps_FaceTag face);
  void unslitIfSliver(Ps_FaceTag face);
  void closeSwallowedFace(Ps_FaceTag face);
  Next separateShells(Ps_FaultState state);

  Ps_Healer& healer_;
  const Ps_BodyTag body_;
  const bool loft_, makeG1_;
  bool g1Open_ = false;   // a crease that the pre-pass could not smooth, and which the check still finds
  bool g1Tried_ = false;  // the pre-pass smoothed, or tried to

  Phase phase_ = Phase::Topology;
  int number_ = 0;
  Then then_ = Then::Onward;
  // Remedies of a stuck pass that are tried once; a degenerate fault's repair counts as the first.
  bool degeneracyDone_ = false;
  bool g1Refixed_ = false;
  Ps_Faults faults_;  // of the last check
  VORNMILCheckErrors previous_;
  VORNHashList<int> badFaces_;
  std::unordered_map<int, std::size_t> edgesAtStart_;  // of each face
};

// Guarded, and only when the options ask for a clean model.
void removeRedundantTopologyIfWanted(Ps_BodyTag body);
