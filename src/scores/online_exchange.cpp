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
#include "scores/container_file.h"
#include "scores/file_bytes.h"
#include "scores/score_merge.h"
#include "scores/score_tables.h"
#include "scores/server_settings.h"
#include "scores/settings_file.h"
#include "scores/settings_payload.h"
#include "scores/status_texts.h"
#include "state/game_state.h"

namespace {

constexpr const char* kServerDirectory = "/Private/Game_Scores/";
constexpr const char* kScoreFileName = "Quorel.hex";
// No score file is larger than this; a longer body is broken off and counts
// as a failed download.
constexpr size_t kLargestDownload = LargestContainerSize(kLargestSettingsPayload);
// Upload again at most this often when other players' uploads replace ours,
// then give up. (Merging a newer file found just before an upload costs no
// upload; the exchange's deadline bounds how often that happens.)
constexpr int32_t kMostUploads = 4;
// Long enough for an upload that crossed ours to have landed before we look.
constexpr int32_t kSettleMs = 300;

ExchangeState& Exchange() { return game.exchange; }

std::string LocalScoreFile() { return game.startDirectory + kScoreFileName; }

std::string ServerAddress(const char* scheme, int32_t port) {
    return std::string(scheme) + "://" + Exchange().server.host + ":" + std::to_string(port);
}

// The password and the merged file are no longer needed once it is over.
void EndExchange() {
    CancelTransfer();
    Exchange() = ExchangeState{};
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

// The server's file replaces Quorel.hex only once it has arrived whole.
bool StartServerDownload(ExchangeStep step) {
    DownloadOptions options;
    options.limits = Exchange().server.limits;
    options.maxBytes = kLargestDownload;
    const std::string url = ServerAddress("http", Exchange().server.httpPort) + kServerDirectory + kScoreFileName;
    Exchange().step = step;
    return StartDownload(url, LocalScoreFile(), options);
}

// Quorel.ini goes up under a name of its own and is renamed over the
// server's file, so nobody ever downloads half of it.
bool StartSettingsUpload() {
    const ServerSettings& server = Exchange().server;
    UploadOptions options;
    options.limits = server.limits;
    options.user = server.user;
    options.password = server.password;
    options.directory = kServerDirectory;
    options.name = kScoreFileName;
    options.temporaryName = Exchange().temporaryName;
    options.passive = server.passive;
    Exchange().step = ExchangeStep::Uploading;
    ++Exchange().uploads;
    return StartUpload(SettingsPath(), ServerAddress("ftp", server.ftpPort), options);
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

// The downloaded file is someone else's upload: it goes only through the
// bounded readers, and one that does not read whole is no score file.
// Uploading an older Quorel.ini than the merge would replace the server's
// tables with ones that lack everybody else's scores, so a failed save ends
// the exchange, saying why the file could not be saved. The server's file is
// then fetched once more, to see that nobody has uploaded meanwhile.
void MergeSaveAndCheck() {
    const bool first = Exchange().rounds == 0;
    const std::optional<std::vector<uint8_t>> file = LocalScoreFileBytes();
    const std::optional<std::vector<uint8_t>> payload = file ? SettingsPayloadOf(*file) : std::nullopt;
    if (!payload || !MergeDownloadedScores(*payload)) {
        if (!first) return Finish(kStatusUploadFailed);
        EndExchange();
        game.scores.StatusText = kStatusOnlineSubmit;  // no sound, nothing changed
        return;
    }
    ++Exchange().rounds;
    Exchange().mergedFile = *file;
    if (!SaveSettings()) return Finish(game.scores.saveFailure);
    if (!StartServerDownload(ExchangeStep::Checking)) Finish(kStatusUploadFailed);
}

// Unchanged since the merge: ours goes up. Changed: someone else's upload
// came first, so it is merged too before ours goes.
void AfterCheck() {
    if (LocalScoreFileBytes() != Exchange().mergedFile) return MergeSaveAndCheck();
    if (Exchange().uploads == kMostUploads || !StartSettingsUpload()) Finish(kStatusUploadFailed);
}

// The rows are all there: done. Another player's upload replaced ours with
// tables that lack some of our rows: merge theirs and go again.
void AfterVerify() {
    const std::optional<std::vector<uint8_t>> file = LocalScoreFileBytes();
    const std::optional<std::vector<uint8_t>> payload = file ? SettingsPayloadOf(*file) : std::nullopt;
    if (payload && ServerHoldsLocalRows(*payload)) return Finish(nullptr);
    MergeSaveAndCheck();
}

void AfterTransfer(TransferStatus status) {
    if (status == TransferStatus::Unavailable) return Finish(kStatusNoNetworkLibrary);
    const bool ok = status == TransferStatus::Succeeded;
    switch (Exchange().step) {
        case ExchangeStep::Downloading:
            return ok ? MergeSaveAndCheck() : Finish(kStatusDownloadFailed);
        case ExchangeStep::Checking:
            return ok ? AfterCheck() : Finish(kStatusUploadFailed);
        case ExchangeStep::Uploading:
            if (!ok) return Finish(kStatusUploadFailed);
            Exchange().step = ExchangeStep::Settling;
            Exchange().settleTick = Now();
            return;
        case ExchangeStep::Verifying:
            return ok ? AfterVerify() : Finish(kStatusUploadFailed);
        case ExchangeStep::Idle:
        case ExchangeStep::Settling:
            return;
    }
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
    std::filesystem::current_path(game.startDirectory, ignored);
    Exchange().server = ReadServerSettings(game.startDirectory + "Quorel.server");
    Exchange().startTick = Now();
    Exchange().temporaryName = TemporaryName();
    if (Exchange().server.host.empty() || !StartServerDownload(ExchangeStep::Downloading)) {
        EndExchange();
        return ReportFailure(kStatusDownloadFailed);
    }
    game.scores.StatusText = kStatusExchanging;
}

// A ranking during the exchange (a name entered meanwhile) resets the
// status line; it reads "exchanging" for as long as the exchange runs.
void ContinueScoreExchange() {
    if (!ScoreExchangeRunning()) return;
    game.scores.StatusText = kStatusExchanging;
    if (OutOfTime()) return Finish(Exchange().rounds > 0 ? kStatusUploadFailed : kStatusDownloadFailed);
    if (Exchange().step == ExchangeStep::Settling) {
        if (ElapsedSince(Exchange().settleTick) >= kSettleMs && !StartServerDownload(ExchangeStep::Verifying))
            Finish(kStatusUploadFailed);
        return;
    }
    const TransferStatus status = PollTransfer();
    if (status != TransferStatus::Running) AfterTransfer(status);
}

void BreakOffScoreExchange() { EndExchange(); }
