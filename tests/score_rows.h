// A score row from its four stored fields, for tests that build tables.
#pragma once

#include <cstdint>
#include <string>

#include "state/score_state.h"

inline ScoreEntry StoredRow(const std::string& name, int32_t score, int32_t chapter, int32_t date) {
    ScoreEntry entry;
    entry.entryName = name;
    entry.entryScore = score;
    entry.entryChapter = chapter;
    entry.entryDate = date;
    return entry;
}
