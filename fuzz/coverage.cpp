// Turns GCC's call at every basic block into the counters that libFuzzer reads.
#include <cstdint>

namespace {

constexpr std::uintptr_t counterCount = 1 << 19;
[[gnu::section("__libfuzzer_extra_counters"), gnu::used]] std::uint8_t counters[counterCount];

}  // namespace

extern "C" [[gnu::no_sanitize("address", "undefined")]] void __wrap___sanitizer_cov_trace_pc() {
  const auto place = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  ++counters[(place >> 3) % counterCount];
}
