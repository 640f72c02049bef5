/*
 * Names each ranked score row's replay file after its mode, date, score and a hash of name and
 * chapter, and keeps those files in the start directory. Stores write a temporary file and rename
 * it over the target. Pruning deletes every replay file whose name no ranked row produces, then
 * clears the cached listing so RowHasReplay lists the folder again on its next call.
 */
#include "scores/replay_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/files.h"
#include "platform/utf8_paths.h"
#include "scores/file_bytes.h"
#include "scores/score_tables.h"
#include "state/game_state.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "Quorel-";
constexpr const char* kSuffix = ".qrp";

// FNV-1a: two rows of one mode, date and score with other names get files
// of their own.
uint32_t NameFingerprint(const ScoreEntry& row) {
    uint32_t hash = 2166136261u;
    // The newline keeps name and chapter apart: name "A1" with chapter 2 hashes "A1\n2", name "A"
    // with chapter 12 hashes "A\n12".
    const std::string key = row.entryName + '\n' + std::to_string(row.entryChapter);
    for (const char c : key) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string CaptionWord(int32_t gameMode) {
    // Spaces become hyphens so the caption stays one dash-separated word in the file name.
    std::string caption = game.gameModeCaptions[static_cast<size_t>(gameMode)];
    std::replace(caption.begin(), caption.end(), ' ', '-');
    return caption;
}

bool IsReplayFileName(const std::string& name) {
    // The prefix has 7 characters and the suffix 4, so a match needs at least one character
    // between them.
    return name.size() > 11 && name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

}  // namespace

std::string ReplayFileName(int32_t gameMode, const ScoreEntry& row) {
    const DateParts d = BreakDownDateForm(row.entryDate);
    char text[120];
    // Date parts are zero-padded to fixed widths and the fingerprint to eight hex digits.
    std::snprintf(text, sizeof text, "%s%s-%04d%02d%02d-%02d%02d%02d-%d-%08x%s", kPrefix, CaptionWord(gameMode).c_str(),
                  d.year, d.month, d.day, d.hour, d.minute, d.second, row.entryScore, NameFingerprint(row), kSuffix);
    return text;
}

std::string ReplayFilePath(const std::string& name) { return game.startDirectory + name; }

std::vector<std::string> ListReplayFiles() {
    std::vector<std::string> names;
    std::error_code failure;
    // Iteration stops at the first error, so an unreadable folder yields an empty or partial list.
    for (fs::directory_iterator entry(PathFromUtf8(game.startDirectory), failure), end; !failure && entry != end;
         entry.increment(failure)) {
        const std::string name = Utf8FromPath(entry->path().filename());
        if (IsReplayFileName(name)) names.push_back(name);
    }
    // RowHasReplay binary-searches this list, so it must stay sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// Written beside its place and renamed into it, so a crash never leaves
// half a replay under a row's name.
bool StoreReplayFile(const std::string& name, std::span<const uint8_t> bytes) {
    const std::string path = ReplayFilePath(name);
    const std::string temporary = path + ".tmp";
    std::error_code failure;
    if (!WriteFileBytes(temporary, bytes) || !FlushToDisk(temporary)) {
        fs::remove(PathFromUtf8(temporary), failure);
        return false;
    }
    const bool renamed = RenameOver(temporary, path);
    if (!renamed) fs::remove(PathFromUtf8(temporary), failure);
    // The folder is flushed so the rename itself lasts; the result of this flush is not checked.
    FlushToDisk(game.startDirectory);
    return renamed;
}

std::optional<std::vector<uint8_t>> ReadReplayFileBytes(const std::string& path) {
    return ReadFileBytes(path, kLargestReplayFile);
}

void PruneReplayFiles() {
    std::set<std::string> kept;
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        const ScoreTable& table = game.scores.ScoreTables[static_cast<size_t>(mode)];
        // Row 0 is not ranked, so it is skipped.
        for (int32_t row = 1; row <= kRankedRows; ++row) kept.insert(ReplayFileName(mode, table[static_cast<size_t>(row)]));
    }
    bool removed = false;
    for (const std::string& name : ListReplayFiles()) {
        if (kept.contains(name)) continue;
        std::error_code failure;
        // The remove comes before the || so it runs even once removed is already true.
        removed = fs::remove(PathFromUtf8(ReplayFilePath(name)), failure) || removed;
    }
    if (removed) FlushToDisk(game.startDirectory);
    // Forces RowHasReplay to list the folder again.
    game.replay.storedFilesRead = false;
}

bool RowHasReplay(int32_t gameMode, const ScoreEntry& row) {
    ReplayState& replay = game.replay;
    if (!replay.storedFilesRead) {
        replay.storedFiles = ListReplayFiles();
        replay.storedFilesRead = true;
    }
    return std::binary_search(replay.storedFiles.begin(), replay.storedFiles.end(), ReplayFileName(gameMode, row));
}
