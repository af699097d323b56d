/*
 * Keeps option values with their types, reads them from text and converts between types. An option
 * holds on to its type: `SetValue` converts to it or fails, while adding the name again to a set
 * replaces value and type together. Unset serves throughout as the sign that there is no value or
 * that a conversion failed. The internal manager works on a single set shared by the process.
 */
#include "vorn/options.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace {

VORNOptions& registered() {
  static VORNOptions options;
  return options;
}

template <class T>
VORNValue valueOf(const std::optional<T>& value) {
  return value ? VORNValue(*value) : VORNValue();
}

VORNValue converted(const VORNValue& value, VORNValue::Type type) {
  switch (type) {
    case VORNValue::Type::Real: return valueOf(value.asDouble());
    case VORNValue::Type::Integer: return valueOf(value.asInt());
    case VORNValue::Type::Boolean: return valueOf(value.asBool());
    case VORNValue::Type::Text: return valueOf(value.asText());
    // An option that is still unset takes the new value with the type it comes with.
    case VORNValue::Type::Unset: break;
  }
  return value;
}

}  // namespace

VORNValue VORNValue::Parse(std::string_view text) {
  const VORNString word(text);
  // The order of the attempts decides the type: `true` is a boolean, `12` an integer, `1.5` a real
  // and `12mm` text.
  if (word.equalsIgnoreCase("true") || word.equalsIgnoreCase("false")) return word.equalsIgnoreCase("true");
  // A whole number too large for int fails here and is read as a real below.
  if (int integer = 0; VORNStringToInteger(word, integer)) return integer;
  double real = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), real);
  // `from_chars` also reads `inf` and `nan`; those stay text.
  if (error == std::errc() && end == text.data() + text.size() && std::isfinite(real)) return real;
  return word;
}

std::optional<double> VORNValue::asDouble() const {
  if (const auto* real = std::get_if<double>(&value_)) return *real;
  if (const auto* integer = std::get_if<int>(&value_)) return *integer;
  if (const auto* flag = std::get_if<bool>(&value_)) return *flag;
  return {};
}

std::optional<int> VORNValue::asInt() const {
  const auto real = asDouble();
  // The negated form also refuses NaN, for which both comparisons are false. Casting a number out
  // of range would be undefined.
  if (!real || !(*real >= INT_MIN && *real <= INT_MAX)) return {};
  // Drops the fraction: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int>(*real);
}

std::optional<bool> VORNValue::asBool() const {
  const auto real = asDouble();
  return real ? std::optional(*real != 0) : std::nullopt;
}

std::optional<VORNString> VORNValue::asText() const {
  // Numbers are not turned into text.
  const auto* text = std::get_if<VORNString>(&value_);
  return text ? std::optional(*text) : std::nullopt;
}

VORNResult VORNOption::SetValue(const VORNValue& value) {
  VORNValue fitting = converted(value, value_.GetType());
  // Returns before the assignment, so a refused value leaves the old one in place.
  if (fitting.GetType() == VORNValue::Type::Unset) return VORNResult::Failure;
  value_ = std::move(fitting);
  return {};
}

VORNOption* VORNOptions::AddOption(std::string_view name, VORNValue value) {
  return &options_.insert_or_assign(std::string(name), VORNOption(std::move(value))).first->second;
}

VORNOption* VORNOptions::GetOption(std::string_view name) {
  const auto found = options_.find(name);
  return found == options_.end() ? nullptr : &found->second;
}

VORNValue VORNOptions::GetValue(std::string_view name) const {
  const auto found = options_.find(name);
  return found == options_.end() ? VORNValue() : found->second.GetValue();
}

VORNOption* VORNInternalOptionManager::AddOption(std::string_view key, VORNValue value) {
  return registered().AddOption(key, std::move(value));
}

VORNOption* VORNInternalOptionManager::GetOption(std::string_view key) { return registered().GetOption(key); }
