/*
 * Parses a RIFF/WAVE image in place. ReadWavImage walks the chunks after the 12-byte RIFF header
 * and checks that each one fits before reading its body. ReadFormat checks the "fmt " chunk and
 * fills in the channels and the rate. A "data" chunk counts only after that, and its body is
 * referenced rather than copied, trimmed to whole frames.
 */
#include "media/wav_image.h"

#include <cstring>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kFormatMinimum = 16;

uint32_t Read32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

uint16_t Read16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

bool IsTag(const unsigned char* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

bool ReadFormat(const unsigned char* chunk, std::size_t length, WavSamples& samples) {
    if (length < kFormatMinimum) return false;
    uint16_t format = Read16(chunk);
    uint16_t channels = Read16(chunk + 2);
    uint32_t rate = Read32(chunk + 4);
    uint16_t blockAlign = Read16(chunk + 12);
    uint16_t bits = Read16(chunk + 14);
    if (format != kFormatPcm || bits != 16 || (channels != 1 && channels != 2)) return false;
    // blockAlign must be the bytes of one frame: 4 for stereo 16-bit, 2 for mono.
    if (blockAlign != channels * 2 || rate < 1000 || rate > 192000) return false;
    samples.channels = channels;
    samples.samplesPerSecond = static_cast<int32_t>(rate);
    return true;
}

}  // namespace

bool ReadWavImage(const unsigned char* image, std::size_t size, WavSamples& samples) {
    samples = WavSamples{};
    if (image == nullptr || size < 12 || !IsTag(image, "RIFF") || !IsTag(image + 8, "WAVE")) return false;
    bool haveFormat = false;
    std::size_t at = 12;
    // at never exceeds size here, so size - at cannot wrap.
    while (size - at >= kChunkHeader) {
        const unsigned char* chunk = image + at + kChunkHeader;
        std::size_t length = Read32(image + at + 4);
        if (length > size - at - kChunkHeader) return false;
        if (IsTag(image + at, "fmt ")) {
            haveFormat = ReadFormat(chunk, length, samples);
            if (!haveFormat) return false;
        } else if (IsTag(image + at, "data")) {
            if (!haveFormat) return false;
            std::size_t frameBytes = static_cast<std::size_t>(samples.channels) * 2;
            samples.data = chunk;
            // Stereo frames take 4 bytes, so a length of 10 keeps 8 bytes.
            samples.bytes = length - length % frameBytes;
            return samples.bytes > 0;
        }
        // Chunk bodies are padded to even length: a 9-byte body moves at by 8 + 9 + 1 = 18.
        at += kChunkHeader + length + (length & 1);
        if (at > size) return false;
    }
    return false;
}
