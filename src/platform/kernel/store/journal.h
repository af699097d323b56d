// What a partition needs to go back to its milestones.
#pragma once

#include <deque>
#include <initializer_list>
#include <map>
#include <memory_resource>

#include "store/table.h"

namespace mil {

// From this length a list is journaled by what a call changed of it, not whole.
inline constexpr std::size_t longList = 64;

// One step, with what undoes it.
struct Change {
  // Appended: a tag was pushed onto a long list, which was not saved; undo cuts the list back.
  // Identified: the record was given another identifier; undo puts back the one kept here.
  enum class Type : std::uint8_t { Created, Edited, Erased, Appended, Identified };
  // How much of a list's two ends was cut from `before`, since the edited record still has it.
  struct Shared {
    std::size_t front = 0, back = 0;
  };
  // Few changes have any, and a call that erases a large body makes one change for each of its records: so
  // they take one pointer in a change, and room of their own only when there are some.
  class Ends {
   public:
    Ends() = default;
    Ends(std::initializer_list<Shared> ends)
        : ends_(ends.size() ? std::make_unique<std::vector<Shared>>(ends) : nullptr) {}
    bool empty() const { return !ends_; }
    const Shared& front() const { return ends_->front(); }
    const Shared& operator[](std::size_t i) const { return (*ends_)[i]; }
    void push_back(Shared ends) {
      if (!ends_) ends_ = std::make_unique<std::vector<Shared>>();
      ends_->push_back(ends);
    }

   private:
    std::unique_ptr<std::vector<Shared>> ends_;
  };

  Type type;
  Tag tag;
  std::unique_ptr<Entity> before = {};
  // Of an edit: empty, or one for each list of the record. Of an append, which would otherwise leave it empty
  // (a change stays small): one, whose front is the list's length before and whose back is which list.
  Ends shared = {};
  // Of Identified: the identifier before, and the record's partition, since it may be erased before the call
  // ends.
  int identifier = 0;
  Tag partition = 0;

  // Answers the record that it took out of the table, if any.
  std::unique_ptr<Entity> undo(EntityTable& table);
};

// Changes lie in blocks from one pool, which keeps the blocks that a call let go for the next: a call that
// erases a large body takes thousands, and after a long heal the heap hands them out from anywhere.
std::pmr::memory_resource& changeMemory();
using Changes = std::pmr::deque<Change>;

// The initial milestone is not among the marks: going there empties the partition, and needs no record.
class Journal {
 public:
  bool hasMarks() const { return !marks_.empty(); }
  bool has(int mark) const { return marks_.contains(mark); }
  int lastMark() const { return marks_.empty() ? 0 : marks_.rbegin()->first; }
  std::vector<int> marks() const;
  std::size_t size() const { return changes_.size(); }

  // Marks must rise. The other two are the highest given out so far.
  void addMark(int mark, Tag lastTag, std::uint64_t lastRevision);
  void removeMark(int mark);
  // Keeps that mark and drops the later ones.
  void goTo(int mark, EntityTable& table);

  // Takes the change if a mark needs it. Of an edit, `now` is the record as the call left it, or null.
  void offer(Change& change, const Entity* now);

 private:
  struct Mark {
    std::size_t position;
    Tag lastTag;
    std::uint64_t lastRevision;
  };
  std::map<int, Mark> marks_;
  Changes changes_{&changeMemory()};
  std::size_t dropped_ = 0;  // changes that went from the front
};

}  // namespace mil
