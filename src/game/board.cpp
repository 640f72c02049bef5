/*
 * Lays out and fills a chapter's board: cells are stored row by row, gridMax + 1 to a row, each
 * holding the stone set's picture or 0 for a gap, and each fading in from alpha 0. FillBoard also
 * resets the per-chapter values that the clock and the scoring read.
 */
#include "game/board.h"

#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kClockGap = 12;
constexpr int32_t kFadeInInterval = 8;
constexpr int32_t kFadeInStep = 4;

// The board is centred on x = 257 and on y = 216 whatever its size.
void PlaceBoard() {
    BoardState& board = game.board;
    // Half the board's width, (gridMax + 1) cells, to the left of the surface centre.
    board.boardOriginX = game.surfaceWidth / 2 - (board.gridMax * board.cellWidth) / 2 - board.cellWidth / 2;
    // Bigger grids start higher: with gridMax 6 and cells 16 high, (26 - 6) * 8 = 160.
    board.boardOriginY = (26 - board.gridMax) * (board.cellHeight / 2);
}

void FillCell(StoneCell& cell, int32_t p, int32_t q, int32_t stonePicture) {
    const BoardState& board = game.board;
    cell.stone = RandomInt(1) * stonePicture;
    cell.x = static_cast<float>(board.boardOriginX + p * board.cellWidth);
    cell.y = static_cast<float>(board.boardOriginY + q * board.cellHeight);
    cell.alpha = 0;
    cell.alphaTick = 0;
    cell.alphaInterval = kFadeInInterval;
    cell.alphaStep = kFadeInStep;
    // Clears the match fields, so FindMatches' entries from the last chapter cannot linger.
    cell.matchUsed = 0;
    cell.matchColumn = 0;
    cell.matchRow = 0;
}

}  // namespace

int32_t GameModeSeconds(int32_t gameMode) {
    // Modes 3, 4 and 5 take the clocks of modes 0, 1 and 2.
    switch (gameMode % 3) {
        case 0: return 60;
        case 1: return 90;
        default: return 120;
    }
}

bool IsWiredMode(int32_t gameMode) { return gameMode >= 3; }

int32_t BoardWidth() { return (game.board.gridMax + 1) * game.board.cellWidth; }

int32_t BoardHeight() { return (game.board.gridMax + 1) * game.board.cellHeight; }

int32_t CellIndex(int32_t p, int32_t q) { return p + q * (game.board.gridMax + 1); }

void FillBoard() {
    BoardState& board = game.board;
    PresetHighlightPulse();
    PresetPulse(board.captionPulse, 0, 6, 8, 0, 96, false);
    PlaceBoard();
    const int32_t stonePicture = game.gfx.stonePictures[static_cast<size_t>(board.stoneSet)];
    int32_t i = 0;
    for (int32_t q = 0; q <= board.gridMax; ++q) {
        for (int32_t p = 0; p <= board.gridMax; ++p)
            FillCell(board.board[static_cast<size_t>(i++)], p, q, stonePicture);
    }
    // This is (gridMax + 1)^2 - 1, so for gridMax 6 it is 48.
    board.lastCellIndex = i - 1;
    board.clockLineY = board.boardOriginY + BoardHeight() + kClockGap;
    board.scoreText = std::to_string(board.score);
    board.chapterSolved = false;
    board.secondsUsed = 0;
}
