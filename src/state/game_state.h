// The one global game-state record. It is zero-filled at start-up and owned
// by the main loop; every part of the game reads and writes its own fields
// directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/audio_state.h"
#include "state/board_state.h"
#include "state/exchange_state.h"
#include "state/flow_state.h"
#include "state/game_mode.h"
#include "state/gfx_state.h"
#include "state/pointer_state.h"
#include "state/replay_state.h"
#include "state/score_state.h"
#include "state/screens_state.h"

struct Game {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t surfaceX = 0;
    int32_t surfaceY = 0;
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    std::string startDirectory;  // always ends in a path separator
    int32_t compositionState = 0;

    int32_t pendingEvent = 0;
    int32_t passEvent = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    PointerState pointer;
    uint8_t TypedChar = 0;

    int32_t gameMode = 0;
    std::array<std::string, kGameModeCount> gameModeCaptions;
    uint8_t optionBackground = 0;
    uint8_t optionSoundFx = 0;
    uint8_t optionRasterlines = 0;
    uint8_t optionChapterinfo = 0;
    int32_t optionMusic = 0;

    int32_t timeLeft = 0;
    int32_t ScorePage = 0;

    Screen screen = Screen::Title;
    FlowState flow;
    GfxState gfx;
    BoardState board;
    TargetState target;
    PlayState playScreen;
    CursorState cursor;
    ScoreState scores;
    ExchangeState exchange;
    ScreensState screens;
    AudioState audio;
    ReplayState replay;
};

extern Game game;

// Back to the all-zero state the program starts from.
void ResetGameState();
