// The replays of the stored top scores, each in a file of its own in the
// data folder beside Quorel.ini, named after its row: game mode, date, score
// and a short fingerprint of the name and chapters, e.g.
// Quorel-60-Seconds-20240501-113012-1234-9f3a21c0.qrp. Quorel.ini itself
// knows nothing of them, so every copy of the game and the score exchange
// read it as before. A row that falls off its table loses its replay.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "state/score_state.h"

// The largest replay file read: a recording at its bounds, packed, is far
// smaller.
constexpr size_t kLargestReplayFile = size_t{24} << 20;

std::string ReplayFileName(int32_t gameMode, const ScoreEntry& row);
// The replay files in the data folder, by name.
std::vector<std::string> ListReplayFiles();
// Writes the file beside Quorel.ini safely: whole under its own name, or
// not at all. Returns whether it is there.
bool StoreReplayFile(const std::string& name, std::span<const uint8_t> bytes);
// The bytes of a replay file in the data folder, or of a file anywhere.
std::optional<std::vector<uint8_t>> ReadReplayFileBytes(const std::string& path);
std::string ReplayFilePath(const std::string& name);
// Removes the replays whose rows no table holds any more.
void PruneReplayFiles();
// Whether the row has a replay file. The folder is listed once, and again
// after the score screen opens or a replay is stored or removed.
bool RowHasReplay(int32_t gameMode, const ScoreEntry& row);
