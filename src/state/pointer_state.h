// The pointer that every rule reads as the mouse: the mouse itself, or the
// place where the keys or a game controller put it, whichever moved last.
#pragma once

#include <cstdint>

struct PointerState {
    uint8_t keysOwn = 0;  // the keys or a controller moved it last; moving the mouse takes it back
    int32_t keysX = -1;   // where they put it, in frame pixels; -1 while on no target
    int32_t keysY = -1;
    int32_t row = -1;  // their target in the screen's own layout; -1 before the first press there
    int32_t column = 0;
    int32_t place = 0;    // the screen (and chapter) that target belongs to
    int32_t mouseX = -1;  // the mouse in the last pass, to see it move
    int32_t mouseY = -1;
    int32_t move = 0;  // this pass's arrow, until a screen takes it
};
