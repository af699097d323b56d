// A list of tags that keeps its first few in the record that holds it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

#include "core.h"

namespace mil {

// Most records list only a few others: an edge two fins, a face one loop, a geometry one or two owners. A
// vector would hold them in a block of the heap of their own, apart from the record, which a walk of the
// record must fetch and a copy or a delete must make or free. This one holds up to N in its own room, where a
// pointer would be, and moves to the heap beyond that. It has the members of the vector that it stands for.
template <std::size_t N>
class InlineTags {
  static_assert(N * sizeof(Tag) >= sizeof(Tag*), "the inline room is at least that of the pointer it shares");

 public:
  using value_type = Tag;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = Tag&;
  using const_reference = const Tag&;
  using pointer = Tag*;
  using const_pointer = const Tag*;
  using iterator = Tag*;
  using const_iterator = const Tag*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  InlineTags() noexcept {}
  InlineTags(std::initializer_list<Tag> tags) { append(tags.begin(), tags.size()); }
  template <std::forward_iterator It>
  InlineTags(It first, It last) {
    assign(first, last);
  }
  explicit InlineTags(std::span<const Tag> tags) { append(tags.data(), tags.size()); }
  InlineTags(const InlineTags& other) { append(other.data(), other.size()); }
  InlineTags(InlineTags&& other) noexcept { take(other); }
  InlineTags& operator=(const InlineTags& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  InlineTags& operator=(InlineTags&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  InlineTags& operator=(std::span<const Tag> tags) {
    assign(tags.begin(), tags.end());
    return *this;
  }
  InlineTags& operator=(std::initializer_list<Tag> tags) {
    assign(tags.begin(), tags.end());
    return *this;
  }
  ~InlineTags() { release(); }

  // A copy out, for code that keeps the list apart from the record.
  operator Tags() const { return Tags(begin(), end()); }  // NOLINT(google-explicit-constructor)

  Tag* data() { return onHeap() ? heap_ : local_; }
  const Tag* data() const { return onHeap() ? heap_ : local_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }

  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  Tag& operator[](std::size_t index) { return data()[index]; }
  Tag operator[](std::size_t index) const { return data()[index]; }
  Tag& at(std::size_t index) {
    require(index < size_);
    return data()[index];
  }
  Tag at(std::size_t index) const {
    require(index < size_);
    return data()[index];
  }
  Tag& front() { return data()[0]; }
  Tag front() const { return data()[0]; }
  Tag& back() { return data()[size_ - 1]; }
  Tag back() const { return data()[size_ - 1]; }

  void push_back(Tag tag) {
    if (size_ == capacity_) grow(size_ + 1);
    data()[size_++] = tag;
  }
  Tag& emplace_back(Tag tag) {
    push_back(tag);
    return back();
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  void reserve(std::size_t wanted) {
    if (wanted > capacity_) grow(wanted);
  }
  void resize(std::size_t wanted, Tag value = 0) {
    reserve(wanted);
    if (wanted > size_) std::fill(data() + size_, data() + wanted, value);
    size_ = static_cast<Count>(wanted);
  }
  // Comes back into the record when the list fits there again.
  void shrink_to_fit() {
    if (onHeap() && size_ <= N) {
      Tag* const held = heap_;
      std::memcpy(local_, held, size_ * sizeof(Tag));
      delete[] held;
      capacity_ = N;
    }
  }

  template <std::forward_iterator It>
  void assign(It first, It last) {
    clear();
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    reserve(count);
    std::copy(first, last, data());
    size_ = static_cast<Count>(count);
  }

  iterator insert(const_iterator at, Tag tag) { return insert(at, &tag, &tag + 1); }
  // As for a vector, the range lies outside this list.
  template <std::forward_iterator It>
  iterator insert(const_iterator at, It first, It last) {
    const auto place = static_cast<std::size_t>(at - begin());
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    reserve(size_ + count);
    Tag* const from = data() + place;
    std::memmove(from + count, from, (size_ - place) * sizeof(Tag));
    std::copy(first, last, from);
    size_ += static_cast<Count>(count);
    return from;
  }
  iterator erase(const_iterator at) { return erase(at, at + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    Tag* const from = begin() + (first - begin());
    const auto count = static_cast<std::size_t>(last - first);
    std::memmove(from, from + count, static_cast<std::size_t>(end() - last) * sizeof(Tag));
    size_ -= static_cast<Count>(count);
    return from;
  }

  friend bool operator==(const InlineTags& a, const InlineTags& b) { return std::ranges::equal(a, b); }
  friend bool operator==(const InlineTags& a, const Tags& b) { return std::ranges::equal(a, b); }

 private:
  using Count = std::uint32_t;

  bool onHeap() const { return capacity_ > N; }

  void append(const Tag* tags, std::size_t count) {
    reserve(count);
    std::memcpy(data(), tags, count * sizeof(Tag));
    size_ = static_cast<Count>(count);
  }
  void grow(std::size_t wanted) {
    const std::size_t room = std::max<std::size_t>(wanted, 2 * std::size_t{capacity_});
    require(room <= UINT32_MAX, Result::CannotDo);
    Tag* const made = new Tag[room];
    std::memcpy(made, data(), size_ * sizeof(Tag));
    release();
    heap_ = made;
    capacity_ = static_cast<Count>(room);
  }
  void release() {
    if (onHeap()) delete[] heap_;
    capacity_ = N;
  }
  // Of a list that holds no room of its own.
  void take(InlineTags& other) {
    size_ = other.size_;
    capacity_ = other.capacity_;
    if (other.onHeap())
      heap_ = other.heap_;
    else
      std::memcpy(local_, other.local_, sizeof(local_));
    other.size_ = 0;
    other.capacity_ = N;
  }

  union {
    Tag local_[N] = {};
    Tag* heap_;
  };
  Count size_ = 0, capacity_ = N;
};

template <std::size_t N, class Test>
std::size_t erase_if(InlineTags<N>& list, Test test) {
  const auto kept = std::remove_if(list.begin(), list.end(), test);
  const auto count = static_cast<std::size_t>(list.end() - kept);
  list.erase(kept, list.end());
  return count;
}

template <std::size_t N>
std::size_t erase(InlineTags<N>& list, Tag tag) {
  return erase_if(list, [tag](Tag listed) { return listed == tag; });
}

}  // namespace mil
