// The framework's containers. Those that hash still iterate in the order of insertion, so that the
// same input always gives the same output.
#pragma once

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

template <class T>
using VORNDynamicArray = std::vector<T>;

// The element, or an empty one for an index out of range.
template <class T>
T elementAt(const std::vector<T>& list, int index) {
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
  bool insert(const T& value) { return known_.insert(value).second && (list_.push_back(value), true); }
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

// An insertion moves the values: keep no pointer to one across it.
template <class Key, class Value>
class VORNHashMap {
 public:
  // False, with the old value kept, when the key was there already.
  bool insert(const Key& key, Value value) {
    return places_.emplace(key, entries_.size()).second &&
           (entries_.emplace_back(key, std::move(value)), true);
  }
  Value& operator[](const Key& key) {
    insert(key, Value{});
    return *find(key);
  }
  // Null when absent.
  const Value* find(const Key& key) const {
    const auto place = places_.find(key);
    return place == places_.end() ? nullptr : &entries_[place->second].second;
  }
  Value* find(const Key& key) { return const_cast<Value*>(static_cast<const VORNHashMap&>(*this).find(key)); }
  Value valueOr(const Key& key, Value absent) const { return contains(key) ? *find(key) : absent; }
  bool contains(const Key& key) const { return places_.contains(key); }
  // Linear in the size of the map.
  void erase(const Key& key) {
    const auto gone = places_.extract(key);
    if (!gone) return;
    entries_.erase(entries_.begin() + gone.mapped());
    for (auto& other : places_) other.second -= other.second > gone.mapped();
  }
  void clear() { *this = {}; }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<Key, Value>> entries_;
  std::unordered_map<Key, std::size_t> places_;
};
