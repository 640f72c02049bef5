// The two background layers scrolling behind every screen.
#pragma once

#include <cstdint>

// Rows at which the two copies of a layer are drawn in one pass; the copies
// are one surface height apart, so the picture wraps around without a seam.
struct LayerRows {
    int32_t first = 0;
    int32_t second = 0;
};

// Layer 1 moves up: its copies sit at position + height and at position.
LayerRows Layer1Rows(float position, int32_t surfaceHeight);
// Layer 2 moves down: its copies sit at position and at position - height.
LayerRows Layer2Rows(float position, int32_t surfaceHeight);

// Moves both layers by their fixed distance and draws them. Call it inside
// a textured-sprite pass, before the screen is drawn.
void DrawBackground();
