// Every screen as a person sees it, saved under the test output folder: the
// title with a hovered item, the settings, a score page with its newest row
// highlighted, the name entry, both info pages and the pause.
#include <gtest/gtest.h>

#include "flow/screen_flow.h"
#include "game_driver.h"
#include "gfx/animated.h"
#include "platform/test_control.h"

namespace {

class ScreenFrames : public GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        game.optionBackground = 1;
        WaitForFade();
    }
};

TEST_F(ScreenFrames, TitleWithAHoveredItem) {
    const MenuItem& item = game.gfx.menuItems[2];
    SetTestCursor(item.x + 40, item.y + 20);
    Passes(20);
    EXPECT_EQ(item.alpha, 255);
    SaveFrame("screen_title_hovered");
}

TEST_F(ScreenFrames, Settings) {
    ChooseTitleItem(2);
    SetTestCursor(240, 190);
    Passes(10);
    SaveFrame("screen_settings");
}

TEST_F(ScreenFrames, ScoresWithTheNewestRowHighlighted) {
    ScoreTable& table = game.scores.ScoreTables[0];
    table[0].entryScore = 2500;
    table[0].entryDate = 1700000000;
    table[100] = {"Newcomer", 2500, 12, 1700000000, "", 0, 0};
    game.screens.HighlightDate = 1700000000;
    ChooseTitleItem(3);
    EXPECT_EQ(game.ScorePage, 30) << "ranking moved to the page of the new row, 39";
    game.ScorePage = 0;
    SetTestCursor(200, 200);
    Passes(12);
    SaveFrame("screen_scores_page_1");
    game.ScorePage = 30;
    SetTestCursor(-1, -1);
    Passes(12);
    SaveFrame("screen_scores_highlighted_row");
}

TEST_F(ScreenFrames, NameEntry) {
    game.board.score = 5000;
    game.board.chapter = 9;
    BeginNameEntry();
    for (char c : std::string("Halvor")) Type(c);
    Passes(20);
    SaveFrame("screen_name_entry");
}

TEST_F(ScreenFrames, BothInfoPages) {
    ChooseTitleItem(4);
    Passes(30);
    SaveFrame("screen_info_page_0");
    ClickAt(490, 510);
    SetTestCursor(-1, -1);
    Passes(12);
    SaveFrame("screen_info_cross_fade");
    Passes(60);
    SaveFrame("screen_info_page_1");
}

TEST_F(ScreenFrames, ThePauseOverAGame) {
    StartGameFromTitle(0);
    Passes(30);
    // Sixteen frames darken the screen; the key typed then lightens it again.
    SetTestWaitAdvance(17);
    ScheduleTestCharacter(Now() + 17 * 20, 'x');
    LimitFrameCapture(16);
    PushTestCharacter('p');
    Pass();
    SaveFrame("screen_pause");
}

}  // namespace
