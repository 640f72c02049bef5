// Which screen is showing, and what the screen flow keeps between passes:
// the fade, the "menu" label and the pause overlay.
#pragma once

#include <cstdint>
#include <string>

#include "state/animated_values.h"

// The screen that shows, one at a time. Its handler runs once a pass
// (app/screen_dispatch.cpp); screens change only behind a fade.
enum class Screen : uint8_t {
    Title,
    Play,
    Settings,
    Scores,
    Info,
    NameEntry,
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
    // A close request was refused, as its save failed, and the player shown why.
    bool closeRefused = false;
};
