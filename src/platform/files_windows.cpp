// The game's files on Windows, through the system's wide (UTF-16) calls, so
// that a folder named in any script works.
#include <windows.h>

#include <cstdio>
#include <random>

#include "platform/files.h"
#include "platform/wide_text.h"

namespace {

constexpr int kScratchNameTries = 100;

// Shared every way, so that a flush never stands in the way of a reader.
HANDLE OpenForFlush(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// A folder needs no flush of its own: the rename that put a new name in it
// was written through (RenameOver).
bool FlushToDisk(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    const HANDLE file = OpenForFlush(wide);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return flushed;
}

// Replaces the old file in one step, and returns only once the new name is
// on the disk.
bool RenameOver(const std::string& from, const std::string& to) {
    return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

void OfferFileToPlayer(const std::string&) {}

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
