// Plays a whole recorded game through the real main loop as a player would:
// from "start" on the title, with the background on (its flicker draws on
// the seeded chance every pass), the mouse wandering, hits and a miss, a
// pause, the clock run out, and the name entry storing a name. What the
// player saw is kept to compare with the replay: every chapter's board and
// the fingerprint of the last frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_driver.h"
#include "state/replay_state.h"

struct BoardSeen {
    int32_t gridMax = 0;
    int32_t patternSize = 0;
    int32_t targetColumn = 0;
    int32_t targetRow = 0;
    std::vector<bool> stones;
    bool operator==(const BoardSeen&) const = default;
};

class ReplayDriver : public GameDriver {
protected:
    void SetUp() override;

    // One pass whose frame is fingerprinted.
    void SeenPass(uint32_t milliseconds = 16);
    BoardSeen CurrentBoard() const;
    // Starts a game from the title and plays `chapters` chapters before the
    // clock is run out; then the name entry stores `name`. Ends on the
    // title, the recording finished.
    void PlayRecordedGame(const std::string& name, int32_t chapters = 2);
    // Ends the running game and leaves through "menu": into the name entry,
    // which stores `name`, then back to the title.
    void FinishWithName(const std::string& name);
    SquarePosition PlaceWithoutPattern();
    // Where the "menu" label is now, to click.
    void ClickMenuLabel();
    // The stored row of this name in the current table, and its replay file.
    int32_t RowOf(const std::string& name) const;
    std::optional<std::vector<uint8_t>> StoredReplay(const std::string& name) const;
    Replay ReadBack(const std::vector<uint8_t>& bytes) const;

    std::vector<BoardSeen> boardsSeen;
    uint64_t lastFrameDigest = 0;
};
