// The scrolling background: positions over passes, the rows its copies are
// drawn at, the wrap, and the flicker of the second layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/background.h"
#include "headless_game.h"
#include "platform/graphics.h"

namespace {

class Background : public HeadlessGame {
protected:
    // Passes that a moving mouse keeps coming, as fast as they can be drawn.
    void BusyPasses(int count, uint32_t milliseconds = 1) {
        for (int i = 0; i < count; ++i) {
            PushTestMouseMotion();
            Pass(milliseconds);
        }
    }
};

TEST(BackgroundRows, RoundHalvesToTheEvenNeighbour) {
    struct Case {
        float position;
        LayerRows layer1;
        LayerRows layer2;
    };
    const Case cases[] = {
        {0.0f, {528, 0}, {0, -528}},    {-0.5f, {528, 0}, {0, -528}},        {-1.0f, {527, -1}, {-1, -529}},
        {-1.5f, {526, -2}, {-2, -530}}, {-2.5f, {526, -2}, {-2, -530}},      {0.5f, {528, 0}, {0, -528}},
        {1.5f, {530, 2}, {2, -526}},    {-527.5f, {0, -528}, {-528, -1056}}, {263.75f, {792, 264}, {264, -264}},
    };
    for (const Case& c : cases) {
        LayerRows one = Layer1Rows(c.position, 528);
        LayerRows two = Layer2Rows(c.position, 528);
        EXPECT_EQ(one.first, c.layer1.first) << c.position;
        EXPECT_EQ(one.second, c.layer1.second) << c.position;
        EXPECT_EQ(two.first, c.layer2.first) << c.position;
        EXPECT_EQ(two.second, c.layer2.second) << c.position;
    }
}

TEST_F(Background, EachPassMovesTheLayersByTheirSpeeds) {
    const BackgroundLayers& background = game.gfx.background;
    const float expected1[] = {-0.5f, -1.0f, -1.5f};
    float expected2 = 0.0f;
    for (float position : expected1) {
        Pass();
        expected2 += 0.25641024f;
        EXPECT_EQ(background.position1, position);
        EXPECT_EQ(background.position2, expected2);
    }
    LayerRows rows = Layer1Rows(background.position1, game.surfaceHeight);
    EXPECT_EQ(rows.first, 526);
    EXPECT_EQ(rows.second, -2);
}

TEST_F(Background, LayersStandStillWhileTheOptionIsOff) {
    Pass();
    game.optionBackground = 0;
    Passes(5);
    EXPECT_EQ(game.gfx.background.position1, -0.5f);
    EXPECT_EQ(game.gfx.background.pulse.value, 144);
    game.optionBackground = 1;
    Pass();
    EXPECT_EQ(game.gfx.background.position1, -1.0f) << "it resumes where it stopped";
}

// Without pictures to draw, passes are cheap enough to run a whole cycle of
// both layers through the real loop.
TEST_F(Background, LayerOneWrapsAfter1056PassesAndLayerTwoInPass2060) {
    BackgroundLayers& background = game.gfx.background;
    background.layer1 = 0;
    background.layer2 = 0;
    CaptureFrames(false);
    BusyPasses(1055);
    EXPECT_EQ(background.position1, -527.5f);
    BusyPasses(1);
    EXPECT_EQ(background.position1, 0.0f) << "-528 is set back to 0 before drawing";
    BusyPasses(2059 - 1056);
    EXPECT_GT(background.position2, 527.0f);
    EXPECT_LT(background.position2, 528.0f);
    BusyPasses(1);
    EXPECT_EQ(background.position2, 0.0f);
}

// With passes further apart than any interval, the flicker steps once per
// pass: down to 104, a rest, up to 144, a rest, and down again. Every pass
// that sees 144 draws the pace of the next run.
TEST_F(Background, FlickerBouncesBetween104And144AtARandomPace) {
    const PulseValue& pulse = game.gfx.background.pulse;
    std::vector<int32_t> seen;
    std::vector<int32_t> paces;
    for (int i = 0; i < 84; ++i) {
        BusyPasses(1, 60);
        seen.push_back(pulse.value);
        if (pulse.value == 144) paces.push_back(pulse.interval);
    }
    std::vector<int32_t> expected{144};
    for (int32_t v = 143; v >= 104; --v) expected.push_back(v);
    expected.push_back(104);
    for (int32_t v = 105; v <= 144; ++v) expected.push_back(v);
    expected.push_back(144);
    expected.push_back(143);
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(paces.size(), 3u);
    for (int32_t pace : paces) {
        EXPECT_GE(pace, 15);
        EXPECT_LE(pace, 50);
    }
}

TEST_F(Background, FlickerWaitsForItsDrawnPace) {
    PulseValue& pulse = game.gfx.background.pulse;
    Pass(60);
    ASSERT_EQ(pulse.value, 144);
    int32_t pace = pulse.interval;
    Pass(static_cast<uint32_t>(pace));
    EXPECT_EQ(pulse.value, 144) << "a step needs more than the interval";
    int32_t redrawn = pulse.interval;
    Pass(static_cast<uint32_t>(std::max(1, redrawn - pace + 1)));
    EXPECT_EQ(pulse.value, 143);
}

// The frame of one layer alone, after moving it to `position` in one pass.
std::vector<uint32_t> LayerFrame(bool first, float position) {
    BackgroundLayers& background = game.gfx.background;
    int32_t keep1 = background.layer1;
    int32_t keep2 = background.layer2;
    if (first) {
        background.layer2 = 0;
        background.position1 = position + background.speed1;
    } else {
        background.layer1 = 0;
        background.position2 = position - background.speed2;
    }
    ClearBackBuffer(0);
    BeginTexturedPass();
    DrawBackground();
    EndTexturedPass();
    PresentFrame(false);
    background.layer1 = keep1;
    background.layer2 = keep2;
    int32_t width = 0;
    int32_t height = 0;
    return ReadFramePixels(width, height);
}

// A layer at offset d must show the picture it shows at rest, rolled by d
// rows: both copies are drawn and meet without a gap or an overlap.
void ExpectRolled(const std::vector<uint32_t>& rest, const std::vector<uint32_t>& moved, int32_t rows) {
    constexpr int32_t kWidth = 514;
    constexpr int32_t kHeight = 528;
    ASSERT_EQ(rest.size(), moved.size());
    for (int32_t y = 0; y < kHeight; ++y) {
        int32_t from = ((y - rows) % kHeight + kHeight) % kHeight;
        for (int32_t x = 0; x < kWidth; x += 7) {
            ASSERT_EQ(moved[static_cast<size_t>(y * kWidth + x)], rest[static_cast<size_t>(from * kWidth + x)])
                << "row " << y << " column " << x;
        }
    }
}

TEST_F(Background, BothCopiesOfEachLayerTileTheSurface) {
    game.gfx.background.pulse.running = 0;
    std::vector<uint32_t> rest1 = LayerFrame(true, 0.0f);
    ExpectRolled(rest1, LayerFrame(true, -1.0f), -1);
    ExpectRolled(rest1, LayerFrame(true, -263.5f), -264);
    ExpectRolled(rest1, LayerFrame(true, -527.5f), 0);
    std::vector<uint32_t> rest2 = LayerFrame(false, 0.0f);
    ExpectRolled(rest2, LayerFrame(false, 100.25f), 100);
    ExpectRolled(rest2, LayerFrame(false, 527.75f), 0);
}

}  // namespace
