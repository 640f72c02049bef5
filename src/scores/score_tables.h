// The six top-100 score tables: ranking and the display lines of the score
// screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "state/score_state.h"

// The table of the current game mode.
ScoreTable& CurrentScoreTable();

// Ranks rows 1..100 of one game mode's table, rebuilds their display lines,
// moves ScorePage to the page of the row dated like row 0, and sets
// StatusText to "online submit".
void RankScoreTable(int32_t gameMode);

// The exchange sort that every ranking uses: descending by score, with ties
// in the exact order this procedure leaves them (shared score files depend on
// it). Only the four stored fields move.
void ExchangeSortRows(std::span<ScoreEntry> rows);

// "  1. Halvendor    4000   0 10-03-09 11:30:12 ": 45 characters unless a
// field overflows its column, in which case the field is cut.
std::string ScoreDisplayLine(int32_t row, const ScoreEntry& entry);
struct DateParts {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};

// A date-form stamp read as if it were UTC.
DateParts BreakDownDateForm(int32_t dateStamp);
