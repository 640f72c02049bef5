/*
 * Draws a small left and right arrow near the bottom-right corner and turns a left click on either
 * into a step of a value, wrapping within a range. Each call rebuilds both arrows at resting
 * alpha, offers their 16-pixel boxes as tap targets, and lets only the hovered one pulse and
 * tremble. PointAtPageArrow aims at the centres of the same boxes.
 */
#include "screens/page_arrows.h"

#include "flow/pointer.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/page.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kArrowAlpha = 96;
constexpr int32_t kArrowReach = 16;

struct Arrow {
    int32_t x;
    int32_t y;
    int32_t alpha;
};

// A hovered arrow pulses and trembles; a click on it gives its change.
int32_t HoverArrow(Arrow& arrow, int32_t change) {
    arrow.alpha = StepPulse(game.gfx.highlightPulse);
    arrow.x = Jitter(arrow.x);
    arrow.y = Jitter(arrow.y);
    // Hovering alone returns 0, which PageArrows treats as no change.
    return game.passEvent == kEventLeftButton ? change : 0;
}

int32_t ArrowsY() { return game.surfaceHeight - 24; }
int32_t LeftArrowX() { return game.surfaceWidth - 52; }
// The right arrow sits 24 pixels after the left, 8 more than the 16-pixel reach, so the two boxes
// never overlap.
int32_t RightArrowX() { return game.surfaceWidth - 52 + 24; }

}  // namespace

void PointAtPageArrow(bool right) {
    PointAt((right ? RightArrowX() : LeftArrowX()) + kArrowReach / 2, ArrowsY() + kArrowReach / 2);
}

int32_t PageArrows(int32_t low, int32_t high, int32_t value, int32_t step) {
    const int32_t y = ArrowsY();
    Arrow left{LeftArrowX(), y, kArrowAlpha};
    Arrow right{RightArrowX(), y, kArrowAlpha};
    int32_t change = 0;
    OfferTapTarget({left.x, y, kArrowReach, kArrowReach});
    OfferTapTarget({right.x, y, kArrowReach, kArrowReach});
    if (game.mouseY >= y && game.mouseY <= y + kArrowReach) {
        if (game.mouseX >= left.x && game.mouseX <= left.x + kArrowReach) {
            change = HoverArrow(left, -step);
        } else if (game.mouseX >= right.x && game.mouseX <= right.x + kArrowReach) {
            change = HoverArrow(right, step);
        }
    }
    if (change != 0) {
        value += change;
        // Wrapping jumps to the far end rather than clamping: on a range 0 to 90 with step 10, a
        // left click at 0 gives 90.
        if (value < low) {
            value = high;
        } else if (value > high) {
            value = low;
        }
    }
    DrawSmallText(left.x, left.y, "<", left.alpha);
    DrawSmallText(right.x, right.y, ">", right.alpha);
    return value;
}
