#include "scores/settings_file.h"

#include <vector>

#include "scores/container_file.h"
#include "scores/replay_files.h"
#include "scores/safe_save.h"
#include "scores/score_tables.h"
#include "scores/settings_payload.h"
#include "state/game_state.h"

namespace {

// The file does not range-test its fields, but these two pick tables and
// pictures: a value no honest file holds falls back to its default rather
// than reach past them.
void ApplyOptions(const SettingsContent& content) {
    const bool stoneSetValid = content.stoneSet >= 0 && content.stoneSet < kStoneSetCapacity;
    const bool gameModeValid = content.gameMode >= 0 && content.gameMode < kGameModeCount;
    game.board.stoneSet = stoneSetValid ? content.stoneSet : int8_t{0};
    game.gameMode = gameModeValid ? content.gameMode : 0;
    game.optionBackground = content.background;
    game.optionMusic = content.music;
    game.optionSoundFx = content.soundFx;
    game.optionChapterinfo = content.chapterinfo;
    game.optionRasterlines = content.rasterlines;
}

void CopyStoredFields(const ScoreEntry& from, ScoreEntry& to) {
    to.entryName = from.entryName;
    to.entryScore = from.entryScore;
    to.entryChapter = from.entryChapter;
    to.entryDate = from.entryDate;
}

void ApplySettings(const SettingsContent& content) {
    ApplyOptions(content);
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            CopyStoredFields(content.rows[mode][row - 1], game.scores.ScoreTables[mode][row]);
        }
        RankScoreTable(mode);
    }
}

SettingsContent CurrentSettings() {
    SettingsContent content;
    content.stoneSet = game.board.stoneSet;
    content.gameMode = game.gameMode;
    content.background = game.optionBackground;
    content.music = static_cast<uint8_t>(game.optionMusic);
    content.soundFx = game.optionSoundFx;
    content.chapterinfo = game.optionChapterinfo;
    content.rasterlines = game.optionRasterlines;
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) {
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            CopyStoredFields(game.scores.ScoreTables[mode][row], content.rows[mode][row - 1]);
        }
    }
    return content;
}

}  // namespace

std::string SettingsPath() { return game.startDirectory + "Quorel.ini"; }

bool ApplySettingsPayload(std::span<const uint8_t> payload) {
    SettingsContent content;
    const bool read = ParseSettingsPayload(payload, content, PayloadSource::OwnFile);
    ApplySettings(read ? content : DefaultSettingsContent());
    return read;
}

std::optional<std::vector<uint8_t>> ReadSettingsContainer(const std::string& path) {
    return ReadContainer(path, kMaxPlainSize);
}

std::optional<std::vector<uint8_t>> SettingsPayloadOf(std::span<const uint8_t> container) {
    return PlainFromContainer(container, static_cast<uint32_t>(kLargestSettingsPayload));
}

void LoadSettings() {
    const std::optional<std::vector<uint8_t>> payload = ReadSettingsContainer(SettingsPath());
    ApplySettingsPayload(payload ? std::span<const uint8_t>(*payload) : std::span<const uint8_t>());
}

// A replay plays on the tables and options of the game it replays, which
// are put back when it ends: nothing of it is ever saved.
void SaveSettings() {
    if (game.replay.mode == ReplayMode::Off) WriteSettingsFile();
}

// Truncating Quorel.ini and writing it in place would lose every score if the
// game died or the disk filled halfway. The new file is built beside it
// instead and renamed over it only once it is whole, in its container and on
// the disk. The replays of rows it no longer holds go with them.
bool WriteSettingsFile() {
    const bool saved = SaveContainerFile(SettingsPath(), SettingsPayloadBytes(CurrentSettings()));
    if (saved) PruneReplayFiles();
    return saved;
}
