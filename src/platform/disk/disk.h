// Whole files, in and out. Both throw std::system_error, whose text is fit for the user.
#pragma once

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace disk {

std::string readBytes(const std::filesystem::path& path,
                      std::size_t limit = std::numeric_limits<std::size_t>::max());

// Whatever goes wrong, a power cut included, `path` holds either what it held or all of `bytes`.
void replaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace disk
