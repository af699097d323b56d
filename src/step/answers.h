// The small change of exporters.
#pragma once

#include <gp_XYZ.hxx>

#include "vorn/identifier.h"
#include "vorn/math.h"

namespace step {

template <class T>
VORNResult give(T& out, std::type_identity_t<T> value) {
  out = std::move(value);
  return {};
}

// Null for an identifier of another kind.
template <class T>
const T* entityOf(const VORNIdentifier& id, std::string_view kind) {
  return id.GetType() == kind ? id.GetObject<const T>() : nullptr;
}

inline VORNPoint3D toNeutral(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }
inline gp_XYZ toOpenCascade(const VORNPoint3D& p) { return {p[0], p[1], p[2]}; }

}  // namespace step
