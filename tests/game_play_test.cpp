// Whole games through the main loop with the driven clock: the clock and its
// end, hits and misses, scoring and quick solves, the chapter change and the
// game over, played with the mouse as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "game/board.h"
#include "game/chapter.h"
#include "game_driver.h"
#include "gfx/animated.h"
#include "platform/test_control.h"
#include "sound_wait.h"

namespace {

using Play = GameDriver;

// A 7 x 7 board whose 3 x 3 pattern at (0, 0) occurs once more, at (4, 4);
// the stone at (6, 0) lies in neither place.
const std::vector<std::string> kTwoPlaces{
    "#.#...#", ".#.....", "#......", ".......", "....#.#", ".....#.", "....#..",
};

void AimAtTheFirstPlace() {
    game.target.targetColumn = 0;
    game.target.targetRow = 0;
}

TEST_F(Play, ASixtySecondGameLastsSixtyOneSecondsOfClockAfterTheCaption) {
    StartGameFromTitle(0, true);
    const int32_t clockStart = game.playScreen.lastSecondTick;
    EXPECT_EQ(game.timeLeft, 60) << "the clock stood still during the caption";
    EXPECT_EQ(game.playScreen.clockText, "01:00");
    EXPECT_EQ(game.playScreen.clockTextX, 217);
    ASSERT_TRUE(PassUntil([] { return game.timeLeft == 0; }, 2000, 100));
    EXPECT_EQ(game.playScreen.clockText, "00:00");
    EXPECT_EQ(Now() - clockStart, 60000);
    ASSERT_TRUE(PassUntil([] { return game.board.gameOver; }, 2000, 100));
    EXPECT_EQ(Now() - clockStart, 61000);
    EXPECT_EQ(game.playScreen.clockText, "GAME OVER");
    EXPECT_FALSE(game.board.gameRunning);
    EXPECT_GE(Voices(kSoundGameOver), 1);
    Passes(30, 100);
    EXPECT_EQ(game.timeLeft, -1) << "the clock stands still after game over";
}

TEST_F(Play, TheClockShowsMinutesAndSecondsWithinTheHour) {
    const std::vector<std::pair<int32_t, std::string>> cases{
        {60, "01:00"}, {90, "01:30"}, {5, "00:05"}, {0, "00:00"}, {3599, "59:59"}, {3600, "00:00"}, {3725, "02:05"},
    };
    StartGameFromTitle(0);
    for (const auto& [seconds, text] : cases) {
        game.timeLeft = seconds + 1;
        game.playScreen.lastSecondTick = Now() - 1000;
        Pass(0);
        EXPECT_EQ(game.playScreen.clockText, text) << seconds;
    }
}

struct ClickCase {
    const char* name;
    int32_t mouseX;
    int32_t mouseY;
    bool solved;
    bool flashed;
};

TEST_F(Play, AClickIsJudgedWhereverItsStonesEqualTheTarget) {
    // Board of chapter 1: origin (201, 160), 112 pixels square.
    const std::vector<ClickCase> cases{
        {"at the target's own place", 201 + 16 + 8, 160 + 16 + 8, true, false},
        {"at the other place with the same stones", 201 + 5 * 16 + 8, 160 + 5 * 16 + 8, true, false},
        {"one pixel past the bottom-right corner: clamped onto (4, 4)", 201 + 112, 160 + 112, true, false},
        {"at a place with other stones", 201 + 3 * 16 + 8, 160 + 3 * 16 + 8, false, true},
        {"two pixels past the right edge: off the board", 201 + 113, 160 + 40, false, false},
        {"left of the board", 200, 200, false, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartGameDirectly(0);
        LayOutStones(kTwoPlaces);
        AimAtTheFirstPlace();
        ASSERT_EQ(PatternPlaces().size(), 2u);
        const int32_t errorsBefore = Voices(kSoundError);
        ClickAt(c.mouseX, c.mouseY);
        EXPECT_EQ(game.board.chapterSolved, c.solved);
        const StoneCell& farStone = game.board.board[CellIndex(6, 0)];
        EXPECT_EQ(farStone.alpha == 255, c.flashed) << "a miss flashes every stone";
        EXPECT_EQ(Voices(kSoundError) > errorsBefore, c.flashed);
    }
}

// Twenty stones, the target's 3 x 3 pattern at (0, 0) among them.
const std::vector<std::string> kTwentyStones{
    "#.#.###", ".#..#..", "#...###", "##.....", "#..#.#.", "..#..#.", "#.#....",
};

struct ScoringCase {
    int32_t secondsUsed;
    int32_t streakBefore;
    int32_t gain;
    int32_t extraSeconds;
    const char* bonusText;  // "" when no bonus text shows
    int32_t streakAfter;
};

// Chapter 3, 47 seconds on the clock, 20 stones: the clock gives 141 points
// and every stone 1, 3 or 5 more, by how quickly the chapter was solved.
TEST_F(Play, HitsScoreTheClockTimesTheChapterPlusEveryStoneByHowQuick) {
    const std::vector<ScoringCase> cases{
        {5, 0, 161, 0, "", 0},   {3, 2, 161, 0, "", 2},   {2, 1, 201, 0, "x2", 1},
        {1, 0, 241, 1, "+1", 1}, {0, 2, 241, 3, "+3", 3},
    };
    for (const ScoringCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seconds used " << c.secondsUsed);
        StartGameDirectly(0);
        LayOutStones(kTwentyStones);
        AimAtTheFirstPlace();
        ASSERT_EQ(StonesOnBoard(), 20);
        game.board.chapter = 3;
        game.timeLeft = 47;
        game.board.secondsUsed = c.secondsUsed;
        game.board.quickStreak = c.streakBefore;
        game.board.score = 1000;
        game.board.scoreTarget = 1000;
        ClickSquare({0, 0});
        ASSERT_TRUE(game.board.chapterSolved);
        EXPECT_EQ(game.board.scoreTarget, 1000 + c.gain);
        EXPECT_EQ(game.scores.ScoreTables[0][0].entryScore, game.board.scoreTarget) << "row 0 follows every hit";
        EXPECT_EQ(game.timeLeft, 47 + c.extraSeconds);
        EXPECT_EQ(game.board.quickStreak, c.streakAfter);
        EXPECT_EQ(game.cursor.pointsPulse.running != 0, *c.bonusText != 0);
        if (*c.bonusText != 0) {
            EXPECT_EQ(game.cursor.bonusText, c.bonusText);
        }
    }
}

TEST_F(Play, MissesLowerTheQuickStreakButNeverBelowZero) {
    StartGameDirectly(0);
    LayOutStones(kTwoPlaces);
    AimAtTheFirstPlace();
    ClickSquare({0, 0});
    ASSERT_EQ(game.board.quickStreak, 1);
    WaitForNextChapter();
    WaitForClock();
    LayOutStones(kTwoPlaces);
    AimAtTheFirstPlace();
    for (int miss = 0; miss < 2; ++miss) {
        ClickSquare({2, 2});
        ASSERT_FALSE(game.board.chapterSolved);
    }
    EXPECT_EQ(game.board.quickStreak, 0);
    const int32_t clock = game.timeLeft;
    ClickSquare({4, 4});
    EXPECT_EQ(game.board.quickStreak, 1);
    EXPECT_EQ(game.timeLeft, clock + 1) << "the next quick solve adds one second again";
}

// After a hit the score counts up in steps of 3..12 at least 24 ms apart,
// the clock stands still, and 1.5 s after the last step the next chapter
// begins with its clock starting then.
TEST_F(Play, ASolvedChapterCountsUpWithTheClockStoppedThenChanges) {
    StartGameDirectly(1);
    LayOutStones(kTwentyStones);
    AimAtTheFirstPlace();
    game.board.secondsUsed = 5;
    const int32_t clock = game.timeLeft;
    ClickSquare({0, 0});
    ASSERT_EQ(game.board.scoreTarget, clock * 1 + 20);
    int32_t steps = 0;
    int32_t shown = game.board.score;
    int32_t lastStepTick = Now();
    while (game.board.score < game.board.scoreTarget) {
        Pass(10);
        if (game.board.score == shown) continue;
        EXPECT_GE(Now() - lastStepTick, 24);
        EXPECT_GE(game.board.score - shown, 3);
        EXPECT_LE(game.board.score - shown, 12);
        shown = game.board.score;
        lastStepTick = Now();
        ++steps;
    }
    EXPECT_GE(steps, 9);   // 110 points at no more than 12 a step
    EXPECT_LE(steps, 37);  // and no fewer than 3
    EXPECT_EQ(game.board.scoreText, std::to_string(game.board.scoreTarget));
    ASSERT_TRUE(PassUntil([] { return game.board.chapter == 2; }, 500, 10));
    EXPECT_EQ(Now() - lastStepTick, 1500);
    EXPECT_EQ(game.timeLeft, clock) << "the clock stood still from the hit to the next chapter";
    EXPECT_EQ(game.playScreen.lastSecondTick, Now());
}

TEST_F(Play, ClicksAreLostDuringTheCaptionAndInThePassTheClockRunsOut) {
    game.optionChapterinfo = 1;
    StartGame();
    LayOutStones(kTwoPlaces);
    AimAtTheFirstPlace();
    ClickSquare({0, 0});
    ASSERT_EQ(game.board.captionGlide.moving, 1);
    EXPECT_FALSE(game.board.chapterSolved) << "a click during the caption";
    WaitForClock();
    game.timeLeft = 0;
    game.playScreen.lastSecondTick = Now() - 1000;
    ClickSquare({0, 0});
    EXPECT_TRUE(game.board.gameOver);
    EXPECT_FALSE(game.board.chapterSolved) << "the clock ended the game first";
    ClickSquare({0, 0});
    EXPECT_FALSE(game.board.chapterSolved) << "a click after game over";
}

// The grid lines end on the board's outline: the outline is the board's
// last column and row of pixels, and nothing of the grid lies beyond it.
TEST_F(Play, TheGridLinesEndOnTheBoardsOutline) {
    game.optionRasterlines = 1;
    StartGameDirectly(0);
    LayOutStones({"."});
    SetTestCursor(-1, -1);
    Pass();
    const BoardState& board = game.board;
    const int32_t right = board.boardOriginX + BoardWidth() - 1;
    const int32_t bottom = board.boardOriginY + BoardHeight() - 1;
    const uint32_t grey = 0x333333;
    for (int32_t i = 0; i <= board.gridMax + 1; ++i) {
        const int32_t x = std::min(board.boardOriginX + i * board.cellWidth, right);
        const int32_t y = std::min(board.boardOriginY + i * board.cellHeight, bottom);
        EXPECT_EQ(FramePixel(right, y), grey) << "line " << i << " meets the right edge";
        EXPECT_EQ(FramePixel(right + 1, y), 0u) << "line " << i << " ends there";
        EXPECT_EQ(FramePixel(x, bottom), grey) << "line " << i << " meets the bottom edge";
        EXPECT_EQ(FramePixel(x, bottom + 1), 0u) << "line " << i << " ends there";
    }
}

// Backspace (and "(") ends a running game at its next clock second; after
// game over it does nothing: no second game over, no stones lit again.
TEST_F(Play, BackspaceEndsARunningGameAndNothingOnceItIsOver) {
    StartGameDirectly(0);
    LayOutStones(kTwoPlaces);
    AimAtTheFirstPlace();
    Type(8);
    ASSERT_TRUE(PassUntil([] { return game.board.gameOver; }, 100, 100));
    SetTestCursor(-1, -1);
    const StoneCell& apart = game.board.board[static_cast<size_t>(CellIndex(6, 0))];
    ASSERT_TRUE(PassUntil([&apart] { return apart.alpha == 160; }, 500, 20));
    // The sound plays in real time, however quickly the passes go.
    ASSERT_TRUE(WaitUntilSilent(kSoundGameOver));
    for (int32_t code : {8, int32_t{'('}}) {
        Type(code);
        Passes(20, 100);
        EXPECT_EQ(game.timeLeft, -1) << code;
        EXPECT_EQ(game.playScreen.clockText, "GAME OVER") << code;
        EXPECT_EQ(apart.alpha, 160) << "the stones are not lit again, " << code;
        EXPECT_EQ(Voices(kSoundGameOver), 0) << "no second game over sound, " << code;
    }
}

// After game over exactly the stones of the listed places blink: they are
// lit every pass while every other stone settles.
TEST_F(Play, GameOverLightsExactlyTheStonesOfEveryPlaceOfThePattern) {
    for (uint32_t seed : {7u, 8u, 9u}) {
        SeedRandom(seed);
        StartGameDirectly(3);
        std::vector<bool> inPlace(static_cast<size_t>(game.board.lastCellIndex) + 1, false);
        for (const SquarePosition& place : PatternPlaces()) {
            for (int32_t d = 0; d < game.board.patternSize * game.board.patternSize; ++d) {
                inPlace[CellIndex(place.column + d % game.board.patternSize, place.row + d / game.board.patternSize)] =
                    true;
            }
        }
        game.timeLeft = 0;
        ASSERT_TRUE(PassUntil([] { return game.board.gameOver; }, 200, 100));
        SetTestCursor(-1, -1);
        Passes(50, 20);
        for (int32_t i = 0; i <= game.board.lastCellIndex; ++i) {
            const StoneCell& cell = game.board.board[static_cast<size_t>(i)];
            if (cell.stone == 0) continue;
            EXPECT_EQ(cell.alpha == 255, static_cast<bool>(inPlace[i])) << "seed " << seed << " cell " << i;
        }
    }
}

}  // namespace
