/*
 * Reads and writes whole score files through paths converted from UTF-8. The write helpers clear
 * errno before opening, so LastFileError called right after a failure reports that failure's
 * cause.
 */
#include "scores/file_bytes.h"

#include <cerrno>
#include <fstream>

#include "platform/utf8_paths.h"

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes) {
    // Opening at the end (ate) lets tellg give the length before any byte is read; seekg(0) then
    // rewinds.
    std::ifstream file(PathFromUtf8(path), std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff length = file.tellg();
    // tellg yields -1 on failure, so a negative length is refused like an over-long one.
    if (length < 0 || static_cast<uint64_t>(length) > maxBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return std::nullopt;
    return bytes;
}

namespace {

bool WriteAndClose(std::ofstream& file, std::span<const uint8_t> bytes) {
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a failure that shows only at the flush still sets failbit
    // before it is tested.
    file.close();
    return !file.fail();
}

}  // namespace

// errno is cleared first, so a failure it says nothing about is not blamed
// on an older one.
FileWrite WriteFileBytesReporting(const std::string& path, std::span<const uint8_t> bytes) {
    errno = 0;
    std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!file) return FileWrite::NotCreated;
    return WriteAndClose(file, bytes) ? FileWrite::Done : FileWrite::Failed;
}

bool WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
    return WriteFileBytesReporting(path, bytes) == FileWrite::Done;
}

bool OverwriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
    errno = 0;
    // With in|out the file is not created or truncated: a missing file fails here, and bytes past
    // the written length stay.
    std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::in | std::ios::out);
    return file && WriteAndClose(file, bytes);
}

std::error_code LastFileError() {
    const int failure = errno;
    return failure != 0 ? std::error_code(failure, std::generic_category()) : std::make_error_code(std::errc::io_error);
}
