// Sews the sheets among a list of bodies over a ladder of tolerances, and checks what comes of it.
#pragma once

#include <optional>

#include "model/ps_bodytag.h"

// Free edges that the source had as one, and that edge's tolerance (0 when it is precise).
struct Ps_SameEdge {
  int first = 0, second = 0;
  double tolerance = 0;
};
using Ps_EdgePairs = std::vector<Ps_SameEdge>;

class Ps_Stitcher {
 public:
  // Unless `singlePass`, each sewn body is sewn once more on its own.
  explicit Ps_Stitcher(bool singlePass);

  // On success the list becomes: what was no sheet, the sheets left over, the sewn bodies. With
  // "RollbackSewOnError" a sheet left over is a failure, and a failure leaves the bodies as they were.
  VORNResult StitchBodies(Ps_Bodies& bodies, bool skipSingle, bool keepAsSheet);

  // Joined before any edges are paired by where they lie, within their own tolerance where that is wider.
  void setSameEdges(Ps_EdgePairs pairs) { sameEdges_ = std::move(pairs); }

  // Of the last sewing.
  bool IsProblemGroup() const { return problemGroup_; }
  bool IsTopologyErrorAfterSewing() const { return topologyError_; }

  // The ladder that the options ask for; nothing, after an error message, when they are unusable.
  static std::optional<VORNMILSewBodiesOpt> optionsFor(bool keepAsSheet);

 private:
  void Clear() { result_ = {}; }
  void SetSewTolerancesFromFaceAreas(const Ps_Bodies& bodies);
  void ResetSewTolerances() const;
  static void RemoveSliverSheets(Ps_Bodies& bodies);
  VORNMILResult sew(const Ps_Bodies& sheets, const VORNMILSewBodiesOpt& options);
  bool SewWithRollback(Ps_Bodies& bodies, const VORNMILSewBodiesOpt& options);
  bool SewWithoutRollback(Ps_Bodies& bodies, const VORNMILSewBodiesOpt& options);
  bool passesCheck(Ps_BodyTag sewn);
  VORNMILResult RetrySewForSolidCreation(const VORNMILSewBodiesOpt& options, Ps_Bodies& results);
  bool IsSewProblemGroupNonmanifold() const;

  double minTolerance_, maxTolerance_;
  bool problemGroup_ = false, topologyError_ = false;
  VORNMILSewResult result_;
  bool singlePass_;
  Ps_EdgePairs sameEdges_;
};
