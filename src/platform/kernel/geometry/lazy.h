// What is derived from a shape: made on first use, and not handed on to a copy, which may be changed.
#pragma once

#include <memory>

namespace mil {

template <class T>
class Lazy {
 public:
  Lazy() = default;
  Lazy(const Lazy&) {}
  Lazy& operator=(const Lazy&) {
    value_.reset();
    return *this;
  }

  template <class Make>
  const T& get(Make make) const {
    if (!value_) value_ = std::make_shared<const T>(make());
    return *value_;
  }

 private:
  mutable std::shared_ptr<const T> value_;  // shared, so that T may be incomplete where a Lazy ends
};

}  // namespace mil
