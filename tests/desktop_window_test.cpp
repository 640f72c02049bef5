// The window's whole-number scaling, full screen and the passes nobody sees,
// run headless through the real main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/window_scale.h"

namespace {

// The size of the game's frame at scale 1. Every expected value below follows from it.
constexpr int32_t kFrameWidth = 514;
constexpr int32_t kFrameHeight = 528;

struct DisplayCase {
    int32_t usableWidth, usableHeight, scale;
};

// The scale is the largest whole number at which both 514 * s and 528 * s fit within 85% of the
// usable area, and it is at least 1 and at most 4. For 2560 x 1400: 0.85 * 1400 = 1190, which
// holds 2 * 528 = 1056 but not 3 * 528 = 1584, so the scale is 2. For 3840 x 2110: 1793.5 holds
// 1584 but not 2112, so the scale is 3.
TEST(ChooseWindowScale, LargestWholeScaleWithin85PercentOfTheUsableArea) {
    const std::vector<DisplayCase> displays{
        {800, 600, 1},                                      // not even the plain frame fits: it still opens at 1
        {1024, 768, 1},  {1366, 728, 1},  {1920, 1040, 1},  // 2 x 528 = 1056 > 0.85 x 1040
        {2560, 1400, 2}, {3840, 2110, 3}, {5120, 2840, 4}, {7680, 4280, 4},  // never above 4
        {1300, 2000, 2}, {1200, 2000, 1},                                    // a portrait screen: width decides
        {1210, 1243, 2}, {1210, 1242, 1}, {1209, 1243, 1},                   // 1056 / 0.85 and 1028 / 0.85 exactly
        {0, 0, 1},       {-1, 900, 1},                                       // usable area unknown
    };
    for (const DisplayCase& display : displays) {
        EXPECT_EQ(ChooseWindowScale(display.usableWidth, display.usableHeight, kFrameWidth, kFrameHeight),
                  display.scale)
            << display.usableWidth << " x " << display.usableHeight;
    }
}

struct PlacementCase {
    int32_t outputWidth, outputHeight;
    FramePlacement placement;
};

// The scale is the largest whole number at which the frame fits the whole output, with no 85%
// margin, and never less than 1. The offset is half the space left over. For 1920 x 1080: scale 2,
// x = (1920 - 1028) / 2 = 446, y = (1080 - 1056) / 2 = 12. For 1027 x 2000: 1027 < 1028 keeps
// scale 1, and x = 513 / 2 = 256.
TEST(PlaceFrame, LargestWholeScaleCentredInTheOutput) {
    const std::vector<PlacementCase>
        outputs{
            {514, 528, {0, 0, 1}},      {1028, 1056, {0, 0, 2}},    {1920, 1080, {446, 12, 2}},
            {3840, 2160, {892, 24, 4}}, {1024, 768, {255, 120, 1}}, {1027, 2000, {256, 736, 1}},
            {400, 300, {-57, -114, 1}},  // smaller than the frame: plain size, centred, cut at the edges
        };
    for (const PlacementCase& output : outputs) {
        const FramePlacement placement = PlaceFrame(output.outputWidth, output.outputHeight, kFrameWidth, kFrameHeight);
        EXPECT_EQ(placement.x, output.placement.x) << output.outputWidth << " x " << output.outputHeight;
        EXPECT_EQ(placement.y, output.placement.y) << output.outputWidth << " x " << output.outputHeight;
        EXPECT_EQ(placement.scale, output.placement.scale) << output.outputWidth << " x " << output.outputHeight;
    }
}

struct PointCase {
    int32_t outputX, outputY;
    bool inside;
    int32_t frameX, frameY;
};

// The frame coordinate is (output - offset) / scale, rounded down. 1473 gives 1027 / 2 = 513. 1474
// gives 514, which is the frame width and so lies outside. 445 gives -1 rather than 0, so negative
// values round down as well. The coordinates are written even when the point is outside.
TEST(OutputToFrame, EveryScaledPixelMapsBackAndBordersAreOutside) {
    const FramePlacement placement{446, 12, 2};  // 1920 x 1080 in full screen
    const std::vector<PointCase> points{
        {446, 12, true, 0, 0},         {447, 13, true, 0, 0},   {448, 14, true, 1, 1},   {1473, 1067, true, 513, 527},
        {1474, 1067, false, 514, 527}, {445, 12, false, -1, 0}, {446, 11, false, 0, -1}, {0, 0, false, -223, -6},
    };
    for (const PointCase& point : points) {
        int32_t x = 0;
        int32_t y = 0;
        EXPECT_EQ(OutputToFrame(placement, kFrameWidth, kFrameHeight, point.outputX, point.outputY, x, y), point.inside)
            << point.outputX << ", " << point.outputY;
        EXPECT_EQ(x, point.frameX) << point.outputX << ", " << point.outputY;
        EXPECT_EQ(y, point.frameY) << point.outputX << ", " << point.outputY;
    }
}

// The same scripted start at two scales, read back as the window shows it.
class ScaledGame : public ::testing::Test {
protected:
    // Both calls drive the same scripted run, with the same start values, so the two frames can be
    // compared. 100 passes of 16 ms bring the faded-in title. The pixels are read before ShutDown.
    std::vector<uint32_t> WindowAfterPasses(int32_t scale, int32_t& width, int32_t& height) {
        DriveTestRun(1000, 1236684612, 777);
        std::string error;
        EXPECT_TRUE(StartUp(true, error, WindowScaling{scale, false})) << error;
        DiscardPendingEvents();
        for (int i = 0; i < 100; ++i) {  // the title, faded in
            AdvanceTestClock(16);
            RunPass();
        }
        std::vector<uint32_t> pixels = ReadFramePixels(width, height);
        ShutDown();
        ReleaseTestRun();
        return pixels;
    }

