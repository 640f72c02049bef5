// The settings file's content, as it lies inside its container: seven
// options, then the stored rows 1..100 of all six score tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "state/score_state.h"

struct SettingsContent {
    int8_t stoneSet = 0;
    int32_t gameMode = 0;
    uint8_t background = 1;
    uint8_t music = 1;
    uint8_t soundFx = 1;
    uint8_t chapterinfo = 1;
    uint8_t rasterlines = 1;
    // Rows 1..100 of each game mode in turn, only the four stored fields used.
    std::array<std::array<ScoreEntry, kRankedRows>, kScoreTableCount> rows;
};

constexpr size_t kSettingsHeaderSize = 13;
// The longest name a score file may hold. The name entry takes ten
// characters; the rest is room for other clients of the format. Bounding it
// bounds the whole file, so tables merged from any number of score files
// can always be saved again.
constexpr size_t kMaxNameLength = 32;
constexpr size_t kRecordFixedSize = 13;  // the name's zero byte and three integers
constexpr size_t kLargestSettingsPayload =
    kSettingsHeaderSize +
    static_cast<size_t>(kScoreTableCount) * static_cast<size_t>(kRankedRows) * (kMaxNameLength + kRecordFixedSize);

// Where a payload comes from decides how strictly it is read. A score
// server's file is someone else's upload: one with a name longer than
// kMaxNameLength, or with bytes after the last record, is no score file. The
// player's own Quorel.ini may have been saved before names were bounded,
// with a long name merged in from a server; it keeps every score, each name
// cut to the bound, and bytes after the last record are ignored.
enum class PayloadSource { ScoreServer, OwnFile };

// The content of a payload, or false when it is not a score file: it ends
// before the header and all 600 records are read (a name without its
// closing zero is the same case), or it breaks a bound its source must keep.
// No other field is range-tested here.
bool ParseSettingsPayload(std::span<const uint8_t> payload, SettingsContent& content, PayloadSource source);
// The payload of the content; a name is written up to its first zero byte
// and at most kMaxNameLength bytes, so every payload written reads back.
std::vector<uint8_t> SettingsPayloadBytes(const SettingsContent& content);
// The options' defaults and the "Halvendor" tables, 4000 down to 40.
SettingsContent DefaultSettingsContent();

// The seven options of a content in the file's order, and back.
using OptionValues = std::array<int32_t, kOptionCount>;
OptionValues OptionValuesOf(const SettingsContent& content);
void SetOptionValues(SettingsContent& content, const OptionValues& options);
