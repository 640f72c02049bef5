// Every way between the screens, through the main loop with the driven
// clock: the title's items and back through the "menu" label, Enter as a
// label click, the hand-over to the name entry after a top score, the fades
// and the pause.
#include <gtest/gtest.h>

#include <vector>

#include "audio/sound_effects.h"
#include "flow/screen_flow.h"
#include "game_driver.h"
#include "gfx/animated.h"
#include "platform/platform.h"
#include "platform/test_control.h"

namespace {

class ScreenFlow : public GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        WaitForFade();
    }

    // Clicks the label where it rests and waits for the title (or the name
    // entry) to have faded in.
    void LeaveByTheLabel() {
        ASSERT_TRUE(PassUntil([] { return game.flow.labelGlide.moving == 0; }));
        ClickAt(20, 510);
        SetTestCursor(-1, -1);
        ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Title || game.screen == Screen::NameEntry; }));
        WaitForFade();
    }
};

struct ItemCase {
    int32_t item;
    Screen screen;
};

TEST_F(ScreenFlow, EveryTitleItemOpensItsScreenAndTheLabelLeadsBack) {
    const std::vector<ItemCase> cases{
        {1, Screen::Play}, {2, Screen::Settings}, {3, Screen::Scores}, {4, Screen::Info}};
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.item);
        ChooseTitleItem(c.item);
        EXPECT_EQ(game.screen, c.screen);
        EXPECT_EQ(game.flow.menuChoice, c.item) << "the choice stays while its screen is open";
        WaitForClock();
        LeaveByTheLabel();
        EXPECT_EQ(game.screen, Screen::Title);
        EXPECT_EQ(game.flow.menuChoice, 0);
    }
}

TEST_F(ScreenFlow, TheExitItemEndsTheLoopAfterTheFadeToBlack) {
    const MenuItem& exit = game.gfx.menuItems[5];
    ClickAt(exit.x + 20, exit.y + 20);
    EXPECT_FALSE(LoopHasEnded()) << "not before the screen is black";
    ASSERT_TRUE(PassUntil([] { return LoopHasEnded(); }, 100));
    EXPECT_EQ(game.screen, Screen::Title);
}

TEST_F(ScreenFlow, ASecondClickDuringTheFadeRestartsItAndOpensTheLastItemClicked) {
    const MenuItem& settings = game.gfx.menuItems[2];
    const MenuItem& info = game.gfx.menuItems[4];
    ClickAt(settings.x + 20, settings.y + 20);
    Passes(5);
    EXPECT_GT(game.flow.fadePulse.value, 0);
    ClickAt(info.x + 20, info.y + 20);
    EXPECT_EQ(game.flow.fadePulse.value, 17) << "the fade starts again from black's far end";
    SetTestCursor(-1, -1);
    ASSERT_TRUE(PassUntil([] { return game.screen != Screen::Title; }));
    EXPECT_EQ(game.screen, Screen::Info);
    EXPECT_NE(game.screen, Screen::Settings);
}

TEST_F(ScreenFlow, TheFirstFrameComesOutOfBlackAndFadesRunSixteenSteps) {
    // A fresh start: the fade from black draws 238 first and stops at 0.
    StartFade(false);
    std::vector<int32_t> values;
    for (int i = 0; i < 17; ++i) {
        Pass(17);
        values.push_back(game.flow.fadePulse.value);
    }
    EXPECT_EQ(values.front(), 238);
    EXPECT_EQ(values[14], 0);
    EXPECT_EQ(game.flow.fadePulse.running, 0);
}

TEST_F(ScreenFlow, EnterClicksTheLabelOnEveryScreenButTheTitle) {
    Type(13);
    EXPECT_EQ(game.flow.fadePulse.running, 0) << "Enter on the title does nothing";
    for (int32_t item : {1, 2, 3, 4}) {
        SCOPED_TRACE(item);
        ChooseTitleItem(item);
        WaitForClock();
        ASSERT_TRUE(PassUntil([] { return game.flow.labelGlide.moving == 0; }));
        Type(13);
        EXPECT_EQ(game.passEvent, kEventChar) << "the screen's own pass sees the typed character";
        EXPECT_EQ(game.flow.fadePulse.running, 1);
        EXPECT_EQ(game.flow.labelGlide.targetX, -128.0f);
        ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Title; }));
    }
}

TEST_F(ScreenFlow, ASecondLabelClickWhileItGlidesOutRestartsGlideAndFade) {
    ChooseTitleItem(2);
    ASSERT_TRUE(PassUntil([] { return game.flow.labelGlide.moving == 0; }));
    ClickAt(20, 510);
    Passes(3);
    const float x = game.flow.labelGlide.x;
    ASSERT_LT(x, 8.0f);
    ClickAt(static_cast<int32_t>(x) + 10, 510);
    EXPECT_LE(game.flow.fadePulse.value, 17);
    EXPECT_GE(game.flow.labelGlide.x, x) << "the glide started again from its resting place";
}

