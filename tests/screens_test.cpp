// The screens' own rules through the main loop: the settings rows and their
// arrows, the score pages and the status line, the name entry and its store,
// and the info pages' cross-fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "flow/screen_flow.h"
#include "game_driver.h"
#include "gfx/fonts.h"
#include "platform/platform.h"
#include "platform/test_control.h"
#include "scores/status_texts.h"

namespace {

// Fixture on GameDriver whose SetUp also waits out the opening fade, so every test begins once
// WaitForFade has returned; its helpers reach the name entry and type text through the driver.
class Screens : public GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        WaitForFade();
    }

    // Score and chapter are set on the board before BeginNameEntry, and one Pass follows, so the
    // entry screen has run a step before any key is typed.
    void OpenNameEntry(int32_t score, int32_t chapter) {
        game.board.score = score;
        game.board.chapter = chapter;
        BeginNameEntry();
        Pass();
    }

    // One Type call per character, in order, so each character is taken or refused on its own as
    // the game sees it.
    void TypeText(const std::string& text) {
        for (char c : text) Type(c);
    }
};

// Rows start at y 153, 34 apart; the arrows lie at x 234 and 456.
struct ArrowCase {
    const char* name;
    int32_t x;
    int32_t y;
    int32_t gameModeBefore;
    int32_t gameModeAfter;
};

TEST_F(Screens, GameModeArrowsWrapAndOnlyTheirBandsTakeClicks) {
    // Worked positions: the game-mode row is the first, at y 153. x 258 is 234 + 24, still inside
    // the left arrow's click band, while 259 is one past it. y 174 is 153 + 21, below the band. y
    // 391 is 153 + 34 × 7, the bottom bound itself, which takes no click. Modes wrap over 0 to 5,
    // so < from 0 gives 5 and > from 5 gives 0.
    const std::vector<ArrowCase> cases{
        {"< at 0 gives 5", 234, 153, 0, 5},
        {"> at 5 gives 0", 456, 153, 5, 0},
        {"> at 2 gives 3", 470, 170, 2, 3},
        {"24 px right of <, not highlighted but clicked", 258, 160, 3, 2},
        {"25 px right of <", 259, 160, 3, 3},
        {"21 px below the row's top", 240, 174, 3, 3},
        {"on the label", 60, 160, 3, 3},
        {"on the value", 354, 160, 3, 3},
        {"exactly on the rows' bottom bound", 240, 153 + 34 * 7, 3, 3},
    };
    ChooseTitleItem(2);
    for (const ArrowCase& c : cases) {
        // Each case sets its own starting mode, so an earlier case's click cannot carry over.
        game.gameMode = c.gameModeBefore;
        ClickAt(c.x, c.y);
        EXPECT_EQ(game.gameMode, c.gameModeAfter) << c.name;
    }
}

TEST_F(Screens, StoneSetsWrapAndSwitchesToggleWithEitherArrow) {
    ChooseTitleItem(2);
    // y 187 is the second row (153 + 34). From the last stone set, > wraps to 0, and < from 0
    // wraps back to the last.
    const int32_t lastSet = game.gfx.lastStoneSet;
    game.board.stoneSet = static_cast<int8_t>(lastSet);
    ClickAt(460, 187);
    EXPECT_EQ(game.board.stoneSet, 0);
    ClickAt(240, 187);
    EXPECT_EQ(game.board.stoneSet, lastSet);

    // Each switch row is named by a pointer to the Game member it flips, read and written through
    // game.*option.
    struct SwitchRow {
        int32_t row;
        uint8_t Game::*option;
    };
    const std::vector<SwitchRow> rows{{2, &Game::optionBackground},
                                      {4, &Game::optionSoundFx},
                                      {5, &Game::optionChapterinfo},
                                      {6, &Game::optionRasterlines}};
    for (const SwitchRow& r : rows) {
        const uint8_t before = game.*r.option;
        // y is the row's top plus 5, inside the click band. A click on either arrow flips the
        // switch, so < then > brings it back to where it started.
        ClickAt(240, 153 + 34 * r.row + 5);
        EXPECT_EQ(game.*r.option, before != 0 ? 0 : 1) << r.row;
        ClickAt(460, 153 + 34 * r.row + 5);
        EXPECT_EQ(game.*r.option, before) << r.row;
    }
}

