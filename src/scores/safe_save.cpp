#include "scores/safe_save.h"

#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "scores/container_file.h"
#include "scores/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Beyond this many links in a row the chain is taken to be a loop.
constexpr int32_t kMostLinksFollowed = 40;

std::optional<SaveStep> abandonAt;

bool Abandoned(SaveStep step) { return abandonAt == step; }

enum class Outcome { Saved, Abandoned, NoTemporary, Failed };

// Departure: save-through-links. A linked file is saved in its target's folder.
// A save through a symbolic link goes to the file at its end, so the link
// keeps pointing at the player's settings.
fs::path FollowLinks(fs::path path) {
    std::error_code failure;
    for (int32_t hop = 0; hop < kMostLinksFollowed && fs::is_symlink(path, failure); ++hop) {
        const fs::path target = fs::read_symlink(path, failure);
        if (failure) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// The new file takes the old one's permissions, so a save never opens up a
// file the player had kept private (or locks one they had shared).
void KeepPermissions(const fs::path& from, const fs::path& to) {
    std::error_code failure;
    const fs::file_status old = fs::status(from, failure);
    if (!failure && fs::is_regular_file(old)) fs::permissions(to, old.permissions(), failure);
}

Outcome PackBeside(const fs::path& path, const fs::path& temporary, std::span<const uint8_t> payload) {
    const FileWrite written = WriteFileBytesReporting(temporary.string(), payload);
    if (written == FileWrite::NotCreated) return Outcome::NoTemporary;
    if (written == FileWrite::Failed) return Outcome::Failed;
    if (Abandoned(SaveStep::Written)) return Outcome::Abandoned;
    if (WriteContainer(temporary.string()) == 0) return Outcome::Failed;
    if (Abandoned(SaveStep::Packed)) return Outcome::Abandoned;
    KeepPermissions(path, temporary);
    if (!FlushToDisk(temporary.string())) return Outcome::Failed;
    return Abandoned(SaveStep::Flushed) ? Outcome::Abandoned : Outcome::Saved;
}

// Departure: safe-save. The old file stays whole until the new one is on the disk.
Outcome ReplaceThroughTemporary(const fs::path& path, const fs::path& temporary, std::span<const uint8_t> payload) {
    const Outcome packed = PackBeside(path, temporary, payload);
    if (packed != Outcome::Saved) return packed;
    std::error_code failure;
    fs::rename(temporary, path, failure);
    if (failure) return Outcome::NoTemporary;
    if (Abandoned(SaveStep::Renamed)) return Outcome::Abandoned;
    FlushToDisk(FolderOf(path).string());
    return Outcome::Saved;
}

// The last resort for a writable file in a folder that takes no new files.
// The new content goes over the old and only then is the file cut to its
// length: a crash after the write still leaves a whole container, since the
// reader stops at the size it states. A crash during the write itself can
// damage the file, which is why this is only the fallback.
bool RewriteInPlace(const fs::path& path, std::span<const uint8_t> payload) {
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) return false;
    const std::vector<uint8_t> container = ContainerFromPlain(payload);
    if (container.empty() || !OverwriteFileBytes(path.string(), container)) return false;
    if (Abandoned(SaveStep::OverwrittenInPlace)) return false;
    fs::resize_file(path, container.size(), failure);
    return FlushToDisk(path.string()) && !failure;
}

void RemoveLeftover(const fs::path& temporary) {
    std::error_code failure;
    if (fs::is_regular_file(fs::symlink_status(temporary, failure))) fs::remove(temporary, failure);
}

}  // namespace

bool SaveContainerFile(const std::string& where, std::span<const uint8_t> payload) {
    const fs::path path = FollowLinks(where);
    const fs::path temporary = path.string() + ".tmp";
    const Outcome outcome = ReplaceThroughTemporary(path, temporary, payload);
    if (outcome == Outcome::Saved) return true;
    if (outcome == Outcome::Abandoned) return false;
    RemoveLeftover(temporary);
    return outcome == Outcome::NoTemporary && RewriteInPlace(path, payload);
}

void AbandonSavesAt(std::optional<SaveStep> step) { abandonAt = step; }
