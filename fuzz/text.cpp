/*
 * Mutates text inputs by overwriting one space-separated word with another or with an extreme
 * value, then runs them as .x_t files. One time in four libFuzzer's own mutation is used instead.
 */
#include <algorithm>
#include <random>
#include <string>

#include "target.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t capacity);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  exercise({data, size}, ".x_t");
  return 0;
}

// Random bytes seldom get past the reader, so most changes put one number in the place of another.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t capacity,
                                               unsigned seed) {
  constexpr const char* extremes[] = {"0", "1", "-1", "1e-9", "1e-300", "499", "1e9", "1e300", "?"};
  std::minstd_rand random(seed);
  // Empty input must leave here, because anyWord takes a remainder by the size.
  if (size == 0 || random() % 4 == 0) return LLVMFuzzerMutate(data, size, capacity);

  std::string text(data, data + size);
  const auto anyWord = [&] {
    // Without a space before the position, rfind gives npos and adding 1 wraps to 0, the start of
    // the text.
    const std::size_t begin = text.rfind(' ', random() % size) + 1;
    return std::pair{begin, std::min(text.find(' ', begin), size) - begin};
  };
  const auto [from, fromLength] = anyWord();
  const auto [to, toLength] = anyWord();
  text.replace(to, toLength,
               random() % 2 ? text.substr(from, fromLength) : extremes[random() % std::size(extremes)]);
  text.resize(std::min(text.size(), capacity));
  std::ranges::copy(text, data);
  return text.size();
}
