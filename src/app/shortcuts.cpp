#include "app/shortcuts.h"

#include "app/homepage.h"
#include "app/pause.h"
#include "audio/music.h"
#include "audio/sound_effects.h"
#include "flow/screen_flow.h"
#include "gfx/animated.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/utf8_paths.h"
#include "scores/settings_file.h"
#include "state/game_state.h"
#include "state/build_constants.h"

namespace {

constexpr int32_t kEnter = 13;

void Toggle(uint8_t& option) { option = option != 0 ? 0 : 1; }

// Enter acts exactly like a click on the "menu" label, wherever it is now.
void ClickMenuLabel() {
    if (game.screen == Screen::Title) return;
    game.mouseX = RoundToNearest(game.flow.labelGlide.x);
    game.mouseY = RoundToNearest(game.flow.labelGlide.y);
    game.passEvent = kEventLeftButton;
    BeginTexturedPass();
    UpdateMenuLabel();
    EndTexturedPass();
}

// The clock at 0 ends the game at its next second. A game that is over
// stays over: its clock at 0 again would end it a second time.
void EndRunningGame() {
    if (!game.board.gameOver) game.timeLeft = 0;
}

// Without a homepage or a README to show, the key says so with the error
// sound rather than doing nothing.
void OpenHomepage() {
    if (game.replay.mode != ReplayMode::Off) return;  // a replay opens nothing
    const std::string address = HomepageAddress(kHomepageAddress, PathFromUtf8(ProgramFolder()));
    if (address.empty()) {
        PlaySoundEffect(kSoundError, kVoiceOverlap);
        return;
    }
    OpenWebAddress(address.c_str());
}

void NextGameMode() {
    if (game.screen != Screen::Scores && game.screen != Screen::Settings) return;
    game.gameMode = game.gameMode >= kGameModeCount - 1 ? 0 : game.gameMode + 1;
}

void ToggleMusic() {
    game.optionMusic = game.optionMusic != 0 ? 0 : 1;
    SwitchMusic();
}

}  // namespace

void RunShortcut(int32_t code) {
    switch (code & kShortcutMask) {
        case 8: EndRunningGame(); break;
        case kEnter: ClickMenuLabel(); break;
        case 27: game.pendingEvent = kEventClose; break;
        case 'B': Toggle(game.optionBackground); break;
        case 'G': NextGameMode(); break;
        case 'H': OpenHomepage(); break;
        case 'I': Toggle(game.optionChapterinfo); break;
        case 'M': ToggleMusic(); break;
        case 'O': ExportScoreText(); break;
        case 'P': RunPause(); break;
        case 'R': Toggle(game.optionRasterlines); break;
        case 'S': Toggle(game.optionSoundFx); break;
        case 'T': game.ScorePage = 0; break;
        default: break;
    }
}

void HandleTypedCharacter(int32_t code) {
    if (game.screen == Screen::NameEntry) {
        game.TypedChar = static_cast<uint8_t>(code & 0xFF);
        return;
    }
    RunShortcut(code);
}

void HandleControllerButton(int32_t event) {
    if (event == kEventPadB) HandleTypedCharacter(kEnter);
    if (event == kEventPadStart && game.screen != Screen::NameEntry) RunPause();
}
