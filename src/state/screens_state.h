// The screens' part of the game state: what the score screen, the name
// entry and the info pages remember between passes and visits.
#pragma once

#include <cstdint>
#include <string>

struct ScreensState {
    int32_t HighlightDate = 0;  // ranked rows of this date pulse: the newest entry
    int32_t statusAlpha = 0;    // the StatusText line's brightness, 96..255 once shown
    int32_t statusTick = 0;
    std::string NameBuffer;    // never cleared: each name entry offers the last name
    uint8_t nameCursor = 0;    // set while a name is being typed
    uint8_t nameChoosing = 0;  // the name's last character is the one the controller is choosing
    int32_t InfoPage = 0;
    int32_t pageAlpha[2] = {0, 0};
    int32_t pageTick[2] = {0, 0};
};
