/*
 * Wraps the store's partitions, milestones and entity lists as public calls that return a Result.
 * Entity queries run inside call, while work on milestones and on the current partition, even just
 * asking, runs inside callWithoutUndo. A mark is simply a milestone of the partition that is
 * current when it is made, so marks and milestones share one set of numbers.
 */
#include "vornmil/partitions.h"

#include "store/links.h"
#include "store/navigate.h"
#include "store/partitions.h"

using namespace mil;

namespace {

// Leaves out tags that are part of something else and geometry whose record says it is not wanted.
// A tag with no GeometryRecord is judged by partOf alone.
Tags looseIn(Tag partition, Kind kind) {
  Tags tags = entitiesIn(partition, kind);
  std::erase_if(tags, [](Tag tag) {
    const auto* geometry = find<GeometryRecord>(tag);
    return (geometry && !geometry->wanted) || partOf(tag);
  });
  return tags;
}

}  // namespace

Result VORNMILSessionGetCurrentPartition(int& partition) {
  return callWithoutUndo([&] { partition = currentPartition(); });
}

Result VORNMILPartitionCreateEmpty(int& partition) {
  return callWithoutUndo([&] { partition = makePartition(); });
}

Result VORNMILPartitionSetCurrent(int partition) {
  return callWithoutUndo([&] { setCurrentPartition(partition); });
}

Result VORNMILEntityAskPartition(int tag, int& partition) {
  return call([&] { partition = entity(tag).partition; });
}

Result VORNMILPartitionAskAssemblies(int partition, Tags& assemblies) {
  return call([&] { assemblies = entitiesIn(partition, Kind::Assembly); });
}

Result VORNMILPartitionAskBodies(int partition, Tags& bodies) {
  return call([&] { bodies = entitiesIn(partition, Kind::Body); });
}

Result VORNMILPartitionAskGeoms(int partition, Tags& geometry) {
  return call([&] {
    Tags all = looseIn(partition, Kind::Geometry);
    appendTags(all, looseIn(partition, Kind::Point));
    // The two lists come one after the other, points last, so they are sorted again to mix both
    // kinds by creation.
    geometry = inCreationOrder(std::move(all));
  });
}

Result VORNMILPartitionAskTransfs(int partition, Tags& transforms) {
  return call([&] { transforms = looseIn(partition, Kind::Transform); });
}

Result VORNMILPartitionMakeMilestone_2(int partition, int& milestone) {
  return callWithoutUndo([&] { milestone = makeMilestone(partition); });
}

Result VORNMILPartitionMakeAdvMilestone(int partition, int& milestone) {
  return callWithoutUndo([&] {
    const int latest = latestMilestone(partition);
    // Replaces the latest milestone instead of adding one, but the initial milestone is kept. With
    // milestones 1 (initial) and 5, 5 is deleted before the new one is made; with 1 alone, nothing
    // is deleted.
    if (latest != initialMilestone(partition)) deleteMilestones({latest});
    milestone = makeMilestone(partition);
  });
}

Result VORNMILPartitionGetMilestone(int partition, int& milestone) {
  return callWithoutUndo([&] { milestone = latestMilestone(partition); });
}

Result VORNMILPartitionAskInitialMilestone(int partition, int& milestone) {
  return callWithoutUndo([&] { milestone = initialMilestone(partition); });
}

Result VORNMILPartitionAskMilestones(int partition, std::vector<int>& milestones) {
  return callWithoutUndo([&] { milestones = milestonesOf(partition); });
}

Result VORNMILMilestoneGoto_2(int milestone) {
  return callWithoutUndo([&] { goToMilestone(milestone); });
}

Result VORNMILMilestoneDelete(const std::vector<int>& milestones) {
  return callWithoutUndo([&] { deleteMilestones(milestones); });
}

Result VORNMILCreateMark(int& mark) {
  return callWithoutUndo([&] { mark = makeMilestone(currentPartition()); });
}

Result VORNMILGotoMark(int mark) { return VORNMILMilestoneGoto_2(mark); }
