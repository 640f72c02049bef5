#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"

namespace {

// Folders only open for reading; a file the player may write but not read
// opens for writing.
int OpenForFlush(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return descriptor >= 0 ? descriptor : open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

}  // namespace

bool FlushToDisk(const std::string& path) {
    const int descriptor = OpenForFlush(path);
    if (descriptor < 0) return false;
    const bool flushed = fsync(descriptor) == 0;
    close(descriptor);
    return flushed;
}

// A rename replaces the old name in one step; the folder's flush after it
// puts the new name on the disk.
bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void OfferFileToPlayer(const std::string&) {}

std::string MakeScratchFolder(const std::string& prefix) {
    std::error_code failure;
    std::string pattern = (std::filesystem::temp_directory_path(failure) / (prefix + "-XXXXXX")).string();
    return !failure && mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}
