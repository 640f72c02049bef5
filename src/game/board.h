// The board of stones: filling it for a chapter, and where its cells lie.
#pragma once

#include <cstdint>

// Fills the board for the sizes NextChapter chose and resets the chapter.
// Always followed by PrepareTarget.
void FillBoard();

// The clock a game of this mode starts with, in seconds.
int32_t GameModeSeconds(int32_t gameMode);
bool IsWiredMode(int32_t gameMode);
// The board's width and height on the screen, in pixels.
int32_t BoardWidth();
int32_t BoardHeight();
// The board index of column p, row q.
int32_t CellIndex(int32_t p, int32_t q);
