/*
 * Runs one fuzz input through exercise as a .x_b file.
 */
#include "target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  exercise({data, size}, ".x_b");
  return 0;
}
