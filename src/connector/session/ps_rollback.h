// The guarded call, under which runs whatever may fail half-way, and the scope guards of the kernel's
// switches.
// Part of the connector's interface, though nothing in the library calls it: `AdvancedMark`.
#pragma once

#include <functional>

#include "session/kernel_call.h"

class Ps_Rollback {
 public:
  // False from the step, an exception, or the error flag set within it undoes the step and gives false.
  // Only VORNUnrecoverableError passes through. Blocks nest: an inner failure undoes the inner block alone.
  static bool guarded(const std::function<bool()>& step);
  // For a step that answers a kernel result: that result, or NotDone when it threw or set the flag.
  static VORNMILResult guardedCall(const std::function<VORNMILResult()>& step);

  static bool isEnabled();
  static void mark();
  static void AdvancedMark();
  // Goes back to the newest mark, which stays.
  static void undo();
  static void set();
  static void del();
  static int& getStartMilestone();
  static bool& getSeriousErrorStatus() { return VORNMILGlobals::getRollbackErrorStatus(); }
};

// Bracket a guarded step, for a host that handles signals. `guarded` calls both.
void VORNSetSignals();
void VORNUnsetSignals();

template <bool (*isOn)(), VORNMILResult (*turn)(bool)>
class Ps_SwitchGuard {
 public:
  explicit Ps_SwitchGuard(bool on) : saved_(isOn()) { ignore(turn(on), Dropped::Session); }
  ~Ps_SwitchGuard() { ignore(turn(saved_), Dropped::Session); }
  Ps_SwitchGuard(const Ps_SwitchGuard&) = delete;
  Ps_SwitchGuard& operator=(const Ps_SwitchGuard&) = delete;

 private:
  bool saved_;
};

using Ps_ContinuityCheckGuard =
    Ps_SwitchGuard<VORNMILSessionIsContinuityCheckEnabled, VORNMILSessionSetContinuityCheckFlag>;
using Ps_SelfIntersectionCheckGuard =
    Ps_SwitchGuard<VORNMILSessionIsSelf_X_CheckEnabled, VORNMILSessionSetSelf_X_CheckFlag>;
using Ps_GeneralTopologyGuard =
    Ps_SwitchGuard<VORNMILSessionIsGeneralTplgyEnabled, VORNMILSessionSetGeneralTplgyFlag>;

// Switches both geometry checks off for the scope.
struct Ps_GeometryChecksOff {
  Ps_ContinuityCheckGuard continuity{false};
  Ps_SelfIntersectionCheckGuard selfIntersection{false};
};
