#include "app/launch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/main_loop.h"
#include "app/replays.h"
#include "platform/platform.h"
#include "platform/player_folder.h"
#include "platform/utf8_paths.h"
#include "state/build_constants.h"
#include "state/game_state.h"

namespace {

constexpr int kExitUsage = 2;

void Complain(const std::string& line) { std::fprintf(stderr, "quorel: %s\n", line.c_str()); }

// The settings go where the system keeps the player's files. When that
// cannot be had the game still starts, in the current folder, and says so.
void MoveIntoDataFolder() {
    const std::filesystem::path program = PathFromUtf8(ProgramFolder());
    std::string error;
    const std::filesystem::path folder = PlayerDataFolder(program, IsInstalledProgramFolder(program), error);
    if (folder.empty() && error.empty()) return;
    if (!folder.empty() && EnterDataFolder(folder, error)) return;
    Complain(error + "; scores stay in the current folder");
}

// A folder to keep every game in is made when missing; one that cannot be
// had is said so, and the game plays on without it.
std::string RecordFolder(const std::string& folder) {
    if (folder.empty()) return {};
    std::error_code failure;
    std::filesystem::create_directories(PathFromUtf8(folder), failure);
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(folder), failure);
    if (!failure && std::filesystem::is_directory(absolute, failure)) return Utf8FromPath(absolute);
    Complain("cannot keep replays in " + folder + "; the game plays on without");
    return {};
}

// Start-up, passes until a close request whose save works (or a second
// one), shutdown. A challenge starts its game at once.
int RunGame(const WindowScaling& scaling, const std::string& recordFolder,
            const std::optional<std::pair<Replay, ReplayVerdict>>& challenge) {
    std::string error;
    if (!StartUp(false, error, scaling)) {
        Complain(error);
        PlatformShutdown();
        return 1;
    }
    game.replay.recordFolder = recordFolder;
    if (challenge) BeginChallenge(challenge->first, challenge->second);
    do {
        RunPass();
        FollowReplay();
    } while (!LoopHasEnded() || !SaveBeforeClosing());
    CloseGame();
    return 0;
}

int Play(const LaunchRequest& request) {
    // The folder is named from where the command was given, before the
    // game moves into its data folder; so is a replay to challenge.
    const std::string recordFolder = RecordFolder(request.recordFolder);
    std::optional<std::pair<Replay, ReplayVerdict>> challenge;
    if (!request.replayFiles.empty()) {
        challenge = ReadChallengeFile(request.replayFiles.front());
        if (!challenge) return 1;
    }
    MoveIntoDataFolder();
    return RunGame(WindowScaling{request.scale, request.fullscreen}, recordFolder, challenge);
}

}  // namespace

int RunFromCommandLine(int argc, char** argv) {
    const std::vector<std::string> given = ProgramArguments(argc, argv);
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    const LaunchRequest request = ParseCommandLine(arguments, std::getenv("QUOREL_SCALE"));
    if (request.action != LaunchRequest::Action::Play) ConnectStartingConsole();
    switch (request.action) {
        case LaunchRequest::Action::ShowHelp: std::fputs(HelpText().c_str(), stdout); return 0;
        case LaunchRequest::Action::ShowVersion: std::printf("%s\n", kVersionText); return 0;
        case LaunchRequest::Action::Refuse: Complain(request.error); return kExitUsage;
        case LaunchRequest::Action::Verify: return VerifyReplayFiles(request.replayFiles);
        case LaunchRequest::Action::Play: break;
    }
    if (!request.warning.empty()) Complain(request.warning);
    return Play(request);
}
