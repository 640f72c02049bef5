// Screen switches behind fades, the "menu" label and the pause. The
// operations are called by the main loop and the screens; until the screens
// exist they leave the picture untouched.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/animated.h"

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
    int32_t menuChoice = 0;
    std::string labelText;  // "menu", set when the title pictures are built
    PulseValue fadePulse;
    PulseValue labelPulse;
    GlideValue labelGlide;
    PulseValue pausePulse;
};

void StartFade(bool toBlack);
void DrawFade();
void MoveMenuLabel(bool arriving);
bool UpdateMenuLabel();
void RunPause();
