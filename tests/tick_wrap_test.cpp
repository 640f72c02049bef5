// The game keeps animating however long it has run: the title fades in, a
// game starts and its stones appear, the clock counts and the pause darkens
// and lightens, with the millisecond counter past 2^31 (24.9 days) and across
// its wrap to 0 (49.7 days).
#include <gtest/gtest.h>

#include <cstdint>

#include "game_driver.h"
#include "gfx/animated.h"
#include "platform/test_control.h"

namespace {

class TickWrap : public GameDriver, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        startTick = GetParam();
        GameDriver::SetUp();
    }

    static bool EveryStoneSettled() {
        const BoardState& board = game.board;
        for (int32_t i = 0; i <= board.lastCellIndex; ++i) {
            const StoneCell& cell = board.board[static_cast<size_t>(i)];
            if (cell.stone != 0 && cell.alpha != 160) return false;
        }
        return true;
    }
};

TEST_P(TickWrap, FadesStonesClockAndPauseKeepMoving) {
    ASSERT_TRUE(PassUntil([] { return game.flow.fadePulse.running == 0; }, 40));
    EXPECT_EQ(game.flow.fadePulse.value, 0) << "the title has faded in";

    StartGameFromTitle(0);
    ASSERT_TRUE(PassUntil(EveryStoneSettled, 200)) << "the stones fade in";
    const int32_t clock = game.timeLeft;
    ASSERT_TRUE(PassUntil([clock] { return game.timeLeft == clock - 1; }, 80)) << "the clock counts";

    SetTestWaitAdvance(17);
    const uint32_t pauseStart = TickCount();
    ScheduleTestCharacter(pauseStart + 17 * 40, 'x');
    PushTestCharacter('p');
    Pass(0);
    EXPECT_EQ(game.flow.pausePulse.value, 0) << "the pause darkened and lightened again";
    EXPECT_GT(TickCount() - pauseStart, 17u * 40u);
    const uint32_t pauseEnd = TickCount();
    SetTestWaitAdvance(0);
    const int32_t paused = game.timeLeft;
    ASSERT_TRUE(PassUntil([paused] { return game.timeLeft != paused; }, 500, 10));
    EXPECT_EQ(TickCount() - pauseEnd, 1500u) << "the next second comes 1.5 s after the pause";
}

// Just below 2^31, so that the first fades are preset after the counter has
// passed it; well past it; and just below the wrap, so that one pass sees the
// counter read 0.
INSTANTIATE_TEST_SUITE_P(Ticks, TickWrap, ::testing::Values(0x7FFFFF00u, 0x90000000u, 0xFFFFFF00u));

}  // namespace
