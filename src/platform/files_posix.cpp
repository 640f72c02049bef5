#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/files.h"

namespace {

constexpr int kLockPollMs = 5;

// The lock file of the save under way, or -1.
int saveLock = -1;

// Folders only open for reading; a file the player may write but not read
// opens for writing.
int OpenForFlush(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return descriptor >= 0 ? descriptor : open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

// A lock file that is already there locks as well when it may only be read.
int OpenLockFile(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    return descriptor >= 0 ? descriptor : open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// flock waits without a limit; asking again and again keeps the wait
// bounded, so a copy stopped in the middle of its save (a debugger, Ctrl+Z)
// cannot freeze this one.
bool TakeLock(int descriptor) {
    for (int waited = 0; waited < kLongestSaveLockWaitMs; waited += kLockPollMs) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        usleep(kLockPollMs * 1000);
    }
    std::fprintf(stderr, "quorel: another copy of the game has held the save lock for %d s; saving without it\n",
                 kLongestSaveLockWaitMs / 1000);
    return false;
}

}  // namespace

bool FlushToDisk(const std::string& path) {
    const int descriptor = OpenForFlush(path);
    if (descriptor < 0) return false;
    const bool flushed = fsync(descriptor) == 0;
    const int failure = errno;
    close(descriptor);
    errno = failure;
    return flushed;
}

// A rename replaces the old name in one step; the folder's flush after it
// puts the new name on the disk.
bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::string MakeScratchFolder(const std::string& prefix) {
    std::error_code failure;
    std::string pattern = (std::filesystem::temp_directory_path(failure) / (prefix + "-XXXXXX")).string();
    return !failure && mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

bool LockSaves(const std::string& lockPath) {
    UnlockSaves();
    const int descriptor = OpenLockFile(lockPath);
    if (descriptor < 0) return false;
    if (!TakeLock(descriptor)) {
        close(descriptor);
        return false;
    }
    saveLock = descriptor;
    return true;
}

// Closing the file lets the lock go.
void UnlockSaves() {
    if (saveLock < 0) return;
    close(saveLock);
    saveLock = -1;
}

void ReloadDataFolder() {}

void OfferFileToPlayer(const std::string&) {}

std::optional<std::vector<uint8_t>> TakeFileFromPlayer() { return std::nullopt; }

void ReportToPlayer(const std::string&) {}

void OfferReplaysToPlayer(const std::vector<std::string>&) {}
