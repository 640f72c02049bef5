// Play without a mouse: the arrow keys move the pointer the rules read as
// the mouse from target to target, and Space clicks where it is. Run through
// the real passes on every screen, on the board, over a whole game, and
// across the hand-over between the mouse and the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "flow/screen_flow.h"
#include "game_driver.h"
#include "platform/test_control.h"

namespace {

// Every test begins on the title after WaitForFade, before any arrow, so the pointer has no key
// target yet; the steps below write that as -1, -1.
class KeyboardPlay : public GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        CaptureFrames(false);
        WaitForFade();
    }

    void PressAll(const std::vector<int32_t>& keys) {
        for (int32_t key : keys) Press(key);
    }

    // Code 13 is Enter, which leaves the current screen; waiting out the fade keeps the next keys
    // from landing mid-transition.
    void BackToTheTitle() {
        Type(13);
        ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Title && game.flow.fadePulse.running == 0; }));
    }

    // A pending menu choice means a screen is still coming in from the title; it is waited for so
    // the Enter goes to that screen rather than to the title.
    void Leave() {
        if (game.flow.menuChoice != 0) {
            ASSERT_TRUE(PassUntil([] { return game.screen != Screen::Title && game.flow.fadePulse.running == 0; }));
        }
        WaitForFade();
        if (game.screen != Screen::Title) BackToTheTitle();
    }

    void ExpectPointerAt(int32_t x, int32_t y, const std::string& what) {
        EXPECT_EQ(game.mouseX, x) << what;
        EXPECT_EQ(game.mouseY, y) << what;
    }

    // The square's place, in columns and rows from the board's top left.
    SquarePosition SquarePlace() {
        // Integer division by the cell size turns pixel offsets into places; with 16-pixel cells,
        // as in the board test, a cursorX of origin + 48 is column 3.
        const BoardState& board = game.board;
        return {(game.cursor.cursorX - board.boardOriginX) / board.cellWidth,
                (game.cursor.cursorY - board.boardOriginY) / board.cellHeight};
    }

    // The first arrow of a chapter puts the square on the top-left place;
    // from there on to this one.
    void SteerSquareTo(SquarePosition place) {
        // The first arrow only places the square, whatever its direction, so this Right moves
        // nothing further; the counted presses that follow each move one cell.
        Press(kTestKeyRight);
        ASSERT_EQ(game.cursor.cursorX, game.board.boardOriginX) << "each chapter starts at the top left";
        ASSERT_EQ(game.cursor.cursorY, game.board.boardOriginY);
        Press(kTestKeyRight, place.column);
        Press(kTestKeyDown, place.row);
        // Read back from the cursor so that a press swallowed at an edge shows up as a wrong
        // place.
        const SquarePosition reached = SquarePlace();
        ASSERT_EQ(reached.column, place.column);
        ASSERT_EQ(reached.row, place.row);
    }
};

// Title items lie at y 160, 212, 264, 316, 368 (51 high, x 167..348);
// settings rows at y 153 + 34 k with arrows at x 234 and 456; score rows at
// y 145 + 24 r, the status line at 500; the page arrows at (462, 504) and
// (486, 504). Steps on the same screen follow on from each other; a step on
// another screen opens that screen afresh from the title, with the mouse.
struct KeyStep {
    // Shown in every failure message of the step.
    const char* name;
    int32_t titleItem;  // the screen: the title item that opens it, 0 for the title itself
    std::vector<int32_t> keys;
    // Where the pointer must stand after the keys; on the title that is the item's middle, for
    // example 257, 185 for start at x 167..348, y 160 + 25; -1, -1 means no target yet.
    int32_t pointerX;
    int32_t pointerY;
    // Checked after the pointer, against the game state the keys should have changed.
    std::function<bool()> effect;
};

