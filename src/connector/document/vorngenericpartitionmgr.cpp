/*
 * Keeps one temporary partition for all holders by counting them. The first hold remembers the
 * current partition and switches to a new one; the last one given back, or a forced reset,
 * switches back and empties it. Parts that must outlive it have to be copied across before that.
 */
#include "document/vorngenericpartitionmgr.h"

#include "document/ps_documenttag.h"
#include "session/ps_system.h"

VORNGenericPartitionMgr& VORNGenericPartitionMgr::GetInstance() {
  static VORNGenericPartitionMgr manager;
  return manager;
}

bool VORNGenericPartitionMgr::CreatePartition() {
  if (holds_++ > 0) return false;
  ignore(VORNMILSessionGetCurrentPartition(old_), Dropped::Session);
  // Starting with both equal marks that there is no separate partition, which LosePartition and
  // CopyEntitiesToPartition test for.
  temporary_ = old_;
  return ok(VORNMILPartitionCreateEmpty(temporary_)) && ok(VORNMILPartitionSetCurrent(temporary_));
}

bool VORNGenericPartitionMgr::ResetPartition(bool force) {
  if (holds_ == 0) return true;
  if (--holds_ > 0 && !force) return false;
  LosePartition();
  holds_ = 0;
  return true;
}

// Going back to the initial milestone empties the partition at once: deleting its parts first would walk
// and journal each record of them only to drop it.
void VORNGenericPartitionMgr::LosePartition() {
  if (temporary_ == old_) return;
  ignore(DeleteAllMileStones(temporary_), Dropped::Cleanup);
  // The old partition is made current before the temporary one is rolled back, so the session is
  // not left working in an emptied partition.
  ignore(VORNMILPartitionSetCurrent(old_), Dropped::Session);
  Ps_System::Instance.ForgetPMarks(temporary_);
  ignore(VORNMILMilestoneGoto_2(askOr(VORNMILPartitionAskInitialMilestone, temporary_)), Dropped::Cleanup);
}

bool VORNGenericPartitionMgr::CopyEntitiesToPartition(VORNGenericPartitionMgr& manager,
                                                      Ps_DocumentTag* document) {
  if (!document || !manager.old_) return false;
  if (manager.temporary_ == manager.old_) return true;  // they are there already
  ignore(DeleteAllMileStones(manager.temporary_), Dropped::Cleanup);
  const VORNMILTags originals = document->bodiesAndAssemblies();
  VORNMILTags bodies;
  // Copies are made in the current partition, hence the switch there and back around the copying.
  ignore(VORNMILPartitionSetCurrent(manager.old_), Dropped::Session);
  const VORNMILTags copies = Ps_DocumentTag::copyTogether(originals, bodies);
  ignore(VORNMILPartitionSetCurrent(manager.temporary_), Dropped::Session);
  // The document's lists are still untouched here, so giving up leaves it with its originals.
  if (copies.size() != originals.size()) return false;

  document->EmptyBodyVector();
  document->EmptyAssemblyVector();
  for (std::size_t i = 0; i < originals.size(); ++i) {
    document->AddEntity(copies[i]);
    // The dummy body is remembered by tag, so it has to follow its copy.
    if (document->dummyBody_ == originals[i]) document->dummyBody_ = copies[i];
  }
  return true;
}

void VORNGenericPartitionMgr::DeleteAllEntities(int partition) {
  // Assemblies go before the bodies that their instances refer to.
  for (auto list : {VORNMILPartitionAskAssemblies, VORNMILPartitionAskBodies, VORNMILPartitionAskGeoms,
                    VORNMILPartitionAskTransfs})
    ignore(VORNMILDeleteEntity(askOr(list, partition)), Dropped::Cleanup);
}

VORNMILResult VORNGenericPartitionMgr::DeleteAllMileStones(int partition) {
  std::vector<int> milestones;
  const VORNMILResult asked = VORNMILPartitionAskMilestones(partition, milestones);
  return ok(asked) ? VORNMILMilestoneDelete(milestones) : asked;
}
