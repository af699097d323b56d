// Partitions, and the milestones that undo changes to them. New entities go to the current partition.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

VORNMIL_EXPORT VORNMILResult VORNMILSessionGetCurrentPartition(int& partition);
VORNMIL_EXPORT VORNMILResult VORNMILPartitionCreateEmpty(int& partition);
VORNMIL_EXPORT VORNMILResult VORNMILPartitionSetCurrent(int partition);
VORNMIL_EXPORT VORNMILResult VORNMILEntityAskPartition(int entity, int& partition);

VORNMIL_EXPORT VORNMILResult VORNMILPartitionAskAssemblies(int partition, VORNMILTags& assemblies);
VORNMIL_EXPORT VORNMILResult VORNMILPartitionAskBodies(int partition, VORNMILTags& bodies);
// These two list only what has no owner. Points count as geometry.
VORNMIL_EXPORT VORNMILResult VORNMILPartitionAskGeoms(int partition, VORNMILTags& geometry);
VORNMIL_EXPORT VORNMILResult VORNMILPartitionAskTransfs(int partition, VORNMILTags& transforms);

// A milestone is never 0 and costs the same whatever the model's size.
VORNMIL_EXPORT VORNMILResult VORNMILPartitionMakeMilestone_2(int partition, int& milestone);
// Moves the partition's latest milestone up to the present, under a new number; makes one if it has only
// the initial one.
VORNMIL_EXPORT VORNMILResult VORNMILPartitionMakeAdvMilestone(int partition, int& milestone);
// The latest one.
VORNMIL_EXPORT VORNMILResult VORNMILPartitionGetMilestone(int partition, int& milestone);
// Going there empties the partition. It cannot be deleted.
VORNMIL_EXPORT VORNMILResult VORNMILPartitionAskInitialMilestone(int partition, int& milestone);
// Oldest first, without the initial one.
VORNMIL_EXPORT VORNMILResult VORNMILPartitionAskMilestones(int partition, std::vector<int>& milestones);
// Restores the milestone's partition, with the same tags. The milestone stays; later ones go.
VORNMIL_EXPORT VORNMILResult VORNMILMilestoneGoto_2(int milestone);
// Skips those that are gone already.
VORNMIL_EXPORT VORNMILResult VORNMILMilestoneDelete(const std::vector<int>& milestones);

// A milestone of the current partition.
VORNMIL_EXPORT VORNMILResult VORNMILCreateMark(int& mark);
VORNMIL_EXPORT VORNMILResult VORNMILGotoMark(int mark);