// Short names keep the step table at one line a step.
constexpr int32_t U = kTestKeyUp;
constexpr int32_t D = kTestKeyDown;
constexpr int32_t L = kTestKeyLeft;
constexpr int32_t R = kTestKeyRight;
constexpr int32_t Space = kTestKeySpace;

// Settings arrows at 234 and 456 put the pointer at 244 and 466, and row k at 153 + 34k + 10, so
// Sound FX, row 4, is at 299 and Rasterlines, row 6, at 367. Page arrows at 462 and 486 give 470
// and 494, at y 512. Left twice from mode 1 gives 0, then wraps to 5. Score pages step by ten, and
// Left from page 0 wraps to 90. The checks read entry 1 for row 0 of page 0 and entry 13 for row 2
// of page 10.
TEST_F(KeyboardPlay, KeysMoveThePointerOverEveryScreensTargetsAndClick) {
    // One step a line, as a table.
    // clang-format off
    const std::vector<KeyStep> steps{
        {"title: Space before any arrow clicks nowhere", 0, {Space}, -1, -1, [] { return game.flow.menuChoice == 0; }},
        {"title: the first press goes to start, no further", 0, {L}, 257, 185,
         [] { return game.gfx.menuItems[1].alpha > 128 && game.flow.menuChoice == 0; }},
        {"title: down two items", 0, {D, D}, 257, 289, [] { return game.gfx.menuItems[3].alpha > 128; }},
        {"title: up stops at start", 0, {U, U, U}, 257, 185, [] { return true; }},
        {"title: down stops at exit", 0, {D, D, D, D, D, D}, 257, 393, [] { return true; }},
        {"title: Space chooses", 0, {U, U, U, Space}, 257, 237,
         [] { return game.flow.menuChoice == 2 && game.flow.fadePulse.running == 1; }},
        {"settings: first press on the first row's >", 2, {D}, 466, 163, [] { return game.gameMode == 0; }},
        {"settings: Right clicks >", 2, {R}, 466, 163, [] { return game.gameMode == 1; }},
        {"settings: Left clicks <", 2, {L, L}, 244, 163, [] { return game.gameMode == 5; }},
        {"settings: rows keep the side; Left on Sound FX", 2, {D, D, D, D, L}, 244, 299,
         [] { return game.gameMode == 5 && game.optionSoundFx == 0; }},
        {"settings: down stops at Rasterlines", 2, {D, D, D, D}, 244, 367, [] { return game.optionRasterlines == 1; }},
        {"settings: Space clicks the arrow under the pointer", 2, {U, U, U, U, U, R, Space}, 466, 197,
         [] { return game.board.stoneSet == 2; }},
        {"scores: first press on the first row", 3, {R}, 257, 154,
         [] { return game.ScorePage == 0 && game.scores.ScoreTables[5][1].displayAlpha > 200; }},
        {"scores: Right turns the page", 3, {D, R}, 494, 512, [] { return game.ScorePage == 10; }},
        {"scores: Up and Down go on from the row", 3, {D}, 257, 202,
         [] { return game.scores.ScoreTables[5][13].displayAlpha > 200; }},
        {"scores: Left from the first page wraps", 3, {L, L}, 470, 512, [] { return game.ScorePage == 90; }},
        {"scores: the status line below the rows", 3, {D, D, D, D, D, D, D, D, D, D}, 257, 510,
         [] { return game.screens.statusAlpha > 96; }},
        {"scores: Space on online submit starts the exchange", 3, {Space}, 257, 510,
         [] { return game.scores.StatusText != "online submit"; }},
        {"info: first press on >, no page turn", 4, {L}, 494, 512, [] { return game.screens.InfoPage == 0; }},
        {"info: Up and Down have no targets", 4, {U, D}, 494, 512, [] { return game.screens.InfoPage == 0; }},
        {"info: Right turns the page", 4, {R}, 494, 512, [] { return game.screens.InfoPage == 1; }},
        {"info: Left turns it too", 4, {L}, 470, 512, [] { return game.screens.InfoPage == 0; }},
    };
    // clang-format on
    int32_t screen = 0;
    // A step on a new screen either waits out the fade that the previous step's Space started (the
    // settings steps follow "Space chooses", menu choice 2) or goes back to the title and opens
    // the screen by mouse.
    for (const KeyStep& step : steps) {
        if (step.titleItem != screen && game.flow.menuChoice == step.titleItem) {
            ASSERT_TRUE(PassUntil([] { return game.screen != Screen::Title && game.flow.fadePulse.running == 0; }));
        } else if (step.titleItem != screen) {
            ASSERT_NO_FATAL_FAILURE(Leave());
            ChooseTitleItem(step.titleItem);
        }
        // Steps on the same screen skip both branches, so their presses carry on from where the
        // last step left the pointer.
        screen = step.titleItem;
        PressAll(step.keys);
        ExpectPointerAt(step.pointerX, step.pointerY, step.name);
        EXPECT_TRUE(step.effect()) << step.name;
    }
}

