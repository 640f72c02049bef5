// The game's files on Windows, through the system's wide (UTF-16) calls, so
// that a folder named in any script works.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/files.h"
#include "platform/wide_text.h"

namespace {

constexpr int kScratchNameTries = 100;
constexpr DWORD kLockPollMs = 5;

// The lock file of the save under way, or INVALID_HANDLE_VALUE.
HANDLE saveLock = INVALID_HANDLE_VALUE;

// The save reports its failures by errno, as the C library's calls do; the
// system's own calls say theirs in GetLastError.
bool FailWithErrno() {
    switch (GetLastError()) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION: errno = EACCES; break;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
        default: errno = EIO; break;
    }
    return false;
}

// Shared every way, so that a flush never stands in the way of a reader.
HANDLE OpenForFlush(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Opened shared, so copies wait on the lock rather than on the open; a lock
// file that is already there locks as well when it may only be read.
HANDLE OpenLockFile(const std::wstring& path) {
    constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShared, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    return CreateFileW(path.c_str(), GENERIC_READ, kShared, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Every copy asks for the lock file's first byte. Asking again and again
// keeps the wait bounded, so a copy stopped in the middle of its save (a
// debugger) cannot freeze this one.
bool TakeLock(HANDLE file) {
    for (DWORD waited = 0; waited < kLongestSaveLockWaitMs; waited += kLockPollMs) {
        OVERLAPPED start{};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) return true;
        if (GetLastError() != ERROR_LOCK_VIOLATION) return false;
        Sleep(kLockPollMs);
    }
    std::fprintf(stderr, "quorel: another copy of the game has held the save lock for %d s; saving without it\n",
                 kLongestSaveLockWaitMs / 1000);
    return false;
}

}  // namespace

// A folder needs no flush of its own: the rename that put a new name in it
// was written through (RenameOver).
bool FlushToDisk(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FailWithErrno();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    const HANDLE file = OpenForFlush(wide);
    if (file == INVALID_HANDLE_VALUE) return FailWithErrno();
    const bool flushed = FlushFileBuffers(file) != 0 || FailWithErrno();
    CloseHandle(file);
    return flushed;
}

// Replaces the old file in one step, and returns only once the new name is
// on the disk.
bool RenameOver(const std::string& from, const std::string& to) {
    return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
           FailWithErrno();
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

bool LockSaves(const std::string& lockPath) {
    UnlockSaves();
    const HANDLE file = OpenLockFile(WideFromUtf8(lockPath));
    if (file == INVALID_HANDLE_VALUE) return false;
    if (!TakeLock(file)) {
        CloseHandle(file);
        return false;
    }
    saveLock = file;
    return true;
}

// Closing the file lets the lock go; so does the system when a copy dies.
void UnlockSaves() {
    if (saveLock == INVALID_HANDLE_VALUE) return;
    CloseHandle(saveLock);
    saveLock = INVALID_HANDLE_VALUE;
}

void ReloadDataFolder() {}

void OfferFileToPlayer(const std::string&) {}

std::optional<std::vector<uint8_t>> TakeFileFromPlayer() { return std::nullopt; }

void ReportToPlayer(const std::string&) {}

void OfferReplaysToPlayer(const std::vector<std::string>&) {}

// Windows has no mkdtemp: random names are tried until a folder of that
// name could be made, which only one caller can.
std::string MakeScratchFolder(const std::string& prefix) {
    wchar_t temporary[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
    if (length == 0 || length > MAX_PATH) return {};
    std::random_device source;
    for (int attempt = 0; attempt < kScratchNameTries; ++attempt) {
        char tail[16];
        std::snprintf(tail, sizeof tail, "-%08x", static_cast<unsigned>(source()));
        const std::wstring folder = std::wstring(temporary, length) + WideFromUtf8(prefix + tail);
        if (CreateDirectoryW(folder.c_str(), nullptr)) return Utf8FromWide(folder);
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}
