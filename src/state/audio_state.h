// The sound's part of the game state.
#pragma once

#include <cstdint>

struct AudioState {
    int32_t MusicPeriod = 0;   // ms between restarts while the tune plays; 0 while it is stopped
    uint32_t lastStart = 0;    // tick of the tune's last start
    uint8_t playerLoaded = 0;  // the music player is set up; it stays so until exit
};