TEST_F(KeyboardPlay, OnTheBoardTheSquareStartsTopLeftMovesACellAndStopsAtTheEdges) {
    StartGameDirectly(0);
    const BoardState& board = game.board;
    Press(kTestKeyDown);
    EXPECT_EQ(game.cursor.cursorX, board.boardOriginX) << "the first arrow: the top-left place";
    EXPECT_EQ(game.cursor.cursorY, board.boardOriginY);
    // The pointer stands 24 pixels in from the square's corner, the middle of its second 16-pixel
    // cell.
    ExpectPointerAt(board.boardOriginX + 24, board.boardOriginY + 24, "on the square's centre cell");
    Press(kTestKeyUp, 2);
    Press(kTestKeyLeft, 2);
    EXPECT_EQ(game.cursor.cursorX, board.boardOriginX) << "stopped at the top-left edges";
    EXPECT_EQ(game.cursor.cursorY, board.boardOriginY);
    Press(kTestKeyRight);
    EXPECT_EQ(game.cursor.cursorX, board.boardOriginX + 16) << "one cell";
    Press(kTestKeyRight, 5);
    // From origin + 16, five Rights stop at cursorMaxX, and three Lefts land back on origin + 16,
    // so cursorMaxX here is origin + 64.
    EXPECT_EQ(game.cursor.cursorX, game.target.cursorMaxX) << "stopped at the right edge";
    Press(kTestKeyLeft, 3);
    EXPECT_EQ(game.cursor.cursorX, board.boardOriginX + 16);
    // The true flag makes each Down a repeat of a held key, as the message says; eight such passes
    // are enough to reach cursorMaxY.
    for (int i = 0; i < 8; ++i) {
        PushTestKey(kTestKeyDown, true);
        Pass();
    }
    EXPECT_EQ(game.cursor.cursorY, game.target.cursorMaxY) << "key repeat moves it on, to the bottom edge";
}

