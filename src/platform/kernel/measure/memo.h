// Keeps derived data in the `memo` field of a record or shape, for as long as what it came from is the same.
#pragma once

#include <bit>
#include <cstdint>

#include "geometry/geometry.h"
#include "store/entities.h"

namespace mil {

// A digest of the values that a result was derived from.
class Stamp {
 public:
  template <class... Values>
  explicit Stamp(const Values&... values) {
    (add(values), ...);
  }

  void add(std::uint64_t bits) {
    digest_ = (digest_ ^ bits) * 0x9e3779b97f4a7c15;
    digest_ = (digest_ ^ digest_ >> 32) * 0xd6e8feb86659fd93;
    digest_ ^= digest_ >> 29;
  }
  void add(int value) { add(static_cast<std::uint64_t>(value)); }
  void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }
  void add(const Vec3& p) {
    add(p.x);
    add(p.y);
    add(p.z);
  }
  void add(const Stamp& other) { add(other.digest_); }
  void add(const Geometry& shape);
  bool operator==(const Stamp&) const = default;

 private:
  std::uint64_t digest_ = 1;
};

using Memo = std::shared_ptr<const void>;

// One value of each type. Copies of a record share the list, so it is replaced rather than changed.
struct MemoEntry {
  const void* type;
  Stamp stamp;
  std::shared_ptr<const void> value;
};
using MemoEntries = std::vector<MemoEntry>;

struct HeldMemo final : RecordMemo::Held {
  explicit HeldMemo(MemoEntries kept) : entries(std::move(kept)) {}
  MemoEntries entries;
};

inline const MemoEntries& entriesOf(const Memo& memo) { return *static_cast<const MemoEntries*>(memo.get()); }
inline const MemoEntries& entriesOf(const RecordMemo& memo) {
  return static_cast<const HeldMemo*>(memo.get())->entries;
}
inline void keepEntries(Memo& memo, MemoEntries entries) {
  memo = std::make_shared<const MemoEntries>(std::move(entries));
}
inline void keepEntries(RecordMemo& memo, MemoEntries entries) {
  memo = RecordMemo(std::make_unique<HeldMemo>(std::move(entries)));
}

// The T kept under this stamp, else what `make` gives: a T, or a shared pointer to one. The memo is a record's
// or a shape's.
template <class T, class Make, class Kept>
std::shared_ptr<const T> remembered(Kept& memo, const Stamp& stamp, const Make& make) {
  static char type;
  if (memo)
    for (const MemoEntry& entry : entriesOf(memo))
      if (entry.type == &type && entry.stamp == stamp) return std::static_pointer_cast<const T>(entry.value);

  std::shared_ptr<const T> value;
  if constexpr (std::is_convertible_v<decltype(make()), std::shared_ptr<const T>>)
    value = make();
  else
    value = std::make_shared<const T>(make());
  MemoEntries entries{{&type, stamp, value}};
  if (memo)
    for (const MemoEntry& entry : entriesOf(memo))
      if (entry.type != &type) entries.push_back(entry);
  keepEntries(memo, std::move(entries));
  return value;
}

// Of a shape; a copy of the shape starts afresh.
template <class T, class Make>
std::shared_ptr<const T> remembered(const Geometry& shape, const Make& make) {
  return remembered<T>(shape.memo, Stamp(std::uint64_t{reinterpret_cast<std::uintptr_t>(&shape)}), make);
}

// An address can come back after its shape has gone; a serial number cannot.
inline void Stamp::add(const Geometry& shape) {
  struct Serial {
    std::uint64_t number;
  };
  static std::uint64_t last = 0;
  add(remembered<Serial>(shape, [] { return Serial{++last}; })->number);
}

}  // namespace mil
