// A downloaded settings payload merged into the local tables, as the online
// exchange does once the container is open. The local tables start from the
// same rows every time. A payload that does not read whole must leave them
// exactly as they were; one that does must leave every table ranked by score
// and made only of rows that were there before: the server's, the local ones,
// or local ones marked as known with the score -1.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "scores/score_merge.h"
#include "scores/settings_payload.h"
#include "state/game_state.h"

namespace {

// The stored fields, numbers first so that most comparisons end early.
using Row = std::tuple<int32_t, int32_t, int32_t, std::string>;

Row Stored(const ScoreEntry& entry) { return {entry.entryScore, entry.entryChapter, entry.entryDate, entry.entryName}; }

// The defaults, with an empty name, a marked score and a negative one among
// them, so that merges meet those too.
std::array<ScoreTable, kScoreTableCount> LocalTables() {
    const SettingsContent defaults = DefaultSettingsContent();
    std::array<ScoreTable, kScoreTableCount> tables;
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        for (int32_t row = 1; row <= kRankedRows; ++row) tables[mode][row] = defaults.rows[mode][row - 1];
        tables[mode][7].entryName.clear();
        tables[mode][8].entryScore = -1;
        tables[mode][9].entryScore = -250;
    }
    return tables;
}

bool StoredRowsEqual(const ScoreTable& first, const ScoreTable& second) {
    for (int32_t row = 1; row <= kRankedRows; ++row) {
        if (Stored(first[row]) != Stored(second[row])) return false;
    }
    return true;
}

bool Ranked(const ScoreTable& table) {
    for (int32_t row = 2; row <= kRankedRows; ++row) {
        if (table[row - 1].entryScore < table[row].entryScore) return false;
    }
    return true;
}

// Every merged row must be taken, once each, from what came in: the server's
// rows and the local ones, each local one as it was or marked with -1.
bool MadeOfKnownRows(const ScoreTable& merged, const ScoreTable& local,
                     const std::array<ScoreEntry, kRankedRows>& server) {
    std::vector<Row> pool;
    pool.reserve(3 * kRankedRows);
    for (const ScoreEntry& entry : server) pool.push_back(Stored(entry));
    for (int32_t row = 1; row <= kRankedRows; ++row) {
        Row fields = Stored(local[row]);
        pool.push_back(fields);
        std::get<0>(fields) = -1;
        pool.push_back(std::move(fields));
    }
    std::vector<Row> taken;
    taken.reserve(kRankedRows);
    for (int32_t row = 1; row <= kRankedRows; ++row) taken.push_back(Stored(merged[row]));
    std::sort(pool.begin(), pool.end());
    std::sort(taken.begin(), taken.end());
    return std::includes(pool.begin(), pool.end(), taken.begin(), taken.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::array<ScoreTable, kScoreTableCount> local = LocalTables();
    SettingsContent server;
    const std::span<const uint8_t> payload(data, size);
    game.scores.ScoreTables = local;
    const bool readable = ParseSettingsPayload(payload, server, PayloadSource::ScoreServer);
    if (MergeDownloadedScores(payload) != readable) std::abort();
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        const ScoreTable& merged = game.scores.ScoreTables[mode];
        if (!readable && !StoredRowsEqual(merged, local[mode])) std::abort();
        if (readable && (!Ranked(merged) || !MadeOfKnownRows(merged, local[mode], server.rows[mode]))) std::abort();
    }
    // Whatever the input left in the game goes with it, so that every input
    // frees what it took: the fuzzer looks for leaks, at great cost, after
    // any input that did not. (Assigning an empty record would keep the
    // texts' buffers; swapping one in hands them over to be freed.)
    Game emptied;
    std::swap(game, emptied);
    return 0;
}
