#include "session/ps_rollback.h"

#include <utility>

#include "session/ps_system.h"

namespace {

bool signalsSet = false;

int currentPartition() {
  int partition = 0;
  asserted(VORNMILSessionGetCurrentPartition(partition));
  return partition;
}

void markWith(VORNMILResult (*makeMilestone)(int, int&)) {
  const int partition = currentPartition();
  Ps_System::Instance.addPMark(ask(makeMilestone, partition), partition);
}

bool succeeds(const std::function<bool()>& step) {
  try {
    return step();
  } catch (const VORNUnrecoverableError&) {
    throw;
  } catch (const Gk_Exception&) {
  } catch (...) {
    ignore(VORNMILCleanUpSession(), Dropped::Session);
  }
  return false;
}

}  // namespace

bool Ps_Rollback::guarded(const std::function<bool()>& step) {
  bool& failed = getSeriousErrorStatus();
  const bool enclosingFailed = std::exchange(failed, false);
  if (isEnabled()) mark();
  VORNSetSignals();
  const bool done = succeeds(step) && !failed;
  VORNUnsetSignals();
  if (isEnabled()) {
    if (!done) undo();
    Ps_System::Instance.deletePMarkFromStillToBeRolledList();
  }
  failed = enclosingFailed;
  return done;
}

VORNMILResult Ps_Rollback::guardedCall(const std::function<VORNMILResult()>& step) {
  VORNMILResult result = VORNMILResult::NotDone;
  const bool done = guarded([&] { return ok(result = step()); });
  return done || !ok(result) ? result : VORNMILResult::NotDone;
}

bool Ps_Rollback::isEnabled() {
  bool enabled = false;
  asserted(VORNMILSessionGetRollbackStatus(enabled));
  return enabled;
}

void Ps_Rollback::mark() { markWith(VORNMILPartitionMakeMilestone_2); }
void Ps_Rollback::AdvancedMark() { markWith(VORNMILPartitionMakeAdvMilestone); }
// A failed block that cannot be undone must not pass for undone.
void Ps_Rollback::undo() { asserted(VORNMILMilestoneGoto_2(Ps_System::Instance.getPMarkForRollBack())); }
void Ps_Rollback::set() { getStartMilestone() = ask(VORNMILPartitionGetMilestone, currentPartition()); }

void Ps_Rollback::del() {
  if (getStartMilestone()) Ps_System::Instance.DeleteAllMileStones();
}

int& Ps_Rollback::getStartMilestone() {
  static int milestone = 0;
  return milestone;
}

void VORNSetSignals() { signalsSet = true; }
void VORNUnsetSignals() { signalsSet = false; }
