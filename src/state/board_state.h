// The game's part of the game state: the board and its chapter, the target
// pattern with its matches, the play screen's clock and texts, and the cursor
// square with the bonus text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/animated_values.h"

// One cell of the board. The last three fields do not describe the cell: the
// board doubles as the match list, whose entry m lives in board[m].
struct StoneCell {
    int32_t stone = 0;  // the stone set's picture number, or 0 for an empty cell
    float x = 0.0f;
    float y = 0.0f;
    int32_t alpha = 0;
    int32_t alphaTick = 0;
    int32_t alphaInterval = 0;
    int32_t alphaStep = 0;
    int32_t matchUsed = 0;
    int32_t matchColumn = 0;
    int32_t matchRow = 0;
};

// Enough for the largest board (26 x 26) and more; it is never reallocated.
constexpr int32_t kBoardCells = 1025;
constexpr int32_t kLargestGridMax = 25;

struct BoardState {
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t gridMax = 0;      // the board has gridMax + 1 rows and columns
    int32_t patternSize = 0;  // side of the target square in cells
    int8_t stoneSet = 0;
    std::array<StoneCell, kBoardCells> board{};
    int32_t boardOriginX = 0;
    int32_t boardOriginY = 0;
    int32_t lastCellIndex = 0;
    int32_t clockLineY = 0;

    int32_t chapter = 0;  // from 1; 0 between the game's start and its first chapter
    std::string chapterCaption;
    GlideValue captionGlide;
    PulseValue captionPulse;

    int32_t secondsUsed = 0;  // clock seconds since this board was filled
    int32_t score = 0;        // the shown score, counting up toward scoreTarget
    int32_t scoreTarget = 0;  // the score earned so far
    std::string scoreText;
    int32_t quickStreak = 0;
    bool chapterSolved = false;
    bool gameRunning = false;
    bool gameOver = false;
};

struct TargetState {
    int32_t targetColumn = 0;
    int32_t targetRow = 0;
    int32_t targetImage = 0;  // image, sprite and textured sprite of the picture
    int32_t squareWidth = 0;
    int32_t squareHeight = 0;
    int32_t cursorMaxX = 0;
    int32_t cursorMaxY = 0;
    int32_t targetRestX = 0;
    int32_t targetRestY = 0;
    GlideValue targetGlide;
    PulseValue targetPulse;
    int32_t lastMatchIndex = -1;  // -1 while the match list is empty
};

struct PlayState {
    std::string clockText;
    int32_t clockTextX = 0;
    int32_t lastSecondTick = 0;  // when the clock last moved or began to count
    int32_t lastCountTick = 0;   // the score count-up's last step
};

struct CursorState {
    int32_t cursorX = 0;  // after a hit, the square that was clicked
    int32_t cursorY = 0;
    std::string bonusText;
    PulseValue pointsPulse;
    GlideValue pointsGlide;
};
