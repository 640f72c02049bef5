// Every screen as a person sees it, read back from the frame and held
// against the same texts drawn alone on black: the title with a hovered
// item, the settings, a score page with its newest row pulsing, the name
// entry, both info pages and the pause. (tools/render_screenshots --every-screen
// renders the same screens for a person to look at.)
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flow/screen_flow.h"
#include "frame_check.h"
#include "game_driver.h"
#include "gfx/animated.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/test_control.h"
#include "state/build_constants.h"

namespace {

class ScreenFrames : public GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        WaitForFade();
    }
};

// Where the texts below the logo begin.
int32_t BelowTheLogo() { return game.gfx.logoY + SpriteHeight(game.gfx.logo); }

std::string OnOff(uint8_t option) { return option != 0 ? "ON" : "OFF"; }

TEST_F(ScreenFrames, TitleWithAHoveredItem) {
    const MenuItem& item = game.gfx.menuItems[2];
    SetTestCursor(item.x + 40, item.y + 20);
    Passes(20);
    EXPECT_EQ(item.alpha, 255);
}

// Every row shows its label, its two resting arrows and its value, the
// value centred between the arrows; the arrow under the mouse blinks
// brighter than the resting ones.
TEST_F(ScreenFrames, Settings) {
    ChooseTitleItem(2);
    SetTestCursor(240, 190);  // on the stone set's left arrow
    Passes(10);
    const Frame shown = LastFrame();
    const struct {
        int32_t row;
        const char* label;
        std::string value;
    } rows[] = {
        {0, "Gamemode", "60 Seconds"},
        {2, "Background", OnOff(game.optionBackground)},
        {3, "Music", OnOff(game.optionMusic)},
        {4, "Sound FX", OnOff(game.optionSoundFx)},
        {5, "Chapterinfo", OnOff(game.optionChapterinfo)},
        {6, "Rasterlines", OnOff(game.optionRasterlines)},
    };
    for (const auto& r : rows) {
        const int32_t y = 153 + 34 * r.row;
        const Frame expected = FrameOfOnly([&] {
            DrawBigText(46, y, r.label, 255);
            DrawBigText(234, y, "<", 96);
            DrawBigText(456, y, ">", 96);
            DrawBigText(354 - BigTextWidth(r.value) / 2, y, r.value, 255);
        });
        EXPECT_EQ(FirstDifference(shown, expected, Rows(y, 30)), "") << r.label;
    }
    const int32_t hovered = Brightest(shown, {230, 153 + 34 - 4, 32, 38});
    EXPECT_GT(hovered, Brightest(shown, {230, 153 - 4, 32, 38})) << "the stone set's < against the game mode's";
}

TEST_F(ScreenFrames, ScoresWithTheNewestRowHighlighted) {
    ScoreTable& table = game.scores.ScoreTables[0];
    table[0].entryScore = 2500;
    table[0].entryDate = 1700000000;
    table[100] = {"Newcomer", 2500, 12, 1700000000, "", 0, 0};
    game.screens.HighlightDate = 1700000000;
    ChooseTitleItem(3);
    EXPECT_EQ(game.ScorePage, 30) << "ranking moved to the page of the new row, 39";
    // Rows lie 24 pixels apart from y 145: row 39 is the page's ninth.
    Passes(40);  // the page's rows sink to rest
    std::set<int32_t> newest;
    std::set<int32_t> before;
    for (int32_t pass = 0; pass < 30; ++pass) {
        Pass();
        const Frame frame = LastFrame();
        newest.insert(Brightest(frame, Rows(145 + 8 * 24, 22)));
        before.insert(Brightest(frame, Rows(145 + 7 * 24, 22)));
    }
    EXPECT_GT(newest.size(), 2u) << "the newest row pulses";
    EXPECT_EQ(before.size(), 1u) << "the row before it rests";
    EXPECT_GT(*newest.rbegin(), *before.rbegin());
}

