/*
 * Drives the headless game through its real main loop, one pass at a time. Each pass moves the
 * test clock on, runs the loop's pass and then the replay's follow-up. Input helpers queue one
 * test event and run the pass that takes it in. The predicates read the shared `game` state so
 * that PassUntil can wait on them. Screen points come from the title's menu items and the board's
 * cell layout.
 */
#include "driven/driven_game.h"

#include <vector>

#include "app/main_loop.h"
#include "app/replays.h"
#include "platform/test_control.h"
#include "state/game_state.h"

// The clock, date and seed are set before StartUp so start-up already sees them; dropping the
// pending events means the first pass starts with no input.
bool StartDrivenGame(uint32_t tick, int32_t dateStamp, uint32_t seed, std::string& error) {
    DriveTestRun(tick, dateStamp, seed);
    if (!StartUp(true, error)) return false;
    DiscardPendingEvents();
    return true;
}

// As the main loop runs it: a pass, then what follows a pass of a replay.
void Pass(uint32_t milliseconds) {
    AdvanceTestClock(milliseconds);
    RunPass();
    FollowReplay();
}

void Passes(int count, uint32_t milliseconds) {
    for (int i = 0; i < count; ++i) Pass(milliseconds);
}

bool PassUntil(const std::function<bool()>& done, int limit, uint32_t milliseconds) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Pass(milliseconds);
    }
    // One more check after the last pass, so a condition met by the limit-th pass still counts; a
    // limit of 0 only checks once.
    return done();
}

void Type(int32_t asciiCode) {
    PushTestCharacter(asciiCode);
    Pass();
}

void Press(int32_t key, int times) {
    for (int i = 0; i < times; ++i) {
        PushTestKey(key);
        Pass();
        if (key == kTestKeySpace) Pass();
    }
}

void ClickAt(int32_t x, int32_t y) {
    SetTestCursor(x, y);
    PushTestLeftClick();
    Pass();
}

void ClickTitleItem(int32_t item) {
    const MenuItem& entry = game.gfx.menuItems[static_cast<size_t>(item)];
    ClickAt(entry.x + entry.width / 2, entry.y + entry.height / 2);
    // Moves the cursor to (-1, -1), outside the frame.
    SetTestCursor(-1, -1);
}

bool FadeIsOver() { return game.flow.fadePulse.running == 0; }

bool OpenTitleItem(int32_t item) {
    ClickTitleItem(item);
    return PassUntil([] { return game.screen != Screen::Title && FadeIsOver(); });
}

bool ClockCounts() { return game.board.captionGlide.moving == 0; }

bool PlayFromTitle(int32_t gameMode, bool chapterinfo) {
    game.gameMode = gameMode;
    game.optionChapterinfo = chapterinfo ? 1 : 0;
    // Short-circuits: if item 1 did not lead to the play screen, it never waits for the clock.
    return OpenTitleItem(1) && game.screen == Screen::Play && PassUntil(ClockCounts);
}

void PointAtSquare(SquarePosition square, int32_t& x, int32_t& y) {
    const BoardState& board = game.board;
    // Integer division gives the middle cell: patternSize 3 gives 1, and 4 also gives 1. With
    // origin 100, cellWidth 20, column 2 and size 3: x = 100 + 3*20 + 10 = 170.
    const int32_t centre = (board.patternSize - 1) / 2;
    x = board.boardOriginX + (square.column + centre) * board.cellWidth + board.cellWidth / 2;
    y = board.boardOriginY + (square.row + centre) * board.cellHeight + board.cellHeight / 2;
}

void ClickSquare(SquarePosition square) {
    int32_t x = 0;
    int32_t y = 0;
    PointAtSquare(square, x, y);
    ClickAt(x, y);
}

uint32_t FramePixel(int32_t x, int32_t y) {
    int32_t width = 0;
    int32_t height = 0;
    // Reads the whole frame again on each call.
    const std::vector<uint32_t> pixels = ReadFramePixels(width, height);
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return 0xFFFFFFFFu;
    // Row-major index computed in size_t: with width 640, (3, 2) gives 2*640 + 3 = 1283.
    return pixels[static_cast<size_t>(y) * width + x];
}
