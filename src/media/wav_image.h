// Reads the sample data out of a RIFF/WAVE image without ever looking past
// its end.
#pragma once

#include <cstddef>
#include <cstdint>

struct WavSamples {
    int32_t samplesPerSecond = 0;
    int32_t channels = 0;
    const unsigned char* data = nullptr;  // 16-bit little-endian frames
    std::size_t bytes = 0;                // a whole number of frames
};

// Accepts uncompressed 16-bit PCM with one or two channels; false for
// anything else, including an image that ends inside a chunk.
bool ReadWavImage(const unsigned char* image, std::size_t size, WavSamples& samples);
