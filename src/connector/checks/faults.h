// The kernel's checks, as the repairs use them.
#pragma once

#include "session/kernel_call.h"

// What a check reported. One that failed reports nothing.
struct Ps_Faults : VORNMILCheckErrors {
  Ps_FaultState firstState() const { return empty() ? Ps_FaultState::None : front().state; }
  bool has(Ps_FaultState state) const {
    return std::ranges::count(*this, state, &VORNMILCheckError::state) > 0;
  }

  VORNMILResult result = VORNMILResult::Ok;
};

Ps_Faults bodyFaults(int body, const VORNMILBodyCheckOpt& options = {});
Ps_Faults faceFaults(int face, const VORNMILFaceCheckOpt& options = {});
Ps_Faults edgeFaults(int edge, const VORNMILEdgeCheckOpt& options = {});
Ps_Faults geometryFaults(int geometry, const VORNMILGeomCheckOpt& options = {});

// Whether the kernel's check of the geometry reports any of these states.
bool hasFault(int geometry, std::initializer_list<Ps_FaultState> states);

// True for none.
bool allFaultsHaveState(const VORNMILCheckErrors& faults, Ps_FaultState state);

// The groups of tests that a check can run or leave out.
struct Ps_Tests {
  enum : unsigned {
    None = 0,
    Continuity = 1,
    Fit = 2,
    SizeBox = 4,
    Boundary = 8,
    Loops = 16,
    FacePairs = 32,
    Shells = 64,
    Structure = 128,
    All = 255,
  };
};

// Options for just those tests, with none of single curves and surfaces unless a level is given.
constexpr VORNMILBodyCheckOpt checkOnly(unsigned tests, int maxFaults = 1000,
                                        VORNMILGeometryLevelEnm level = VORNMILGeometryLevelEnm::None) {
  return {.maxFaults = maxFaults,
          .geometryLevel = level,
          .skipContinuity = !(tests & Ps_Tests::Continuity),
          .skipFit = !(tests & Ps_Tests::Fit),
          .skipSizeBox = !(tests & Ps_Tests::SizeBox),
          .skipBoundary = !(tests & Ps_Tests::Boundary),
          .skipLoops = !(tests & Ps_Tests::Loops),
          .skipFacePairs = !(tests & Ps_Tests::FacePairs),
          .skipShells = !(tests & Ps_Tests::Shells),
          .skipStructure = !(tests & Ps_Tests::Structure)};
}
