// A shape as IsSame tells shapes apart: by the record and the location, whatever the orientation.
#pragma once

#include <TopoDS_Shape.hxx>
#include <climits>
#include <cstdint>
#include <functional>

namespace step {

struct ShapeKey {
  // A shape stands for its key wherever one is looked up.
  ShapeKey(const TopoDS_Shape& shape) : record(shape.TShape().get()), location(shape.Location()) {}

  bool operator==(const ShapeKey& other) const {
    return record == other.record && location.IsEqual(other.location);
  }

  const TopoDS_TShape* record;
  TopLoc_Location location;
};

}  // namespace step

// Most shapes sit where their record does, and hash by its address alone.
template <>
struct std::hash<step::ShapeKey> {
  std::size_t operator()(const step::ShapeKey& key) const {
    const std::uintptr_t where = reinterpret_cast<std::uintptr_t>(key.record);
    return where ^ (key.location.IsIdentity() ? 0 : key.location.HashCode(INT_MAX));
  }
};
