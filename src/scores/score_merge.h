// The merge of the score server's tables into the local ones.
#pragma once

#include <cstdint>
#include <span>

#include "scores/settings_payload.h"

// Merges the score records of a downloaded settings payload (its options are
// skipped) into rows 1..100 of the six local tables: local rows the server
// already has (same name byte for byte and same score) are marked with the
// score -1, then each mode's 100 server rows and 100 local rows are ranked
// together and the best 100 kept. The display lines are left to the caller's
// ranking. A payload that does not hold all 600 records changes nothing and
// returns false.
bool MergeDownloadedScores(std::span<const uint8_t> payload);
// Whether the server's tables in the payload already hold every local row
// that a merge would bring onto them: merging would add nothing. A row the
// server's better scores push off its top 100 counts as held. False for a
// payload that does not hold all 600 records.
bool ServerHoldsLocalRows(std::span<const uint8_t> payload);
// Merges the tables of Quorel.ini as another copy of the game has saved it
// (`file`) into rows 1..100 of the six local tables the way the exchange
// merges a server's: a local row the file has too (same name byte for byte,
// same score) is kept once, each mode's rows are ranked together and the
// best 100 kept. A row that either side has lost off its bottom since `seen`
// (the file as this copy last read or wrote it) stays off: it is taken out
// of the other side first. The display lines are left to the next ranking.
void MergeSavedScores(const SettingsContent& file, const SettingsContent& seen);
