// Partitions and their milestones. Unknown ones are NotAnEntity. None of this may run inside a Savepoint.
#pragma once

#include "store/store.h"

namespace mil {

// Deletes every entity, definition, partition and milestone. Tags go on rising.
void clearStore();

Tag makePartition();
Tag currentPartition();
void setCurrentPartition(Tag partition);
bool isPartition(Tag tag);
// With all that is in it. The current one cannot go.
void deletePartition(Tag partition);
Tags entitiesIn(Tag partition, Kind kind);

int makeMilestone(Tag partition);
int initialMilestone(Tag partition);
int latestMilestone(Tag partition);
std::vector<int> milestonesOf(Tag partition);  // the initial one first
// Keeps that milestone and deletes the later ones.
void goToMilestone(int milestone);
void deleteMilestone(int milestone);
// The number of changes that the partition keeps for its milestones.
std::size_t journalSize(Tag partition);

// As `call`, for work that cannot be undone and checks its arguments first.
Result callWithoutUndo(Step<void> work);

}  // namespace mil
