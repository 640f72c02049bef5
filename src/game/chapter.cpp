#include "game/chapter.h"

#include "game/board.h"
#include "game/target.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/platform.h"
#include "replay/recorder.h"
#include "scores/score_tables.h"
#include "state/game_state.h"

namespace {

constexpr float kCaptionStep = 8.0f;
constexpr int32_t kCaptionInterval = 4;
constexpr int32_t kFirstGridMax = 6;
constexpr int32_t kPlainPatternSize = 3;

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

}  // namespace

void StartGame() {
    BoardState& board = game.board;
    game.screen = Screen::Play;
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
    PrepareChallengeBoard(board.chapter);
    board.chapterCaption = "Chapter " + std::to_string(board.chapter);
    StartCaptionGlide();
    ChooseSizes();
}
