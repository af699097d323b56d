// The records by tag. Tags are never reused, so the table is paged and gives back the pages that empty.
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

  // The same among records of these kinds, which are told apart without a visit to each record: a large
  // model's records do not fit in the cache, and most are of other kinds.
  template <class Test>
  Tags select(std::initializer_list<Kind> kinds, Test test) const {
    Tags tags;
    for (std::size_t page = 0; page < pages_.size(); ++page)
      if (const Page* records = pages_[page].get())
        for (unsigned i = 0; i < pageSize; ++i)
          if (records->records[i] && std::ranges::find(kinds, records->kinds[i]) != kinds.end() &&
              test(*records->records[i]))
            tags.push_back(static_cast<Tag>(page * pageSize + i));
    return tags;
  }

  void clear() { pages_.clear(); }

 private:
  static constexpr unsigned pageSize = 1024;
  struct Page {
    std::array<std::unique_ptr<Entity>, pageSize> records;
    std::array<Kind, pageSize> kinds;  // of each record there
    int count = 0;
  };
  std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace mil
