// Partitions, and the milestones that undo changes to them. New entities go to the current partition.
#pragma once

#include "vornmil/types.h"

VORNMILResult VORNMILSessionGetCurrentPartition(int& partition);
VORNMILResult VORNMILPartitionCreateEmpty(int& partition);
VORNMILResult VORNMILPartitionSetCurrent(int partition);
VORNMILResult VORNMILEntityAskPartition(int entity, int& partition);

VORNMILResult VORNMILPartitionAskAssemblies(int partition, VORNMILTags& assemblies);
VORNMILResult VORNMILPartitionAskBodies(int partition, VORNMILTags& bodies);
// These two list only what has no owner. Points count as geometry.
VORNMILResult VORNMILPartitionAskGeoms(int partition, VORNMILTags& geometry);
VORNMILResult VORNMILPartitionAskTransfs(int partition, VORNMILTags& transforms);

// A milestone is never 0 and costs the same whatever the model's size.
VORNMILResult VORNMILPartitionMakeMilestone_2(int partition, int& milestone);
// Moves the partition's latest milestone up to the present, under a new number; makes one if it has only
// the initial one.
VORNMILResult VORNMILPartitionMakeAdvMilestone(int partition, int& milestone);
// The latest one.
VORNMILResult VORNMILPartitionGetMilestone(int partition, int& milestone);
// Going there empties the partition. It cannot be deleted.
VORNMILResult VORNMILPartitionAskInitialMilestone(int partition, int& milestone);
// Oldest first, without the initial one.
VORNMILResult VORNMILPartitionAskMilestones(int partition, std::vector<int>& milestones);
// Restores the milestone's partition, with the same tags. The milestone stays; later ones go.
VORNMILResult VORNMILMilestoneGoto_2(int milestone);
// Skips those that are gone already.
VORNMILResult VORNMILMilestoneDelete(const std::vector<int>& milestones);

// A milestone of the current partition.
VORNMILResult VORNMILCreateMark(int& mark);
VORNMILResult VORNMILGotoMark(int mark);
