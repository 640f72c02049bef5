/*
 * Reads back the presented frame and compares frames pixel by pixel. FrameOfOnly captures, clears
 * to black, draws inside one textured pass, presents and reads the result through LastFrame.
 * FirstDifference and Brightest then scan a Box row by row, clipped to the frame, so a box
 * reaching past it, like the 65536-pixel width from Rows, covers only pixels that exist.
 */
#include "frame_check.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/test_control.h"

Frame LastFrame() {
    Frame frame;
    frame.pixels = ReadFramePixels(frame.width, frame.height);
    return frame;
}

// Every frame is kept again, should a test have kept only a few.
Frame FrameOfOnly(const std::function<void()>& draw) {
    CaptureFrames(true);
    // Black first, so any lit pixel afterwards came from `draw`.
    ClearBackBuffer(0);
    BeginTexturedPass();
    draw();
    EndTexturedPass();
    PresentFrame(false);
    return LastFrame();
}

Box Rows(int32_t top, int32_t height) { return {0, top, 1 << 16, height}; }

std::string FirstDifference(const Frame& shown, const Frame& expected, Box box) {
    // At indexes by width, so frames of different sizes cannot be compared pixel for pixel.
    if (shown.width != expected.width || shown.height != expected.height) return "frames of different sizes";
    const int32_t right = std::min(box.left + box.width, shown.width);
    const int32_t bottom = std::min(box.top + box.height, shown.height);
    for (int32_t y = std::max(box.top, 0); y < bottom; ++y) {
        for (int32_t x = std::max(box.left, 0); x < right; ++x) {
            if (shown.At(x, y) == expected.At(x, y)) continue;
            char text[96];
            // Pixels are R + 256 G + 65536 B, so %06X prints blue first: pure red shows as 0000FF.
            std::snprintf(text, sizeof text, "at %d,%d shown %06X, expected %06X", x, y, shown.At(x, y),
                          expected.At(x, y));
            return text;
        }
    }
    return {};
}

int32_t Brightest(const Frame& frame, Box box) {
    int32_t brightest = 0;
    const int32_t right = std::min(box.left + box.width, frame.width);
    const int32_t bottom = std::min(box.top + box.height, frame.height);
    for (int32_t y = std::max(box.top, 0); y < bottom; ++y) {
        for (int32_t x = std::max(box.left, 0); x < right; ++x) {
            const uint32_t pixel = frame.At(x, y);
            // Pixel 0x204080 has red 0x80, green 0x40 and blue 0x20, giving 128; an empty box
            // leaves 0.
            brightest = std::max({brightest, static_cast<int32_t>(pixel & 0xFF),
                                  static_cast<int32_t>(pixel >> 8 & 0xFF), static_cast<int32_t>(pixel >> 16 & 0xFF)});
        }
    }
    return brightest;
}
