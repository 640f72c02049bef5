/*
 * Resolves the Linux player folder from the environment alone and ignores the program folder; an
 * empty result means the files stay where the game starts, unless error is filled as well.
 */
#include <cstdlib>

#include "platform/player_folder.h"

namespace fs = std::filesystem;

const char* const kPlayerDataFolderHelp =
    "Installed, the game keeps Quorel.ini and Quorel.hex in $XDG_DATA_HOME/quorel\n"
    "(~/.local/share/quorel); run from anywhere else, in the folder it starts in.\n";

namespace {

// Unset or relative, such as "data", reads as empty, so the caller falls through to the next
// variable.
fs::path AbsoluteOrEmpty(const char* variable) {
    if (variable == nullptr) return {};
    fs::path path(variable);
    return path.is_absolute() ? path : fs::path();
}

}  // namespace

fs::path PlayerDataFolder(const fs::path&, bool installed, std::string& error) {
    if (!installed) return {};
    const fs::path dataHome = AbsoluteOrEmpty(std::getenv("XDG_DATA_HOME"));
    if (!dataHome.empty()) return dataHome / "quorel";
    const fs::path homeFolder = AbsoluteOrEmpty(std::getenv("HOME"));
    if (!homeFolder.empty()) return homeFolder / ".local" / "share" / "quorel";
    error = "neither XDG_DATA_HOME nor HOME names a data folder";
    return {};
}
