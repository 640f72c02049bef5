#include "scores/score_merge.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "scores/score_tables.h"
#include "scores/settings_payload.h"
#include "state/game_state.h"

namespace {

using ServerRows = std::array<ScoreEntry, kRankedRows>;

constexpr int32_t kMarkedScore = -1;

// Chapter and date do not count: a score sent twice is the same score. The
// marks go into the local table itself.
void MarkRowsTheServerHas(ScoreTable& local, const ServerRows& server) {
    for (const ScoreEntry& known : server) {
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            ScoreEntry& entry = local[row];
            if (entry.entryScore == known.entryScore && entry.entryName == known.entryName) {
                entry.entryScore = kMarkedScore;
            }
        }
    }
}

// Server rows first, then the local ones: with equal scores the exchange sort
// leaves them in an order that depends on this.
void MergeTable(ScoreTable& local, const ServerRows& server) {
    MarkRowsTheServerHas(local, server);
    std::vector<ScoreEntry> merged(server.begin(), server.end());
    merged.insert(merged.end(), local.begin() + 1, local.end());
    ExchangeSortRows(merged);
    std::copy(merged.begin(), merged.begin() + kRankedRows, local.begin() + 1);
}

using StoredFields = std::tuple<std::string, int32_t, int32_t, int32_t>;

template <typename Rows>
std::vector<StoredFields> SortedFields(const Rows& rows) {
    std::vector<StoredFields> fields;
    for (const ScoreEntry& row : rows) fields.emplace_back(row.entryName, row.entryScore, row.entryChapter, row.entryDate);
    std::sort(fields.begin(), fields.end());  // not std::ranges: the browser build's library lacks it
    return fields;
}

// The merge, tried on a copy: when it comes out as the server's own rows,
// the server lacks nothing of ours.
bool HoldsLocalRows(const ScoreTable& local, const ServerRows& server) {
    ScoreTable merged = local;
    MergeTable(merged, server);
    return SortedFields(std::span<const ScoreEntry>(merged).subspan(1)) == SortedFields(server);
}

}  // namespace

bool ServerHoldsLocalRows(std::span<const uint8_t> payload) {
    const auto server = std::make_unique<SettingsContent>();
    if (!ParseSettingsPayload(payload, *server, PayloadSource::ScoreServer)) return false;
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        if (!HoldsLocalRows(game.scores.ScoreTables[mode], server->rows[mode])) return false;
    }
    return true;
}

// Departure: checked-download. A downloaded file goes through the bounded readers alone.
bool MergeDownloadedScores(std::span<const uint8_t> payload) {
    const auto server = std::make_unique<SettingsContent>();
    if (!ParseSettingsPayload(payload, *server, PayloadSource::ScoreServer)) return false;
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode)
        MergeTable(game.scores.ScoreTables[mode], server->rows[mode]);
    return true;
}
