// Pulses, glides, the hit test, the jitter and the clamp, stepped by a
// driven clock.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gfx/animated.h"
#include "platform/test_control.h"
#include "state/game_state.h"

namespace {

// Each test starts from a fresh game state under a driven clock set to 10000, and the clock is
// released afterwards.
class AnimatedValues : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        SetTestClock(10000);
    }
    void TearDown() override { ReleaseTestClock(); }

    // Steps the pulse `count` times, each time after its interval has passed.
    std::vector<int32_t> Steps(PulseValue& pulse, int count) {
        std::vector<int32_t> values;
        for (int i = 0; i < count; ++i) {
            // Going one past the interval is needed, because a step is due only strictly after it.
            AdvanceTestClock(static_cast<uint32_t>(pulse.interval) + 1);
            values.push_back(StepPulse(pulse));
        }
        return values;
    }

    // Steps the glide every `milliseconds` until it stops, at most `limit`
    // times. Returns how many steps it took.
    int Steps(GlideValue& glide, uint32_t milliseconds, int limit) {
        int steps = 0;
        // The limit ends the loop for a glide that never arrives, and then the count returned
        // equals the limit.
        while (glide.moving != 0 && steps < limit) {
            AdvanceTestClock(milliseconds);
            StepGlide(glide);
            ++steps;
        }
        return steps;
    }
};

PulseValue Pulse(int32_t value, int32_t step, int32_t interval, int32_t minimum, int32_t maximum, bool bounce) {
    PulseValue pulse;
    PresetPulse(pulse, value, step, interval, minimum, maximum, bounce);
    return pulse;
}

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// A glide already moving from `from` towards `to`, `step` a step on each
// axis, one step per `interval` milliseconds.
GlideValue Glide(Point from, Point to, Point step, int32_t interval) {
    GlideValue glide;
    // lastStep stays 0, so under the clock at 10000 or more the first step is already due.
    glide.moving = 1;
    glide.x = from.x;
    glide.y = from.y;
    glide.targetX = to.x;
    glide.targetY = to.y;
    glide.stepX = step.x;
    glide.stepY = step.y;
    glide.interval = interval;
    return glide;
}

TEST_F(AnimatedValues, BlinkPulseTurnsAtTheTopThenFallsAndBouncesAtItsMinimum) {
    PresetBlinkPulse();
    PulseValue& blink = game.gfx.blinkPulse;
    std::vector<int32_t> values = Steps(blink, 18);
    // The first step overshoots to 263, is clamped and turns the step.
    EXPECT_EQ(values[0], 255);
    EXPECT_EQ(values[1], 247);
    // Falling by 8 each step, the step at index 15 gives 255 - 8 * 15 = 135.
    EXPECT_EQ(values[15], 135);
    EXPECT_EQ(values[16], 128);  // 127 clamped, step turned upward
    EXPECT_EQ(values[17], 136);
    EXPECT_EQ(blink.running, 1);
}

TEST_F(AnimatedValues, FadeFromBlackReachesZeroAfterFifteenStepsAndStopsOnTheSixteenth) {
    PulseValue fade = Pulse(255, -17, 16, 0, 255, false);
    std::vector<int32_t> values = Steps(fade, 15);
    // The fade steps 255 - 17 = 238 first, and fifteen steps of 17 reach exactly 0.
    EXPECT_EQ(values.front(), 238);
    EXPECT_EQ(values.back(), 0);
    EXPECT_EQ(fade.running, 1);
    Steps(fade, 1);
    EXPECT_EQ(fade.value, 0);
    EXPECT_EQ(fade.running, 0);
    int32_t tickBefore = fade.lastStep;
    Steps(fade, 1);
    EXPECT_EQ(fade.lastStep, tickBefore) << "a frozen pulse does not read the clock";
}

TEST_F(AnimatedValues, CaptionPulseStopsOnItsMaximum) {
    PulseValue caption = Pulse(0, 6, 8, 0, 96, false);
    // Sixteen steps of 6 land exactly on 96, but the pulse stops only on the step after that.
    EXPECT_EQ(Steps(caption, 16).back(), 96);
    EXPECT_EQ(caption.running, 1);
    EXPECT_EQ(Steps(caption, 1).back(), 96);
    EXPECT_EQ(caption.running, 0);
}

TEST_F(AnimatedValues, BackgroundPulseRestsTwoStepsAtEachBound) {
    PulseValue background = Pulse(144, 1, 30, 104, 144, true);
    std::vector<int32_t> values = Steps(background, 44);
    EXPECT_EQ(values[0], 144);
    EXPECT_EQ(values[1], 143);
    // Index 40 is 144 - 40 = 104. At each bound the value shows twice, once on arriving and once
    // on the clamped overshoot that turns the step.
    EXPECT_EQ(values[40], 104);
    EXPECT_EQ(values[41], 104);
    EXPECT_EQ(values[42], 105);
}

