/*
 * Picks a whole-number scale for the window, centres the scaled frame in an output area, and maps
 * output points back to frame pixels. OutputToFrame undoes exactly the offset and scale that
 * PlaceFrame chose, so both must be given the same placement and frame size.
 */
#include "platform/window_scale.h"

#include <algorithm>

namespace {

constexpr int64_t kUsablePercent = 85;

// Comparing size times 100 with usable times 85 in 64 bits avoids fractions and overflow: a
// 960-wide frame fits 1920, as 96000 is at most 163200.
bool FitsWithin85Percent(int64_t size, int64_t usable) { return size * 100 <= usable * kUsablePercent; }

// Floor division that stays right for points left of or above the frame.
int32_t FloorDivide(int32_t value, int32_t divisor) {
    // Plain division rounds toward zero, so -1 / 3 would give 0; this gives -1, and a point one
    // pixel left of the frame is rejected.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

// Departure: scaled-window. The frame is shown at a whole-number scale.
int32_t ChooseWindowScale(int32_t usableWidth, int32_t usableHeight, int32_t frameWidth, int32_t frameHeight) {
    // Counting down from the largest scale means the first fit is the best; scale 1 is never
    // tested and is the fallback.
    for (int32_t k = kLargestWindowScale; k > 1; --k) {
        if (FitsWithin85Percent(int64_t{k} * frameWidth, usableWidth) &&
            FitsWithin85Percent(int64_t{k} * frameHeight, usableHeight)) {
            return k;
        }
    }
    return 1;
}

FramePlacement PlaceFrame(int32_t outputWidth, int32_t outputHeight, int32_t frameWidth, int32_t frameHeight) {
    FramePlacement placement;
    if (frameWidth > 0 && frameHeight > 0) {
        // Without a frame size the division is skipped and the scale stays 1; an output smaller
        // than the frame also keeps 1, making the offsets negative.
        placement.scale = std::max(1, std::min(outputWidth / frameWidth, outputHeight / frameHeight));
    }
    placement.x = (outputWidth - frameWidth * placement.scale) / 2;
    placement.y = (outputHeight - frameHeight * placement.scale) / 2;
    return placement;
}

bool OutputToFrame(const FramePlacement& placement, int32_t frameWidth, int32_t frameHeight, int32_t outputX,
                   int32_t outputY, int32_t& frameX, int32_t& frameY) {
    frameX = FloorDivide(outputX - placement.x, placement.scale);
    frameY = FloorDivide(outputY - placement.y, placement.scale);
    return frameX >= 0 && frameY >= 0 && frameX < frameWidth && frameY < frameHeight;
}
