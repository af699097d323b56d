#include "checks/faults.h"

namespace {

Ps_Faults faultsFrom(VORNMILResult (*check)(int, const VORNMILBodyCheckOpt&, VORNMILCheckErrors&), int entity,
                     const VORNMILBodyCheckOpt& options) {
  Ps_Faults faults;
  faults.result = check(entity, options, faults);
  return faults;
}

}  // namespace

Ps_Faults bodyFaults(int body, const VORNMILBodyCheckOpt& options) {
  return faultsFrom(VORNMILCheckBody, body, options);
}
Ps_Faults faceFaults(int face, const VORNMILFaceCheckOpt& options) {
  return faultsFrom(VORNMILFaceCheck, face, options);
}
Ps_Faults edgeFaults(int edge, const VORNMILEdgeCheckOpt& options) {
  return faultsFrom(VORNMILEdgeCheck, edge, options);
}

Ps_Faults geometryFaults(int geometry, const VORNMILGeomCheckOpt& options) {
  return faultsFrom(VORNMILGeometryCheck, geometry, options);
}

bool allFaultsHaveState(const VORNMILCheckErrors& faults, Ps_FaultState state) {
  return std::ranges::all_of(faults, [&](const VORNMILCheckError& fault) { return fault.state == state; });
}

bool hasFault(int geometry, std::initializer_list<Ps_FaultState> states) {
  VORNMILCheckErrors faults;
  ignore(VORNMILGeometryCheck(geometry, {}, faults), Dropped::Preset);
  return std::ranges::any_of(faults,
                             [&](const VORNMILCheckError& fault) { return holds(states, fault.state); });
}
