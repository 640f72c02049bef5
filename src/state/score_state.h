// The scores' part of the game state: the six top-100 tables and the status
// line of the score screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

struct ScoreState {
    std::array<ScoreTable, kScoreTableCount> ScoreTables;
    std::string StatusText;
};
