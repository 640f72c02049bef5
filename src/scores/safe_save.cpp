#include "scores/safe_save.h"

#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "platform/utf8_paths.h"
#include "scores/container_file.h"
#include "scores/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Beyond this many links in a row the chain is taken to be a loop.
constexpr int32_t kMostLinksFollowed = 40;

std::optional<SaveStep> abandonAt;

bool Abandoned(SaveStep step) { return abandonAt == step; }

enum class Outcome { Saved, Abandoned, NoTemporary, Failed };

// How a step ended, and what the system said when it failed.
struct Attempt {
    Outcome outcome = Outcome::Saved;
    std::error_code error;
};

Attempt FailedStep(Outcome outcome) { return {outcome, LastFileError()}; }

Attempt Stopped() { return {Outcome::Abandoned, std::make_error_code(std::errc::interrupted)}; }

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

Attempt PackBeside(const fs::path& path, const fs::path& temporary, std::span<const uint8_t> payload) {
    const FileWrite written = WriteFileBytesReporting(Utf8FromPath(temporary), payload);
    if (written == FileWrite::NotCreated) return FailedStep(Outcome::NoTemporary);
    if (written == FileWrite::Failed) return FailedStep(Outcome::Failed);
    if (Abandoned(SaveStep::Written)) return Stopped();
    if (WriteContainer(Utf8FromPath(temporary)) == 0) return FailedStep(Outcome::Failed);
    if (Abandoned(SaveStep::Packed)) return Stopped();
    KeepPermissions(path, temporary);
    if (!FlushToDisk(Utf8FromPath(temporary))) return FailedStep(Outcome::Failed);
    return Abandoned(SaveStep::Flushed) ? Stopped() : Attempt{};
}

// The new name is on the disk only once the folder is flushed; in a page the
// new file reaches the browser's storage only then. A file system that
// cannot flush folders at all holds the renamed file all the same.
Attempt FlushFolder(const fs::path& folder) {
    if (FlushToDisk(Utf8FromPath(folder))) return {};
    const std::error_code error = LastFileError();
    if (error == std::errc::invalid_argument) return {};
    return {Outcome::Failed, error};
}

// Departure: safe-save. The old file stays whole until the new one is on the disk.
Attempt ReplaceThroughTemporary(const fs::path& path, const fs::path& temporary, std::span<const uint8_t> payload) {
    const Attempt packed = PackBeside(path, temporary, payload);
    if (packed.outcome != Outcome::Saved) return packed;
    if (!RenameOver(Utf8FromPath(temporary), Utf8FromPath(path))) return {Outcome::NoTemporary, LastFileError()};
    if (Abandoned(SaveStep::Renamed)) return Stopped();
    return FlushFolder(FolderOf(path));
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
    if (container.empty() || !OverwriteFileBytes(Utf8FromPath(path), container)) return false;
    if (Abandoned(SaveStep::OverwrittenInPlace)) return false;
    fs::resize_file(path, container.size(), failure);
    return FlushToDisk(Utf8FromPath(path)) && !failure;
}

void RemoveLeftover(const fs::path& temporary) {
    std::error_code failure;
    if (fs::is_regular_file(fs::symlink_status(temporary, failure))) fs::remove(temporary, failure);
}

}  // namespace

std::error_code SaveContainerFile(const std::string& where, std::span<const uint8_t> payload) {
    const fs::path path = FollowLinks(PathFromUtf8(where));
    fs::path temporary = path;
    temporary += ".tmp";
    const Attempt attempt = ReplaceThroughTemporary(path, temporary, payload);
    if (attempt.outcome == Outcome::Saved || attempt.outcome == Outcome::Abandoned) return attempt.error;
    RemoveLeftover(temporary);
    if (attempt.outcome == Outcome::NoTemporary && RewriteInPlace(path, payload)) return {};
    return attempt.error;
}

void AbandonSavesAt(std::optional<SaveStep> step) { abandonAt = step; }
