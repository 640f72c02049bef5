// The sound's part of the game state.
#pragma once

#include <cstdint>

struct AudioState {
    int32_t MusicPeriod = 0;
    uint32_t lastStart = 0;
};
