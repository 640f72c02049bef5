#include "scores/exchange_turns.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gfx/animated.h"
#include "platform/utf8_paths.h"
#include "scores/file_bytes.h"
#include "state/game_state.h"

namespace {

// Departure: exchange-turns
constexpr const char* kLockFolder = "Quorel.lock";
constexpr const char* kStamp = "Quorel.lock/turn";
// Where a removed stamp goes, each one in place of the last: the shared
// account deletes no files.
constexpr const char* kRemovedStamp = "Quorel.lock.part";
constexpr int32_t kLeastRequestMs = 2000;

ExchangeState& Exchange() { return game.exchange; }

std::string StampFile() { return game.startDirectory + "Quorel.turn.part"; }

bool StartTurnCommands(std::vector<std::string> commands, const TransferLimits& limits) {
    CommandOptions options;
    options.account = ServerAccount(limits);
    options.commands = std::move(commands);
    return StartCommands(ServerAddress("ftp", Exchange().server.ftpPort), options);
}

}  // namespace

std::string ServerAddress(const char* scheme, int32_t port) {
    return std::string(scheme) + "://" + Exchange().server.host + ":" + std::to_string(port);
}

FtpAccount ServerAccount(const TransferLimits& limits) {
    const ServerSettings& server = Exchange().server;
    FtpAccount account;
    account.limits = limits;
    account.user = server.user;
    account.password = server.password;
    account.passive = server.passive;
    account.directory = kServerDirectory;
    return account;
}

bool StartTakingTurn() {
    Exchange().turnTick = Now();
    return StartTurnCommands({std::string("MKD ") + kLockFolder}, Exchange().server.limits);
}

bool StartLookingAtTurn() {
    const std::string url = ServerAddress("http", Exchange().server.httpPort) + kServerDirectory + kStamp;
    return StartLook(url, Exchange().server.limits);
}

// The stamp says nothing but whose exchange stored it; what counts is its
// time on the server.
bool StartStampingTurn() {
    const std::string text = "Quorel turn, stamped by " + Exchange().temporaryName + "\n";
    if (!WriteFileBytes(StampFile(), std::vector<uint8_t>(text.begin(), text.end()))) return false;
    UploadOptions options;
    options.account = ServerAccount(Exchange().server.limits);
    options.name = kStamp;
    return StartUpload(StampFile(), ServerAddress("ftp", Exchange().server.ftpPort), options);
}

// The stamp goes to our own upload name, which our upload will overwrite.
bool StartTakingOverTurn() {
    Exchange().turnTick = Now();
    const std::string moved = Exchange().temporaryName;
    return StartTurnCommands({std::string("RNFR ") + kStamp, "RNTO " + moved, "MDTM " + moved},
                             Exchange().server.limits);
}

// Nothing is sent after the folder is gone: from then on it may be another
// game's.
bool StartReleasingTurn(bool first) {
    const std::optional<TransferLimits> limits = LimitsInTurn();
    if (!limits) return false;
    const std::string remove = std::string("RMD ") + kLockFolder;
    if (first) return StartTurnCommands({remove}, *limits);
    return StartTurnCommands({std::string("*RNFR ") + kStamp, std::string("*RNTO ") + kRemovedStamp, remove}, *limits);
}

bool StampIsStale(const ServerTimes& times) {
    return times.file >= 0 && times.now >= 0 && times.now - times.file >= kStaleSeconds;
}

std::optional<TransferLimits> LimitsInTurn() {
    const int32_t left = kHoldMs - ElapsedSince(Exchange().turnTick);
    if (left < kLeastRequestMs) return std::nullopt;
    TransferLimits limits = Exchange().server.limits;
    limits.totalSeconds = std::min(limits.totalSeconds, left / 1000);
    return limits;
}

void RemoveStampFile() {
    std::error_code ignored;
    std::filesystem::remove(PathFromUtf8(StampFile()), ignored);
}