TEST_F(Screens, TheMusicRowStartsAndStopsTheTune) {
    ChooseTitleItem(2);
    // The music row is row 3, at y 153 + 34 × 3 + 5 = 260. Starting from the option off, > must
    // make MusicPeriod nonzero at once and < must bring it back to 0.
    game.optionMusic = 0;
    SwitchMusic();
    ClickAt(460, 153 + 34 * 3 + 5);
    EXPECT_EQ(game.optionMusic, 1);
    EXPECT_NE(game.audio.MusicPeriod, 0) << "the tune plays at once";
    ClickAt(240, 153 + 34 * 3 + 5);
    EXPECT_EQ(game.optionMusic, 0);
    EXPECT_EQ(game.audio.MusicPeriod, 0);
}

TEST_F(Screens, PageArrowsWrapFromTheLastPageToTheFirstAndBack) {
    ChooseTitleItem(3);
    // Page 90 is the last page, and pages lie ten rows apart. > from 90 wraps to 0, < from 0 wraps
    // to 90, and < again steps down to 80.
    game.ScorePage = 90;
    ClickAt(490, 510);
    EXPECT_EQ(game.ScorePage, 0);
    ClickAt(466, 510);
    EXPECT_EQ(game.ScorePage, 90);
    ClickAt(466, 510);
    EXPECT_EQ(game.ScorePage, 80);
    const ScoreTable& table = game.scores.ScoreTables[0];
    // The numbers fit a page whose first row starts at 255 and dims by 8 per row: row 81 is 255 −
    // 8 = 247, and row 90 is 255 − 10 × 8 = 175.
    EXPECT_EQ(table[81].displayAlpha, 247) << "a new page comes in bright, each row a little less";
    EXPECT_EQ(table[90].displayAlpha, 175);
    // x 480 lies between the left arrow at 466 and the right at 490, so the page must not change.
    ClickAt(480, 510);
    EXPECT_EQ(game.ScorePage, 80) << "between the arrows";
}

TEST_F(Screens, TheStatusLineStartsTheExchangeOnlyWhileItOffersIt) {
    ChooseTitleItem(3);
    // The status line at (257, 505) acts only while it shows "online submit". Any other text, here
    // "all done", plays the error sound and keeps the Scores screen.
    ASSERT_EQ(game.scores.StatusText, "online submit");
    game.scores.StatusText = "all done";
    const int32_t errors = Voices(kSoundError);
    ClickAt(257, 505);
    EXPECT_EQ(game.screen, Screen::Scores);
    EXPECT_GT(Voices(kSoundError), errors);
    game.scores.StatusText = "online submit";
    ClickAt(257, 505);
    // The click only sets startRequested; the next Pass starts the exchange and clears the flag.
    EXPECT_TRUE(game.exchange.startRequested);
    Pass();
    EXPECT_FALSE(game.exchange.startRequested) << "the next pass starts the exchange";
    EXPECT_EQ(game.screen, Screen::Scores);
}

