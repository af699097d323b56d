// How representations name their entities to each other.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "vorn/export.h"

class VORNRepresentation;

// The entity is a tag or an address that only its issuer understands; nobody owns it. The kind and the
// class name are texts that outlive the identifier. Equality and hash go by the entity alone.
class VORN_EXPORT VORNIdentifier {
 public:
  VORNIdentifier() = default;
  VORNIdentifier(std::intptr_t entity, const char* type, VORNRepresentation* issuer = nullptr,
                 const char* className = "")
      : entity_(entity), type_(type), issuer_(issuer), className_(className) {}
  template <class T>
  VORNIdentifier(const T* object, const char* type, VORNRepresentation* issuer = nullptr,
                 const char* className = "")
      : VORNIdentifier(reinterpret_cast<std::intptr_t>(object), type, issuer, className) {}

  bool IsValid() const { return entity_ != 0; }
  std::intptr_t GetEntity() const { return entity_; }
  int GetTag() const { return static_cast<int>(entity_); }
  template <class T>
  T* GetObject() const {
    return reinterpret_cast<T*>(entity_);
  }
  std::string_view GetType() const { return type_; }
  std::string_view GetClassName() const { return className_; }
  VORNRepresentation* GetRepresentation() const { return issuer_; }

  bool operator==(const VORNIdentifier& other) const { return entity_ == other.entity_; }

 private:
  std::intptr_t entity_ = 0;
  const char* type_ = "";
  VORNRepresentation* issuer_ = nullptr;
  const char* className_ = "";
};

using VORNIdentifiers = std::vector<VORNIdentifier>;

template <>
struct std::hash<VORNIdentifier> {
  std::size_t operator()(const VORNIdentifier& id) const {
    return std::hash<std::intptr_t>{}(id.GetEntity());
  }
};
