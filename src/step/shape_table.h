// What was made of each shape met so far, found as IsSame finds shapes: by the record and the location,
// whatever the orientation.
#pragma once

#include <TopoDS_Shape.hxx>
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace step {

// One flat array probed in line: a lookup reads a slot or two side by side rather than chasing a chain of
// nodes, and neither copies a handle nor touches the shape's record. Large bodies meet tens of thousands of
// edges, whose nodes would lie scattered across the heap.
template <class Value>
class ShapeTable {
 public:
  explicit ShapeTable(std::size_t expected = 0) { rehash(expected); }

  const Value* find(const TopoDS_Shape& shape) const {
    for (std::size_t i = home(shape);; i = next(i)) {
      const Slot& slot = slots_[i];
      if (!slot.record) return nullptr;
      if (slot.record == shape.TShape().get() && slot.location.IsEqual(shape.Location())) return &slot.value;
    }
  }

  // The shape must not be in the table yet.
  void add(const TopoDS_Shape& shape, Value value) {
    if (2 * (count_ + 1) > slots_.size()) rehash(2 * count_ + 1);
    place({shape.TShape().get(), shape.Location(), std::move(value)});
    ++count_;
  }

  std::size_t size() const { return count_; }

 private:
  struct Slot {
    const TopoDS_TShape* record = nullptr;
    TopLoc_Location location;
    Value value{};
  };

  static std::size_t hashOf(const TopoDS_TShape* record, const TopLoc_Location& location) {
    // Fibonacci hashing spreads addresses that differ in their low bits only.
    constexpr std::uint64_t golden = 0x9E3779B97F4A7C15;
    const std::uint64_t where = reinterpret_cast<std::uintptr_t>(record);
    return (where ^ (location.IsIdentity() ? 0 : location.HashCode(INT_MAX))) * golden;
  }
  std::size_t home(const TopoDS_Shape& shape) const {
    return hashOf(shape.TShape().get(), shape.Location()) >> shift_;
  }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void place(Slot slot) {
    std::size_t i = hashOf(slot.record, slot.location) >> shift_;
    while (slots_[i].record) i = next(i);
    slots_[i] = std::move(slot);
  }

  // At most half full, so that probes stay short.
  void rehash(std::size_t expected) {
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(2 * expected, minimumSize));
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    shift_ = 64 - std::countr_zero(size);
    for (Slot& slot : old)
      if (slot.record) place(std::move(slot));
  }

  static constexpr std::size_t minimumSize = 16;
  std::vector<Slot> slots_;
  int shift_ = 64;
  std::size_t count_ = 0;
};

}  // namespace step
