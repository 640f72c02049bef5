// The two small records behind every fade, blink, pulse and slide. The
// procedures that step them are in gfx/animated.h.
#pragma once

#include <cstdint>

struct PulseValue {
    int32_t value = 0;
    int32_t lastStep = 0;
    int32_t interval = 0;
    int32_t step = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t bounce = 0;
    uint8_t running = 0;
};

struct GlideValue {
    uint8_t moving = 0;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float stepX = 0.0f;
    float stepY = 0.0f;
    int32_t lastStep = 0;
    int32_t interval = 0;
};