TEST_F(KeyboardPlay, SpaceOnTheSquareIsAHitOrAMissExactlyAsAClickThere) {
    StartGameDirectly(0);
    // A 7 by 7 board with stones on the diagonal; the target place is set to (0, 0) by hand.
    LayOutStones({"#......", ".#.....", "..#....", ".......", ".......", ".......", "......."});
    game.target.targetColumn = 0;
    game.target.targetRow = 0;
    // Streak 2, so the miss can be seen to lower it to 1.
    game.board.quickStreak = 2;
    // The first Right only places the square at (0, 0); the second moves it to (1, 0).
    Press(kTestKeyRight);
    Press(kTestKeyRight);
    // Error voices are counted first, so the check sees the sound that the miss adds.
    const int32_t errors = Voices(kSoundError);
    Press(kTestKeySpace);
    EXPECT_FALSE(game.board.chapterSolved) << "(1, 0) holds another pattern";
    EXPECT_EQ(game.board.quickStreak, 1) << "a miss costs the streak as a click does";
    EXPECT_GT(Voices(kSoundError), errors);
    Press(kTestKeyLeft);
    // Space held across two passes stands for key repeat and must not click a second time.
    PushTestKey(kTestKeySpace, true);
    Passes(2);
    EXPECT_FALSE(game.board.chapterSolved) << "a held Space does not click again";
    Press(kTestKeySpace);
    EXPECT_TRUE(game.board.chapterSolved);
    EXPECT_EQ(game.cursor.cursorX, game.board.boardOriginX);
    EXPECT_EQ(game.cursor.bonusText, "+2");
    // With the pointer at origin + 24, the glide of the bonus starts at origin + 8, 16 to the
    // left, as it does for a click at the same spot.
    EXPECT_EQ(game.cursor.pointsGlide.x, static_cast<float>(game.board.boardOriginX + 24 - 16))
        << "the bonus is centred on the pointer, as on a click";
}

// Every chapter is solved by keys at a place found from the game state; the
// game ends with Backspace, and the name goes in by keys too.
TEST_F(KeyboardPlay, AWholeGameByKeysAlone) {
    constexpr int32_t kChapters = 10;
    SeedRandom(4242);
    game.gameMode = 3;  // Wired: a new board size and pattern size every chapter
    game.optionChapterinfo = 0;
    // On a fresh title Down selects start and Space chooses it, so play begins without the mouse.
    Press(kTestKeyDown);
    Press(kTestKeySpace);
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Play && game.flow.fadePulse.running == 0; }));
    ASSERT_NO_FATAL_FAILURE(WaitForClock());
    // A seed of its own, apart from the game's, keeps the place chosen in each chapter the same on
    // every run.
    std::mt19937 chance(99);
    for (int32_t chapter = 1; chapter <= kChapters; ++chapter) {
        ASSERT_EQ(game.board.chapter, chapter);
        const std::vector<SquarePosition> places = PatternPlaces();
        ASSERT_FALSE(places.empty());
        // Any place of the pattern solves the chapter; one is picked at random to vary where the
        // square must be steered.
        std::uniform_int_distribution<size_t> pick(0, places.size() - 1);
        ASSERT_NO_FATAL_FAILURE(SteerSquareTo(places[pick(chance)]));
        Press(kTestKeySpace);
        ASSERT_TRUE(game.board.chapterSolved) << "chapter " << chapter;
        // A short count-up, then on to the next chapter.
        game.board.score = std::max(game.board.score, game.board.scoreTarget - 40);
        ASSERT_NO_FATAL_FAILURE(WaitForNextChapter());
        ASSERT_NO_FATAL_FAILURE(WaitForClock());
    }
    // Read before Backspace, because the count-up was cut short and scoreTarget is what the table
    // must hold.
    const int32_t earned = game.board.scoreTarget;
    // Code 8 is Backspace, which ends the game; the wait lasts until the label on the game-over
    // screen has stopped moving.
    Type(8);
    ASSERT_TRUE(PassUntil([] { return game.board.gameOver && game.flow.labelGlide.moving == 0; }, 30, 100));
    Type(13);
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::NameEntry && game.flow.fadePulse.running == 0; }));
    // Cleared so that the stored name is exactly the four typed letters.
    game.screens.NameBuffer.clear();
    for (char c : std::string("Keys")) Type(c);
    Type(13);
    // Table 3 goes with gameMode 3; the search starts at entry 1, passing over entry 0.
    const ScoreTable& table = game.scores.ScoreTables[3];
    const auto stored =
        std::find_if(table.begin() + 1, table.end(), [](const ScoreEntry& row) { return row.entryName == "Keys"; });
    ASSERT_NE(stored, table.end());
    EXPECT_EQ(stored->entryScore, earned);
    EXPECT_EQ(stored->entryChapter, kChapters);
}

