// Whole-file reads and writes for the score files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The whole file, or no data when it cannot be opened or is longer than
// maxBytes (so a stray huge file is never taken into memory).
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes);
// Creates or truncates the file and writes the bytes; false if any step
// failed, including the final flush (a full disk shows up there).
bool WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);
