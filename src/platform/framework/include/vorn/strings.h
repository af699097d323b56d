// Text. VORNString is UTF-16; every narrow text that meets it is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "vorn/export.h"

class VORN_EXPORT VORNString {
 public:
  VORNString() = default;
  // Bytes that are not UTF-8 are taken as Latin-1, which is what older files hold.
  VORNString(std::string_view text);
  VORNString(const char* text) : VORNString(std::string_view(text ? text : "")) {}
  VORNString(const std::string& text) : VORNString(std::string_view(text)) {}
  VORNString(std::u16string units) : units_(std::move(units)) {}
  VORNString(const char16_t* units) : units_(units) {}

  std::string utf8() const;
  const std::u16string& convertToUTF16() const { return units_; }

  int length() const { return static_cast<int>(units_.size()); }
  bool empty() const { return units_.empty(); }
  // Both answer -1 when the text is absent.
  int indexOf(const VORNString& text) const { return static_cast<int>(units_.find(text.units_)); }
  int lastIndexOf(const VORNString& text) const { return static_cast<int>(units_.rfind(text.units_)); }
  VORNString left(int count) const { return units_.substr(0, count); }
  VORNString from(int index) const { return units_.substr(index); }
  VORNString replaced(char16_t from, char16_t to) const;
  bool equalsIgnoreCase(const VORNString& other) const;

  VORNString& operator+=(const VORNString& other) { return *this = *this + other; }
  friend VORNString operator+(const VORNString& a, const VORNString& b) { return a.units_ + b.units_; }
  friend auto operator<=>(const VORNString&, const VORNString&) = default;

 private:
  std::u16string units_;
};

template <>
struct std::hash<VORNString> {
  std::size_t operator()(const VORNString& text) const {
    return std::hash<std::u16string>{}(text.convertToUTF16());
  }
};

using Gk_String = std::string;

// Plain ASCII, with `replacement` for every other character.
VORN_EXPORT std::string VORNStringAsciiCharUtil(const VORNString& text, char replacement = '_');
// Leaves `value` alone unless the text is a decimal integer.
VORN_EXPORT bool VORNStringToInteger(const VORNString& text, int& value);
inline VORNString VORNStringFromInteger(int value) { return std::to_string(value); }

// Names a user pointer kept on an entity.
struct Gk_Marker {
  std::string name;
};
