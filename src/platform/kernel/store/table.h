// The records by tag. Tags are never reused, so the table is paged and gives back the pages that empty.
// Beside each record a page keeps its kind and partition, so that a partition's records are found without
// a visit to each record of the session: a large model does not fit in the cache.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>

#include "store/entities.h"

namespace mil {

class EntityTable {
 public:
  Entity* find(Tag tag) const {
    const std::size_t page = static_cast<unsigned>(tag) / pageSize;
    return page < pages_.size() && pages_[page] ? pages_[page]->records[tag % pageSize].get() : nullptr;
  }

  Entity& put(std::unique_ptr<Entity> record) {
    const std::size_t page = record->tag / pageSize;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (!pages_[page]) pages_[page] = std::make_unique<Page>();
    ++pages_[page]->count;
    pages_[page]->kinds[record->tag % pageSize] = record->kind;
    pages_[page]->partitions[record->tag % pageSize] = record->partition;
    auto& slot = pages_[page]->records[record->tag % pageSize];
    slot = std::move(record);
    return *slot;
  }

  // The only way a record in the table changes partition. Undo never does: only the records made in the
  // call being committed move, and no saved copy of them outlives it.
  void setPartition(Entity& record, Tag partition) {
    record.partition = partition;
    pages_[record.tag / pageSize]->partitions[record.tag % pageSize] = partition;
  }

  // The tag must be in the table.
  std::unique_ptr<Entity> take(Tag tag) {
    auto& page = pages_[tag / pageSize];
    auto record = std::move(page->records[tag % pageSize]);
    if (--page->count == 0) page.reset();
    return record;
  }

  // The tags of the records of these kinds that pass, in creation order.
  template <class Test>
  Tags select(std::initializer_list<Kind> kinds, Test test) const {
    return selectBeside([&](const Page& page, unsigned i) {
      return std::ranges::find(kinds, page.kinds[i]) != kinds.end() && test(*page.records[i]);
    });
  }

  // The records of a partition, with no visit to any.
  Tags in(Tag partition) const {
    return selectBeside([&](const Page& page, unsigned i) { return page.partitions[i] == partition; });
  }
  Tags in(Tag partition, Kind kind) const {
    return selectBeside([&](const Page& page, unsigned i) {
      return page.kinds[i] == kind && page.partitions[i] == partition;
    });
  }

  void clear() { pages_.clear(); }

 private:
  static constexpr unsigned pageSize = 1024;
  struct Page {
    std::array<std::unique_ptr<Entity>, pageSize> records;
    std::array<Kind, pageSize> kinds;  // of each record there
    std::array<Tag, pageSize> partitions;
    int count = 0;
  };

  template <class Test>
  Tags selectBeside(Test test) const {
    Tags tags;
    for (std::size_t page = 0; page < pages_.size(); ++page)
      if (const Page* records = pages_[page].get())
        for (unsigned i = 0; i < pageSize; ++i)
          if (records->records[i] && test(*records, i)) tags.push_back(static_cast<Tag>(page * pageSize + i));
    return tags;
  }

  std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace mil
