#include "store/journal.h"

#include "store/links.h"

namespace mil {
namespace {

// A record is saved once per mark. But 10,000 marks, each with a whole copy of a list that grows to 10,000
// instances, would take quadratic room: so a record with a long list is saved by every call that edits it,
// as the difference from what the call left.

// Calls `visit` with each list of the record, in order; of a record to change, a sparse one without room is
// given as null.
template <class E, class Visit>
void forEachList(E& record, Visit&& visit) {
  forEachLink(record, [&](auto& link) {
    using Link = std::remove_cvref_t<decltype(link)>;
    if constexpr (isSparse<Link>) {
      if constexpr (std::is_const_v<E>)
        visit(&link.list());
      else
        visit(link.ifAny());
    } else if constexpr (!std::is_integral_v<Link>) {
      visit(&link);
    }
  });
}

std::vector<std::span<const Tag>> listsOf(const Entity& record) {
  std::vector<std::span<const Tag>> lists;
  forEachList(record, [&](const auto* list) { lists.emplace_back(*list); });
  return lists;
}

bool hasLongList(const Entity& record) {
  bool found = false;
  forEachList(record, [&](const auto* list) { found |= list->size() >= longList; });
  return found;
}

template <class List>
Change::Shared cutShared(List& before, std::span<const Tag> now) {
  const auto first = std::ranges::mismatch(before, now);
  const auto last = std::mismatch(before.rbegin(), std::reverse_iterator(first.in1), now.rbegin(),
                                  std::reverse_iterator(first.in2));
  const Change::Shared shared{static_cast<std::size_t>(first.in1 - before.begin()),
                              static_cast<std::size_t>(last.first - before.rbegin())};
  // With less in common the record might count as short next time, and change without being saved.
  if (shared.front + shared.back < longList) return {};
  before = List(first.in1, last.first.base());
  return shared;
}

void keepDifference(Change& change, const Entity& now) {
  const auto listsNow = listsOf(now);
  std::size_t i = 0;
  forEachList(*change.before, [&](auto* list) {
    change.shared.push_back(list ? cutShared(*list, listsNow[i]) : Change::Shared{});
    ++i;
  });
}

void restoreShared(Change& change, const Entity& now) {
  const auto listsNow = listsOf(now);
  std::size_t i = 0;
  forEachList(*change.before, [&](auto* list) {
    const std::span<const Tag> listNow = listsNow[i];
    const Change::Shared shared = change.shared[i++];
    if (!list) return;  // was empty, so nothing was cut
    list->insert(list->begin(), listNow.begin(), listNow.begin() + static_cast<std::ptrdiff_t>(shared.front));
    list->insert(list->end(), listNow.end() - static_cast<std::ptrdiff_t>(shared.back), listNow.end());
  });
}

// Cuts the record's `which`-th list back to `length`.
void cutBack(Entity& record, std::size_t which, std::size_t length) {
  std::size_t i = 0;
  forEachList(record, [&](auto* list) {
    if (i++ == which && list && list->size() > length) list->resize(length);
  });
}

}  // namespace

std::unique_ptr<Entity> Change::undo(EntityTable& table) {
  Entity* now = table.find(tag);
  if (type == Type::Created) return now ? table.take(tag) : nullptr;
  if (type == Type::Identified) {
    if (now) now->identifier = identifier;
    return nullptr;
  }
  if (type == Type::Appended) {
    // Later changes are undone first, so the list is as the append left it.
    const auto [length, list] = shared.front();
    if (now) cutBack(*now, list, length);
    return nullptr;
  }
  if (type == Type::Erased) {
    table.put(std::move(before));
  } else if (now) {
    if (!shared.empty()) restoreShared(*this, *now);
    now->assign(std::move(*before));
  }
  return nullptr;
}

std::vector<int> Journal::marks() const {
  std::vector<int> all;
  for (const auto& entry : marks_) all.push_back(entry.first);
  return all;
}

void Journal::addMark(int mark, Tag lastTag, std::uint64_t lastRevision) {
  marks_.emplace_hint(marks_.end(), mark, Mark{dropped_ + changes_.size(), lastTag, lastRevision});
}

void Journal::removeMark(int mark) {
  marks_.erase(mark);
  const std::size_t needed = marks_.empty() ? dropped_ + changes_.size() : marks_.begin()->second.position;
  for (; dropped_ < needed; ++dropped_) changes_.pop_front();
}

void Journal::goTo(int mark, EntityTable& table) {
  const auto target = marks_.find(mark);
  for (; dropped_ + changes_.size() > target->second.position; changes_.pop_back()) {
    Change& change = changes_.back();
    // What was made since the mark just goes; its history may have gaps.
    if (change.type == Change::Type::Created || change.tag <= target->second.lastTag) change.undo(table);
  }
  marks_.erase(std::next(target), marks_.end());
}

void Journal::offer(Change& change, const Entity* now) {
  if (marks_.empty()) return;
  const Mark& last = marks_.rbegin()->second;
  if (change.type != Change::Type::Created && change.tag > last.lastTag) return;
  if (change.type == Change::Type::Edited) {
    const bool large = hasLongList(*change.before);
    if (!large && change.before->revision > last.lastRevision) return;
    if (large && now) keepDifference(change, *now);
  }
  changes_.push_back(std::move(change));
}

}  // namespace mil
