// Start-up, the pass order, the keyboard shortcuts and the end of the loop,
// run headless through the real main loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/shortcuts.h"
#include "audio/sound_effects.h"
#include "frame_check.h"
#include "game/board.h"
#include "game_driver.h"
#include "gfx/animated.h"
#include "platform/composition.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/utf8_paths.h"
#include "state/build_constants.h"

namespace fs = std::filesystem;

namespace {

using MainLoop = GameDriver;

// The first frame a player sees is the whole 514 x 528 window, with the
// title's five items on it.
TEST_F(MainLoop, StartUpOpensTheTitleInA514By528Frame) {
    ASSERT_TRUE(PassUntil(FadeIsOver));
    const Frame frame = LastFrame();
    EXPECT_EQ(frame.width, 514);
    EXPECT_EQ(frame.height, 528);
    EXPECT_EQ(game.screen, Screen::Title);
    for (int32_t item = 1; item <= 5; ++item) {
        const MenuItem& entry = game.gfx.menuItems[static_cast<size_t>(item)];
        EXPECT_GT(Brightest(frame, {entry.x, entry.y, entry.width, entry.height}), 40) << "item " << item;
    }
}

// The score screen offers the exchange (none has started by itself), and its
// export names the six modes' tables.
TEST_F(MainLoop, TheScoresOfferTheExchangeAndNameTheSixModes) {
    ChooseTitleItem(3);
    EXPECT_EQ(game.scores.StatusText, "online submit");
    EXPECT_EQ(game.exchange.step, ExchangeStep::Idle);
    Type('o');
    std::ifstream file("Quorel.hex", std::ios::binary);
    std::vector<std::string> captions;
    std::string line;
    for (int32_t number = 0; std::getline(file, line); ++number) {
        if (number % 102 == 0) captions.push_back(line);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"60 Seconds\r", "90 Seconds\r", "120 Seconds\r", "60 Wired\r",
                                                  "90 Wired\r", "120 Wired\r"}));
}

// The settings go back into the folder the game started in, whatever the
// current folder is by then.
TEST_F(MainLoop, TheSettingsAreSavedInTheFolderTheGameStartedIn) {
    const fs::path elsewhere = scratch / "elsewhere";
    fs::create_directory(elsewhere);
    fs::current_path(elsewhere);
    ShutDown();
    shutDown = true;
    EXPECT_TRUE(fs::exists(scratch / "Quorel.ini"));
    EXPECT_FALSE(fs::exists(elsewhere / "Quorel.ini"));
}

// A first game shows seven columns and rows of 16-pixel cells, a stone in
// every cell that has one, and nothing right of or below them.
TEST_F(MainLoop, TheFirstGameShowsSevenBySevenCellsOfSixteenPixels) {
    StartGameFromTitle(0);
    Passes(40);
    const Frame frame = LastFrame();
    const BoardState& board = game.board;
    for (int32_t row = 0; row <= 7; ++row) {
        for (int32_t column = 0; column <= 7; ++column) {
            const uint32_t middle = frame.At(board.boardOriginX + column * 16 + 8, board.boardOriginY + row * 16 + 8);
            const bool stone = row < 7 && column < 7 && board.board[CellIndex(column, row)].stone != 0;
            EXPECT_EQ((middle & 0xFF) > 40, stone) << column << "," << row;
        }
    }
}

// The compositor switch serves Windows, whose dwmapi.dll it loads by name;
// other systems lack the library and never get here. Starting up leaves
// composition as it found it, and the switch takes nothing but off and on.
TEST_F(MainLoop, StartUpLeavesTheCompositionAsItFoundIt) {
    const uintptr_t library = LoadSystemLibrary("dwmapi.dll");
    if (library == 0) GTEST_SKIP() << "this system has no compositor library";
    FreeSystemLibrary(library);
    EXPECT_EQ(QueryComposition(), game.compositionState);
    EXPECT_EQ(SetComposition(2), 0);
    EXPECT_EQ(SetComposition(-1), 0);
    EXPECT_EQ(QueryComposition(), game.compositionState);
}

