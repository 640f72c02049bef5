/*
 * Steps the pulse and glide records that every animation uses, each against its own stored tick
 * from the wrapping millisecond counter. A caller presets a record and then calls its step
 * function once per pass. The step moves the record at most once per interval, renews its tick and
 * returns the current value or moving flag, from which drawing code reads positions and alphas.
 */
#include "gfx/animated.h"

#include <cmath>
#include <limits>

#include "platform/page.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

// Stored ticks lie in the past but for the pause's half second ahead; a time
// since a tick further below zero means a tick from more than 2^31 ms ago.
constexpr int32_t kLongestLead = 1000;

int32_t StoredTick(uint32_t tick) { return tick == 0 ? 1 : static_cast<int32_t>(tick); }

// The interval must be strictly exceeded: with interval 8, a pass exactly 8 ms after the last step
// does not step.
bool IntervalPassed(int32_t lastStep, int32_t interval) { return ElapsedSince(lastStep) > interval; }

// Moves one coordinate toward its target by `step`, landing exactly on the
// target instead of overshooting it.
float GlideAxis(float position, float target, float step) {
    if (position < target) {
        position += step;
        if (position > target) position = target;
    } else if (position > target) {
        position -= step;
        if (position < target) position = target;
    }
    return position;
}

void StopOrBounce(PulseValue& pulse) {
    if (pulse.bounce != 0) {
        // The value was already clamped to the bound, so the next step starts back from it.
        pulse.step = -pulse.step;
    } else {
        pulse.running = 0;
    }
}

}  // namespace

int32_t Now() { return StoredTick(TickCount()); }

int32_t TickAfter(int32_t milliseconds) { return StoredTick(TickCount() + static_cast<uint32_t>(milliseconds)); }

int32_t ElapsedSince(int32_t tick) {
    if (tick == 0) return std::numeric_limits<int32_t>::max();
    // Unsigned subtraction survives the counter's wrap: a tick stored at counter 4294967000 and
    // read when the counter shows 200 gives 496. A tick up to 1 s ahead, from TickAfter, gives a
    // negative time, so the record waits.
    const auto elapsed = static_cast<int32_t>(TickCount() - static_cast<uint32_t>(tick));
    return elapsed < -kLongestLead ? std::numeric_limits<int32_t>::max() : elapsed;
}

int32_t StepPulse(PulseValue& pulse) {
    if (pulse.running == 0) return pulse.value;
    if (!IntervalPassed(pulse.lastStep, pulse.interval)) return pulse.value;
    pulse.value += pulse.step;
    // Example, the highlight pulse: 255 + 6 is clamped back to 255 and the step turns to -6. The
    // value then falls to 129, is clamped at 128 and rises again.
    if (pulse.step > 0 && pulse.value > pulse.maximum) {
        pulse.value = pulse.maximum;
        StopOrBounce(pulse);
    } else if (pulse.step < 0 && pulse.value < pulse.minimum) {
        pulse.value = pulse.minimum;
        StopOrBounce(pulse);
    }
    pulse.lastStep = Now();
    return pulse.value;
}

uint8_t StepGlide(GlideValue& glide) {
    if (glide.moving == 0) return 0;
    if (!IntervalPassed(glide.lastStep, glide.interval)) return glide.moving;
    glide.x = GlideAxis(glide.x, glide.targetX, glide.stepX);
    glide.y = GlideAxis(glide.y, glide.targetY, glide.stepY);
    // Exact equality holds because GlideAxis lands on the target. An axis with step 0 must already
    // sit on its target, or the glide never stops.
    if (glide.x == glide.targetX && glide.y == glide.targetY) glide.moving = 0;
    glide.lastStep = Now();
    return glide.moving;
}

// Every box a click can hit is one a finger may aim for.
int32_t HitTest(int32_t left, int32_t width, int32_t top, int32_t height) {
    OfferTapTarget({left, top, width, height});
    bool insideX = left <= game.mouseX && game.mouseX <= left + width;
    bool insideY = top <= game.mouseY && game.mouseY <= top + height;
    return insideX && insideY ? 1 : 0;
}

int32_t Jitter(int32_t coordinate) {
    if (RandomInt(3) != 0) return coordinate;
    int32_t magnitude = RandomInt(3);
    if (RandomInt(1) == 1) magnitude = -magnitude;
    return coordinate + magnitude;
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
    if (value < low) value = low;
    // When low exceeds high, high wins.
    if (value > high) value = high;
    return value;
}

int32_t RoundToNearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

void PresetPulse(PulseValue& pulse, int32_t value, int32_t step, int32_t interval, int32_t minimum, int32_t maximum,
                 bool bounce) {
    pulse.running = 1;
    pulse.value = value;
    pulse.step = step;
    pulse.interval = interval;
    pulse.lastStep = 0;
    pulse.minimum = minimum;
    pulse.maximum = maximum;
    pulse.bounce = bounce ? 1 : 0;
}

void PresetBlinkPulse() { PresetPulse(game.gfx.blinkPulse, 255, 8, 4, 128, 255, true); }

void PresetHighlightPulse() { PresetPulse(game.gfx.highlightPulse, 255, 6, 8, 128, 255, true); }
