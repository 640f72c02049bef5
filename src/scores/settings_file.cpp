/*
 * Moves options and score tables between the game state and a SettingsContent, and reads the
 * settings file's bytes and its container payload. LoadSettings reads the raw file, takes its
 * payload and applies it through ApplySettingsPayload, which falls back to the defaults when the
 * payload does not parse. ApplySettings then copies the rows and ranks every table.
 * CurrentSettings goes the other way and builds the content that a save writes.
 * game.scores.fileSeen and optionsSeen hold the state that the save code compares against.
 */
#include "scores/settings_file.h"

#include <vector>

#include "scores/container_file.h"
#include "scores/file_bytes.h"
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
    // Each fallback works on its own field, so a bad stone set does not reset a valid game mode.
    game.board.stoneSet = stoneSetValid ? content.stoneSet : int8_t{0};
    game.gameMode = gameModeValid ? content.gameMode : 0;
    // The remaining options are taken as stored, whatever their byte value.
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
        // File row k-1 goes to table row k, because row 0 of each table is not stored. Every table
        // must be filled before RankScoreTable sorts rows 1 to 100 and rebuilds their lines.
        for (int32_t row = 1; row <= kRankedRows; ++row) {
            CopyStoredFields(content.rows[mode][row - 1], game.scores.ScoreTables[mode][row]);
        }
        RankScoreTable(mode);
    }
}

}  // namespace

SettingsContent CurrentSettings() {
    SettingsContent content;
    content.stoneSet = game.board.stoneSet;
    content.gameMode = game.gameMode;
    content.background = game.optionBackground;
    // The cast keeps only the low byte of the music option, the width the file stores.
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

std::string SettingsPath() { return game.startDirectory + "Quorel.ini"; }

bool ApplySettingsPayload(std::span<const uint8_t> payload) {
    SettingsContent content;
    const bool read = ParseSettingsPayload(payload, content, PayloadSource::OwnFile);
    // Even an empty or damaged payload leaves every table set and ranked, using the defaults.
    ApplySettings(read ? content : DefaultSettingsContent());
    return read;
}

std::optional<std::vector<uint8_t>> ReadSettingsContainer(const std::string& path) {
    return ReadContainer(path, kMaxPlainSize);
}

std::optional<std::vector<uint8_t>> SettingsPayloadOf(std::span<const uint8_t> container) {
    // The bound is the largest payload any score file can hold. It is tighter than kMaxPlainSize,
    // which is used for the player's own file.
    return PlainFromContainer(container, static_cast<uint32_t>(kLargestSettingsPayload));
}

std::vector<uint8_t> SettingsFileBytes() {
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(SettingsPath(), LargestContainerSize(kMaxPlainSize));
    // A missing file and one over the size bound both come back as empty bytes; LoadSettings then
    // ends up with the defaults.
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

bool ReadOwnSettings(std::span<const uint8_t> file, SettingsContent& content) {
    const std::optional<std::vector<uint8_t>> payload = PlainFromContainer(file, kMaxPlainSize);
    // The own-file source reads names leniently and ignores any bytes after the last record.
    return payload && ParseSettingsPayload(*payload, content, PayloadSource::OwnFile);
}

// What this copy has read is what a save later compares the file with.
void LoadSettings() {
    // The raw bytes are kept, not the parsed content, so a later save can tell from a byte
    // comparison whether another copy has written the file.
    game.scores.fileSeen = SettingsFileBytes();
    const std::optional<std::vector<uint8_t>> payload = PlainFromContainer(game.scores.fileSeen, kMaxPlainSize);
    ApplySettingsPayload(payload ? std::span<const uint8_t>(*payload) : std::span<const uint8_t>());
    // This is taken after ApplyOptions, so an option that fell back to its default is recorded
    // with the default value.
    game.scores.optionsSeen = OptionValuesOf(CurrentSettings());
}
