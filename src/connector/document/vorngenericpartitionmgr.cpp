#include "document/vorngenericpartitionmgr.h"

#include "document/ps_documenttag.h"
#include "session/ps_system.h"

VORNGenericPartitionMgr& VORNGenericPartitionMgr::GetInstance() {
  static VORNGenericPartitionMgr manager;
  return manager;
}

bool VORNGenericPartitionMgr::CreatePartition() {
  if (holds_++ > 0) return false;
  VORNMILSessionGetCurrentPartition(old_);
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

void VORNGenericPartitionMgr::LosePartition() {
  if (temporary_ == old_) return;
  // Milestones first: without them the deletions need no journal.
  DeleteAllMileStones(temporary_);
  DeleteAllEntities(temporary_);
  VORNMILPartitionSetCurrent(old_);
  Ps_System::Instance.ForgetPMarks(temporary_);
  VORNMILMilestoneGoto_2(askOr(VORNMILPartitionAskInitialMilestone, temporary_));
}

bool VORNGenericPartitionMgr::CopyEntitiesToPartition(VORNGenericPartitionMgr& manager,
                                                      Ps_DocumentTag* document) {
  if (!document || !manager.old_) return false;
  DeleteAllMileStones(manager.temporary_);
  const VORNMILTags originals = document->bodiesAndAssemblies();
  VORNMILTags bodies;
  VORNMILPartitionSetCurrent(manager.old_);
  const VORNMILTags copies = Ps_DocumentTag::copyTogether(originals, bodies);
  VORNMILPartitionSetCurrent(manager.temporary_);
  if (copies.size() != originals.size()) return false;

  for (int original : originals) VORNMILDeleteEntity(original);
  document->EmptyBodyVector();
  document->EmptyAssemblyVector();
  for (std::size_t i = 0; i < originals.size(); ++i) {
    document->AddEntity(copies[i]);
    if (document->dummyBody_ == originals[i]) document->dummyBody_ = copies[i];
  }
  return true;
}

void VORNGenericPartitionMgr::DeleteAllEntities(int partition) {
  for (auto list : {VORNMILPartitionAskAssemblies, VORNMILPartitionAskBodies, VORNMILPartitionAskGeoms,
                    VORNMILPartitionAskTransfs})
    VORNMILDeleteEntity(askOr(list, partition));
}

VORNMILResult VORNGenericPartitionMgr::DeleteAllMileStones(int partition) {
  std::vector<int> milestones;
  const VORNMILResult asked = VORNMILPartitionAskMilestones(partition, milestones);
  return ok(asked) ? VORNMILMilestoneDelete(milestones) : asked;
}
