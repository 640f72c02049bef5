// The two page arrows at the bottom right of the score and info screens.
#pragma once

#include <cstdint>

// Draws the arrows and takes a click on them: returns value - step or
// value + step, wrapping from below low to high and from above high to low,
// or the value unchanged.
int32_t PageArrows(int32_t low, int32_t high, int32_t value, int32_t step);
// Puts the keys' pointer on the right page arrow, or on the left one.
void PointAtPageArrow(bool right);
