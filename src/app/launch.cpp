#include "app/launch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/main_loop.h"
#include "platform/platform.h"
#include "platform/player_folder.h"
#include "platform/utf8_paths.h"
#include "state/build_constants.h"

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
        case LaunchRequest::Action::Play: break;
    }
    if (!request.warning.empty()) Complain(request.warning);
    MoveIntoDataFolder();
    return RunGame(WindowScaling{request.scale, request.fullscreen});
}