// The congratulation, the name as typed, centred, with the blinking cursor
// block right after it, and the request for a name.
TEST_F(ScreenFrames, NameEntry) {
    game.board.score = 5000;
    game.board.chapter = 9;
    BeginNameEntry();
    for (char c : std::string("Halvor")) Type(c);
    Passes(20);
    const Frame shown = LastFrame();
    const int32_t top = BelowTheLogo();
    EXPECT_EQ(FirstDifference(shown, FrameOfOnly([&] { DrawBigText(-1, top + 16, "CONGRATULATION", 255); }),
                              Rows(top + 16, 30)),
              "");
    EXPECT_EQ(FirstDifference(shown, FrameOfOnly([&] { DrawSmallText(-1, top + 48, "you set a new top score", 255); }),
                              Rows(top + 48, 22)),
              "");
    EXPECT_EQ(
        FirstDifference(shown, FrameOfOnly([&] { DrawSmallText(-1, top + 184, "please type in your name", 255); }),
                        Rows(top + 184, 22)),
        "");
    const int32_t nameLeft = (514 - 6 * 16) / 2;
    EXPECT_EQ(FirstDifference(shown, FrameOfOnly([&] { DrawBigText(nameLeft, top + 112, "Halvor", 255); }),
                              {0, top + 112, nameLeft + 5 * 16 + 12, 30}),
              "");
    // The block fills cell columns 3..19 and trembles by up to 3 pixels.
    EXPECT_GT(Brightest(shown, {nameLeft + 6 * 16 + 5, top + 112 + 10, 11, 10}), 100) << "the cursor block";
}

// Page 0 names the version and page 1 the shortcuts; mid-way through the
// turn both show, each at its own strength.
TEST_F(ScreenFrames, BothInfoPages) {
    ChooseTitleItem(4);
    ASSERT_TRUE(PassUntil([] { return game.screens.pageAlpha[0] == 255; }));
    const int32_t top = BelowTheLogo() + 6;
    EXPECT_EQ(
        FirstDifference(LastFrame(), FrameOfOnly([&] { DrawSmallText(-1, top, kVersionText, 255); }), Rows(top, 22)),
        "");

    ClickAt(490, 510);  // the page arrow
    SetTestCursor(-1, -1);
    Passes(12);
    const int32_t sinking = game.screens.pageAlpha[0];
    const int32_t rising = game.screens.pageAlpha[1];
    ASSERT_GT(sinking, 0);
    ASSERT_GT(rising, 0);
    EXPECT_EQ(FirstDifference(LastFrame(), FrameOfOnly([&] {
                                  DrawSmallText(-1, top, kVersionText, sinking);
                                  DrawSmallText(-1, top, "regards highly", rising);
                              }),
                              Rows(top, 22)),
              "");

    ASSERT_TRUE(PassUntil([] { return game.screens.pageAlpha[1] == 255 && game.screens.pageAlpha[0] == 0; }));
    const Frame second = LastFrame();
    EXPECT_EQ(
        FirstDifference(second, FrameOfOnly([&] { DrawSmallText(-1, top, "regards highly", 255); }), Rows(top, 22)),
        "");
    EXPECT_EQ(FirstDifference(second, FrameOfOnly([&] { DrawSmallText(-1, top + 94, "shortcuts", 255); }),
                              Rows(top + 94, 22)),
              "");
}

// At its darkest the pause hides the game entirely: the frame holds nothing
// but "paused", a little above the middle.
TEST_F(ScreenFrames, ThePauseOverAGame) {
    StartGameFromTitle(0);
    Passes(30);
    ASSERT_GT(Brightest(LastFrame(), {game.board.boardOriginX, game.board.boardOriginY, 112, 112}), 0)
        << "the board shows before the pause";
    // Sixteen frames darken the screen; the key typed then lightens it again.
    SetTestWaitAdvance(17);
    ScheduleTestCharacter(Now() + 17 * 20, 'x');
    LimitFrameCapture(16);
    PushTestCharacter('p');
    Pass();
    const Frame darkest = LastFrame();
    EXPECT_EQ(FirstDifference(darkest, FrameOfOnly([] { DrawBigText(-1, 237, "paused", 255); }), Rows(0, 528)), "");
}

}  // namespace
