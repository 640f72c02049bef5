#include <fstream>

#include "audio/sound_effects.h"
#include "platform/files.h"
#include "scores/replay_files.h"
#include "scores/score_tables.h"
#include "scores/settings_file.h"
#include "scores/status_texts.h"
#include "state/game_state.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string WithoutTrailingSpaces(const std::string& line) {
    const size_t last = line.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

// Caption, 100 ranked rows and an empty line per game mode: 612 lines.
void WriteAllTables(std::ofstream& file) {
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        RankScoreTable(mode);
        file << game.gameModeCaptions[mode] << kLineEnd;
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            file << WithoutTrailingSpaces(game.scores.ScoreTables[mode][row].displayLine) << kLineEnd;
        }
        file << kLineEnd;
    }
}

// Departure: honest-export. An export that fails halfway says "error".
void ReportExportFailure() {
    PlaySoundEffect(kSoundError, kVoiceOverlap);
    game.scores.StatusText = kStatusExportFailed;
}

// The replays of the rows the export lists go with it.
void OfferStoredReplays() {
    std::vector<std::string> paths;
    for (const std::string& name : ListReplayFiles()) paths.push_back(ReplayFilePath(name));
    OfferReplaysToPlayer(paths);
}

}  // namespace

// A write that fails halfway (a full disk) reports like a file that cannot be
// created, instead of claiming "all done" over a cut-off list.
void ExportScoreText() {
    if (game.scores.StatusText != "online submit") {
        PlaySoundEffect(kSoundError, kVoiceOverlap);
        return;
    }
    if (game.screen != Screen::Scores) return;
    std::ofstream file("Quorel.hex", std::ios::binary | std::ios::trunc);
    if (!file) return ReportExportFailure();
    WriteAllTables(file);
    file.close();
    if (file.fail()) return ReportExportFailure();
    OfferFileToPlayer("Quorel.hex");
    OfferStoredReplays();
    PlaySoundEffect(kSoundSuccess, kVoiceOverlap);
    game.scores.StatusText = kStatusAllDone;
}
