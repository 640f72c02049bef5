#include "app/pause.h"

#include "app/page_link.h"
#include "app/screen_dispatch.h"
#include "audio/music.h"
#include "flow/pointer.h"
#include "flow/screen_flow.h"
#include "gfx/animated.h"
#include "gfx/background.h"
#include "gfx/fonts.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "replay/pass_input.h"
#include "replay/replay_view.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kEventWaitMs = 15;
constexpr int32_t kPauseStep = 17;

void StartDarkening() {
    FlowState& flow = game.flow;
    if (flow.pauseOverlay == 0) flow.pauseOverlay = MakeOverlay();
    // The last step time stays from the previous pause.
    PulseValue& pulse = flow.pausePulse;
    pulse.running = 1;
    pulse.value = 0;
    pulse.step = kPauseStep;
    pulse.interval = 16;
    pulse.maximum = 255;
}

// The screen underneath keeps animating while the overlay fades in and out.
void DrawPauseFrame() {
    SetFrameHidden(!FrameIsSeen());  // minimised while paused: nothing to draw
    ClearBackBuffer(0);
    BeginTexturedPass();
    if (game.optionBackground != 0) DrawBackground();
    RunScreenHandler(false);
    DrawFade();
    const int32_t alpha = StepPulse(game.flow.pausePulse);
    DrawTexturedSprite(game.flow.pauseOverlay, 0, 0, alpha);
    const int32_t y = game.surfaceHeight / 2 - game.gfx.font.bigHeight / 2 - 12;
    DrawBigText(-1, y, "paused", alpha);
    DrawReplayMark();
    EndTexturedPass();
    PresentFrame(true);
}

// Departure: close-while-paused. A close request ends the pause and saves.
// A key typed (or the controller's Start) while the overlay still darkens
// is ignored; one at full black starts the way back. A close request ends
// the pause at once and closes the game the normal way, so the settings and
// scores are saved.
bool HandlePauseEvent(int32_t event) {
    PulseValue& pulse = game.flow.pausePulse;
    if (event == kEventClose) {
        game.pendingEvent = kEventClose;
        return false;
    }
    if ((event == kEventChar || event == kEventPadStart) && pulse.running == 0) {
        pulse.running = 1;
        pulse.step = -kPauseStep;
    }
    return true;
}

}  // namespace

// Departure: pause-frames-swallow-clicks. The pause's frames see no click.
// The frames of the pause see no click and no arrow: those of the pass
// before would otherwise act again in every frame.
void RunPause() {
    StartDarkening();
    game.passEvent = kEventNone;
    game.pointer.move = kMoveNone;
    do {
        if (!HandlePauseEvent(TakePassEvent(kEventWaitMs))) return;
        if (game.optionMusic != 0) KeepMusicPlaying();
        if (game.flow.pausePulse.running != 0) DrawPauseFrame();
        ShowThePage();
    } while (game.flow.pausePulse.value > 0);
    if (game.screen == Screen::Play) game.playScreen.lastSecondTick = TickAfter(500);
}
