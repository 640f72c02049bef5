#include "replay/replay_view.h"

#include "gfx/fonts.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

// Between the largest board's clock line and the bottom line, clear of the
// "menu" label and the target picture.
constexpr int32_t kMarkY = 476;
constexpr int32_t kMarkAlpha = 255;

}  // namespace

bool FrameIsSeen() { return WindowIsShowing() && game.replay.mode != ReplayMode::Checking; }

void DrawReplayMark() {
    if (game.replay.mode != ReplayMode::Watching) return;
    DrawSmallText(-1, kMarkY, game.replay.fastForward ? "replay >>" : "replay", kMarkAlpha);
}
