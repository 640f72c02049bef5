// Saving a container file so that a crash or a power cut at any moment
// leaves either the old file or the new one whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>

// The steps of a save, in order. The first four build the new file beside the
// old one and put it in its place; the last is the fallback for a file whose
// folder takes no new files, written over the old content.
enum class SaveStep { Written, Packed, Flushed, Renamed, OverwrittenInPlace };

// Saves the payload, in its protected container, as the file at the path:
// - the new file is written beside the old one as path + ".tmp", packed,
//   flushed to the disk with the old file's permissions, and renamed over
//   the old one; then the folder is flushed, so the new name lasts too;
// - a symbolic link is followed, so the file it points at gets the new
//   content in its own folder and the link stays;
// - when no temporary file can be made or renamed there (a folder the player
//   may not write to), the file is rewritten in place instead.
// Returns no error once the new content is in place; otherwise why not (for
// a file rewritten in place, why no temporary file could be made first), and
// the old file stays as it was.
std::error_code SaveContainerFile(const std::string& path, std::span<const uint8_t> payload);

// Test hook: saves stop dead once they reach this step, leaving the files as
// a crash at that moment would (no tidying up). nullopt lets them finish.
void AbandonSavesAt(std::optional<SaveStep> step);