// Every status text fits between the "menu" label and the page arrows, so
// with any of them shown both arrows and the label take their clicks and
// the status line takes none of them.
TEST_F(Screens, EveryStatusTextLeavesTheLabelAndTheArrowsTheirClicks) {
    // The text is centred, with left = (surfaceWidth − width) / 2. It must start right of 8 + the
    // label's width and end more than 52 px before the right edge, where the arrows lie.
    ChooseTitleItem(3);
    for (const char* text : kStatusTexts) {
        const int32_t width = BigTextWidth(text);
        const int32_t left = (game.surfaceWidth - width) / 2;
        EXPECT_LE(static_cast<int32_t>(std::string(text).size()), kLongestStatusText) << text;
        EXPECT_GT(left, 8 + MenuLabelWidth()) << text << ": clear of the label";
        EXPECT_LT(left + width, game.surfaceWidth - 52) << text << ": clear of the arrows";

        game.scores.StatusText = text;
        // From page 0, < gives 90 and > gives 0 again, whatever text is shown, with no error
        // sound.
        game.ScorePage = 0;
        const int32_t errors = Voices(kSoundError);
        ClickAt(466, 510);
        EXPECT_EQ(game.ScorePage, 90) << text << ": the left arrow";
        ClickAt(490, 510);
        EXPECT_EQ(game.ScorePage, 0) << text << ": the right arrow";
        EXPECT_EQ(Voices(kSoundError), errors) << text << ": the status line took no click";
    }
    // Even with the capture-running text shown, a click at x 20 on the menu label must lead back
    // to the title.
    game.scores.StatusText = kStatusCaptureRunning;
    ClickAt(20, 510);
    SetTestCursor(-1, -1);
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Title; })) << "the label takes its click";
}

TEST_F(Screens, AHoveredRowLightsUpAndSinksBackToRest) {
    ChooseTitleItem(3);
    // The cursor is held over row 3 of the first table, the row checked below.
    SetTestCursor(100, 145 + 24 * 2 + 5);
    Pass(25);
    ScoreEntry& row = game.scores.ScoreTables[0][3];
    // Hovered, the row is drawn at 255 and then steps down 12 per pass: 243 after one pass and 255
    // − 48 = 207 after three more. Twenty more steps would pass far below 120, so 120 is where it
    // rests.
    EXPECT_EQ(row.displayAlpha, 255 - 12) << "drawn at 255, then the first step down";
    SetTestCursor(-1, -1);
    Passes(3, 25);
    EXPECT_EQ(row.displayAlpha, 255 - 4 * 12);
    Passes(20, 25);
    EXPECT_EQ(row.displayAlpha, 120);
}

TEST_F(Screens, TheNameTakesTenCharactersFromSpaceToZ) {
    OpenNameEntry(5000, 3);
    // Type(8) is Backspace and leaves an empty name empty. Only characters from space to 'z' are
    // taken, so "{", "~" and "|" are dropped and "Ab9 {~|" leaves "Ab9 ". "Pq.Esc" fills the name
    // to ten characters, and an eleventh is refused.
    game.screens.NameBuffer.clear();
    Type(8);
    EXPECT_EQ(game.screens.NameBuffer, "") << "Backspace on an empty name";
    TypeText("Ab9 {~|");
    EXPECT_EQ(game.screens.NameBuffer, "Ab9 ") << "characters past z are not taken";
    TypeText("Pq.Esc");
    EXPECT_EQ(game.screens.NameBuffer, "Ab9 Pq.Esc");
    Type('x');
    EXPECT_EQ(game.screens.NameBuffer, "Ab9 Pq.Esc") << "the eleventh character";
    Type(8);
    EXPECT_EQ(game.screens.NameBuffer, "Ab9 Pq.Es");
}

