#include "game/board.h"

#include "game/target.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/platform.h"
#include "scores/score_tables.h"
#include "state/game_state.h"

namespace {

constexpr float kCaptionStep = 8.0f;
constexpr int32_t kCaptionInterval = 4;
constexpr int32_t kFirstGridMax = 6;
constexpr int32_t kPlainPatternSize = 3;
constexpr int32_t kClockGap = 12;
constexpr int32_t kFadeInInterval = 8;
constexpr int32_t kFadeInStep = 4;

// The big caption flies in from a random side; the play screen slows it
// down until it turns back the way it came.
void StartCaptionGlide() {
    BoardState& board = game.board;
    const auto width = static_cast<float>(BigTextWidth(board.chapterCaption));
    const auto surfaceWidth = static_cast<float>(game.surfaceWidth);
    GlideValue& glide = board.captionGlide;
    if (RandomInt(1) == 1) {
        glide.x = -width;
        glide.targetX = surfaceWidth + width;
    } else {
        glide.x = surfaceWidth;
        glide.targetX = -width;
    }
    glide.y =
        static_cast<float>(game.surfaceHeight) / 2.0f - (static_cast<float>(game.gfx.font.bigHeight) / 2.0f + 8.0f);
    glide.targetY = glide.y;
    glide.stepX = kCaptionStep;
    glide.stepY = kCaptionStep;
    glide.interval = kCaptionInterval;
    glide.moving = 1;
}

// Wired modes draw both sizes anew every chapter; the plain modes grow the
// board by one every second chapter.
void ChooseSizes() {
    BoardState& board = game.board;
    if (IsWiredMode(game.gameMode)) {
        board.patternSize = 2 + RandomInt(4);
        board.gridMax = kFirstGridMax + RandomInt(19);
    } else {
        board.patternSize = kPlainPatternSize;
        board.gridMax = kFirstGridMax + board.chapter / 2;
    }
    if (board.gridMax > kLargestGridMax) board.gridMax = kLargestGridMax;
}

// The board is centred on x = 257 and on y = 216 whatever its size.
void PlaceBoard() {
    BoardState& board = game.board;
    board.boardOriginX = game.surfaceWidth / 2 - (board.gridMax * board.cellWidth) / 2 - board.cellWidth / 2;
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
    cell.matchUsed = 0;
    cell.matchColumn = 0;
    cell.matchRow = 0;
}

}  // namespace

int32_t GameModeSeconds(int32_t gameMode) {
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

void StartGame() {
    BoardState& board = game.board;
    game.screen.title = 0;
    game.screen.play = 1;
    board.gameOver = false;
    board.gameRunning = true;
    board.chapter = 0;
    board.score = 0;
    board.scoreTarget = 0;
    board.quickStreak = 0;
    CurrentScoreTable()[0].entryScore = 0;
    game.timeLeft = GameModeSeconds(game.gameMode);
    NextChapter();
    FillBoard();
    PrepareTarget();
}

void NextChapter() {
    BoardState& board = game.board;
    board.chapter += 1;
    board.chapterCaption = "Chapter " + std::to_string(board.chapter);
    StartCaptionGlide();
    ChooseSizes();
}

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
    board.lastCellIndex = i - 1;
    board.clockLineY = board.boardOriginY + BoardHeight() + kClockGap;
    board.scoreText = std::to_string(board.score);
    board.chapterSolved = false;
    board.secondsUsed = 0;
}
