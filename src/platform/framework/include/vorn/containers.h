// The framework's containers. Those that hash still iterate in the order of insertion, so that the
// same input always gives the same output.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

template <class T>
using VORNDynamicArray = std::vector<T>;

// The element, or an empty one for an index out of range.
template <class T, class Allocator>
T elementAt(const std::vector<T, Allocator>& list, int index) {
  return index >= 0 && index < std::ssize(list) ? list[index] : T{};
}

template <class List>
int countOf(const List& list) {
  return static_cast<int>(list.size());
}

template <class T, class Range>
void appendAll(std::vector<T>& list, const Range& more) {
  list.insert(list.end(), more.begin(), more.end());
}

template <class Range, class T>
bool holds(const Range& list, const T& value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

template <class T>
class VORNHashList {
 public:
  VORNHashList() = default;
  VORNHashList(std::initializer_list<T> values) {
    for (const T& value : values) insert(value);
  }
  // False when it was there already.
  bool insert(const T& value) {
    if (!known_.insert(value).second) return false;
    list_.push_back(value);
    return true;
  }
  bool contains(const T& value) const { return known_.contains(value); }
  void clear() { *this = {}; }
  const std::vector<T>& list() const { return list_; }
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }

 private:
  std::vector<T> list_;
  std::unordered_set<T> known_;
};

// An insertion moves the values: keep no pointer to one across it. The index is one open table of
// places, so that an insertion makes no node of its own and a search stays in two arrays.
template <class Key, class Value>
class VORNHashMap {
 public:
  // False, with the old value kept, when the key was there already.
  bool insert(const Key& key, Value value) {
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) reindex(std::max<std::size_t>(16, slots_.size() * 2));
    std::uint32_t& slot = slots_[slotOf(key)];
    if (slot != none) return false;
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
  }
  Value& operator[](const Key& key) {
    insert(key, Value{});
    return *find(key);
  }
  // Null when absent.
  const Value* find(const Key& key) const {
    const std::uint32_t place = placeOf(key);
    return place == none ? nullptr : &entries_[place].second;
  }
  Value* find(const Key& key) { return const_cast<Value*>(static_cast<const VORNHashMap&>(*this).find(key)); }
  Value valueOr(const Key& key, Value absent) const { return contains(key) ? *find(key) : absent; }
  bool contains(const Key& key) const { return placeOf(key) != none; }
  // Linear in the size of the map.
  void erase(const Key& key) {
    const std::uint32_t place = placeOf(key);
    if (place == none) return;
    entries_.erase(entries_.begin() + place);
    reindex(slots_.size());
  }
  void clear() { *this = {}; }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  static constexpr std::uint32_t none = UINT32_MAX;

  // The slot that holds the key, or the empty one where it would go. Fibonacci hashing spreads keys that
  // differ only in their high bits.
  std::size_t slotOf(const Key& key) const {
    constexpr std::uint64_t golden = 0x9E3779B97F4A7C15;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = (std::hash<Key>{}(key)*golden >> 32) & mask;; at = (at + 1) & mask)
      if (slots_[at] == none || entries_[slots_[at]].first == key) return at;
  }
  // The key's place among the entries.
  std::uint32_t placeOf(const Key& key) const { return entries_.empty() ? none : slots_[slotOf(key)]; }
  void reindex(std::size_t size) {
    slots_.assign(size, none);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) slots_[slotOf(entries_[i].first)] = i;
  }

  std::vector<std::pair<Key, Value>> entries_;
  std::vector<std::uint32_t> slots_;  // a power of two long, at most three quarters full
};
