#include "screens/play_screen.h"

#include <algorithm>

#include "flow/screen_flow.h"
#include "game/board.h"
#include "game/cursor_square.h"
#include "game/game_clock.h"
#include "game/solved_chapter.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "replay/recorder.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kSettledAlpha = 160;
constexpr int32_t kGridColour = PackColour(0x33, 0x33, 0x33);
constexpr int32_t kClockAlpha = 96;
constexpr float kCaptionSlowdown = 0.1f;
constexpr float kCaptionLastStep = -9.0f;
constexpr int32_t kCaptionMargin = 8;
constexpr int32_t kCaptionTop = 6;
// SmallFont beside the BigFont score, on its baseline.
constexpr int32_t kChallengeGap = 12;
constexpr int32_t kChallengeLineDrop = 8;

// The big caption slows down a little every pass until it turns back and
// leaves the way it came. Returns whether it is still on its way.
bool RunCaption() {
    GlideValue& glide = game.board.captionGlide;
    if (game.optionChapterinfo != 0) {
        StepGlide(glide);
        DrawBigText(RoundToNearest(glide.x), RoundToNearest(glide.y), game.board.chapterCaption, 255);
        glide.stepX -= kCaptionSlowdown;
        if (glide.stepX < kCaptionLastStep) glide.moving = 0;
    } else {
        glide.moving = 0;
    }
    return glide.moving != 0;
}

// The clock starts counting the moment the caption has gone.
void StartClock() {
    SetClockText(FormatClock(game.timeLeft));
    game.playScreen.lastSecondTick = Now();
}

// A line of the board's width covers as many pixels, ending on the outline.
void DrawGrid() {
    const BoardState& board = game.board;
    const int32_t width = BoardWidth();
    const int32_t height = BoardHeight();
    OutlineBox(board.boardOriginX, board.boardOriginY, width, height, kGridColour);
    for (int32_t i = 0; i <= board.gridMax; ++i) {
        const int32_t y = board.boardOriginY + i * board.cellHeight;
        const int32_t x = board.boardOriginX + i * board.cellWidth;
        DrawLine(board.boardOriginX, y, board.boardOriginX + width - 1, y, kGridColour);
        DrawLine(x, board.boardOriginY, x, board.boardOriginY + height - 1, kGridColour);
    }
}

// A stone lit up by anything glows and then fades back toward the goal, one
// step per interval.
void MoveAlphaToward(StoneCell& cell, int32_t goal) {
    if (cell.alpha == goal || ElapsedSince(cell.alphaTick) < cell.alphaInterval) return;
    if (cell.alpha < goal) {
        cell.alpha = std::min(cell.alpha + cell.alphaStep, goal);
    } else {
        cell.alpha = std::max(cell.alpha - cell.alphaStep, goal);
    }
    cell.alphaTick = Now();
}

// Once a solved chapter is counted up, the stones fade away.
void DrawStones() {
    BoardState& board = game.board;
    const bool countedUp = board.chapterSolved && board.score == board.scoreTarget;
    const int32_t goal = countedUp ? 0 : kSettledAlpha;
    for (int32_t i = 0; i <= board.lastCellIndex; ++i) {
        StoneCell& cell = board.board[static_cast<size_t>(i)];
        if (cell.stone == 0) continue;
        DrawTexturedSprite(cell.stone, RoundToNearest(cell.x), RoundToNearest(cell.y), cell.alpha);
        MoveAlphaToward(cell, goal);
    }
}

void DrawBoard() {
    if (game.optionRasterlines != 0 && !game.board.chapterSolved) DrawGrid();
    DrawStones();
}

void DrawTargetPicture() {
    TargetState& target = game.target;
    StepGlide(target.targetGlide);
    const int32_t alpha = StepPulse(target.targetPulse);
    DrawTexturedSprite(target.targetImage, RoundToNearest(target.targetGlide.x), RoundToNearest(target.targetGlide.y),
                       alpha);
}

// The clock line is dim while playing, fades with the other texts once a
// chapter is counted up, and trembles and blinks after game over.
void DrawClockLine() {
    const BoardState& board = game.board;
    const PlayState& play = game.playScreen;
    int32_t x = play.clockTextX;
    int32_t y = board.clockLineY;
    int32_t alpha = kClockAlpha;
    if (board.chapterSolved && board.score >= board.scoreTarget) {
        alpha = board.captionPulse.value;
    } else if (!board.chapterSolved && !board.gameRunning) {
        x = Jitter(x);
        y = Jitter(y);
        alpha = game.gfx.blinkPulse.value;
    }
    DrawBigText(x, y, play.clockText, alpha);
}

// A game on another's boards ends with their score beside the player's.
void DrawChallengedScore(int32_t alpha) {
    const Challenge* challenge = ActiveChallenge();
    if (challenge == nullptr) return;
    const int32_t scoreRight = (game.surfaceWidth + BigTextWidth(game.board.scoreText)) / 2;
    const int32_t y = RoundToNearest(game.flow.labelGlide.y) + kChallengeLineDrop;
    DrawSmallText(scoreRight + kChallengeGap, y, "vs " + std::to_string(challenge->score), alpha);
}

void DrawTexts() {
    DrawClockLine();
    BoardState& board = game.board;
    const int32_t alpha = StepPulse(board.captionPulse);
    DrawSmallText(kCaptionMargin, kCaptionTop, board.chapterCaption, alpha);
    const std::string& mode = game.gameModeCaptions[static_cast<size_t>(game.gameMode)];
    const int32_t modeX = game.surfaceWidth - SmallTextWidth(mode) - kCaptionMargin;
    DrawSmallText(modeX, kCaptionTop, mode, alpha);
    DrawBigText(-1, RoundToNearest(game.flow.labelGlide.y), board.scoreText, alpha);
    if (board.gameOver) DrawChallengedScore(alpha);
}

}  // namespace

void PlayScreen() {
    if (game.board.captionGlide.moving != 0) {
        if (!RunCaption()) StartClock();
        return;
    }
    SteerSquareByKeys();
    RunClock();
    DrawBoard();
    DrawTargetPicture();
    UpdateMenuLabel();
    UpdateCursorSquare();
    ShowAllMatches();
    DrawTexts();
    if (game.board.chapterSolved) RunSolvedPhase();
}
