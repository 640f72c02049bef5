/*
 * Starts, follows and ends the recording of a game in game.replay, turns a finished recording into
 * file bytes, and tells the outcome and challenge of the game being played or replayed.
 * FinishRecording clears the record and the challenge whether or not a recording was running.
 * NoteStoredEntry and GameOutcome both pick the record's claim while playing and replay.outcome
 * while replaying, so a replay never writes into a recording.
 */
#include "replay/recorder.h"

#include <filesystem>

#include "platform/platform.h"
#include "platform/utf8_paths.h"
#include "replay/replay_file.h"
#include "replay/replay_start.h"
#include "scores/file_bytes.h"
#include "scores/replay_files.h"
#include "state/build_constants.h"
#include "state/game_state.h"

namespace {

ScoreEntry StoredRow(const ReplayClaim& claim) {
    ScoreEntry row;
    row.entryName = claim.name;
    row.entryScore = claim.score;
    row.entryChapter = claim.chapters;
    row.entryDate = claim.date;
    return row;
}

// Numbered in the order played, from the first free number on.
void KeepInRecordFolder(const std::vector<uint8_t>& bytes) {
    ReplayState& replay = game.replay;
    namespace fs = std::filesystem;
    std::error_code failure;
    fs::path path;
    // The count goes up before each try, so taken numbers are skipped: with game-1 and game-2
    // present, the next file is game-3. An exists check that fails counts as free.
    do {
        replay.recordedGames += 1;
        path = PathFromUtf8(replay.recordFolder) / ("game-" + std::to_string(replay.recordedGames) + ".qrp");
    } while (fs::exists(path, failure));
    WriteFileBytes(Utf8FromPath(path), bytes);
}

void KeepReplay(const Replay& record) {
    const std::vector<uint8_t> bytes = ReplayFileBytes(record);
    if (record.claim.stored) {
        StoreReplayFile(ReplayFileName(record.start.gameMode, StoredRow(record.claim)), bytes);
        // A new file has joined the stored replays, so storedFilesRead no longer holds.
        game.replay.storedFilesRead = false;
    }
    if (!game.replay.recordFolder.empty()) KeepInRecordFolder(bytes);
}

}  // namespace

// Departure: replays. Each game is recorded from its start on; what the
// recording keeps lies in files of its own, never in Quorel.ini.
void BeginRecording() {
    ReplayState& replay = game.replay;
    // A replay being played or checked is never itself recorded.
    if (replay.mode != ReplayMode::Off) return;
    // After months in one sitting the source starts afresh, so a replay
    // never asks for more numbers than a check runs through in a moment.
    if (CurrentRandomSource().draws > kMostRandomDraws) ReseedRandomSource();
    replay.record = Replay{};
    replay.record.version = kVersionText;
    replay.record.start = CaptureReplayStart();
    replay.record.challenged = replay.challenging;
    replay.record.challenge = replay.challenge;
    replay.recording = true;
    replay.recordingTooLong = false;
    // The first wait's delta is measured from the start's tick and the first cursor step from the
    // start's pointer, matching what a replay begins from.
    replay.lastTick = replay.record.start.tick;
    replay.lastCursorX = replay.record.start.pointer.mouseX;
    replay.lastCursorY = replay.record.start.pointer.mouseY;
}

void FollowRecording() {
    if (game.replay.recording && game.screen == Screen::Title) FinishRecording();
}

void FinishRecording() {
    ReplayState& replay = game.replay;
    if (replay.recording) {
        replay.record.claim = GameOutcome();
        KeepReplay(replay.record);
    }
    replay.recording = false;
    replay.record = Replay{};
    replay.challenging = false;
    replay.challenge = Challenge{};
}

void NoteStoredEntry(const std::string& name, int32_t score, int32_t chapters, int32_t date) {
    // A stored row always replaces the whole claim, with stored set to true.
    ReplayClaim& claim = game.replay.mode == ReplayMode::Off ? game.replay.record.claim : game.replay.outcome;
    claim = ReplayClaim{true, name, score, chapters, date};
}

ReplayClaim GameOutcome() {
    const ReplayClaim& noted = game.replay.mode == ReplayMode::Off ? game.replay.record.claim : game.replay.outcome;
    if (noted.stored) return noted;
    ReplayClaim claim;
    // With no stored row, the score is taken from the first row of this mode's score table and the
    // name stays empty; chapters counts those before the current one, so chapter 3 gives 2.
    claim.score = game.scores.ScoreTables[static_cast<size_t>(game.gameMode)][0].entryScore;
    claim.chapters = game.board.chapter - 1;
    return claim;
}

const Challenge* ActiveChallenge() {
    const ReplayState& replay = game.replay;
    // While a replay runs, its own file's challenge applies, not the one set up for live play.
    if (replay.mode != ReplayMode::Off) return replay.playing.challenged ? &replay.playing.challenge : nullptr;
    return replay.challenging ? &replay.challenge : nullptr;
}

void PrepareChallengeBoard(int32_t chapter) {
    const Challenge* challenge = ActiveChallenge();
    // Chapters count from 1, so chapter 1 takes boards[0]; a chapter past the list keeps the
    // current source.
    if (challenge != nullptr && chapter >= 1 && static_cast<size_t>(chapter) <= challenge->boards.size()) {
        SetRandomSource(challenge->boards[static_cast<size_t>(chapter) - 1]);
    }
    // Collected after any challenge source is set, so the noted source is the one this chapter's
    // board is drawn from.
    if (game.replay.collectBoards) game.replay.collectedBoards.push_back(CurrentRandomSource());
}
