// Values, the options that a user gives, and those that connectors register.
#pragma once

#include <map>
#include <optional>
#include <variant>

#include "vorn/export.h"
#include "vorn/option_names.h"
#include "vorn/result.h"
#include "vorn/strings.h"

class VORN_EXPORT VORNValue {
 public:
  enum class Type { Unset = 0, Real = 1, Integer = 2, Boolean = 3, Text = 4 };

  VORNValue() = default;
  VORNValue(bool value) : value_(value) {}
  VORNValue(int value) : value_(value) {}
  VORNValue(double value) : value_(value) {}
  VORNValue(VORNString value) : value_(std::move(value)) {}
  VORNValue(const char* value) : value_(VORNString(value)) {}
  // "true", "false" or a number where the text is one, else the text.
  static VORNValue Parse(std::string_view text);

  Type GetType() const { return static_cast<Type>(value_.index()); }
  // Booleans, integers and reals convert to each other; text is none of them.
  std::optional<bool> asBool() const;
  std::optional<int> asInt() const;
  std::optional<double> asDouble() const;
  std::optional<VORNString> asText() const;
  bool operator==(const VORNValue&) const = default;

 private:
  std::variant<std::monostate, double, int, bool, VORNString> value_;
};

class VORN_EXPORT VORNOption {
 public:
  explicit VORNOption(VORNValue value = {}) : value_(std::move(value)) {}
  const VORNValue& GetValue() const { return value_; }
  // The option keeps its type; a value that does not convert to it is refused.
  VORNResult SetValue(const VORNValue& value);

 private:
  VORNValue value_;
};

// A missing option is off, and 0.
struct VORN_EXPORT VORNOptionUtils {
  static bool GetBoolValue(const VORNOption* option) {
    return option && option->GetValue().asBool().value_or(false);
  }
  static int GetIntValue(const VORNOption* option) {
    return option ? option->GetValue().asInt().value_or(0) : 0;
  }
  static double GetDoubleValue(const VORNOption* option) {
    return option ? option->GetValue().asDouble().value_or(0) : 0;
  }
};

class VORN_EXPORT VORNOptions {
 public:
  // A known name gets the new value. Pointers to options stay valid.
  VORNOption* AddOption(std::string_view name, VORNValue value);
  // Null for an unknown name.
  VORNOption* GetOption(std::string_view name);
  // Unset for an unknown name.
  VORNValue GetValue(std::string_view name) const;
  bool contains(std::string_view name) const { return options_.contains(name); }
  auto begin() const { return options_.begin(); }
  auto end() const { return options_.end(); }

 private:
  std::map<std::string, VORNOption, std::less<>> options_;
};

// The registered options of the process.
struct VORN_EXPORT VORNInternalOptionManager {
  static VORNOption* AddOption(std::string_view key, VORNValue value);
  static VORNOption* GetOption(std::string_view key);
};

// Gives an option a value until the scope ends.
class VORN_EXPORT VORNScopedOption {
 public:
  VORNScopedOption(VORNOption* option, const VORNValue& value) : option_(option) {
    if (!option_) return;
    saved_ = option_->GetValue();
    option_->SetValue(value);
  }
  ~VORNScopedOption() {
    if (option_) option_->SetValue(saved_);
  }
  VORNScopedOption(const VORNScopedOption&) = delete;
  VORNScopedOption& operator=(const VORNScopedOption&) = delete;

 private:
  VORNOption* option_;
  VORNValue saved_;
};
