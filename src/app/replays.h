// Playing replays back: watched in the window from the score screen, checked
// unseen (`quorel --verify`, and before a challenge), and a challenge: a new
// game on the boards of a replay. A replay runs through the same passes as
// the game did, on a copy of the game state that is put back when it ends,
// so nothing that happens in it changes a table, an option or a file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "state/replay_state.h"

// What re-simulating a replay showed.
struct ReplayVerdict {
    int32_t gameMode = 0;
    ReplayClaim outcome;     // how the re-simulated game ended
    bool matches = false;    // exactly as the replay claims
    std::string difference;  // what does not match, when something does
    uint64_t frameDigest = 0;
    uint32_t waits = 0;
    uint32_t playedMs = 0;  // how long the game took to play
    std::vector<RandomSourceState> boards;  // where each chapter's board began
};

// Re-simulates the replay unseen and unheard, then puts the game state back
// as it was. Bounded by the replay's length.
ReplayVerdict CheckReplay(const Replay& replay);
// One line for a person: mode, chapters, score, the row, and whether it
// matches.
std::string VerdictLine(const ReplayVerdict& verdict);
// A replay file read and checked: the replay, or one plain line saying why not.
struct CheckedReplay {
    std::optional<Replay> replay;
    ReplayVerdict verdict;
    std::string problem;
};
CheckedReplay CheckReplayBytes(std::span<const uint8_t> bytes);

// Starts a game of the replay's mode on its boards, as "start" would.
void BeginChallenge(const Replay& replay, const ReplayVerdict& verdict);

// Once a pass, after the rest of it: ends a watched replay that is over, and
// starts one the score screen asked for, or a challenge the page chose.
void FollowReplay();
// Whether the pass's frame is for anyone to see: not while minimised, and
// not while a replay is checked.
bool FrameIsSeen();
// The "replay" mark over a watched replay's frames, ">>" beside it while it
// runs fast.
void DrawReplayMark();

// `quorel --verify FILE...`: one line per file on stdout; 0 when every one
// matches, else 1.
int VerifyReplayFiles(std::span<const std::string> paths);
// `quorel --challenge FILE`: the replay read and checked before the window
// opens, or one line on stderr and no replay.
std::optional<std::pair<Replay, ReplayVerdict>> ReadChallengeFile(const std::string& path);
