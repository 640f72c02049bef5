// The square that follows the mouse over the board, and the click on it:
// a hit scores, a miss flashes the board.
#pragma once

#include <cstdint>

// Moves the keys' pointer over the square's places while a chapter is
// played; once per pass, before anything reads the mouse sample.
void SteerSquareByKeys();
// One call per pass of the play screen once the chapter caption has gone.
void UpdateCursorSquare();
// Scores a hit at the mouse position of this pass.
void ScoreHit();
// Lights the stones of the pattern-sized square whose top-left corner is at
// screen (x, y), drawing them tinted with this alpha.
void LightSquare(int32_t x, int32_t y, int32_t alpha);