    ScratchDirectory scratch;
};

TEST_F(ScaledGame, TheFrameAtScaleTwoIsTheFrameAtScaleOneWithEveryPixelDoubled) {
    int32_t width1 = 0, height1 = 0, width2 = 0, height2 = 0;
    const std::vector<uint32_t> plain = WindowAfterPasses(1, width1, height1);
    const std::vector<uint32_t> doubled = WindowAfterPasses(2, width2, height2);
    ASSERT_EQ(width1, kFrameWidth);
    ASSERT_EQ(height1, kFrameHeight);
    ASSERT_EQ(width2, 2 * kFrameWidth);
    ASSERT_EQ(height2, 2 * kFrameHeight);
    size_t differing = 0;
    // Each pixel of the doubled window must equal the plain pixel at (x / 2, y / 2).
    for (int32_t y = 0; y < height2; ++y) {
        for (int32_t x = 0; x < width2; ++x) {
            differing +=
                doubled[static_cast<size_t>(y) * width2 + x] != plain[static_cast<size_t>(y / 2) * width1 + x / 2];
        }
    }
    EXPECT_EQ(differing, 0u);
    size_t lit = 0;
    // This check keeps two all-black frames from passing the comparison.
    for (uint32_t pixel : plain) lit += pixel != 0;
    EXPECT_GT(lit, plain.size() / 2) << "the compared frame should show something";
}

using DesktopWindow = HeadlessGame;

// The game restarts at scale 2 with no offset, so a window point maps to half its value. x 1028 is
// just past 2 * 514, and there the game reports -1, -1.
TEST_F(DesktopWindow, WindowPointsReachTheGameInFrameCoordinates) {
    ShutDown();
    std::string error;
    ASSERT_TRUE(StartUp(true, error, WindowScaling{2, false})) << error;
    const std::vector<PointCase> points{
        {0, 0, true, 0, 0},           {1, 1, true, 0, 0},         {2, 3, true, 1, 1},      {600, 400, true, 300, 200},
        {1027, 1055, true, 513, 527}, {1028, 500, false, -1, -1}, {-1, 10, false, -1, -1},
    };
    for (const PointCase& point : points) {
        SetTestWindowCursor(point.outputX, point.outputY);
        Pass();
        EXPECT_EQ(game.mouseX, point.frameX) << point.outputX << ", " << point.outputY;
        EXPECT_EQ(game.mouseY, point.frameY) << point.outputX << ", " << point.outputY;
    }
}

TEST_F(DesktopWindow, AClickOnTheTitlesFirstItemAtItsScaledPlaceStartsAGame) {
    ShutDown();
    std::string error;
    ASSERT_TRUE(StartUp(true, error, WindowScaling{2, false})) << error;
    DiscardPendingEvents();
    // At most 2000 passes are run, until the title's fade has finished.
    for (int i = 0; i < 2000 && game.flow.fadePulse.running != 0; ++i) Pass();
    const MenuItem& start = game.gfx.menuItems[1];
    const int32_t x = start.x + start.width / 2;
    const int32_t y = start.y + start.height / 2;

    // Where the item lies at scale 1 is, at scale 2, a point above the menu.
    SetTestWindowCursor(x, y);
    // At scale 2 the unscaled position of the item points at frame (x / 2, y / 2). That lies above
    // the menu, so nothing is chosen.
    PushTestLeftClick();
    Pass();
    EXPECT_EQ(game.flow.menuChoice, 0);

    // 2x + 1 and 2y + 1 fall inside the doubled pixel of (x, y).
    SetTestWindowCursor(2 * x + 1, 2 * y + 1);
    PushTestLeftClick();
    Pass();
    EXPECT_EQ(game.mouseX, x);
    EXPECT_EQ(game.mouseY, y);
    // The pointer is moved off so that it picks nothing while the screen changes.
    SetTestCursor(-1, -1);
    for (int i = 0; i < 2000 && game.screen != Screen::Play; ++i) Pass();
    EXPECT_EQ(game.screen, Screen::Play) << "the game has started";
    EXPECT_NE(game.screen, Screen::Title);
}

TEST_F(DesktopWindow, F11SwitchesFullScreenWithBlackBordersAndTypesNothing) {
#ifdef _WIN32
    // SDL built for Windows leaves a window's new size after the switch to
    // the Windows video driver's own messages, which the headless display
    // never sends; the Windows session plays F11 in a real window instead.
    GTEST_SKIP() << "the headless display of SDL's Windows build keeps the window's size in full screen";
#endif
    Pass();
    int32_t width = 0;
    int32_t height = 0;
    ReadFramePixels(width, height);
    ASSERT_EQ(width, kFrameWidth);
    // The count of presented frames before the switch.
    const uint32_t presentedBefore = PresentedFrameCount();

    PushTestFullscreenKey();
    Pass();
    Pass();
    const std::vector<uint32_t> full = ReadFramePixels(width, height);
    ASSERT_GT(width, kFrameWidth) << "the dummy display is larger than the frame";
    const FramePlacement placement = PlaceFrame(width, height, kFrameWidth, kFrameHeight);
    // The two opposite corners lie in the border that PlaceFrame leaves around the frame.
    EXPECT_EQ(full[0], 0u) << "a black border";
    EXPECT_EQ(full[static_cast<size_t>(height - 1) * width + width - 1], 0u);
    // F11 reaches the game neither as a typed character nor as a character event.
    EXPECT_EQ(game.TypedChar, 0);
    EXPECT_NE(game.passEvent, kEventChar);
    // Both passes after the switch presented a frame.
    EXPECT_EQ(PresentedFrameCount(), presentedBefore + 2);

    // A window point at offset + 10 and + 20 frame pixels, times the scale, comes back as frame
    // (10, 20).
    SetTestWindowCursor(placement.x + 10 * placement.scale, placement.y + 20 * placement.scale);
    Pass();
    EXPECT_EQ(game.mouseX, 10);
    EXPECT_EQ(game.mouseY, 20);

    PushTestFullscreenKey();
    Pass();
    Pass();
    ReadFramePixels(width, height);
    EXPECT_EQ(width, kFrameWidth);
    EXPECT_EQ(height, kFrameHeight);
}

// Ten passes of 25000 ms take 250 s. While the window is hidden, no frame is presented and the
// window's pixels stay the same. lastStart moves at least 249600 ms on, so the tune started again.
// The first pass after the window is shown again presents exactly one frame.
TEST_F(DesktopWindow, AHiddenWindowKeepsTheMusicGoingButDrawsNothing) {
    ASSERT_EQ(game.optionMusic, 1);
    ASSERT_NE(game.audio.MusicPeriod, 0) << "the tune plays from start-up";
    const uint32_t tuneStart = game.audio.lastStart;
    Pass();
    const uint32_t presented = PresentedFrameCount();
    const std::vector<uint32_t> shown = [] {
        int32_t w = 0, h = 0;
        return ReadFramePixels(w, h);
    }();

    SetTestWindowHidden(true);
    Passes(10, 25000);  // 250 s: past the tune's end
    EXPECT_EQ(PresentedFrameCount(), presented);
    EXPECT_GE(game.audio.lastStart, tuneStart + 249600u) << "the tune restarted while hidden";
    int32_t w = 0, h = 0;
    EXPECT_EQ(ReadFramePixels(w, h), shown) << "nothing was drawn over the last frame";

    SetTestWindowHidden(false);
    Pass();
    EXPECT_EQ(PresentedFrameCount(), presented + 1);
}

}  // namespace
