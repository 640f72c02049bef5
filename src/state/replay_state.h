// The replays' part of the game state: the game being recorded, the replay
// being watched or checked, and the challenge being played. A game is fully
// told by where it starts and by the input of its passes, so that is all a
// replay holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "state/animated_values.h"
#include "state/pointer_state.h"

// Everything a recorded game starts from besides its rules: the options, the
// chance, and what the screens before it left that the game goes on with
// (where the background scrolls, how far the pulses are, the pointer, the
// name the name entry offers, the score the name entry asks to beat).
struct ReplayStart {
    int32_t gameMode = 0;
    uint8_t background = 0;
    uint8_t music = 0;
    uint8_t soundFx = 0;
    uint8_t chapterinfo = 0;
    uint8_t rasterlines = 0;
    int8_t stoneSet = 0;
    RandomSourceState chance;
    uint32_t tick = 0;           // the clock when the game started
    int32_t entryThreshold = 0;  // row 100's score in the game mode's table
    std::string nameBuffer;
    PointerState pointer;
    float backgroundPosition1 = 0.0f;
    float backgroundPosition2 = 0.0f;
    PulseValue backgroundPulse;
    PulseValue blinkPulse;
    PulseValue highlightPulse;
    PulseValue labelPulse;
    PulseValue pausePulse;
    PulseValue captionPulse;
    PulseValue targetPulse;
    PulseValue pointsPulse;
    GlideValue labelGlide;
    GlideValue captionGlide;
    GlideValue targetGlide;
    GlideValue pointsGlide;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    std::string bonusText;
    int32_t lastSecondTick = 0;
    int32_t lastCountTick = 0;
};

// How a game ended: the row its name entry stored, or, without one, its
// score and chapters alone.
struct ReplayClaim {
    bool stored = false;
    std::string name;
    int32_t score = 0;
    int32_t chapters = 0;
    int32_t date = 0;
};

// A game played on another's boards: whose, what they scored, and where the
// chance stood as each of their chapters began.
struct Challenge {
    std::string name;
    int32_t score = 0;
    int32_t chapters = 0;
    std::vector<RandomSourceState> boards;
};

// A whole replay as the file holds it.
struct Replay {
    std::string version;  // the game that recorded it, as `quorel --version` says
    ReplayStart start;
    ReplayClaim claim;
    bool challenged = false;
    Challenge challenge;
    uint32_t waits = 0;          // event waits: passes, and the frames of pauses
    std::vector<uint8_t> steps;  // what each wait brought, in the file's step records
};

// A recording runs from "start" to the end of the name entry or the return
// to the title; a replay is watched in the window, or checked unseen.
enum class ReplayMode : uint8_t { Off, Watching, Checking };

// The steps of a replay as it runs: where it is, and what the recorded
// input last said.
struct ReplayReading {
    size_t at = 0;
    uint32_t waitsLeft = 0;
    uint32_t tick = 0;
    int32_t charCode = 0;
    int32_t cursorX = -1;
    int32_t cursorY = -1;
    int32_t date = 0;
    bool ranOut = false;  // the input ended before the game did
    bool broken = false;  // a step record that makes no sense
};

struct ReplayState {
    // Recording.
    bool recording = false;
    bool recordingTooLong = false;  // over the bounds: the game goes unrecorded
    Replay record;
    uint32_t lastTick = 0;
    int32_t lastCharCode = 0;
    int32_t lastCursorX = -1;
    int32_t lastCursorY = -1;
    std::string recordFolder;  // also keep every finished game here (--record)
    uint32_t recordedGames = 0;

    // Playing one back.
    ReplayMode mode = ReplayMode::Off;
    Replay playing;
    ReplayReading reading;
    uint32_t wallStart = 0;  // watching: the wall clock at the first step
    double wallDue = 0.0;    // watching: when the next step is due, in wall ms
    bool fastForward = false;
    bool stopAsked = false;   // the watcher asked to go back
    bool closeAsked = false;  // ... or to close the game
    ReplayClaim outcome;  // the row the replayed name entry stored
    bool collectBoards = false;
    std::vector<RandomSourceState> collectedBoards;

    // A game on another's boards, from its start to the end of its recording.
    bool challenging = false;
    Challenge challenge;

    // The score screen: the row whose replay is asked for, and which rows
    // have one (file names, as the data folder lists them).
    int32_t watchRow = 0;
    std::vector<std::string> storedFiles;
    bool storedFilesRead = false;
};
