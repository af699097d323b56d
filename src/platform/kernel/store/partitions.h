// Partitions and their milestones. Unknown ones are NotAnEntity. None of this may run inside a Savepoint.
#pragma once

#include <fstream>

#include "store/store.h"

namespace mil {

// Deletes every entity, definition, partition and milestone. Tags go on rising.
void clearStore();

Tag makePartition();
Tag currentPartition();
void setCurrentPartition(Tag partition);
bool isPartition(Tag tag);
Tags entitiesIn(Tag partition, Kind kind);

int makeMilestone(Tag partition);
int initialMilestone(Tag partition);
int latestMilestone(Tag partition);
std::vector<int> milestonesOf(Tag partition);  // without the initial one
// Keeps that milestone and deletes the later ones.
void goToMilestone(int milestone);
// Skips unknown ones.
void deleteMilestones(const std::vector<int>& milestones);
// The number of changes that the partition keeps for its milestones.
std::size_t journalSize(Tag partition);

// The session's journal file, which is usually closed.
std::ofstream& sessionLog();

// As `call`, for work that cannot be undone and checks its arguments first.
Result callWithoutUndo(Step<void> work);

}  // namespace mil
