// One run of Ps_Healer::healBody.
#pragma once

#include "healing/ps_healer.h"
#include "repairs/shared_repairs.h"

class Ps_Healer::Passes {
 public:
  explicit Passes(Ps_Healer& healer);
  bool run();

 private:
  using Fault = VORNMILCheckError;
  enum class Next { Fault, Pass, Finish };

  // ---- ps_healer.cpp
  void prepare(const Ps_Faults& faults);
  bool needsTolerances(const Ps_Faults& faults, bool heedEdgeFaults);
  // False when a check failed.
  bool runPasses();
  Ps_Faults standardCheck() const;
  Next whenStuck();
  Next loftSurfaces();
  void adoptFinalBody();
  void cutOutBadFaces();
  int sewnIfWanted(int sheet) const;

  // ---- ps_healer_dispatch.cpp
  Next handleFaults();
  Next handle(const Fault& fault, bool first);
  void fixReversedEdge(int edge);
  Next fixEdgeOffFace(int edge);
  void fixVertexOffEdge(int edge, int vertex);
  void fixVertexOffFace(int face, int vertex);
  void fixTangentBreak(int entity);
  void fixSelfIntersection(const Fault& fault);
  void fixDegenerateGeometry(int geometry);
  void fixInvalidGeometry(int geometry);
  void fixInvalidTrimmedCurve(int curve);
  void fixMissingCurve(int edge);
  Next fixEdgeOrder(int face);
  Next fixCrossing(const Fault& fault, bool first);
  void cureSpikes(int face);
  void unslitIfSliver(int face);
  void closeSwallowedFace(int face);
  Next separateShells(Ps_FaultState state);

  Ps_Healer& healer_;
  const int body_;
  const bool loft_, makeG1_;
  bool g1Open_ = false, g1Tried_ = false;

  int number_ = 0;
  bool thorough_ = false, thoroughDone_ = false, degeneracyDone_ = false, loftTried_ = false,
       g1Refixed_ = false;
  Ps_Faults faults_;  // of the last check
  VORNHashList<int> badFaces_;
  std::unordered_map<int, std::size_t> edgesAtStart_;  // of each face
};

// Guarded, and only when the options ask for a clean model.
void removeRedundantTopologyIfWanted(int body);
