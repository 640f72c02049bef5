// The board's part of the game state: the cell size and the grid and pattern
// sizes of the current chapter, the chosen stone set and the running score.
#pragma once

#include <cstdint>

struct BoardState {
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t gridMax = 0;
    int32_t patternSize = 0;
    int8_t stoneSet = 0;
    int32_t chapter = 0;
    int32_t score = 0;
    int32_t scoreTarget = 0;
};
