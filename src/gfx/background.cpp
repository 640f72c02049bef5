#include "gfx/background.h"

#include "gfx/animated.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kLayer1Alpha = 128;
constexpr int32_t kShortestFlicker = 15;
constexpr int32_t kFlickerSpread = 35;

// The positions are 32-bit floats, as they accumulate pass by pass; the
// drawing rows are taken from their exact values.
void MoveLayers(BackgroundLayers& background, float height) {
    background.position1 = background.position1 - background.speed1;
    if (background.position1 <= -height) background.position1 = 0.0f;
    background.position2 = background.position2 + background.speed2;
    if (background.position2 >= height) background.position2 = 0.0f;
}

void DrawLayer(int32_t n, LayerRows rows, int32_t alpha) {
    DrawTexturedSprite(n, 0, rows.first, alpha);
    DrawTexturedSprite(n, 0, rows.second, alpha);
}

// While the flicker rests at its brightest, every pass draws a new pace for
// the next dip, so no two dips run alike.
int32_t StepFlicker(PulseValue& pulse) {
    int32_t alpha = StepPulse(pulse);
    if (alpha >= pulse.maximum) pulse.interval = kShortestFlicker + RandomInt(kFlickerSpread);
    return alpha;
}

}  // namespace

LayerRows Layer1Rows(float position, int32_t surfaceHeight) {
    double exact = position;
    return {RoundToNearest(exact + surfaceHeight), RoundToNearest(exact)};
}

LayerRows Layer2Rows(float position, int32_t surfaceHeight) {
    double exact = position;
    return {RoundToNearest(exact), RoundToNearest(exact - surfaceHeight)};
}

void DrawBackground() {
    BackgroundLayers& background = game.gfx.background;
    int32_t height = game.surfaceHeight;
    MoveLayers(background, static_cast<float>(height));
    DrawLayer(background.layer1, Layer1Rows(background.position1, height), kLayer1Alpha);
    int32_t alpha = StepFlicker(background.pulse);
    DrawLayer(background.layer2, Layer2Rows(background.position2, height), alpha);
}