// A game's shown score that beats row 100 of its mode's table leads to the
// name entry. One that does not is judged once and forgotten: played in 60
// Seconds, it never lands in the table of a mode chosen afterwards, however
// weak that table is.
TEST_F(ScreenFlow, AScoreIsOnlyEverOfferedToTheTableOfItsOwnMode) {
    ChooseTitleItem(1);
    WaitForClock();
    game.board.score = 40;  // row 100 of the default table holds 40: not beaten
    game.board.scoreTarget = 40;
    LeaveByTheLabel();
    EXPECT_EQ(game.screen, Screen::Title);
    EXPECT_EQ(game.board.score, 0) << "a score that did not qualify is forgotten once judged";

    game.scores.ScoreTables[1][100].entryScore = 39;
    const ScoreTable before = game.scores.ScoreTables[1];
    ChooseTitleItem(2);
    game.gameMode = 1;
    LeaveByTheLabel();
    EXPECT_EQ(game.screen, Screen::Title) << "no CONGRATULATION for a mode that was never played";
    EXPECT_NE(game.screen, Screen::NameEntry);
    for (int32_t row = 0; row <= kRankedRows; ++row) {
        EXPECT_EQ(game.scores.ScoreTables[1][static_cast<size_t>(row)].entryScore,
                  before[static_cast<size_t>(row)].entryScore)
            << "row " << row;
    }

    game.gameMode = 0;
    ChooseTitleItem(1);
    WaitForClock();
    game.board.score = 41;
    game.board.scoreTarget = 41;
    LeaveByTheLabel();
    EXPECT_EQ(game.screen, Screen::NameEntry) << "a score that beats row 100 of its own table qualifies";
    const ScoreEntry& running = game.scores.ScoreTables[0][0];
    EXPECT_EQ(running.entryScore, 41);
    EXPECT_EQ(running.entryDate, 1236684612);
    EXPECT_EQ(running.entryChapter, 0);
    EXPECT_EQ(game.board.score, 0);
    EXPECT_EQ(game.screens.nameCursor, 1);
    EXPECT_EQ(game.screens.HighlightDate, 1236684612);
}

TEST_F(ScreenFlow, AGameLeftWhileCountingUpEntersItsShownScore) {
    SetTestDate(1700000000);
    StartGameFromTitle(0);
    ASSERT_TRUE(PassUntil([] { return game.flow.labelGlide.moving == 0; }));
    game.board.chapter = 4;
    ClickSquare(PatternPlaces().front());
    ASSERT_TRUE(game.board.chapterSolved);
    const int32_t target = game.board.scoreTarget;
    Type(13);
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::NameEntry; }));
    const ScoreEntry& running = game.scores.ScoreTables[0][0];
    EXPECT_GT(running.entryScore, 0);
    EXPECT_LT(running.entryScore, target) << "the shown score, not the target";
    EXPECT_EQ(running.entryChapter, 3);
    EXPECT_EQ(running.entryDate, 1700000000);
}

// The pause darkens in sixteen frames in which typed keys do nothing, waits
// at full black for a key, and lightens again. The clock's next second then
// comes 1.5 s after the pause.
TEST_F(ScreenFlow, ThePauseIgnoresKeysWhileDarkeningAndHoldsTheClock) {
    StartGameFromTitle(0);
    SetTestWaitAdvance(17);
    const uint32_t start = static_cast<uint32_t>(Now());
    ScheduleTestCharacter(start + 17 * 5, 'q');   // while darkening: ignored
    ScheduleTestCharacter(start + 17 * 40, 'b');  // at full black: ends the pause
    PushTestCharacter('p');
    const uint8_t background = game.optionBackground;
    Pass(0);
    EXPECT_EQ(game.flow.pausePulse.value, 0);
    EXPECT_EQ(game.optionBackground, background) << "the key that ends the pause is no shortcut";
    EXPECT_GT(Now() - static_cast<int32_t>(start), 17 * 40);
    const int32_t pauseEnd = Now();
    EXPECT_EQ(game.playScreen.lastSecondTick, pauseEnd + 500);
    SetTestWaitAdvance(0);
    const int32_t clock = game.timeLeft;
    ASSERT_TRUE(PassUntil([clock] { return game.timeLeft != clock; }, 500, 10));
    EXPECT_EQ(Now() - pauseEnd, 1500);
}

TEST_F(ScreenFlow, ACloseRequestDuringThePauseClosesTheGameTheNormalWay) {
    ChooseTitleItem(2);
    game.gameMode = 4;
    SetTestWaitAdvance(17);
    ScheduleTestCloseRequest(static_cast<uint32_t>(Now()) + 17 * 30);
    PushTestCharacter('P');
    Pass(0);
    EXPECT_TRUE(LoopHasEnded());
    ShutDown();
    shutDown = true;
    EXPECT_TRUE(std::filesystem::exists("Quorel.ini")) << "the settings were saved on the way out";
}

TEST_F(ScreenFlow, PauseFramesSeeNoClick) {
    ChooseTitleItem(2);
    const int32_t mode = game.gameMode;
    // The click on the Gamemode row's right arrow acts once, in its pass.
    ClickAt(460, 160);
    EXPECT_EQ(game.gameMode, mode + 1);
    SetTestWaitAdvance(17);
    ScheduleTestCharacter(static_cast<uint32_t>(Now()) + 17 * 30, 'x');
    PushTestCharacter('p');
    Pass(0);
    EXPECT_EQ(game.gameMode, mode + 1) << "not again in each of the pause's frames";
}

TEST_F(ScreenFlow, NoHoverSoundWhileAFadeRuns) {
    const MenuItem& item = game.gfx.menuItems[3];
    SetTestCursor(item.x + 10, item.y + 10);
    Pass();
    EXPECT_EQ(Voices(kSoundHover), 1) << "the item leaves its resting level with a sound";
    const MenuItem& other = game.gfx.menuItems[4];
    ClickAt(other.x + 10, other.y + 10);
    SetTestCursor(item.x + 10, item.y + 10);
    game.gfx.menuItems[3].alpha = 128;
    const int32_t voices = Voices(kSoundHover);
    Passes(3);
    EXPECT_EQ(Voices(kSoundHover), voices);
}

}  // namespace
