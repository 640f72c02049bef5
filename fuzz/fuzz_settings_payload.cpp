// A settings payload as LoadSettings takes it once the container is opened.
// Every payload is parsed; one that reads whole also goes into the game's
// options and tables, ranking and display lines included, after which every
// option that picks a table or picture must be in range. (Payloads that do
// not read whole only bring the fixed defaults, so they skip that slow part.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/test_control.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "state/game_state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetTestClock(1000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> payload(data, size);
    static SettingsContent content;
    if (!ParseSettingsPayload(payload, content, PayloadSource::OwnFile)) return 0;
    if (!ApplySettingsPayload(payload)) std::abort();
    if (game.gameMode < 0 || game.gameMode >= kGameModeCount) std::abort();
    if (game.board.stoneSet < 0 || game.board.stoneSet > 7) std::abort();
    if (game.scores.StatusText != "online submit") std::abort();
    return 0;
}
