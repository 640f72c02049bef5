#include "app/launch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/main_loop.h"
#include "app/replays.h"
#include "platform/platform.h"
#include "state/build_constants.h"
#include "state/game_state.h"

namespace {

constexpr int kExitUsage = 2;

void Complain(const std::string& line) { std::fprintf(stderr, "quorel: %s\n", line.c_str()); }

// Installed, the settings go to the player's data folder. When that cannot
// be had the game still starts, in the current folder, and says so.
void MoveIntoDataFolderWhenInstalled() {
    if (!IsInstalledProgramFolder(ProgramFolder())) return;
    const std::filesystem::path folder = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    std::string error = folder.empty() ? "neither XDG_DATA_HOME nor HOME names a data folder" : "";
    if (!folder.empty() && EnterDataFolder(folder, error)) return;
    Complain(error + "; scores stay in the current folder");
}

// A folder to keep every game in is made when missing; one that cannot be
// had is said so, and the game plays on without it.
std::string RecordFolder(const std::string& folder) {
    if (folder.empty()) return {};
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    const std::filesystem::path absolute = std::filesystem::absolute(folder, failure);
    if (!failure && std::filesystem::is_directory(absolute, failure)) return absolute.string();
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
    MoveIntoDataFolderWhenInstalled();
    return RunGame(WindowScaling{request.scale, request.fullscreen}, recordFolder, challenge);
}

}  // namespace

int RunFromCommandLine(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const LaunchRequest request = ParseCommandLine(arguments, std::getenv("QUOREL_SCALE"));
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
