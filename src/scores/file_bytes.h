// Whole-file reads and writes for the score files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

// The whole file, or no data when it cannot be opened or is longer than
// maxBytes (so a stray huge file is never taken into memory).
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes);
// How far a whole-file write got: a file that could not even be created
// differs from one that was created but not filled (a full disk).
enum class FileWrite { Done, NotCreated, Failed };

// Creates or truncates the file and writes the bytes; false if any step
// failed, including the final flush (a full disk shows up there).
bool WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);
FileWrite WriteFileBytesReporting(const std::string& path, std::span<const uint8_t> bytes);
// Writes the bytes over the start of an existing file, without truncating it
// first; false when it cannot be opened or written.
bool OverwriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);
// Why the file call that has just failed failed, as the system said (a full
// disk, a folder that takes no files, one that is gone), or an input/output
// error where it said nothing.
std::error_code LastFileError();
