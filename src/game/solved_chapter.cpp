/*
 * Plays the end of a chapter after a hit: each pass CountUp raises the shown score toward the
 * target that ScoreHit set, while random stones flare and the found square stays lit. Once the two
 * are equal, the caption fades and the target picture slides off to the right. The next chapter is
 * built 1.5 s after the last count step, which lastCountTick marks.
 */
#include "game/solved_chapter.h"

#include "flow/screen_flow.h"
#include "game/board.h"
#include "game/chapter.h"
#include "game/cursor_square.h"
#include "game/target.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kCountInterval = 24;
constexpr int32_t kNextChapterDelay = 1500;
constexpr int32_t kSparkleThreshold = 24;
constexpr float kOffScreen = 8.0f;

// Tests the glide's goal, not its position, so it turns true as soon as the picture is sent away,
// and SendTargetAway sets the glide up only once.
bool TargetSentAway() { return game.target.targetGlide.targetX >= static_cast<float>(game.surfaceWidth) + kOffScreen; }

// The texts fade out, and once the picture has arrived it slides out to
// the right together with the label.
void SendTargetAway() {
    PulseValue& caption = game.board.captionPulse;
    caption.running = 1;
    caption.step = -4;
    GlideValue& glide = game.target.targetGlide;
    // While the arrival glide still runs, this returns early and is called again next pass.
    if (glide.moving != 0) return;
    MoveMenuLabel(false);
    glide.moving = 1;
    glide.targetX = static_cast<float>(game.surfaceWidth) + kOffScreen;
    glide.x = static_cast<float>(game.target.targetRestX);
}

void BeginNextChapter() {
    MoveMenuLabel(true);
    // Order matters: FillBoard needs the new sizes and clears chapterSolved, which ends this
    // phase; PrepareTarget cuts its pattern from the filled board.
    NextChapter();
    FillBoard();
    PrepareTarget();
    // Restarts the second; otherwise RunClock would at once take a second for the time the solved
    // phase lasted.
    game.playScreen.lastSecondTick = Now();
}

void CountUp() {
    BoardState& board = game.board;
    PlayState& play = game.playScreen;
    if (ElapsedSince(play.lastCountTick) < kCountInterval) return;
    if (board.score < board.scoreTarget) {
        // Example: from 380 toward 500, at an average of 7.5 a step, the count takes about 16
        // steps of 24 ms or more.
        board.score += 3 + RandomInt(9);
        if (board.score > board.scoreTarget) board.score = board.scoreTarget;
        play.lastCountTick = Now();
    } else {
        if (!TargetSentAway()) SendTargetAway();
        if (ElapsedSince(play.lastCountTick) >= kNextChapterDelay) BeginNextChapter();
    }
    board.scoreText = std::to_string(board.score);
}

// While much is left to count, a random stone flares up once per pass.
void Sparkle() {
    BoardState& board = game.board;
    if (board.scoreTarget - board.score <= kSparkleThreshold) return;
    StoneCell& cell = board.board[static_cast<size_t>(RandomInt(board.lastCellIndex))];
    if (cell.stone != 0) cell.alpha = 255;
}

void DrawBonusText() {
    CursorState& cursor = game.cursor;
    if (cursor.pointsPulse.running == 0) return;
    StepGlide(cursor.pointsGlide);
    const int32_t alpha = StepPulse(cursor.pointsPulse);
    DrawBigText(RoundToNearest(cursor.pointsGlide.x), RoundToNearest(cursor.pointsGlide.y), cursor.bonusText, alpha);
}

}  // namespace

void RunSolvedPhase() {
    CountUp();
    const BoardState& board = game.board;
    if (board.score != board.scoreTarget) {
        Sparkle();
        LightSquare(game.cursor.cursorX, game.cursor.cursorY, 255);
    }
    DrawBonusText();
}

void ShowAllMatches() {
    if (!game.board.gameOver) return;
    const int32_t blink = StepPulse(game.gfx.blinkPulse);
    const BoardState& board = game.board;
    for (int32_t m = 0; m <= game.target.lastMatchIndex; ++m) {
        const StoneCell& entry = board.board[static_cast<size_t>(m)];
        if (entry.matchUsed != 1) continue;
        LightSquare(board.boardOriginX + entry.matchColumn * board.cellWidth,
                    board.boardOriginY + entry.matchRow * board.cellHeight, blink);
    }
}
