// The target pattern of a chapter: a square cut from the board, its picture,
// and every place on the board where the same pattern occurs.
#pragma once

#include <cstdint>

// Runs once per chapter, right after FillBoard.
void PrepareTarget();
// Whether the pattern-sized squares with top-left cells (p1, q1) and (p2, q2)
// hold the same stones and gaps.
bool SquaresMatch(int32_t p1, int32_t q1, int32_t p2, int32_t q2);
