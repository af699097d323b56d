// The records by tag. Tags are never reused, so the table is paged and gives back the pages that empty.
#pragma once

#include <array>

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
    auto& slot = pages_[page]->records[record->tag % pageSize];
    slot = std::move(record);
    return *slot;
  }

  // The tag must be in the table.
  std::unique_ptr<Entity> take(Tag tag) {
    auto& page = pages_[tag / pageSize];
    auto record = std::move(page->records[tag % pageSize]);
    if (--page->count == 0) page.reset();
    return record;
  }

  // The tags of the records that pass, in creation order.
  template <class Test>
  Tags select(Test test) const {
    Tags tags;
    for (const auto& page : pages_)
      if (page)
        for (const auto& record : page->records)
          if (record && test(*record)) tags.push_back(record->tag);
    return tags;
  }

  // The same of one kind. Only records of that kind are visited: a large model does not fit in the cache,
  // and a walk that looked at every record would fetch each from memory.
  template <class Test>
  Tags select(Kind kind, Test test) const {
    Tags tags;
    for (const auto& page : pages_)
      if (page)
        for (std::size_t slot = 0; slot < pageSize; ++slot)
          if (page->kinds[slot] == kind && page->records[slot] && test(*page->records[slot]))
            tags.push_back(page->records[slot]->tag);
    return tags;
  }

  void clear() { pages_.clear(); }

 private:
  static constexpr unsigned pageSize = 1024;
  struct Page {
    std::array<std::unique_ptr<Entity>, pageSize> records;
    std::array<Kind, pageSize> kinds{};  // of each record, beside it; a record's kind never changes
    int count = 0;
  };
  std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace mil
