// The presented frame read back, and frames holding nothing but a few draws
// on black, so that a test can hold what a screen shows against what it
// should show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Frame {
    std::vector<uint32_t> pixels;  // R + 256 G + 65536 B, row by row
    int32_t width = 0;
    int32_t height = 0;
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Box {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

Frame LastFrame();
// Draws only `draw` on black, as a pass draws its textured sprites, presents
// it and returns the frame.
Frame FrameOfOnly(const std::function<void()>& draw);
// The whole width of the frame, `height` rows from `top`.
Box Rows(int32_t top, int32_t height);
// Empty where both frames agree inside the box; else where they first part
// and how.
std::string FirstDifference(const Frame& shown, const Frame& expected, Box box);
// The brightest channel of any pixel inside the box.
int32_t Brightest(const Frame& frame, Box box);
