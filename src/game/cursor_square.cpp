#include "game/cursor_square.h"

#include <string>

#include "audio/sound_effects.h"
#include "flow/pointer.h"
#include "game/board.h"
#include "game/target.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "scores/score_tables.h"
#include "state/game_state.h"

namespace {

// Quick-solve levels: a hit within the chapter's first two clock seconds, and
// one in its third second. Each stone is worth the level plus one.
constexpr int32_t kQuickLevel = 4;
constexpr int32_t kFairlyQuickLevel = 2;
constexpr int32_t kPlainLevel = 0;
// Keeps the mouse cell at (or just before) the square's centre.
constexpr int32_t kCentreMask = 0x1F0;

bool MouseOnBoard() {
    const BoardState& board = game.board;
    return game.mouseX >= board.boardOriginX && game.mouseX <= board.boardOriginX + BoardWidth() &&
           game.mouseY >= board.boardOriginY && game.mouseY <= board.boardOriginY + BoardHeight();
}

int32_t SnapToGrid(int32_t mouse, int32_t origin, int32_t cell) {
    const int32_t centring = ((game.board.patternSize - 1) * cell / 2) & kCentreMask;
    return origin + ((mouse - origin) / cell) * cell - centring;
}

void PlaceSquare() {
    const BoardState& board = game.board;
    CursorState& cursor = game.cursor;
    cursor.cursorX = SnapToGrid(game.mouseX, board.boardOriginX, board.cellWidth);
    cursor.cursorY = SnapToGrid(game.mouseY, board.boardOriginY, board.cellHeight);
    cursor.cursorX = ClampInt(cursor.cursorX, board.boardOriginX, game.target.cursorMaxX);
    cursor.cursorY = ClampInt(cursor.cursorY, board.boardOriginY, game.target.cursorMaxY);
}

void OutlineSquare() {
    const int32_t v = StepPulse(game.gfx.highlightPulse);
    OutlineBox(game.cursor.cursorX, game.cursor.cursorY, game.target.squareWidth, game.target.squareHeight,
               PackColour(v, v, v));
}

int32_t StonesOnBoard() {
    int32_t stones = 0;
    for (int32_t i = 0; i <= game.board.lastCellIndex; ++i) {
        if (game.board.board[static_cast<size_t>(i)].stone != 0) ++stones;
    }
    return stones;
}

void FlashBoard() {
    for (int32_t i = 0; i <= game.board.lastCellIndex; ++i) {
        StoneCell& cell = game.board.board[static_cast<size_t>(i)];
        if (cell.stone != 0) cell.alpha = 255;
    }
}

int32_t QuickSolveLevel(int32_t secondsUsed) {
    if (secondsUsed < 2) return kQuickLevel;
    if (secondsUsed == 2) return kFairlyQuickLevel;
    return kPlainLevel;
}

// The bonus text rises slowly from just above the click while it fades.
void StartBonusText() {
    CursorState& cursor = game.cursor;
    PresetPulse(cursor.pointsPulse, 255, -6, 15, 0, 255, false);
    GlideValue& glide = cursor.pointsGlide;
    glide.moving = 1;
    glide.x = static_cast<float>(game.mouseX) - static_cast<float>(BigTextWidth(cursor.bonusText)) / 2.0f;
    glide.targetX = glide.x;
    glide.y = static_cast<float>(game.mouseY) - 12.0f;
    glide.targetY = 0.0f;
    glide.stepX = 0.0f;
    glide.stepY = 0.4f;
    glide.interval = 6;
}

// The square's column and row, and whether its stones equal the target's.
bool SquareIsHit() {
    const BoardState& board = game.board;
    const int32_t p = (game.cursor.cursorX - board.boardOriginX) / board.cellWidth;
    const int32_t q = (game.cursor.cursorY - board.boardOriginY) / board.cellHeight;
    if (p == game.target.targetColumn && q == game.target.targetRow) return true;
    return SquaresMatch(p, q, game.target.targetColumn, game.target.targetRow);
}

void JudgeClick() {
    BoardState& board = game.board;
    board.chapterSolved = SquareIsHit();
    if (board.chapterSolved) {
        ScoreHit();
        PlaySoundEffect(kSoundSuccess, kVoiceOverlap);
        return;
    }
    if (board.quickStreak > 0) board.quickStreak -= 1;
    FlashBoard();
    PlaySoundEffect(kSoundError, kVoiceOverlap);
}

}  // namespace

void LightSquare(int32_t x, int32_t y, int32_t alpha) {
    BoardState& board = game.board;
    const int32_t p0 = (x - board.boardOriginX) / board.cellWidth;
    const int32_t q0 = (y - board.boardOriginY) / board.cellHeight;
    const int32_t tinted = game.gfx.tintedPictures[static_cast<size_t>(board.stoneSet)];
    for (int32_t q = q0; q < q0 + board.patternSize; ++q) {
        for (int32_t p = p0; p < p0 + board.patternSize; ++p) {
            StoneCell& cell = board.board[static_cast<size_t>(CellIndex(p, q))];
            if (cell.stone == 0) continue;
            cell.alpha = 255;
            DrawTexturedSprite(tinted, static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y), alpha);
        }
    }
}

// The keys' targets on the board are the square's places: every one where
// it lies wholly on the board, from the top-left one. The pointer goes where
// a player points to put the square there: on its centre cell (the upper
// left of the centre four for even sizes).
void SteerSquareByKeys() {
    const BoardState& board = game.board;
    if (board.chapterSolved || !board.gameRunning) return;
    const int32_t places = board.gridMax - board.patternSize + 2;
    if (StepKeyTarget({.rows = places, .columns = places}) == kMoveNone) return;
    const int32_t centre = (board.patternSize - 1) / 2;
    PointAt(board.boardOriginX + (game.pointer.column + centre) * board.cellWidth + board.cellWidth / 2,
            board.boardOriginY + (game.pointer.row + centre) * board.cellHeight + board.cellHeight / 2);
}

void UpdateCursorSquare() {
    if (game.board.chapterSolved || !game.board.gameRunning) return;
    if (!MouseOnBoard()) return;
    PlaceSquare();
    LightSquare(game.cursor.cursorX, game.cursor.cursorY, 255);
    OutlineSquare();
    if (game.passEvent == kEventLeftButton) JudgeClick();
}

// GCC 12 at -O3 takes the two small strings joined below for copies that
// could overlap and warns (-Wrestrict); they cannot, so that warning alone
// is off here (GCC bug 105329).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
void ScoreHit() {
    BoardState& board = game.board;
    CursorState& cursor = game.cursor;
    board.scoreTarget = board.score + game.timeLeft * board.chapter;
    const int32_t level = QuickSolveLevel(board.secondsUsed);
    if (level == kQuickLevel) {
        board.quickStreak += 1;
        game.timeLeft += board.quickStreak;
        cursor.bonusText = "+" + std::to_string(board.quickStreak);
    } else if (level == kFairlyQuickLevel) {
        cursor.bonusText = "x" + std::to_string(level);
    }
    if (level != kPlainLevel) StartBonusText();
    board.scoreTarget += StonesOnBoard() * (level + 1);
    CurrentScoreTable()[0].entryScore = board.scoreTarget;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
