// Saving Quorel.ini where other copies of the game (a second window, a
// second tab of the page) may save it too: under the data folder's save
// lock, merged with what they have saved, and saying so when it fails.
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "scores/replay_files.h"
#include "scores/safe_save.h"
#include "scores/score_merge.h"
#include "scores/settings_file.h"
#include "scores/status_texts.h"
#include "state/game_state.h"

namespace {

constexpr const char* kLockFileName = "Quorel.ini.lock";

// The tables this copy last read or wrote; the defaults it started with
// when there was no file it could read.
std::unique_ptr<SettingsContent> ContentSeen() {
    auto seen = std::make_unique<SettingsContent>();
    if (!ReadOwnSettings(game.scores.fileSeen, *seen)) *seen = DefaultSettingsContent();
    return seen;
}

// This copy's options where it has changed them since it last read or
// wrote the file; the file's where it has not, as another copy may have
// changed those meanwhile: the last change wins, whoever saves last.
void KeepOptionsChangedElsewhere(SettingsContent& content, const SettingsContent& file) {
    OptionValues options = OptionValuesOf(content);
    const OptionValues inFile = OptionValuesOf(file);
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == game.scores.optionsSeen[i]) options[i] = inFile[i];
    }
    SetOptionValues(content, options);
}

// Departure: merged-saves. Each copy of the game would otherwise write the
// tables it read at start, and the last to save would drop every score the
// others stored. The file as it is now is merged in whenever it differs from
// what this copy last read or wrote; from then on this copy has read it.
std::error_code MergeAndWrite() {
    const std::vector<uint8_t> file = SettingsFileBytes();
    const auto inFile = std::make_unique<SettingsContent>();
    const bool readable = ReadOwnSettings(file, *inFile);
    if (readable && file != game.scores.fileSeen) {
        MergeSavedScores(*inFile, *ContentSeen());
        game.scores.fileSeen = file;
    }
    const auto content = std::make_unique<SettingsContent>(CurrentSettings());
    if (readable) KeepOptionsChangedElsewhere(*content, *inFile);
    // Truncating Quorel.ini and writing it in place would lose every score if
    // the game died or the disk filled halfway: the new file is built beside
    // it and takes its name only once it is whole and on the disk.
    return SaveContainerFile(SettingsPath(), SettingsPayloadBytes(*content));
}

void RememberSave() {
    game.scores.fileSeen = SettingsFileBytes();
    game.scores.optionsSeen = OptionValuesOf(CurrentSettings());
    game.scores.saveFailure = nullptr;
}

bool ErrorIs(std::error_code error, std::errc kind) { return error == std::make_error_condition(kind); }

// What the player can do something about: make room, let the game write
// there, give the folder back; anything else is named on stderr alone.
const char* StatusFor(std::error_code error) {
    if (ErrorIs(error, std::errc::no_space_on_device) || ErrorIs(error, std::errc::file_too_large)) {
        return kStatusDiskFull;
    }
#ifdef EDQUOT
    if (error == std::error_code(EDQUOT, std::generic_category())) return kStatusDiskFull;
#endif
    if (ErrorIs(error, std::errc::read_only_file_system) || ErrorIs(error, std::errc::permission_denied) ||
        ErrorIs(error, std::errc::operation_not_permitted)) {
        return kStatusNotWritable;
    }
    if (ErrorIs(error, std::errc::no_such_file_or_directory) || ErrorIs(error, std::errc::not_a_directory)) {
        return kStatusFolderMissing;
    }
    return kStatusNotSaved;
}

// Departure: failed-save-told. A save that failed used to pass without a
// word, and the player left believing the scores were kept.
void ReportFailure(std::error_code error) {
    std::fprintf(stderr, "quorel: %s could not be saved: %s\n", SettingsPath().c_str(), error.message().c_str());
    game.scores.saveFailure = StatusFor(error);
    game.scores.StatusText = game.scores.saveFailure;
}

}  // namespace

// The lock is held from the read to the write, so that two copies saving at
// the same moment merge one after the other instead of both over the same
// file. In a page, the folder then comes afresh from the browser's storage.
bool SaveSettings() {
    // A replay plays on the tables and options of the game it replays, which
    // are put back when it ends: nothing of it is ever saved.
    if (game.replay.mode != ReplayMode::Off) return true;
    const bool locked = LockSaves(game.startDirectory + kLockFileName);
    ReloadDataFolder();
    const std::error_code failure = MergeAndWrite();
    if (!failure) RememberSave();
    // The replays of rows the file no longer holds go with them.
    if (!failure) PruneReplayFiles();
    if (locked) UnlockSaves();
    if (failure) ReportFailure(failure);
    return !failure;
}