TEST_F(AnimatedValues, StepWaitsForStrictlyMoreThanItsInterval) {
    PulseValue pulse = Pulse(100, 5, 16, 0, 255, false);
    // lastStep is pinned to the current clock, so the wait below is measured from now.
    pulse.lastStep = 10000;
    AdvanceTestClock(16);
    EXPECT_EQ(StepPulse(pulse), 100) << "exactly the interval is not enough";
    AdvanceTestClock(1);
    EXPECT_EQ(StepPulse(pulse), 105);
    AdvanceTestClock(1000);
    EXPECT_EQ(StepPulse(pulse), 110) << "a late call applies one step, never catches up";
}

TEST_F(AnimatedValues, PulseWithStepZeroStillRecordsTheTick) {
    PulseValue pulse = Pulse(50, 0, 4, 0, 255, true);
    AdvanceTestClock(5);
    EXPECT_EQ(StepPulse(pulse), 50);
    // Even with step 0, the step's tick is stored as 10000 + 5.
    EXPECT_EQ(pulse.lastStep, 10005);
}

TEST_F(AnimatedValues, GlideLandsExactlyOnItsTargetAndStops) {
    GlideValue glide = Glide({8.0f, 500.0f}, {-128.0f, 500.0f}, {4.0f, 2.0f}, 8);
    // The distance is 8 - (-128) = 136, which takes 136 / 4 = 34 steps of 4. Y starts on its
    // target.
    EXPECT_EQ(Steps(glide, 9, 100), 34);
    EXPECT_EQ(glide.x, -128.0f);

    GlideValue overshoot = Glide({0.0f, 500.0f}, {3.0f, 500.0f}, {4.0f, 2.0f}, 8);
    AdvanceTestClock(9);
    // A step of 4 from 0 would pass 3, so the glide lands on the target and stops.
    EXPECT_EQ(StepGlide(overshoot), 0);
    EXPECT_EQ(overshoot.x, 3.0f);
}

TEST_F(AnimatedValues, GlideWithZeroStepOnAnAxisNeverArrivesUnlessAlreadyThere) {
    GlideValue points = Glide({100.0f, 300.0f}, {100.0f, 290.0f}, {0.0f, 0.4f}, 6);
    // X starts on its target, and y covers 10 in steps of 0.4, which is about 25 steps.
    Steps(points, 7, 200);
    EXPECT_EQ(points.moving, 0);

    GlideValue stuck = Glide({0.0f, 290.0f}, {10.0f, 290.0f}, {0.0f, 0.4f}, 6);
    // With x 10 away and its step 0, the glide runs until the limit of 50 steps.
    EXPECT_EQ(Steps(stuck, 7, 50), 50);
    EXPECT_EQ(stuck.moving, 1);
}

TEST_F(AnimatedValues, HitTestIncludesBothEdges) {
    struct Case {
        int32_t x;
        int32_t y;
        int32_t expected;
    };
    for (const Case& c :
         std::vector<Case>{{100, 50, 1}, {120, 60, 1}, {121, 60, 0}, {99, 55, 0}, {110, 61, 0}, {-1, -1, 0}}) {
        game.mouseX = c.x;
        game.mouseY = c.y;
        EXPECT_EQ(HitTest(100, 20, 50, 10), c.expected) << c.x << "," << c.y;
    }
    game.mouseX = -1;
    game.mouseY = -1;
    EXPECT_EQ(HitTest(0, 513, 0, 527), 0) << "the cursor outside the window hits nothing on the surface";
}

TEST_F(AnimatedValues, JitterKeepsThirteenInSixteenAndMovesAtMostThree) {
    // A fixed seed makes the draws repeatable.
    SeedRandom(7);
    std::map<int32_t, int> moves;
    constexpr int kDraws = 32000;
    for (int i = 0; i < kDraws; ++i) ++moves[Jitter(100) - 100];
    EXPECT_NEAR(moves[0], kDraws * 13 / 16, kDraws / 50) << "a drawn magnitude of 0 also leaves it unchanged";
    // Six offsets at 1/32 each make up the 3/16 that is left. A size of 7 means no other offset
    // ever occurs.
    for (int32_t offset : {-3, -2, -1, 1, 2, 3}) EXPECT_NEAR(moves[offset], kDraws / 32, kDraws / 100) << offset;
    EXPECT_EQ(moves.size(), 7u);
}

TEST_F(AnimatedValues, ClampIntAppliesLowThenHigh) {
    EXPECT_EQ(ClampInt(-5, 0, 10), 0);
    EXPECT_EQ(ClampInt(15, 0, 10), 10);
    EXPECT_EQ(ClampInt(5, 0, 10), 5);
    // With low above high, 5 is first raised to 10 and then capped to 0.
    EXPECT_EQ(ClampInt(5, 10, 0), 0) << "with low above high the result is high";
}

TEST_F(AnimatedValues, RoundingSendsExactHalvesToTheEvenNeighbour) {
    EXPECT_EQ(RoundToNearest(-0.5), 0);
    // An exact half goes to the even neighbour: -1.5 becomes -2, -2.5 becomes -2, and 527.5
    // becomes 528.
    EXPECT_EQ(RoundToNearest(-1.5), -2);
    EXPECT_EQ(RoundToNearest(-2.5), -2);
    EXPECT_EQ(RoundToNearest(527.5), 528);
    EXPECT_EQ(RoundToNearest(2.4), 2);
}

}  // namespace
