/*
 * Runs recorded games in three ways: checked unseen (for --verify, challenge files and files from
 * the page), watched from a score row, and offered as a challenge to beat. StartReplay copies the
 * whole Game into beforeReplay, resets the reading state, applies the recorded start and repeats
 * what "start" did. Passes then run until ReplayIsOver. Judge compares the result with the file's
 * claim, and EndReplay puts the copy back. Each StartReplay must be paired with an EndReplay,
 * because beforeReplay holds a single copy. In play, FollowReplay runs after every pass and does
 * one of three things: it ends a finished watch, starts a requested one, or takes a file from the
 * page.
 */
#include "app/replays.h"

#include <cstdio>
#include <utility>

#include "app/main_loop.h"
#include "audio/sound_effects.h"
#include "flow/screen_flow.h"
#include "game/chapter.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay/replay_start.h"
#include "scores/online_exchange.h"
#include "scores/replay_files.h"
#include "scores/score_tables.h"
#include "scores/status_texts.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kStartItem = 1;  // the title's "start"

// The game state as it was before the replay began, put back when it ends.
Game beforeReplay;

// Every reading field is reset, so waits, flags or requests left from an earlier replay cannot
// carry over. The wait count counts down from the file's total, and the tick and cursor start at
// their recorded values.
void BeginReading(ReplayState& replay) {
    const ReplayStart& start = replay.playing.start;
    replay.reading = ReplayReading{};
    replay.reading.waitsLeft = replay.playing.waits;
    replay.reading.tick = start.tick;
    replay.reading.cursorX = start.pointer.mouseX;
    replay.reading.cursorY = start.pointer.mouseY;
    replay.outcome = ReplayClaim{};
    replay.stopAsked = false;
    replay.closeAsked = false;
    replay.fastForward = false;
    replay.wallStart = WallTickCount();
    replay.wallDue = 0.0;
}

// What "start" did in the pass the game was recorded in, from the moment
// the recording began: the game, the "menu" label, the fade from black and
// its first step.
void StartReplayedGame() {
    game.screen = Screen::Title;
    game.flow.menuChoice = kStartItem;
    StartGame();
    MoveMenuLabel(true);
    StartFade(false);
    // The first fade step is taken on a hidden frame, as in the recorded pass.
    SetFrameHidden(true);
    DrawFade();
}

void StartReplay(const Replay& replay, ReplayMode mode) {
    // watchRow is cleared before the copy is taken, so restoring the copy cannot start the same
    // watch again.
    game.replay.watchRow = 0;
    beforeReplay = game;
    ReplayState& state = game.replay;
    state.mode = mode;
    state.playing = replay;
    BeginReading(state);
    // Boards are collected only when checking; Judge passes them on, and BeginChallenge uses them
    // as the challenge's boards.
    state.collectBoards = mode == ReplayMode::Checking;
    state.collectedBoards.clear();
    // The recorded start must be in place before the game starts from it.
    ApplyReplayStart(state.playing.start);
    StartReplayedGame();
}

// The pictures the replay made stand: the watcher's target picture went
// with its first chapter, and a pause overlay is made only once.
void EndReplay() {
    const int32_t targetImage = game.target.targetImage;
    const int32_t pauseOverlay = game.flow.pauseOverlay;
    game = beforeReplay;
    // The stored copy is emptied, so no state is held between replays.
    beforeReplay = Game{};
    game.target.targetImage = targetImage;
    // An overlay made during the replay is kept only when the restored game has none; otherwise
    // the restored one stays.
    if (game.flow.pauseOverlay == 0) game.flow.pauseOverlay = pauseOverlay;
    EndRecordedTime();
}

// The recorded game ended with its last wait: at the title, or closed.
bool ReplayedGameEnded() { return game.screen == Screen::Title || game.passEvent == kEventClose; }

// A replay ends when all waits are read, the input runs out or stops fitting, a stop or close is
// asked for, or the recorded game reaches the title or closes.
bool ReplayIsOver() {
    const ReplayState& replay = game.replay;
    const ReplayReading& reading = replay.reading;
    return reading.waitsLeft == 0 || reading.ranOut || reading.broken || replay.stopAsked || replay.closeAsked ||
           ReplayedGameEnded();
}

// Only the first mismatch is reported, in this order: stored row, then score and chapters, then
// name and date. An empty result means the claim holds.
std::string ClaimDifference(const ReplayClaim& claim, const ReplayClaim& outcome) {
    if (claim.stored != outcome.stored) return claim.stored ? "it claims a stored row" : "it claims no stored row";
    if (claim.score != outcome.score || claim.chapters != outcome.chapters) {
        return "it claims " + std::to_string(claim.score) + " points in " + std::to_string(claim.chapters) +
               " chapters";
    }
    if (claim.name != outcome.name || claim.date != outcome.date) return "it claims another name or date";
    return {};
}

