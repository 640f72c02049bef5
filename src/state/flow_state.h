// Which screen is showing, and what the screen flow keeps between passes:
// the fade, the "menu" label and the pause overlay.
#pragma once

#include <cstdint>
#include <string>

#include "state/animated_values.h"

// One flag per screen; in normal running exactly one is set.
struct ScreenState {
    uint8_t title = 0;
    uint8_t play = 0;
    uint8_t settings = 0;
    uint8_t scores = 0;
    uint8_t info = 0;
    uint8_t nameEntry = 0;
    uint8_t onlineSubmit = 0;
};

struct FlowState {
    int32_t menuChoice = 0;  // the title item chosen by the last click, 0 for none
    std::string labelText;   // "menu", set when the title pictures are built
    int32_t fadeOverlay = 0;
    PulseValue fadePulse;  // running while a fade runs
    PulseValue labelPulse;
    GlideValue labelGlide;
    int32_t pauseOverlay = 0;
    PulseValue pausePulse;
};
