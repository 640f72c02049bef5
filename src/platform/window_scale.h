// Whole-number scaling of the game's fixed-size frame. Nearest-neighbour
// scaling by a whole number keeps every pixel square and sharp; these are the
// pure rules behind it, kept apart from SDL so that they are testable alone.
#pragma once

#include <cstdint>

constexpr int32_t kLargestWindowScale = 4;

// The largest whole k from 1 to 4 at which the frame, k times its size, fits
// within 85 % of the display's usable area in both directions; 1 when even
// the plain frame does not, or when the usable area is unknown (0 or less).
int32_t ChooseWindowScale(int32_t usableWidth, int32_t usableHeight, int32_t frameWidth, int32_t frameHeight);

// Where the scaled frame lies in an output area: the largest whole scale
// (at least 1) at which it fits, centred, with black borders around it.
struct FramePlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t scale = 1;
};
FramePlacement PlaceFrame(int32_t outputWidth, int32_t outputHeight, int32_t frameWidth, int32_t frameHeight);

// A point of the output in frame pixels. Returns false for a point on the
// borders, which lies outside the frame.
bool OutputToFrame(const FramePlacement& placement, int32_t frameWidth, int32_t frameHeight, int32_t outputX,
                   int32_t outputY, int32_t& frameX, int32_t& frameY);