// The order matters. A broken input is reported first. Next comes input that ended while the game
// was still running: this includes all waits read with the game not at the title or closed. A game
// that ended early is reported last; for example, 1000 waits with 40 still unread gives "the game
// ends 40 waits before its input does".
std::string Difference(const ReplayState& replay, const ReplayVerdict& verdict) {
    const ReplayReading& reading = replay.reading;
    if (reading.broken) return "its input stops fitting the game after " + std::to_string(verdict.waits) + " waits";
    if (reading.ranOut || !ReplayedGameEnded()) return "its input ends before the game does";
    if (reading.waitsLeft > 0) {
        return "the game ends " + std::to_string(reading.waitsLeft) + " waits before its input does";
    }
    return ClaimDifference(replay.playing.claim, verdict.outcome);
}

ReplayVerdict Judge() {
    const ReplayState& replay = game.replay;
    ReplayVerdict verdict;
    verdict.gameMode = replay.playing.start.gameMode;
    verdict.outcome = GameOutcome();
    // Waits are counted as the waits consumed, that is, the total minus those left.
    verdict.waits = replay.playing.waits - replay.reading.waitsLeft;
    verdict.playedMs = replay.reading.tick - replay.playing.start.tick;
    // The frame digest is taken only when every wait was read; otherwise it is 0.
    verdict.frameDigest = replay.reading.waitsLeft == 0 ? LastFrameDigest() : 0;
    verdict.boards = replay.collectedBoards;
    verdict.difference = Difference(replay, verdict);
    verdict.matches = verdict.difference.empty();
    return verdict;
}

// --- watching ----------------------------------------------------------------

// Status lines hold 22 characters at most.
std::string ShortProblem(const std::string& problem) {
    // "recorded by quorel " is 19 characters, so substr(19) keeps only what follows it. The result
    // is then cut to the status line's length.
    std::string text = problem.starts_with("recorded by quorel ") ? "replay of " + problem.substr(19)
                       : problem.starts_with("made by a newer")   ? std::string("replay of a newer game")
                                                                  : "replay " + problem;
    if (text.size() > static_cast<size_t>(kLongestStatusText)) text.resize(static_cast<size_t>(kLongestStatusText));
    return text;
}

void RefuseReplay(const std::string& status) {
    PlaySoundEffect(kSoundError, kVoiceOverlap);
    game.scores.StatusText = status;
}

// All five fields must agree, and a claim with no stored row never matches.
bool IsRowOf(const ReplayClaim& claim, const ScoreEntry& row) {
    return claim.stored && claim.name == row.entryName && claim.score == row.entryScore &&
           claim.chapters == row.entryChapter && claim.date == row.entryDate;
}

void StartWatching(int32_t row) {
    // Watching is refused, with the error sound, while an exchange is running.
    if (ScoreExchangeRunning()) return PlaySoundEffect(kSoundError, kVoiceOverlap);
    const ScoreEntry& entry = CurrentScoreTable()[static_cast<size_t>(row)];
    const auto bytes = ReadReplayFileBytes(ReplayFilePath(ReplayFileName(game.gameMode, entry)));
    if (!bytes) return RefuseReplay("replay missing");
    ReplayRead read = ReadReplayFile(*bytes);
    if (!read.replay) return RefuseReplay(ShortProblem(read.problem));
    // The game mode must also match the one being shown, not just the row's fields.
    if (!IsRowOf(read.replay->claim, entry) || read.replay->start.gameMode != game.gameMode) {
        return RefuseReplay("replay of another row");
    }
    StartReplay(*read.replay, ReplayMode::Watching);
}

// Back where the watcher was, the screen coming out of black; a close asked
// for meanwhile closes the game.
void EndWatching() {
    // This is read before EndReplay, because restoring the copy replaces game.replay.
    const bool closeAsked = game.replay.closeAsked;
    EndReplay();
    StartFade(false);
    if (!closeAsked) return;
    game.pendingEvent = kEventClose;
    // With passEvent set to close, LoopHasEnded is true right after this pass.
    game.passEvent = kEventClose;
}

// A replay file the player chose on the page is checked, and played as a
// challenge when it holds; on the title or the score screen only, never in
// the middle of a game or an exchange.
void TakeReplayFromPage() {
    // A file is taken only on the title or score screen, with no fade, exchange or challenge under
    // way.
    const bool calm = (game.screen == Screen::Title || game.screen == Screen::Scores) &&
                      game.flow.fadePulse.running == 0 && !ScoreExchangeRunning() && !game.replay.challenging;
    if (!calm) return;
    const std::optional<std::vector<uint8_t>> bytes = TakeFileFromPlayer();
    if (!bytes) return;
    const CheckedReplay checked = CheckReplayBytes(*bytes);
    // The file holds only when it reads and its re-simulation matches its claim.
    const bool holds = checked.replay && checked.verdict.matches;
    const std::string line = checked.replay ? VerdictLine(checked.verdict) : checked.problem;
    // The same line goes to stdout and to the player.
    std::printf("replay: %s\n", line.c_str());
    std::fflush(stdout);
    ReportToPlayer(line);
    if (!holds) return PlaySoundEffect(kSoundError, kVoiceOverlap);
    BeginChallenge(*checked.replay, checked.verdict);
}

