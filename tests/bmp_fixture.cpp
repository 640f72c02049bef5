/*
 * Builds an uncompressed 8-bit palette BMP in a byte vector, in file order: the 14-byte file
 * header, the 40-byte info header, a palette of 256 grey entries, then the pixel rows. Put16 and
 * Put32 append fields little-endian, low byte first.
 */
#include "bmp_fixture.h"

#include <cstddef>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}

}  // namespace

std::vector<uint8_t> MakeGreyBmp(int32_t width, int32_t height, const std::vector<uint8_t>& levels) {
    // Each stored row is padded to a multiple of four bytes: width 5 gives (5 + 3) & ~3 = 8, and
    // width 4 stays 4.
    const uint32_t rowSize = (static_cast<uint32_t>(width) + 3u) & ~3u;
    // 14 + 40 + 1024 = 1078: the pixels start right after the palette.
    const uint32_t pixelOffset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> out{'B', 'M'};
    Put32(out, pixelOffset + rowSize * static_cast<uint32_t>(height));
    Put32(out, 0);
    Put32(out, pixelOffset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, rowSize * static_cast<uint32_t>(height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    // Palette entry i is blue = green = red = i plus a zero byte, so a pixel byte is its own grey
    // level.
    for (uint32_t level = 0; level < 256; ++level) {
        for (int channel = 0; channel < 3; ++channel) out.push_back(static_cast<uint8_t>(level));
        out.push_back(0);
    }
    // A positive height means the rows are stored bottom row first, so the last row of levels is
    // written first. levels must hold width * height bytes, and nothing checks this.
    for (int32_t row = height - 1; row >= 0; --row) {
        for (int32_t x = 0; x < width; ++x) out.push_back(levels[static_cast<size_t>(row * width + x)]);
        for (uint32_t pad = static_cast<uint32_t>(width); pad < rowSize; ++pad) out.push_back(0);
    }
    return out;
}