// A file laid down for the length of a test.
struct RemovedAtEnd {
    fs::path file;
    ~RemovedAtEnd() {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
};

// What a file address keeps as it is; every other byte is written %XX.
constexpr const char* kPlainInAddresses = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/";

// H opens the homepage the build names or, without one, the README lying
// beside the program, as a file address; without either it sounds the
// error. The Windows build lays the README beside its programs, as its zip
// has it; elsewhere a test program has none beside it, so this test lays
// one there for a moment.
TEST_F(MainLoop, HomepageKeyOpensTheHomepageOrTheReadmeBesideTheProgram) {
    const std::string homepage = kHomepageAddress;
    ASSERT_FALSE(ProgramFolder().empty());
    const fs::path readme = PathFromUtf8(ProgramFolder()) / "README.html";
#ifdef _WIN32
    constexpr bool kLaidByTheBuild = true;
#else
    constexpr bool kLaidByTheBuild = false;
#endif
    ASSERT_EQ(fs::exists(readme), kLaidByTheBuild) << "a README beside the program: " << readme;
    Passes(40);  // no sound plays while the title fades in
    if (homepage.empty() && !kLaidByTheBuild) {
        const std::string opened = LastOpenedWebAddress();
        Type('h');
        EXPECT_GE(SoundVoicesSounding(kSoundError), 1);
        EXPECT_EQ(LastOpenedWebAddress(), opened) << "nothing opened";
    }
    {
        const RemovedAtEnd laid{kLaidByTheBuild ? fs::path() : readme};
        if (!kLaidByTheBuild) std::ofstream(readme) << "<html></html>";
        const int32_t errors = SoundVoicesSounding(kSoundError);
        Type('H');
        EXPECT_EQ(SoundVoicesSounding(kSoundError), errors);
    }
    const std::string opened = LastOpenedWebAddress();
    if (!homepage.empty()) {
        EXPECT_EQ(opened, homepage);
    } else if (readme.string().find_first_not_of(kPlainInAddresses) == std::string::npos) {
        EXPECT_EQ(opened, "file://" + readme.string());
    } else {
        EXPECT_TRUE(opened.starts_with("file://") && opened.ends_with("/README.html")) << opened;
    }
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

TEST_F(MainLoop, TheWindowsCloseBoxEndsTheLoop) {
    PushTestCloseRequest();
    Pass();
    EXPECT_TRUE(LoopHasEnded());
}

// What a shortcut does; every other thing a shortcut could change stays.
enum class Effect {
    Nothing,
    EndsTheClock,
    LeavesByTheLabel,
    EndsTheLoop,
    TogglesBackground,
    NextGameMode,
    OpensTheHomepage,  // or sounds the error, where there is none
    TogglesChapterinfo,
    TogglesMusic,
    ExportsTheScores,
    Pauses,
    TogglesRasterlines,
    TogglesSoundFx,
    FirstScorePage,
};

struct ShortcutCase {
    const char* name;
    int32_t code;  // as typed
    Screen screen;
    Effect effect;
};

// Every shortcut, each in upper and lower case or as its punctuation twin,
// where it acts and, for those bound to a screen, where it does not.
const ShortcutCase kShortcuts[] = {
    {"Backspace", 8, Screen::Play, Effect::EndsTheClock},
    {"OpeningBracket", '(', Screen::Play, Effect::EndsTheClock},
    {"Enter", 13, Screen::Settings, Effect::LeavesByTheLabel},
    {"Minus", '-', Screen::Settings, Effect::LeavesByTheLabel},
    {"Enter", 13, Screen::Title, Effect::Nothing},
    {"Minus", '-', Screen::Title, Effect::Nothing},
    {"Esc", 27, Screen::Title, Effect::EndsTheLoop},
    {"Semicolon", ';', Screen::Title, Effect::EndsTheLoop},
    {"B", 'B', Screen::Title, Effect::TogglesBackground},
    {"b", 'b', Screen::Play, Effect::TogglesBackground},
    {"G", 'G', Screen::Scores, Effect::NextGameMode},
    {"g", 'g', Screen::Settings, Effect::NextGameMode},
    {"g", 'g', Screen::Title, Effect::Nothing},
    {"G", 'G', Screen::Play, Effect::Nothing},
    {"H", 'H', Screen::Title, Effect::OpensTheHomepage},
    {"h", 'h', Screen::Scores, Effect::OpensTheHomepage},
    {"I", 'I', Screen::Title, Effect::TogglesChapterinfo},
    {"i", 'i', Screen::Settings, Effect::TogglesChapterinfo},
    {"M", 'M', Screen::Title, Effect::TogglesMusic},
    {"m", 'm', Screen::Play, Effect::TogglesMusic},
    {"O", 'O', Screen::Scores, Effect::ExportsTheScores},
    {"o", 'o', Screen::Scores, Effect::ExportsTheScores},
    {"o", 'o', Screen::Title, Effect::Nothing},
    {"P", 'P', Screen::Play, Effect::Pauses},
    {"p", 'p', Screen::Title, Effect::Pauses},
    {"R", 'R', Screen::Title, Effect::TogglesRasterlines},
    {"r", 'r', Screen::Play, Effect::TogglesRasterlines},
    {"S", 'S', Screen::Title, Effect::TogglesSoundFx},
    {"s", 's', Screen::Settings, Effect::TogglesSoundFx},
    {"T", 'T', Screen::Title, Effect::FirstScorePage},
    {"t", 't', Screen::Scores, Effect::FirstScorePage},
};

void PrintTo(const ShortcutCase& shortcut, std::ostream* out) { *out << shortcut.name << " typed"; }

// What a shortcut can change, as seen after its pass.
struct Seen {
    uint8_t background = 0;
    uint8_t chapterinfo = 0;
    uint8_t rasterlines = 0;
    uint8_t soundFx = 0;
    int32_t music = 0;
    int32_t gameMode = 0;
    int32_t timeLeft = 0;
    int32_t scorePage = 0;
    bool loopEnded = false;
    bool leaving = false;   // the screen fades out
    bool exported = false;  // Quorel.hex is written
    bool paused = false;    // many frames went by in one pass
    bool homepage = false;  // an address was opened, or the error sounded
    bool operator==(const Seen&) const = default;
};

uint8_t Flipped(uint8_t option) { return option != 0 ? 0 : 1; }

Seen AfterEffect(Seen seen, Effect effect) {
    switch (effect) {
        case Effect::Nothing: break;
        case Effect::EndsTheClock: seen.timeLeft = 0; break;
        case Effect::LeavesByTheLabel: seen.leaving = true; break;
        case Effect::EndsTheLoop: seen.loopEnded = true; break;
        case Effect::TogglesBackground: seen.background = Flipped(seen.background); break;
        case Effect::NextGameMode: seen.gameMode = (seen.gameMode + 1) % 6; break;
        case Effect::OpensTheHomepage: seen.homepage = true; break;
        case Effect::TogglesChapterinfo: seen.chapterinfo = Flipped(seen.chapterinfo); break;
        case Effect::TogglesMusic: seen.music = seen.music != 0 ? 0 : 1; break;
        case Effect::ExportsTheScores: seen.exported = true; break;
        case Effect::Pauses: seen.paused = true; break;
        case Effect::TogglesRasterlines: seen.rasterlines = Flipped(seen.rasterlines); break;
        case Effect::TogglesSoundFx: seen.soundFx = Flipped(seen.soundFx); break;
        case Effect::FirstScorePage: seen.scorePage = 0; break;
    }
    return seen;
}

class Shortcuts : public GameDriver, public ::testing::WithParamInterface<ShortcutCase> {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        WaitForFade();
    }

    void OpenScreen(Screen screen) {
        if (screen == Screen::Settings) ChooseTitleItem(2);
        if (screen == Screen::Scores) ChooseTitleItem(3);
        if (screen == Screen::Play) StartGameFromTitle(0);
        ASSERT_EQ(game.screen, screen);
    }

    // Values the shortcuts change visibly, and no second of the clock falling
    // in the key's pass. The pause runs until a key lightens it again.
    void Arrange(const ShortcutCase& c) {
        game.ScorePage = 40;
        game.gameMode = c.screen == Screen::Scores ? 5 : game.gameMode;
        game.timeLeft = 42;
        game.playScreen.lastSecondTick = Now();
        if (c.effect == Effect::Pauses) {
            SetTestWaitAdvance(17);
            ScheduleTestCharacter(Now() + 17 * 20, 'x');
        }
        errorsBefore = SoundVoicesSounding(kSoundError);
        framesBefore = PresentedFrameCount();
        addressesOpenedBefore = WebAddressesOpened();
    }

    Seen Look() const {
        Seen seen;
        seen.background = game.optionBackground;
        seen.chapterinfo = game.optionChapterinfo;
        seen.rasterlines = game.optionRasterlines;
        seen.soundFx = game.optionSoundFx;
        seen.music = game.optionMusic;
        seen.gameMode = game.gameMode;
        seen.timeLeft = game.timeLeft;
        seen.scorePage = game.ScorePage;
        seen.loopEnded = LoopHasEnded();
        seen.leaving = game.flow.fadePulse.running != 0;
        seen.exported = std::filesystem::exists("Quorel.hex");
        seen.paused = PresentedFrameCount() - framesBefore > 2;
        seen.homepage = WebAddressesOpened() != addressesOpenedBefore || SoundVoicesSounding(kSoundError) > errorsBefore;
        return seen;
    }

    int32_t errorsBefore = 0;
    uint32_t framesBefore = 0;
    uint32_t addressesOpenedBefore = 0;
};

TEST_P(Shortcuts, DoWhatTheyAreForAndNothingElse) {
    const ShortcutCase& c = GetParam();
    OpenScreen(c.screen);
    Arrange(c);
    const Seen before = Look();
    Type(c.code);
    EXPECT_EQ(Look(), AfterEffect(before, c.effect));
    if (c.effect == Effect::EndsTheLoop) {
        EXPECT_EQ(game.passEvent, kEventClose);
        Pass();
        EXPECT_FALSE(LoopHasEnded()) << "only the pass of the key ends";
    }
}

std::string ScreenName(Screen screen) {
    switch (screen) {
        case Screen::Title: return "Title";
        case Screen::Settings: return "Settings";
        case Screen::Scores: return "Scores";
        case Screen::Play: return "Play";
        default: return "Other";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKey, Shortcuts, ::testing::ValuesIn(kShortcuts),
                         [](const ::testing::TestParamInfo<ShortcutCase>& param) {
                             return std::string(param.param.name) + "On" + ScreenName(param.param.screen);
                         });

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
