// A small PNG encoder for looking at frames: uncompressed deflate blocks keep
// it short, and the files are only for people to view.
#pragma once

#include <cstdint>
#include <vector>

// The PNG file of a picture given as packed colours (R + 256 G + 65536 B),
// row by row; empty when the size does not fit the pixels.
std::vector<uint8_t> EncodePng(const std::vector<uint32_t>& pixels, int32_t width, int32_t height);
