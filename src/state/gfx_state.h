// The presentation toolkit's part of the game state: the shared pulses, the
// glyph table and font metrics, the stone sets, the title pictures and the
// background layers. All of it is built once at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "state/animated_values.h"

// Glyph indices 0..98 are built; 99 and 100 stay 0, and no character
// reaches them.
constexpr int32_t kGlyphTableSize = 101;
constexpr int32_t kBuiltGlyphs = 99;
constexpr int32_t kStoneSetCapacity = 8;
// Entries 1..5 of the title's menu are the items, entry 6 the credit line;
// entry 0 is unused so that an item's number is its index.
constexpr int32_t kMenuItemCount = 5;
constexpr int32_t kCreditLineItem = 6;

struct Glyph {
    int32_t bigFont = 0;    // textured sprite at the glyph's own size
    int32_t smallFont = 0;  // textured sprite on the same sprite, drawn smaller
};

struct FontMetrics {
    int32_t bigWidth = 0;
    int32_t bigHeight = 0;
    int32_t bigAdvance = 0;
    int32_t smallWidth = 0;
    int32_t smallHeight = 0;
    int32_t smallAdvance = 0;
};

struct MenuItem {
    int32_t sprite = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t alpha = 0;
    int32_t interval = 0;
    int32_t lastStep = 0;
};

struct BackgroundLayers {
    int32_t layer1 = 0;  // keeps its image too
    int32_t layer2 = 0;  // the half-turned copy
    float speed1 = 0.0f;
    float speed2 = 0.0f;
    float position1 = 0.0f;  // runs from 0 down toward -surface height
    float position2 = 0.0f;  // runs from 0 up toward +surface height
    PulseValue pulse;        // alpha of layer 2
};

struct GfxState {
    PulseValue blinkPulse;
    PulseValue highlightPulse;

    std::array<Glyph, kGlyphTableSize> glyphs{};
    int32_t fontSheet = 0;
    FontMetrics font;

    std::array<int32_t, kStoneSetCapacity> stonePictures{};
    std::array<int32_t, kStoneSetCapacity> tintedPictures{};
    int32_t lastStoneSet = 0;

    int32_t logo = 0;
    int32_t logoX = 0;
    int32_t logoY = 0;
    std::array<MenuItem, kCreditLineItem + 1> menuItems{};

    BackgroundLayers background;
};
