// All live documents work in one temporary partition, so that what a translation loads or builds can be
// thrown away at once without touching the host's.
// Part of the connector's interface, though nothing in the library calls it: `GetOldPartition`.
#pragma once

#include "session/kernel_call.h"

class Ps_DocumentTag;

class VORNGenericPartitionMgr {
 public:
  static VORNGenericPartitionMgr& GetInstance();

  // Takes a hold; true when that made the partition.
  bool CreatePartition();
  // Gives a hold back; true when the partition is gone afterwards.
  bool ResetPartition(bool force);
  // Moves the document's parts to the partition that was current before. False leaves it as it was. The
  // originals stay in this partition, to go with it when the last hold is given back or the reset is forced.
  static bool CopyEntitiesToPartition(VORNGenericPartitionMgr& manager, Ps_DocumentTag* document);
  static void DeleteAllEntities(int partition);
  static VORNMILResult DeleteAllMileStones(int partition);

  int GetRunCount() const { return holds_; }
  int GetOldPartition() const { return old_; }
  int GetCurrPartition() const { return temporary_; }

 private:
  void LosePartition();

  int holds_ = 0, old_ = 0, temporary_ = 0;
};