TEST_F(KeyboardPlay, TheMouseTakesThePointerBackByMovingAndTheKeysResumeWhereTheyWere) {
    const MenuItem& score = game.gfx.menuItems[3];
    // Moving onto the score item hands the pointer to the mouse.
    SetTestCursor(score.x + 20, score.y + 20);
    Pass();
    ExpectPointerAt(score.x + 20, score.y + 20, "the mouse owns the pointer");
    Press(kTestKeyDown);
    // The first arrow picks start, as on a fresh title, not the item under the mouse.
    ExpectPointerAt(257, 185, "the first arrow: start, though the mouse rests on score");
    Press(kTestKeyDown);
    ExpectPointerAt(257, 237, "set");
    Pass();
    ExpectPointerAt(257, 237, "a resting mouse leaves the pointer to the keys");
    // A one-pixel move is enough to take the pointer back.
    SetTestCursor(score.x + 21, score.y + 20);
    Pass();
    ExpectPointerAt(score.x + 21, score.y + 20, "a moved mouse has it back at once");
    Press(kTestKeyDown);
    // The first Down after the mouse has moved returns the pointer to set, the item the keys last
    // held, rather than stepping on from it.
    ExpectPointerAt(257, 237, "the keys come back to set, without moving further");
    Press(kTestKeyDown);
    ExpectPointerAt(257, 289, "then on to score");
    // A click where the mouse rests belongs to the mouse and chooses score, menu choice 3.
    ClickAt(score.x + 21, score.y + 20);
    ExpectPointerAt(score.x + 21, score.y + 20, "a click of the resting mouse is the mouse's");
    EXPECT_EQ(game.flow.menuChoice, 3);
}

TEST_F(KeyboardPlay, ANewScreenOrChapterStartsTheKeysAfresh) {
    Press(kTestKeyDown, 2);
    Press(kTestKeySpace);
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Settings && game.flow.fadePulse.running == 0; }));
    // The Space that chose settings leaves no key target on the new screen.
    ExpectPointerAt(-1, -1, "no target until the first arrow on the new screen");
    Press(kTestKeyUp);
    ExpectPointerAt(466, 163, "the first row, whatever the arrow");
    BackToTheTitle();
    StartGameDirectly(0);
    const std::vector<SquarePosition> places = PatternPlaces();
    SteerSquareTo(places.front());
    Press(kTestKeySpace);
    ASSERT_TRUE(game.board.chapterSolved);
    // The next chapter and its clock are waited for before the square is checked to be cleared
    // again.
    WaitForNextChapter();
    WaitForClock();
    Pass();
    ExpectPointerAt(-1, -1, "the next chapter's square waits for an arrow");
    Press(kTestKeyLeft);
    // Even Left, which has nowhere to go from the corner, places the square at the top left.
    EXPECT_EQ(game.cursor.cursorX, game.board.boardOriginX);
    EXPECT_EQ(game.cursor.cursorY, game.board.boardOriginY);
}

TEST_F(KeyboardPlay, OnTheNameEntrySpaceIsACharacterAndArrowsDoNothing) {
    game.board.score = 900;
    game.board.chapter = 2;
    BeginNameEntry();
    Pass();
    game.screens.NameBuffer = "Al";
    SetTestCursor(30, 510);  // over the "menu" label
    // Sixty passes with the mouse resting over the label, so that a Space taken as a click would
    // reach it.
    Passes(60);
    // Space types a space into the name, while Up and Right leave the name alone.
    Press(kTestKeySpace);
    Press(kTestKeyUp);
    Press(kTestKeyRight);
    for (char c : std::string("Bo")) Type(c);
    EXPECT_EQ(game.screens.NameBuffer, "Al Bo");
    EXPECT_EQ(game.flow.fadePulse.running, 0) << "Space did not click the label under the mouse";
    EXPECT_EQ(game.screen, Screen::NameEntry);
}

}  // namespace
