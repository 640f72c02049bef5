// A settings payload as LoadSettings takes it once the container is opened.
// Every payload is parsed; one that reads whole must be written so that it
// reads back the same (even by the stricter reader of a server's file), and
// goes into the game's options and tables, ranking and display lines
// included, after which every option that picks a table or picture must be
// in range. (Payloads that do
// not read whole only bring the fixed defaults, so they skip that slow part.)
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

namespace {

bool SameRows(const SettingsContent& first, const SettingsContent& second) {
    for (size_t mode = 0; mode < first.rows.size(); ++mode) {
        for (size_t row = 0; row < first.rows[mode].size(); ++row) {
            const ScoreEntry& a = first.rows[mode][row];
            const ScoreEntry& b = second.rows[mode][row];
            if (a.entryName != b.entryName || a.entryScore != b.entryScore || a.entryChapter != b.entryChapter ||
                a.entryDate != b.entryDate) {
                return false;
            }
        }
    }
    return true;
}

bool SameContent(const SettingsContent& first, const SettingsContent& second) {
    return first.stoneSet == second.stoneSet && first.gameMode == second.gameMode &&
           first.background == second.background && first.music == second.music &&
           first.soundFx == second.soundFx && first.chapterinfo == second.chapterinfo &&
           first.rasterlines == second.rasterlines && SameRows(first, second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> payload(data, size);
    SettingsContent content;
    if (!ParseSettingsPayload(payload, content, PayloadSource::OwnFile)) return 0;
    // What is read whole is written so that it reads back the same.
    SettingsContent again;
    if (!ParseSettingsPayload(SettingsPayloadBytes(content), again, PayloadSource::ScoreServer) ||
        !SameContent(content, again)) {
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
