#include "app/launch.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/main_loop.h"
#include "platform/platform.h"
#include "state/build_constants.h"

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

}  // namespace

int RunFromCommandLine(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const LaunchRequest request = ParseCommandLine(arguments, std::getenv("QUOREL_SCALE"));
    switch (request.action) {
        case LaunchRequest::Action::ShowHelp: std::fputs(HelpText().c_str(), stdout); return 0;
        case LaunchRequest::Action::ShowVersion: std::printf("%s\n", kVersionText); return 0;
        case LaunchRequest::Action::Refuse: Complain(request.error); return kExitUsage;
        case LaunchRequest::Action::Play: break;
    }
    if (!request.warning.empty()) Complain(request.warning);
    MoveIntoDataFolderWhenInstalled();
    return RunGame(WindowScaling{request.scale, request.fullscreen});
}
