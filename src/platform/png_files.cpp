// Frames written to PNG files, for people to look at.
#include <cstdio>
#include <string>
#include <vector>

#include "media/png_image.h"
#include "platform/files.h"
#include "platform/test_control.h"

// Encodes the whole image in memory first, so a failed encoding leaves no file behind.
bool SavePixelsAsPng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    const std::vector<uint8_t> file = EncodePng(pixels, width, height);
    if (file.empty()) return false;
    std::FILE* out = OpenFile(path, "wb");
    if (out == nullptr) return false;
    bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose runs even after a short write, so the file is always closed; a failed write or a
    // failed close gives false.
    return std::fclose(out) == 0 && written;
}

bool SaveFrameAsPng(const std::string& path) {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels = ReadFramePixels(width, height);
    return SavePixelsAsPng(path, pixels, width, height);
}
