// Which screen is showing, and every way between screens: the fades to black
// and back, the "menu" label that leads back to the title (or on to the name
// entry after a top score), and the pause.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/animated.h"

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

void StartFade(bool toBlack);
// Steps the fade and draws it over everything, every pass.
void DrawFade();
void MoveMenuLabel(bool arriving);
// Steps, draws and handles the label. Returns true when this call switched
// to the title.
bool UpdateMenuLabel();
void BeginNameEntry();
// A modal loop inside the pass: darkens the screen and waits for a key.
void RunPause();

// A black sheet over the whole surface, drawn with an alpha: the fade and
// the pause each make one and keep it.
int32_t MakeOverlay();
// The label's text width in BigFont.
int32_t MenuLabelWidth();
