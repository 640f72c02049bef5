// A settings payload as LoadSettings takes it once the container is opened.
// Every payload is parsed; one that reads whole must write back to the bytes
// it was read from, and goes into the game's options and tables, ranking and
// display lines included, after which every option that picks a table or
// picture must be in range. (Payloads that do
// not read whole only bring the fixed defaults, so they skip that slow part.)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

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
    SettingsContent content;
    if (!ParseSettingsPayload(payload, content)) return 0;
    // What is read whole is written back to the bytes it was read from, but
    // for the stone set, of which only the low byte counts.
    const std::vector<uint8_t> written = SettingsPayloadBytes(content);
    if (written.size() > size || written[0] != data[0] || !std::equal(written.begin() + 4, written.end(), data + 4)) {
        std::abort();
    }
    if (!ApplySettingsPayload(payload)) std::abort();
    if (game.gameMode < 0 || game.gameMode >= kGameModeCount) std::abort();
    if (game.board.stoneSet < 0 || game.board.stoneSet > 7) std::abort();
    if (game.scores.StatusText != "online submit") std::abort();
    // Whatever the input left in the game goes with it, so that every input
    // frees what it took: the fuzzer looks for leaks, at great cost, after
    // any input that did not. (Assigning an empty record would keep the
    // texts' buffers; swapping one in hands them over to be freed.)
    Game emptied;
    std::swap(game, emptied);
    return 0;
}
