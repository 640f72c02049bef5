#include "scores/online_exchange.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "gfx/animated.h"
#include "platform/net_transfer.h"
#include "platform/process_scan.h"
#include "platform/utf8_paths.h"
#include "scores/container_file.h"
#include "scores/exchange_turns.h"
#include "scores/file_bytes.h"
#include "scores/score_merge.h"
#include "scores/score_tables.h"
#include "scores/server_settings.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "scores/status_texts.h"
#include "state/game_state.h"

namespace {

// No score file is larger than this; a longer body is broken off and counts
// as a failed download.
constexpr size_t kLargestDownload = LargestContainerSize(kLargestSettingsPayload);
// Upload again at most this often when other players' uploads replace ours,
// then give up. (Merging a newer file found just before an upload costs no
// upload; the exchange's deadline bounds how often that happens.)
constexpr int32_t kMostUploads = 4;
// Long enough for an upload that crossed ours to have landed before we look.
constexpr int32_t kSettleMs = 300;
// Between two requests for a turn that another game holds; a game that has
// asked for long asks more often, so that it is not always the one that
// comes late (the lock keeps no queue).
constexpr int32_t kTurnWaitMs = 1000;
constexpr int32_t kLongAskingMs = 15000;
constexpr int32_t kLongAskingWaitMs = 300;
// The lock's stamp is looked at after every third refusal: looks are for
// telling a lock's age, and a turn is asked for more often without them.
constexpr int32_t kRefusalsPerLook = 3;
// A lock found without a stamp this often in a row gets one (a live holder
// is usually done by then, and its turn is spared a stamp to move out before
// it can remove the folder); a stamp refused
// this often in a row for want of a lock means the server will not let us
// make one.
constexpr int32_t kLooksBeforeStamping = 2;
constexpr int32_t kAbsentLocksForNoTurns = 2;
constexpr int32_t kMostReleaseTries = 3;

ExchangeState& Exchange() { return game.exchange; }

std::string LocalScoreFile() { return game.startDirectory + kScoreFileName; }

// The password and the merged file are no longer needed once it is over;
// the figures stay for the record.
void EndExchange() {
    CancelTransfer();
    RemoveStampFile();
    ExchangeFigures figures = Exchange().figures;
    figures.totalMs = ElapsedSince(Exchange().startTick);
    Exchange() = ExchangeState{};
    Exchange().lastFigures = figures;
}

void ReportFailure(const char* status) {
    PlaySoundEffect(kSoundError, kVoiceOverlap);
    game.scores.StatusText = status;
}

// Ranking rebuilds the display lines of the merged tables; only an exchange
// that has merged ranks.
void Finish(const char* failure) {
    const bool merged = Exchange().rounds > 0;
    EndExchange();
    if (merged) {
        for (int32_t mode = 0; mode < kScoreTableCount; ++mode) RankScoreTable(mode);
    }
    if (failure != nullptr) return ReportFailure(failure);
    PlaySoundEffect(kSoundSuccess, kVoiceOverlap);
    game.scores.StatusText = kStatusAllDone;
}

void StartSettling() {
    Exchange().step = ExchangeStep::Settling;
    Exchange().settleTick = Now();
}

// After it, the exchange reports its failure, or goes on to its look at the
// upload. The lock is ours to remove only until the server has removed it
// once, and only within our time: past that another game may hold it.
void AfterRelease() {
    Exchange().holdingTurn = false;
    if (Exchange().failureAfterRelease != nullptr) return Finish(Exchange().failureAfterRelease);
    StartSettling();
}

void TryReleasing() {
    const bool first = Exchange().releaseTries == 0;
    ++Exchange().releaseTries;
    Exchange().step = ExchangeStep::Releasing;
    if (!Exchange().holdingTurn || !StartReleasingTurn(first)) AfterRelease();
}

// A removal refused leaves the folder ours (a waiting game's stamp came into
// it), so it is tried again, its stamp moved out first.
void AfterReleasing(TransferStatus status) {
    if (status == TransferStatus::Refused && Exchange().releaseTries < kMostReleaseTries) return TryReleasing();
    AfterRelease();
}

// Our turn, if we hold one, is given back before the exchange ends or goes
// on; failure is what the exchange then reports (none: it goes on to look at
// its upload).
void ReleaseTurn(const char* failure) {
    Exchange().failureAfterRelease = failure;
    Exchange().releaseTries = 0;
    TryReleasing();
}

// The server's file replaces Quorel.hex only once it has arrived whole. In
// our turn, the look must end within it.
void StartServerDownload(ExchangeStep step) {
    DownloadOptions options;
    options.limits = Exchange().server.limits;
    options.maxBytes = kLargestDownload;
    if (Exchange().holdingTurn) {
        const std::optional<TransferLimits> inTurn = LimitsInTurn();
        if (!inTurn) return ReleaseTurn(kStatusUploadFailed);
        options.limits = *inTurn;
    }
    const std::string url = ServerAddress("http", Exchange().server.httpPort) + kServerDirectory + kScoreFileName;
    Exchange().step = step;
    if (StartDownload(url, LocalScoreFile(), options)) return;
    ReleaseTurn(step == ExchangeStep::Downloading ? kStatusDownloadFailed : kStatusUploadFailed);
}

// Quorel.ini goes up under a name of its own and is renamed over the
// server's file, so nobody ever downloads half of it. In our turn it must
// end within the turn.
void StartSettingsUpload() {
    if (Exchange().figures.uploads == kMostUploads) return ReleaseTurn(kStatusUploadFailed);
    UploadOptions options;
    options.account = ServerAccount(Exchange().server.limits);
    options.name = kScoreFileName;
    options.temporaryName = Exchange().temporaryName;
    if (Exchange().holdingTurn) {
        const std::optional<TransferLimits> inTurn = LimitsInTurn();
        if (!inTurn) return ReleaseTurn(kStatusUploadFailed);
        options.account.limits = *inTurn;
    }
    Exchange().step = ExchangeStep::Uploading;
    ++Exchange().figures.uploads;
    if (!StartUpload(SettingsPath(), ServerAddress("ftp", Exchange().server.ftpPort), options)) {
        ReleaseTurn(kStatusUploadFailed);
    }
}

// Unique enough that two players uploading at once never share one. It is
// drawn apart from the game's seeded random source, whose draws make the
// boards.
std::string TemporaryName() {
    const uint32_t mark = std::random_device{}();
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", mark);
    return std::string(kScoreFileName) + "." + hex + ".part";
}

std::optional<std::vector<uint8_t>> LocalScoreFileBytes() {
    return ReadFileBytes(LocalScoreFile(), kLargestDownload);
}

// Departure: no-upload-without-save. A merge that cannot be saved is never uploaded.
// The downloaded file is someone else's upload: it goes only through the
// bounded readers, and one that does not read whole is no score file.
// Uploading an older Quorel.ini than the merge would replace the server's
// tables with ones that lack everybody else's scores, so a failed save ends
// the exchange, saying why the file could not be saved. False when the
// exchange has ended.
bool MergeAndSave() {
    const bool first = Exchange().rounds == 0;
    const std::optional<std::vector<uint8_t>> file = LocalScoreFileBytes();
    const std::optional<std::vector<uint8_t>> payload = file ? SettingsPayloadOf(*file) : std::nullopt;
    if (!payload || !MergeDownloadedScores(*payload)) {
        if (!first) {
            ReleaseTurn(kStatusUploadFailed);
            return false;
        }
        EndExchange();
        game.scores.StatusText = kStatusOnlineSubmit;  // no sound, nothing changed
        return false;
    }
    ++Exchange().rounds;
    Exchange().mergedFile = *file;
    if (!SaveSettings()) {
        ReleaseTurn(game.scores.saveFailure);
        return false;
    }
    return true;
}

// Departure: exchange-turns
void AskForTurn() {
    if (Exchange().askTick == 0) Exchange().askTick = Now();
    Exchange().step = ExchangeStep::TakingTurn;
    if (!StartTakingTurn()) Finish(kStatusUploadFailed);
}

// The server's file is read again now that nobody else can upload.
void TurnIsOurs() {
    Exchange().holdingTurn = true;
    Exchange().figures.waitedMs += ElapsedSince(Exchange().askTick);
    Exchange().askTick = 0;
    Exchange().refusals = 0;
    Exchange().unstampedLooks = 0;
    Exchange().absentLocks = 0;
    StartServerDownload(ExchangeStep::Checking);
}

void WaitForTurn() {
    Exchange().step = ExchangeStep::Waiting;
    Exchange().waitTick = Now();
    ++Exchange().figures.waits;
}

// A server that refuses the lock exchanges as it always did: a look just
// before the upload and one after it.
void ExchangeWithoutTurns() {
    Exchange().figures.turns = false;
    Exchange().askTick = 0;
    StartServerDownload(ExchangeStep::Checking);
}

// After a merge: in our turn the upload follows; otherwise the turn is asked
// for, or, without turns, the server's file looked at again.
void AfterMerge() {
    if (Exchange().holdingTurn) return StartSettingsUpload();
    if (Exchange().figures.turns) return AskForTurn();
    StartServerDownload(ExchangeStep::Checking);
}

// Unchanged since the merge: ours goes up. Changed: someone else's upload
// came first, so it is merged too before ours goes (in our turn nobody can
// change it again; without turns, it is looked at once more).
void AfterCheck() {
    if (LocalScoreFileBytes() == Exchange().mergedFile) return StartSettingsUpload();
    if (MergeAndSave()) AfterMerge();
}

// Departure: exchange-check-and-verify. Check before, rename, verify after the upload.
// The rows are all there: done. Another player's upload replaced ours with
// tables that lack some of our rows: merge theirs and go again.
void AfterVerify() {
    const std::optional<std::vector<uint8_t>> file = LocalScoreFileBytes();
    const std::optional<std::vector<uint8_t>> payload = file ? SettingsPayloadOf(*file) : std::nullopt;
    if (payload && ServerHoldsLocalRows(*payload)) return Finish(nullptr);
    if (MergeAndSave()) AfterMerge();
}

void AfterTakingTurn(TransferStatus status) {
    if (status == TransferStatus::Succeeded) return TurnIsOurs();
    if (status != TransferStatus::Refused) return Finish(kStatusUploadFailed);
    if (++Exchange().refusals % kRefusalsPerLook != 1) return WaitForTurn();
    Exchange().step = ExchangeStep::LookingAtTurn;
    if (!StartLookingAtTurn()) Finish(kStatusUploadFailed);
}

// A stamp tells the lock's age; a lock without one gets one after a few
// looks, or at once once a stamp has been refused for want of a lock.
void AfterLookingAtTurn(TransferStatus status) {
    const ServerTimes times = LastServerTimes();
    if (status == TransferStatus::Succeeded && StampIsStale(times)) {
        Exchange().staleStampTime = times.file;
        Exchange().step = ExchangeStep::TakingOverTurn;
        if (!StartTakingOverTurn()) Finish(kStatusUploadFailed);
        return;
    }
    Exchange().unstampedLooks = status == TransferStatus::Refused ? Exchange().unstampedLooks + 1 : 0;
    const bool stamp = Exchange().unstampedLooks >= kLooksBeforeStamping || Exchange().absentLocks > 0;
    if (status != TransferStatus::Refused || !stamp) return WaitForTurn();
    Exchange().step = ExchangeStep::StampingTurn;
    if (!StartStampingTurn()) Finish(kStatusUploadFailed);
}

// Stored: the lock is there, and its age runs from now. Refused: no lock
// was there (it was just given back, or the server never let us make one).
void AfterStampingTurn(TransferStatus status) {
    if (status == TransferStatus::Succeeded) {
        Exchange().unstampedLooks = 0;
        Exchange().absentLocks = 0;
        return WaitForTurn();
    }
    if (status != TransferStatus::Refused) return Finish(kStatusUploadFailed);
    if (++Exchange().absentLocks >= kAbsentLocksForNoTurns) return ExchangeWithoutTurns();
    AskForTurn();
}

// Only the game that moved the very stamp it judged stale holds the turn:
// one that moved a newer stamp (another game took over first and a stamp
// came anew) leaves it where it is and waits.
void AfterTakingOverTurn(TransferStatus status) {
    if (status == TransferStatus::Failed || status == TransferStatus::Unavailable) {
        return Finish(kStatusUploadFailed);
    }
    if (status == TransferStatus::Succeeded && LastServerTimes().file == Exchange().staleStampTime) {
        ++Exchange().figures.takeOvers;
        return TurnIsOurs();
    }
    WaitForTurn();
}

void AfterTransfer(TransferStatus status) {
    if (status == TransferStatus::Unavailable) return Finish(kStatusNoNetworkLibrary);
    const bool ok = status == TransferStatus::Succeeded;
    switch (Exchange().step) {
        case ExchangeStep::Downloading:
            if (!ok) return Finish(kStatusDownloadFailed);
            if (MergeAndSave()) AfterMerge();
            return;
        case ExchangeStep::TakingTurn:
            return AfterTakingTurn(status);
        case ExchangeStep::LookingAtTurn:
            return AfterLookingAtTurn(status);
        case ExchangeStep::StampingTurn:
            return AfterStampingTurn(status);
        case ExchangeStep::TakingOverTurn:
            return AfterTakingOverTurn(status);
        case ExchangeStep::Checking:
            return ok ? AfterCheck() : ReleaseTurn(kStatusUploadFailed);
        case ExchangeStep::Uploading:
            return ReleaseTurn(ok ? nullptr : kStatusUploadFailed);
        case ExchangeStep::Releasing:
            return AfterReleasing(status);
        case ExchangeStep::Verifying:
            return ok ? AfterVerify() : Finish(kStatusUploadFailed);
        case ExchangeStep::Idle:
        case ExchangeStep::Waiting:
        case ExchangeStep::Settling:
            return;
    }
}

// The steps that wait on the game's clock rather than on a transfer.
void ContinueWaitingStep() {
    if (Exchange().step == ExchangeStep::Waiting) {
        const bool askedLong = ElapsedSince(Exchange().askTick) >= kLongAskingMs;
        if (ElapsedSince(Exchange().waitTick) >= (askedLong ? kLongAskingWaitMs : kTurnWaitMs)) AskForTurn();
        return;
    }
    if (ElapsedSince(Exchange().settleTick) >= kSettleMs) StartServerDownload(ExchangeStep::Verifying);
}

bool OutOfTime() { return ElapsedSince(Exchange().startTick) >= Exchange().server.exchangeSeconds * 1000; }

}  // namespace

