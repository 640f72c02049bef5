// Stepping the pulse and glide records by the millisecond tick counter, and
// the hit test, jitter and clamp that all screens share.
#pragma once

#include <cstdint>

#include "state/animated_values.h"

// The millisecond tick counter as every stored tick holds it. A stored tick
// of 0 means "never": presets and the zero-filled start leave it there, and
// whatever waits on such a tick steps at once, whatever the counter reads. So
// Now never reads 0 (it reads 1 for that one millisecond in 49.7 days).
int32_t Now();
// The stored tick `milliseconds` from now, wrapping as the counter does.
int32_t TickAfter(int32_t milliseconds);
// The time since a stored tick, in wrapping 32-bit arithmetic; as long as can
// be for a tick that was never stored (0), or for one so old that the
// counter has since wrapped past it.
int32_t ElapsedSince(int32_t tick);

// Advances at most one step, and only once more than `interval` ms have
// passed since the last one: a slow frame never makes an animation jump.
int32_t StepPulse(PulseValue& pulse);
uint8_t StepGlide(GlideValue& glide);

// Whether this pass's mouse sample lies in the box; both edges count, so the
// box answers for (width + 1) x (height + 1) pixels. Note the argument order.
int32_t HitTest(int32_t left, int32_t width, int32_t top, int32_t height);
// Makes a hovered item tremble: unchanged 13 times in 16, else moved by 1..3.
int32_t Jitter(int32_t coordinate);
int32_t ClampInt(int32_t value, int32_t low, int32_t high);
// Nearest integer with exact halves going to the even neighbour, the rounding
// of every float drawing position and colour level.
int32_t RoundToNearest(double value);

// Starts a pulse afresh at `value`. Its last step is 0, so the first call
// after a preset steps at once.
void PresetPulse(PulseValue& pulse, int32_t value, int32_t step, int32_t interval, int32_t minimum, int32_t maximum,
                 bool bounce);
void PresetBlinkPulse();
void PresetHighlightPulse();
