// The replay file: a small header that says which game recorded it, its mode
// and how it ended, then the packed body (where the game started and the
// step records of its input), then a CRC-32 over all of it. The layout is
// written out in docs/replay-format.md. Every bound is checked on reading, so
// a damaged or forged file is turned away with a plain reason and never
// makes a re-simulation run long or reach past what it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "state/replay_state.h"

constexpr uint32_t kReplayFormatVersion = 1;
// Bounds of one recording: this many event waits (a day of passes at the
// idle pace, over an hour with the mouse moving all the time), this many
// bytes of step records, chapters of a challenge, and numbers the seeded
// source gave before the game began (months of play in one sitting; beyond
// that a recording starts the source afresh).
constexpr uint32_t kMostReplayWaits = 1u << 22;
constexpr size_t kMostReplayStepBytes = size_t{16} << 20;
constexpr uint32_t kMostChallengeBoards = 100000;
constexpr uint64_t kMostRandomDraws = uint64_t{1} << 28;
constexpr size_t kLongestReplayName = 32;

std::vector<uint8_t> ReplayFileBytes(const Replay& replay);

// The replay, or why it cannot be had: "not a replay", "cut short",
// "damaged", "made by a newer quorel", "recorded by quorel v1.04", ...
struct ReplayRead {
    std::optional<Replay> replay;
    std::string problem;
};
ReplayRead ReadReplayFile(std::span<const uint8_t> bytes);

// The CRC-32 of zip and PNG (reflected, polynomial 0xEDB88320).
uint32_t ReplayCrc(std::span<const uint8_t> bytes);
