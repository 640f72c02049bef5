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
using Rows = std::vector<ScoreEntry>;

constexpr int32_t kMarkedScore = -1;

// Chapter and date do not count: a score sent twice is the same score.
bool SameScore(const ScoreEntry& a, const ScoreEntry& b) {
    return a.entryScore == b.entryScore && a.entryName == b.entryName;
}

// The marks go into the local table itself.
void MarkRowsTheServerHas(ScoreTable& local, const ServerRows& server) {
    for (const ScoreEntry& known : server) {
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            ScoreEntry& entry = local[row];
            if (SameScore(entry, known)) entry.entryScore = kMarkedScore;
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
    for (const ScoreEntry& row : rows)
        fields.emplace_back(row.entryName, row.entryScore, row.entryChapter, row.entryDate);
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

bool SameRow(const ScoreEntry& a, const ScoreEntry& b) {
    return SameScore(a, b) && a.entryChapter == b.entryChapter && a.entryDate == b.entryDate;
}

ScoreEntry StoredFieldsOf(const ScoreEntry& entry) {
    ScoreEntry stored;
    stored.entryName = entry.entryName;
    stored.entryScore = entry.entryScore;
    stored.entryChapter = entry.entryChapter;
    stored.entryDate = entry.entryDate;
    return stored;
}

// Takes one row equal to `row` in every stored field out of `rows`.
bool TakeOut(Rows& rows, const ScoreEntry& row) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ScoreEntry& r) { return SameRow(r, row); });
    if (found == rows.end()) return false;
    rows.erase(found);
    return true;
}

// A side is always a whole table: 100 rows.
int32_t LowestScore(const Rows& rows) {
    int32_t lowest = rows.front().entryScore;
    for (const ScoreEntry& row : rows) lowest = std::min(lowest, row.entryScore);
    return lowest;
}

// The rows of `seen` that `side` has lost since, and that score no more than
// every row it holds now: better scores pushed them off its bottom. A lost
// row that would still rank in the side was not pushed off, as a table
// never loses such a row (an older copy of the game saved over the file
// without merging): it does not count, so the other side brings it back.
Rows FellOffSince(const ServerRows& seen, Rows side) {
    const int32_t lowest = LowestScore(side);
    Rows fell;
    for (const ScoreEntry& row : seen) {
        if (!TakeOut(side, row) && row.entryScore <= lowest) fell.push_back(row);
    }
    return fell;
}

void SetAside(Rows& side, const Rows& rows, Rows& setAside) {
    for (const ScoreEntry& row : rows) {
        if (TakeOut(side, row)) setAside.push_back(row);
    }
}

// Should the rows left be fewer than a table's (rows set aside on both
// sides, twins kept once), the best of those set aside fill it up.
void FillUp(Rows& merged, Rows& setAside) {
    if (merged.size() >= static_cast<size_t>(kRankedRows)) return;
    ExchangeSortRows(setAside);
    const size_t missing = std::min(setAside.size(), kRankedRows - merged.size());
    merged.insert(merged.end(), setAside.begin(), setAside.begin() + static_cast<std::ptrdiff_t>(missing));
}

// The file's rows first, then the local ones, as the exchange puts the
// server's first: equal scores then end in the same order.
void MergeSavedTable(ScoreTable& local, const ServerRows& file, const ServerRows& seen) {
    Rows ours;
    for (int32_t row = 1; row <= kRankedRows; ++row) ours.push_back(StoredFieldsOf(local[row]));
    Rows theirs(file.begin(), file.end());
    Rows setAside;
    const Rows fellOffHere = FellOffSince(seen, ours);
    const Rows fellOffThere = FellOffSince(seen, theirs);
    SetAside(theirs, fellOffHere, setAside);
    SetAside(ours, fellOffThere, setAside);
    Rows merged = theirs;
    for (const ScoreEntry& row : ours) {
        const bool known =
            std::any_of(theirs.begin(), theirs.end(), [&](const ScoreEntry& t) { return SameScore(t, row); });
        (known ? setAside : merged).push_back(row);
    }
    FillUp(merged, setAside);
    ExchangeSortRows(merged);
    for (int32_t row = 1; row <= kRankedRows; ++row) {
        ScoreEntry& entry = local[row];
        const ScoreEntry& from = merged[static_cast<size_t>(row - 1)];
        entry.entryName = from.entryName;
        entry.entryScore = from.entryScore;
        entry.entryChapter = from.entryChapter;
        entry.entryDate = from.entryDate;
    }
}

}  // namespace

void MergeSavedScores(const SettingsContent& file, const SettingsContent& seen) {
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode)
        MergeSavedTable(game.scores.ScoreTables[mode], file.rows[mode], seen.rows[mode]);
}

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
