// The scores' part of the game state: the six top-100 tables and the status
// line of the score screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/game_mode.h"

// One row of a table. Only the first four fields are ever stored in a file;
// the display fields are rebuilt whenever the table is ranked.
struct ScoreEntry {
    std::string entryName;
    int32_t entryScore = 0;
    int32_t entryChapter = 0;
    int32_t entryDate = 0;  // local wall-clock seconds since 1970, read as if UTC
    std::string displayLine;
    int32_t displayAlpha = 0;
    uint32_t displayTick = 0;
};

// Row 0 holds the game in progress or just ended; rows 1..100 are the top
// list, and row 100 doubles as the slot for a new entry before ranking.
constexpr int32_t kScoreRows = 101;
constexpr int32_t kRankedRows = 100;                  // also the last row, where a new entry goes
constexpr int32_t kScoreTableCount = kGameModeCount;  // one per game mode

using ScoreTable = std::array<ScoreEntry, kScoreRows>;

// The seven options as the settings file orders them: stone set, game mode,
// background, music, sound effects, chapter info, raster lines.
constexpr int32_t kOptionCount = 7;

struct ScoreState {
    std::array<ScoreTable, kScoreTableCount> ScoreTables;
    std::string StatusText;
    // Quorel.ini as this copy of the game last read or wrote it (empty when
    // there was none): a save that finds other bytes there knows that
    // another copy has saved since.
    std::vector<uint8_t> fileSeen;
    // This copy's options as they were then: one that differs now has been
    // changed here since.
    std::array<int32_t, kOptionCount> optionsSeen{};
    // The status text of the last save that failed, until one works again.
    const char* saveFailure = nullptr;
};
