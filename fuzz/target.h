#pragma once

#include <cstdint>
#include <span>

// Reads the bytes as a file with that extension, then checks, measures and exports whatever loads.
void exercise(std::span<const std::uint8_t> bytes, const char* extension);
