// Start-up, the pass order, the keyboard shortcuts and the end of the loop,
// run headless through the real main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/composition.h"
#include "app/homepage.h"
#include "app/shortcuts.h"
#include "audio/sound_effects.h"
#include "headless_game.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "state/build_constants.h"

namespace {

using MainLoop = HeadlessGame;

TEST_F(MainLoop, StartUpSetsTheDefaultsAndOpensOnTheTitle) {
    EXPECT_EQ(game.clientWidth, 514);
    EXPECT_EQ(game.clientHeight, 528);
    EXPECT_EQ(game.surfaceWidth, 514);
    EXPECT_EQ(game.surfaceHeight, 528);
    EXPECT_EQ(game.board.cellWidth, 16);
    EXPECT_EQ(game.board.cellHeight, 16);
    EXPECT_EQ(game.board.gridMax, 6);
    EXPECT_EQ(game.board.patternSize, 3);
    EXPECT_EQ(game.screen, Screen::Title);
    EXPECT_FALSE(game.exchange.startRequested);
    EXPECT_EQ(game.gameModeCaptions[2], "120 Seconds");
    EXPECT_EQ(game.gameModeCaptions[5], "120 Wired");
    ASSERT_FALSE(game.startDirectory.empty());
    EXPECT_EQ(game.startDirectory.back(), '/');
}

TEST_F(MainLoop, TheMissingCompositorLibraryAnswersZero) {
    EXPECT_EQ(game.compositionState, 0);
    EXPECT_EQ(QueryComposition(), 0);
    EXPECT_EQ(SetComposition(1), 0);
    EXPECT_EQ(SetComposition(2), 0);
}

struct ToggleCase {
    int32_t code;
    uint8_t Game::*option;
};

TEST_F(MainLoop, LetterShortcutsToggleTheirOptionInEitherCase) {
    const std::vector<ToggleCase> cases{
        {'b', &Game::optionBackground},  {'B', &Game::optionBackground},  {'s', &Game::optionSoundFx},
        {'S', &Game::optionSoundFx},     {'r', &Game::optionRasterlines}, {'R', &Game::optionRasterlines},
        {'i', &Game::optionChapterinfo}, {'I', &Game::optionChapterinfo},
    };
    for (const ToggleCase& c : cases) {
        uint8_t before = game.*(c.option);
        Type(c.code);
        EXPECT_EQ(game.*(c.option), before != 0 ? 0 : 1) << static_cast<char>(c.code);
    }
}

TEST_F(MainLoop, MusicKeyTogglesTheMusicOptionInEitherCase) {
    int32_t before = game.optionMusic;
    Type('m');
    EXPECT_EQ(game.optionMusic, before != 0 ? 0 : 1);
    Type('M');
    EXPECT_EQ(game.optionMusic, before);
}

TEST_F(MainLoop, GameModeKeyWorksOnlyOnScoresAndSettingsAndWrapsAfterFive) {
    Type('g');
    EXPECT_EQ(game.gameMode, 0) << "g on the title changes nothing";
    game.screen = Screen::Scores;
    game.gameMode = 5;
    Type('G');
    EXPECT_EQ(game.gameMode, 0);
    game.screen = Screen::Settings;
    Type('g');
    EXPECT_EQ(game.gameMode, 1);
}

TEST_F(MainLoop, BackspaceAndItsPunctuationTwinEndTheClock) {
    for (int32_t code : {8, int32_t{'('}}) {
        game.timeLeft = 42;
        Type(code);
        EXPECT_EQ(game.timeLeft, 0) << code;
        EXPECT_FALSE(LoopHasEnded());
    }
}

TEST_F(MainLoop, TopOfListKeyResetsTheScorePage) {
    game.ScorePage = 40;
    Type('t');
    EXPECT_EQ(game.ScorePage, 0);
}

TEST_F(MainLoop, SpaceAndForeignCharactersDoNothing) {
    Game before = game;
    Type(' ');
    PushTestText("\xC5\x81");  // a letter whose code point ends in 0x41, 'A'
    Pass();
    EXPECT_EQ(LastCharCode(), 0);
    EXPECT_EQ(game.optionBackground, before.optionBackground);
    EXPECT_EQ(game.optionMusic, before.optionMusic);
    EXPECT_FALSE(LoopHasEnded());
}

// H opens what the build points at; a test program has no README beside it
// unless the build names a homepage, and then the key sounds the error.
TEST_F(MainLoop, HomepageKeyOpensTheHomepageOrSoundsTheError) {
    const std::string expected = HomepageAddress(kHomepageAddress, ProgramFolder());
    Passes(40);  // no sound plays while the title fades in
    Type('h');
    if (expected.empty()) {
        EXPECT_GE(SoundVoicesSounding(kSoundError), 1);
        EXPECT_EQ(LastOpenedWebAddress(), "");
    } else {
        EXPECT_EQ(LastOpenedWebAddress(), expected);
    }
}

TEST_F(MainLoop, EscAndSemicolonEndTheLoopAfterTheirPass) {
    for (int32_t code : {27, int32_t{';'}}) {
        Type(code);
        EXPECT_TRUE(LoopHasEnded()) << code;
        EXPECT_EQ(game.passEvent, kEventClose);
        Pass();
        EXPECT_FALSE(LoopHasEnded());
    }
}

TEST_F(MainLoop, TheWindowsCloseBoxEndsTheLoop) {
    PushTestCloseRequest();
    Pass();
    EXPECT_TRUE(LoopHasEnded());
}

TEST_F(MainLoop, EnterAndMinusClickTheMenuLabelAwayFromTheTitle) {
    game.screen = Screen::Settings;
    game.flow.labelGlide.x = 8.5f;
    game.flow.labelGlide.y = 499.5f;
    for (int32_t code : {13, int32_t{'-'}}) {
        game.passEvent = 0;
        RunShortcut(code);
        EXPECT_EQ(game.passEvent, kEventLeftButton) << code;
        EXPECT_EQ(game.mouseX, 8) << "halves round to the even neighbour";
        EXPECT_EQ(game.mouseY, 500);
    }
    // The pass's own sample and event are taken afterwards.
    SetTestCursor(-1, -1);
    Type(13);
    EXPECT_EQ(game.passEvent, kEventChar);
    EXPECT_EQ(game.mouseX, -1);
}

TEST_F(MainLoop, EnterOnTheTitleDoesNothing) {
    game.passEvent = 0;
    game.mouseX = 3;
    RunShortcut(13);
    EXPECT_EQ(game.passEvent, 0);
    EXPECT_EQ(game.mouseX, 3);
}

TEST_F(MainLoop, NameEntryTakesEveryCharacterUnmaskedAndRunsNoShortcut) {
    game.screen = Screen::NameEntry;
    uint8_t background = game.optionBackground;
    for (int32_t code : {27, int32_t{'b'}, int32_t{';'}, int32_t{'p'}, 8}) {
        Type(code);
        EXPECT_FALSE(LoopHasEnded()) << code;
    }
    EXPECT_EQ(game.screens.NameBuffer, "b;") << "Esc is ignored, b ; p typed, Backspace removed the p";
    EXPECT_EQ(game.optionBackground, background);
    EXPECT_EQ(game.TypedChar, 0) << "the name entry consumed every character";
    PushTestText("\xC3\xA9");
    Pass();
    EXPECT_EQ(game.screens.NameBuffer, "b;") << "a character beyond ASCII never poses as another";
    PushTestCloseRequest();
    Pass();
    EXPECT_TRUE(LoopHasEnded()) << "closing the window still ends the program";
}

TEST_F(MainLoop, TheMouseSampleIsMinusOneOutsideTheWindow) {
    SetTestCursor(-1, -1);
    Pass();
    EXPECT_EQ(game.mouseX, -1);
    EXPECT_EQ(game.mouseY, -1);
    ClickAt(100, 200);
    EXPECT_EQ(game.mouseX, 100);
    EXPECT_EQ(game.mouseY, 200);
    EXPECT_EQ(game.passEvent, kEventLeftButton);
}

TEST_F(MainLoop, APassWithoutEventsTimesOutWithEventZero) {
    Pass();
    EXPECT_EQ(game.passEvent, kEventNone);
    PushTestMouseMotion();
    Pass();
    EXPECT_NE(game.passEvent, kEventNone);
    EXPECT_NE(game.passEvent, kEventLeftButton);
    EXPECT_NE(game.passEvent, kEventChar);
    EXPECT_NE(game.passEvent, kEventClose);
}

TEST_F(MainLoop, EveryPassPresentsAFullFrameEvenTheLastOne) {
    game.optionBackground = 0;
    Type(27);
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> frame = ReadFramePixels(width, height);
    EXPECT_EQ(width, 514);
    EXPECT_EQ(height, 528);
    ASSERT_EQ(frame.size(), 514u * 528u);
    EXPECT_EQ(FramePixel(0, 0), 0u) << "the back buffer is cleared to black";
}

}  // namespace
