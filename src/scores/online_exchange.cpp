#include "scores/online_exchange.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "platform/net_transfer.h"
#include "platform/process_scan.h"
#include "scores/container_file.h"
#include "scores/score_merge.h"
#include "scores/score_tables.h"
#include "scores/server_settings.h"
#include "scores/settings_file.h"
#include "scores/status_texts.h"
#include "state/game_state.h"

namespace {

constexpr const char* kServerDirectory = "/Private/Game_Scores/";
constexpr const char* kScoreFileName = "Quorel.hex";
// An honest score file is about 14 KB; anything larger than this is broken
// off and counts as a failed download.
constexpr size_t kLargestDownload = (1u << 20) + kContainerHeaderSize;

void ReportFailure(const char* status) {
    PlaySoundEffect(kSoundError, kVoiceOverlap);
    game.scores.StatusText = status;
}

std::string ServerAddress(const char* scheme, const ServerSettings& server, int32_t port) {
    return std::string(scheme) + "://" + server.host + ":" + std::to_string(port);
}

// The server's file replaces Quorel.hex only once it has arrived whole.
bool DownloadServerFile(const ServerSettings& server) {
    if (server.host.empty()) return false;
    const std::string url = ServerAddress("http", server, server.httpPort) + kServerDirectory + kScoreFileName;
    DownloadOptions options;
    options.limits = server.limits;
    options.maxBytes = kLargestDownload;
    return DownloadUrlToFile(url, game.startDirectory + kScoreFileName, options);
}

// Quorel.ini goes up under the server's file name, into the score directory
// when the server lets us in there.
bool UploadSettingsFile(const ServerSettings& server) {
    UploadOptions options;
    options.limits = server.limits;
    options.user = server.user;
    options.password = server.password;
    options.enterDirectory = kServerDirectory;
    options.passive = server.passive;
    return UploadFileToUrl(SettingsPath(), ServerAddress("ftp", server, server.ftpPort) + "/" + kScoreFileName,
                           options);
}

// The downloaded file is someone else's upload: it goes only through the
// bounded readers, and one that does not read whole counts as no container.
bool MergeDownloadedFile() {
    const std::optional<std::vector<uint8_t>> payload = ReadContainer(game.startDirectory + kScoreFileName);
    return payload && MergeDownloadedScores(*payload);
}

// Uploading an older Quorel.ini than the merge would replace the server's
// tables with ones that lack everybody else's scores, so a failed save
// counts as a failed upload.
bool SaveAndUpload(const ServerSettings& server) { return WriteSettingsFile() && UploadSettingsFile(server); }

}  // namespace

// The screen stays as it is while the transfers run; they are bounded in
// time by the server settings, so a dead server holds the game for seconds.
void ExchangeScoresOnline() {
    game.screen.onlineSubmit = 0;
    game.screen.scores = 1;
    if (!TransfersPossible()) return ReportFailure(kStatusNoTransfers);
    if (PacketCaptureRunning()) return ReportFailure(kStatusCaptureRunning);
    std::error_code ignored;
    std::filesystem::current_path(game.startDirectory, ignored);
    const ServerSettings server = ReadServerSettings(game.startDirectory + "Quorel.server");
    if (!DownloadServerFile(server)) return ReportFailure(kStatusDownloadFailed);
    if (!MergeDownloadedFile()) return;
    const bool uploaded = SaveAndUpload(server);
    for (int32_t mode = 0; mode < kScoreTableCount; ++mode) RankScoreTable(mode);
    if (!uploaded) return ReportFailure(kStatusUploadFailed);
    PlaySoundEffect(kSoundSuccess, kVoiceOverlap);
    game.scores.StatusText = kStatusAllDone;
}
