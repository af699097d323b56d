// libFuzzer's entry points, compiled once for each reader.
#include <fstream>
#include <random>

#include "exercise.h"

namespace {

constexpr bool text = VORN_FUZZ_TEXT;

// The readers take paths.
struct ScratchFile {
  ~ScratchFile() { std::filesystem::remove(path); }
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("vorn-fuzz-" + std::to_string(std::random_device()()) + (text ? ".x_t" : ".x_b"));
};

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(char* data, std::size_t size, std::size_t room);

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
  static const ScratchFile file;
  std::ofstream(file.path, std::ios::binary).write(data, size);
  if (fuzz::exercise(file.path) == fuzz::Outcome::SavedUnreadably) std::abort();
  return 0;
}

// Half of the changes are of bytes, for the decoder; half of numbers, for all that comes after it.
extern "C" std::size_t LLVMFuzzerCustomMutator(char* data, std::size_t size, std::size_t room,
                                               unsigned seed) {
  const auto mutant = seed % 2 ? fuzz::withOtherNumbers({data, size}, text, seed) : std::nullopt;
  return mutant && mutant->size() <= room ? mutant->copy(data, room) : LLVMFuzzerMutate(data, size, room);
}
