// The presentation toolkit's part of the game state: the shared pulses, and
// (as they are built) the glyph table, stone sets, title pictures and the
// background layers.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/animated.h"

struct GfxState {
    PulseValue blinkPulse;
    PulseValue highlightPulse;
};
