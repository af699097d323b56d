// The one session object of the process. The library's plain entry points are in document/entry_points.h.
// Part of the connector's interface, though nothing in the library calls it: `GetPMArray`.
#pragma once

#include "session/kernel_call.h"
#include "vorn/events.h"

class Ps_System {
 public:
  static Ps_System Instance;

  // Starts and stops are counted. Every start resets the options.
  void startEngine();
  void stopEngine();
  // Whether the host had started the kernel's session.
  bool IsApplication() const { return applicationOwnsSession_; }
  // Takes diagnostics, each ended by '\n'.
  static VORNStreamFormatter& getSink();

  void addPMark(int mark, int partition);
  void addPMarkInStillToBeRolledList(int mark) { stillToBeRolled_.push_back(mark); }
  void deletePMarkFromStillToBeRolledList();
  // 0 when there is none.
  int getPMarkForRollBack() const { return stillToBeRolled_.empty() ? 0 : stillToBeRolled_.back(); }
  VORNDynamicArray<int> GetPMArray(int partition) const { return marks_.valueOr(partition, {}); }
  // For a partition whose milestones are gone.
  void ForgetPMarks(int partition) { marks_.erase(partition); }
  void DeleteAllMileStones();

 private:
  void startSession();
  void ClearAllAttribDefinitions();

  int starts_ = 0;
  VORNDynamicArray<int> stillToBeRolled_;
  VORNHashMap<int, VORNDynamicArray<int>> marks_;  // by partition
  bool applicationOwnsSession_ = false;
};