bool ScoreExchangeRunning() { return Exchange().step != ExchangeStep::Idle; }

void ExchangeScoresOnline() {
    game.exchange.startRequested = false;
    if (ScoreExchangeRunning()) return;
    if (!TransfersPossible()) return ReportFailure(kStatusNoTransfers);
    if (PacketCaptureRunning()) return ReportFailure(kStatusCaptureRunning);
    std::error_code ignored;
    std::filesystem::current_path(PathFromUtf8(game.startDirectory), ignored);
    Exchange().server = ReadServerSettings(game.startDirectory + "Quorel.server");
    Exchange().startTick = Now();
    Exchange().temporaryName = TemporaryName();
    if (Exchange().server.host.empty()) {
        EndExchange();
        return ReportFailure(kStatusDownloadFailed);
    }
    game.scores.StatusText = kStatusExchanging;
    StartServerDownload(ExchangeStep::Downloading);
}

// Departure: exchange-in-background. The exchange runs over many passes, its transfers on a thread.
// A ranking during the exchange (a name entered meanwhile) resets the
// status line; it reads "exchanging" for as long as the exchange runs.
void ContinueScoreExchange() {
    if (!ScoreExchangeRunning()) return;
    game.scores.StatusText = kStatusExchanging;
    if (OutOfTime()) return Finish(Exchange().rounds > 0 ? kStatusUploadFailed : kStatusDownloadFailed);
    if (Exchange().step == ExchangeStep::Waiting || Exchange().step == ExchangeStep::Settling) {
        return ContinueWaitingStep();
    }
    const TransferStatus status = PollTransfer();
    if (status != TransferStatus::Running) AfterTransfer(status);
}

void BreakOffScoreExchange() { EndExchange(); }
