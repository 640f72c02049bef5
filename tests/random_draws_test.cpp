// Every seeded game depends on the order of the random draws: one draw added,
// left out or moved changes every board after it. This replays the draws
// with a generator of its own, seeded alike, and compares each with the game:
// the caption's side, the Wired sizes, every cell, the target's column and
// row, the count-up steps, the sparkling stone, and the clock's trembling
// after game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "game_driver.h"
#include "gfx/fonts.h"
#include "platform/platform.h"
#include "platform/test_control.h"

namespace {

// The platform's draw: a 32-bit Mersenne Twister scaled onto 0..n.
class Replay {
public:
    explicit Replay(uint32_t seed) : generator(seed) {}

    int32_t Draw(int32_t n) {
        if (n <= 0) return 0;
        const uint64_t draw = generator();
        return static_cast<int32_t>((draw * (static_cast<uint64_t>(n) + 1)) >> 32);
    }

    void Jitter() {
        if (Draw(3) != 0) return;
        Draw(3);
        Draw(1);
    }

private:
    std::mt19937 generator;
};

struct DrawCase {
    int32_t gameMode;
    uint32_t seed;
};

class RandomDraws : public GameDriver, public ::testing::WithParamInterface<DrawCase> {
protected:
    // The chapter the game has just built, draw by draw.
    void ExpectChapter(Replay& replay) {
        const BoardState& board = game.board;
        const int32_t captionWidth = BigTextWidth(board.chapterCaption);
        const float from = replay.Draw(1) == 1 ? -static_cast<float>(captionWidth) : game.surfaceWidth;
        EXPECT_EQ(board.captionGlide.x, from) << "caption side, chapter " << board.chapter;

        int32_t patternSize = 3;
        int32_t gridMax = 6 + board.chapter / 2;
        if (GetParam().gameMode >= 3) {
            patternSize = 2 + replay.Draw(4);
            gridMax = 6 + replay.Draw(19);
        }
        gridMax = std::min(gridMax, 25);
        ASSERT_EQ(board.patternSize, patternSize) << "chapter " << board.chapter;
        ASSERT_EQ(board.gridMax, gridMax) << "chapter " << board.chapter;

        const int32_t cells = (gridMax + 1) * (gridMax + 1);
        ASSERT_EQ(board.lastCellIndex, cells - 1);
        for (int32_t i = 0; i < cells; ++i) {
            EXPECT_EQ(board.board[static_cast<size_t>(i)].stone != 0, replay.Draw(1) == 1)
                << "cell " << i << ", chapter " << board.chapter;
        }
        const int32_t corner = gridMax - patternSize + 1;
        EXPECT_EQ(game.target.targetColumn, replay.Draw(corner)) << "chapter " << board.chapter;
        EXPECT_EQ(game.target.targetRow, replay.Draw(corner)) << "chapter " << board.chapter;
    }

    // One pass of the solved phase: a count-up step, then, while much is
    // left to count, the sparkling stone.
    void ExpectCountUpPass(Replay& replay, int32_t& score) {
        const BoardState& board = game.board;
        if (score < board.scoreTarget) score = std::min(score + 3 + replay.Draw(9), board.scoreTarget);
        EXPECT_EQ(board.score, score) << "count-up, chapter " << board.chapter;
        if (board.scoreTarget - score > 24) {
            const StoneCell& cell = board.board[static_cast<size_t>(replay.Draw(board.lastCellIndex))];
            if (cell.stone != 0) {
                EXPECT_EQ(cell.alpha, 255) << "the sparkling stone";
            }
        }
    }

    // Solves the chapter at the target's own place; every pass of 25 ms
    // takes one count-up step, until the next chapter is built.
    void SolveChapter(Replay& replay) {
        const int32_t chapter = game.board.chapter;
        int32_t score = game.board.score;
        ClickSquare({game.target.targetColumn, game.target.targetRow});
        ASSERT_TRUE(game.board.chapterSolved);
        ExpectCountUpPass(replay, score);
        while (game.board.score < game.board.scoreTarget) {
            Pass(25);
            ExpectCountUpPass(replay, score);
        }
        ASSERT_TRUE(PassUntil([chapter] { return game.board.chapter == chapter + 1; }, 200, 25));
        ExpectChapter(replay);
        WaitForClock();
    }
};

TEST_P(RandomDraws, ReplayedIndependentlyTheyMatchTheGame) {
    Replay replay(GetParam().seed);
    SeedRandom(GetParam().seed);
    StartGameDirectly(GetParam().gameMode);
    ExpectChapter(replay);
    for (int32_t chapter = 1; chapter <= 3; ++chapter) SolveChapter(replay);

    SetTestCursor(-1, -1);
    game.timeLeft = 0;
    ASSERT_TRUE(PassUntil([] { return game.board.gameOver; }, 200, 100));
    replay.Jitter();  // the clock line trembles from the pass the game ends in
    replay.Jitter();
    for (int32_t pass = 0; pass < 10; ++pass) {
        Pass();
        replay.Jitter();
        replay.Jitter();
    }
    EXPECT_EQ(RandomInt(1 << 30), replay.Draw(1 << 30)) << "the game drew exactly as often as the replay";
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomDraws,
                         ::testing::Values(DrawCase{0, 2024u}, DrawCase{3, 2024u}, DrawCase{5, 31337u}),
                         [](const ::testing::TestParamInfo<DrawCase>& param) {
                             return "Mode" + std::to_string(param.param.gameMode) + "Seed" +
                                    std::to_string(param.param.seed);
                         });

}  // namespace
