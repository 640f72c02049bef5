// Builds small 8-bit grey-scale BMP images in memory, the format of every
// embedded picture.
#pragma once

#include <cstdint>
#include <vector>

// levels holds width * height grey levels, top row first.
std::vector<uint8_t> MakeGreyBmp(int32_t width, int32_t height, const std::vector<uint8_t>& levels);
