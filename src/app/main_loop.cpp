#include "app/main_loop.h"

#include <cstdio>
#include <filesystem>

#include "platform/composition.h"
#include "app/page_link.h"
#include "app/screen_dispatch.h"
#include "app/shortcuts.h"
#include "audio/music.h"
#include "audio/sound_effects.h"
#include "flow/pointer.h"
#include "flow/screen_flow.h"
#include "gfx/animated.h"
#include "gfx/background.h"
#include "gfx/builders.h"
#include "gfx/fonts.h"
#include "gfx/objects.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/utf8_paths.h"
#include "replay/pass_input.h"
#include "replay/recorder.h"
#include "replay/replay_view.h"
#include "scores/online_exchange.h"
#include "scores/settings_file.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kClientWidth = 514;
constexpr int32_t kClientHeight = 528;
constexpr int32_t kEventWaitMs = 15;
constexpr int32_t kBlack = 0;

std::string CurrentDirectoryWithSeparator() {
    constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
    std::error_code failure;
    std::string directory = Utf8FromPath(std::filesystem::current_path(failure));
    if (directory.empty() || directory.back() != kSeparator) directory += kSeparator;
    return directory;
}

void SetDefaults() {
    game.clientWidth = kClientWidth;
    game.clientHeight = kClientHeight;
    game.board.cellWidth = 16;
    game.board.cellHeight = 16;
    game.surfaceX = 0;
    game.surfaceY = 0;
    game.surfaceWidth = game.clientWidth;
    game.surfaceHeight = game.clientHeight;
    game.board.gridMax = 6;
    game.board.patternSize = 3;
    game.screen = Screen::Title;
    game.gameModeCaptions = {"60 Seconds", "90 Seconds", "120 Seconds", "60 Wired", "90 Wired", "120 Wired"};
}

void BuildAssets() {
    BuildGlyphs();
    BuildTitlePictures();
    BuildCreditLine();
    BuildBackground();
    BuildStoneSets();
    PresetBlinkPulse();
    LoadSounds();
    LoadSettings();
}

}  // namespace

bool StartUp(bool headless, std::string& error, const WindowScaling& scaling) {
    ResetGameState();
    if (!PlatformInit(headless, error)) return false;
    OpenSoundOutput();
    game.startDirectory = CurrentDirectoryWithSeparator();
    SetDefaults();
    if (!OpenWindow(game.clientWidth, game.clientHeight, "Quorel", scaling, error)) return false;
    game.compositionState = QueryComposition();
    if (!OpenSurface(game.surfaceWidth, game.surfaceHeight, error)) return false;
    SetComposition(game.compositionState);
    BuildAssets();
    ShowWindow();
    if (game.optionMusic != 0) SwitchMusic();
    StartFade(false);
    return true;
}

void RunPass() {
    game.pendingEvent = TakePassEvent(kEventWaitMs);
    KeepPageSaved();
    // A replay plays on a copy of the tables: an exchange waits until it ends.
    if (game.replay.mode == ReplayMode::Off) ContinueScoreExchange();
    // A minimised or hidden window still keeps the clocks and the music
    // going, but drawing a frame nobody sees would only burn the CPU.
    SetFrameHidden(!FrameIsSeen());
    if (game.pendingEvent == kEventChar) HandleTypedCharacter(TakeCharCode());
    HandleControllerButton(game.pendingEvent);
    ClearBackBuffer(kBlack);
    SamplePointer();
    BeginTexturedPass();
    if (game.optionBackground != 0) DrawBackground();
    if (game.optionMusic != 0) KeepMusicPlaying();
    RunScreenHandler(true);
    DrawFade();
    DrawReplayMark();
    EndTexturedPass();
    PresentFrame(false);
    ShowThePage();
    // A replay checked unseen has no time slice to give up: it runs as fast
    // as it can.
    if (game.replay.mode != ReplayMode::Checking) SleepZero();
    FollowRecording();
}

bool LoopHasEnded() { return game.passEvent == kEventClose; }

namespace {

// The window goes black first, so the close shows before the rest is let go.
void BlankWindow() {
    SetFrameHidden(!FrameIsSeen());
    ClearBackBuffer(kBlack);
    PresentFrame(true);
}

void ReleaseEverything() {
    ShutdownMusic();
    FreeNumber(-1);
    CloseSoundOutput();
    PlatformShutdown();
}

}  // namespace

// A second refusal in a row, with no save working between, lets the game
// end: a folder that can never be written must not keep the player in.
bool SaveBeforeClosing() {
    const bool refusedBefore = game.flow.closeRefused && game.scores.saveFailure != nullptr;
    BreakOffScoreExchange();
    FinishRecording();
    if (SaveSettings() || refusedBefore) return true;
    game.flow.closeRefused = true;
    game.passEvent = kEventNone;
    ShowFailedSave();
    return false;
}

void CloseGame() {
    BlankWindow();
    ReleaseEverything();
}

void ShutDown() {
    BreakOffScoreExchange();
    FinishRecording();
    SaveSettings();
    CloseGame();
}

// Nothing here is saved: a check session only reads.
void StartUpForChecking() {
    ResetGameState();
    PlatformInitWithoutDevices();
    game.startDirectory = CurrentDirectoryWithSeparator();
    SetDefaults();
    BuildAssets();
}

void ShutDownChecking() {
    ShutdownMusic();
    FreeNumber(-1);
    PlatformShutdown();
}