TEST_F(Screens, EnterStoresTheNameRanksItAndShowsItsPage) {
    SetTestDate(1700000000);  // unlike every default row's date
    OpenNameEntry(2500, 8);
    game.screens.NameBuffer.clear();
    // Spaces around the name are trimmed, so "  Mira " is stored as "Mira". With 2500 it ranks at
    // row 39, just below a 2520, so page 30, which holds row 39, is shown.
    TypeText("  Mira ");
    Type(13);
    const ScoreTable& table = game.scores.ScoreTables[0];
    EXPECT_EQ(table[39].entryName, "Mira") << "2500 ranks below 2520";
    EXPECT_EQ(table[39].entryScore, 2500);
    // A board chapter of 8 is stored as entryChapter 7.
    EXPECT_EQ(table[39].entryChapter, 7);
    EXPECT_EQ(table[39].entryDate, 1700000000);
    EXPECT_EQ(table[0].entryDate, 0);
    EXPECT_EQ(game.ScorePage, 30);
    EXPECT_EQ(game.screens.nameCursor, 0);
    // The insert shifts the lower rows down by one, so row 40 now holds the former row 39, and the
    // old last row falls off.
    EXPECT_EQ(table[100].entryScore, 80) << "the old row 100 has been dropped";
    // Type(13) is Enter. A second Enter adds no second copy, so row 40 still holds the shifted
    // row.
    Type(13);
    EXPECT_EQ(table[40].entryName, "Halvendor") << "a second Enter stores nothing";
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Title; }));
    // NameBuffer keeps "Mira" after the return to the title.
    EXPECT_EQ(game.screens.NameBuffer, "Mira") << "the next name entry offers it again";
}

TEST_F(Screens, EnterWithAnEmptyNameLeavesAndANameTypedInTimeIsStoredAtTheTitle) {
    OpenNameEntry(3000, 2);
    // A name of spaces only trims to nothing, so Enter stores no row but starts the fade back; row
    // 0 keeps its default date.
    game.screens.NameBuffer = "   ";
    Type(13);
    EXPECT_EQ(game.scores.ScoreTables[0][0].entryDate, 1236684612) << "nothing stored yet";
    EXPECT_EQ(game.flow.fadePulse.running, 1) << "but the way back has begun";
    // Keys typed during that fade still reach the name, and "Jo" with 3000 is stored at row 27
    // once the title is reached.
    TypeText("Jo");
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Title; }));
    const ScoreTable& table = game.scores.ScoreTables[0];
    EXPECT_EQ(table[27].entryName, "Jo");
    EXPECT_EQ(table[27].entryScore, 3000);
}

TEST_F(Screens, InfoPagesCrossFadeAndReverseMidWay) {
    ChooseTitleItem(4);
    ASSERT_TRUE(PassUntil([] { return game.screens.pageAlpha[0] == 255; }));
    EXPECT_EQ(game.screens.pageAlpha[1], 0);
    ClickAt(490, 510);
    EXPECT_EQ(game.screens.InfoPage, 1);
    // In each 17 ms pass the rising page gains 10 and the sinking page loses 10 on the same tick,
    // so their sum stays 255.
    Passes(10, 17);
    const int32_t rising = game.screens.pageAlpha[1];
    const int32_t sinking = game.screens.pageAlpha[0];
    EXPECT_GT(rising, 0);
    EXPECT_EQ(rising + sinking, 255) << "each moved by ten a step, on the same ticks";
    // Clicking < mid-fade turns back to page 0. The next pass moves each alpha 10 back from where
    // it stood instead of restarting the fade.
    ClickAt(466, 510);
    EXPECT_EQ(game.screens.InfoPage, 0) << "either arrow turns to the other page";
    Pass(17);
    EXPECT_EQ(game.screens.pageAlpha[0], sinking + 10) << "the fade reverses from where it was";
    EXPECT_EQ(game.screens.pageAlpha[1], rising - 10);
}

TEST_F(Screens, TheInfoPageStaysAsItWasLeft) {
    ChooseTitleItem(4);
    ClickAt(490, 510);
    ASSERT_TRUE(PassUntil([] { return game.screens.pageAlpha[1] == 255; }));
    // Enter leaves the info pages. The test waits until the title is shown and its fade has ended,
    // then reopens the pages and expects page 1 still fully shown.
    Type(13);
    ASSERT_TRUE(PassUntil([] { return game.screen == Screen::Title && game.flow.fadePulse.running == 0; }));
    ChooseTitleItem(4);
    EXPECT_EQ(game.screens.InfoPage, 1);
    EXPECT_EQ(game.screens.pageAlpha[1], 255);
}

}  // namespace