std::string DateText(int32_t date) {
    const DateParts d = BreakDownDateForm(date);
    char text[40];
    // The year keeps two digits, giving day-month-yy hh:mm:ss.
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d:%02d", d.day, d.month, d.year % 100, d.hour, d.minute,
                  d.second);
    return text;
}

}  // namespace

ReplayVerdict CheckReplay(const Replay& replay) {
    StartReplay(replay, ReplayMode::Checking);
    while (!ReplayIsOver()) RunPass();
    // Judge must run before EndReplay, which puts back the game.replay it reads.
    const ReplayVerdict verdict = Judge();
    EndReplay();
    return verdict;
}

std::string VerdictLine(const ReplayVerdict& verdict) {
    const ReplayClaim& outcome = verdict.outcome;
    // gameMode indexes the six mode captions set up by SetDefaults.
    std::string line = game.gameModeCaptions[static_cast<size_t>(verdict.gameMode)] + ", " +
                       std::to_string(outcome.chapters) + " chapters, " + std::to_string(outcome.score) + " points";
    if (outcome.stored) line += ", row " + outcome.name + " " + DateText(outcome.date);
    char digest[40];
    std::snprintf(digest, sizeof digest, ", last frame %016llx", static_cast<unsigned long long>(verdict.frameDigest));
    line += digest;
    return line + (verdict.matches ? ": matches" : ": does not match, " + verdict.difference);
}

CheckedReplay CheckReplayBytes(std::span<const uint8_t> bytes) {
    ReplayRead read = ReadReplayFile(bytes);
    // An unreadable file yields no replay, only its problem text, and no passes run.
    if (!read.replay) return {std::nullopt, {}, read.problem};
    const ReplayVerdict verdict = CheckReplay(*read.replay);
    return {std::move(read.replay), verdict, {}};
}

void BeginChallenge(const Replay& replay, const ReplayVerdict& verdict) {
    ReplayState& state = game.replay;
    state.challenging = true;
    state.challenge.name = replay.claim.name;
    // Score and chapters come from what the re-simulation produced; the name comes from the claim.
    state.challenge.score = verdict.outcome.score;
    state.challenge.chapters = verdict.outcome.chapters;
    state.challenge.boards = verdict.boards;
    game.gameMode = replay.start.gameMode;
    // As a click on "start": the title fades to black and the game begins.
    game.screen = Screen::Title;
    game.flow.menuChoice = kStartItem;
    // The fade from black leads into the game, just as a click on "start" would.
    StartFade(true);
}

void FollowReplay() {
    ReplayState& replay = game.replay;
    // A finished watch is ended first. While any replay is on, nothing else runs.
    if (replay.mode == ReplayMode::Watching && ReplayIsOver()) return EndWatching();
    if (replay.mode != ReplayMode::Off) return;
    // std::exchange clears the request, so each one is taken only once.
    if (replay.watchRow != 0) return StartWatching(std::exchange(replay.watchRow, 0));
    TakeReplayFromPage();
}

int VerifyReplayFiles(std::span<const std::string> paths) {
    // One check session serves every file and saves nothing.
    StartUpForChecking();
    int failures = 0;
    for (const std::string& path : paths) {
        const std::optional<std::vector<uint8_t>> bytes = ReadReplayFileBytes(path);
        // An unreadable file gets its own line and counts as a failure.
        const CheckedReplay checked = bytes ? CheckReplayBytes(*bytes) : CheckedReplay{{}, {}, "cannot be read"};
        const bool matches = checked.replay && checked.verdict.matches;
        if (!matches) ++failures;
        const std::string line = checked.replay ? VerdictLine(checked.verdict) : checked.problem;
        std::printf("%s: %s\n", path.c_str(), line.c_str());
    }
    ShutDownChecking();
    // The exit status is 1 when any file fails, and 0 only when all match.
    return failures == 0 ? 0 : 1;
}

std::optional<std::pair<Replay, ReplayVerdict>> ReadChallengeFile(const std::string& path) {
    // The check runs in its own session, which is closed before play starts.
    StartUpForChecking();
    const std::optional<std::vector<uint8_t>> bytes = ReadReplayFileBytes(path);
    CheckedReplay checked = bytes ? CheckReplayBytes(*bytes) : CheckedReplay{{}, {}, "cannot be read"};
    ShutDownChecking();
    if (checked.replay && checked.verdict.matches) return std::make_pair(std::move(*checked.replay), checked.verdict);
    const std::string line = checked.replay ? VerdictLine(checked.verdict) : checked.problem;
    // A file that fails is explained on stderr, and the caller then returns 1.
    std::fprintf(stderr, "quorel: %s: %s\n", path.c_str(), line.c_str());
    return std::nullopt;
}
