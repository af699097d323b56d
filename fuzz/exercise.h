// What the fuzzers do with each input. The ordinary tests put their findings through the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fuzz {

enum class Outcome {
  Refused,
  Exported,
  SavedUnreadably,  // a fault of ours
};

// Loads the file, checks and measures its bodies, saves them over the file and reads that again, then asks
// the exporters for all they hold. The connector is started for the call.
Outcome exercise(const std::filesystem::path& file);

// The file with one to three of its numbers changed, which gets past the decoder as few changes of bytes do.
// Nothing unless its nodes are laid out as ours are.
std::optional<std::string> withOtherNumbers(const std::string& bytes, bool text, std::uint32_t seed);

}  // namespace fuzz
