/*
 * Converts between UTF-8 and the UTF-16 units that a VORNString holds, and offers comparison,
 * ASCII and integer helpers on top. Decoding is strict and gives up on the whole text at the first
 * malformed sequence, which lets the constructor choose another reading. Encoding does not refuse
 * anything: half a surrogate pair becomes the replacement character.
 */
#include "vorn/strings.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr char32_t highSurrogates = 0xd800, lowSurrogates = 0xdc00, pastSurrogates = 0xe000;
constexpr char32_t supplementary = 0x10000, lastCodePoint = 0x10ffff, replacementCharacter = 0xfffd;
constexpr char32_t leastWithTail[] = {0, 0x80, 0x800, supplementary};  // by the number of continuation bytes

bool isSurrogate(char32_t c) { return c >= highSurrogates && c < pastSurrogates; }

std::optional<std::u16string> decodeUtf8(std::string_view text) {
  std::u16string units;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    // The lead byte gives the number of continuation bytes; -1 marks a byte that cannot begin a
    // character.
    const int tail = lead < 0x80   ? 0
                     : lead < 0xc0 ? -1
                     : lead < 0xe0 ? 1
                     : lead < 0xf0 ? 2
                     : lead < 0xf8 ? 3
                                   : -1;
    if (tail < 0) return {};
    // Keeps the payload bits of the lead. For E2 82 AC the tail is 2, the mask 0x0f and c starts
    // as 2; the loop makes it 0x82 and then 0x20ac.
    char32_t c = tail ? lead & (0x3f >> tail) : lead;
    for (int k = 0; k < tail; ++k) {
      if (i == text.size() || (text[i] & 0xc0) != 0x80) return {};
      c = c << 6 | (text[i++] & 0x3f);
    }
    // Refuses characters written longer than needed, such as C0 80 for 0, and encoded surrogates.
    if (c < leastWithTail[tail] || c > lastCodePoint || isSurrogate(c)) return {};
    // U+1F600 becomes D83D DE00.
    if (c >= supplementary) units += static_cast<char16_t>(highSurrogates + ((c - supplementary) >> 10));
    units += static_cast<char16_t>(c >= supplementary ? lowSurrogates + (c & 0x3ff) : c);
  }
  return units;
}

void appendUtf8(std::string& text, char32_t c) {
  const int tail = (c >= leastWithTail[1]) + (c >= leastWithTail[2]) + (c >= leastWithTail[3]);
  // Shifting 0xff80 by the tail makes the lead's marker bits, E0 for a tail of 2; the cast drops
  // the higher bits.
  text += static_cast<char>(tail ? (0xff80 >> tail) | (c >> 6 * tail) : c);
  for (int k = tail - 1; k >= 0; --k) text += static_cast<char>(0x80 | ((c >> 6 * k) & 0x3f));
}

// Folds ASCII letters only, so accented letters must match exactly.
char16_t lowerCase(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

}  // namespace

VORNString::VORNString(std::string_view text) {
  if (auto decoded = decodeUtf8(text))
    units_ = std::move(*decoded);
  else
    for (unsigned char c : text) units_ += c;
}

std::string VORNString::utf8() const {
  std::string text;
  for (std::size_t i = 0; i < units_.size(); ++i) {
    char32_t c = units_[i];
    // 0 is no surrogate, so a high half at the very end counts as unpaired.
    const char32_t next = i + 1 < units_.size() ? units_[i + 1] : 0;
    if (isSurrogate(c) && c < lowSurrogates && isSurrogate(next) && next >= lowSurrogates) {
      c = supplementary + ((c - highSurrogates) << 10) + (next - lowSurrogates);
      ++i;
    }
    appendUtf8(text, isSurrogate(c) ? replacementCharacter : c);
  }
  return text;
}

VORNString VORNString::replaced(char16_t from, char16_t to) const {
  std::u16string units = units_;
  std::ranges::replace(units, from, to);
  return units;
}

bool VORNString::equalsIgnoreCase(const VORNString& other) const {
  return std::ranges::equal(units_, other.units_, {}, lowerCase, lowerCase);
}

std::string VORNStringAsciiCharUtil(const VORNString& text, char replacement) {
  std::string ascii;
  // Works by UTF-16 unit, so a character above U+FFFF gives two replacements.
  for (char16_t c : text.convertToUTF16()) ascii += c < 0x80 ? static_cast<char>(c) : replacement;
  return ascii;
}

bool VORNStringToInteger(const VORNString& text, int& value) {
  const std::string digits = text.utf8();
  int parsed = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  // The whole text must be the number: `5 ` and `+5` are refused, and `value` keeps what it held.
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  value = parsed;
  return true;
}
