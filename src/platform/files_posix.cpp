#include <fcntl.h>
#include <unistd.h>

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

void OfferFileToPlayer(const std::string&) {}

std::optional<std::vector<uint8_t>> TakeFileFromPlayer() { return std::nullopt; }

void ReportToPlayer(const std::string&) {}

void OfferReplaysToPlayer(const std::vector<std::string>&) {}
