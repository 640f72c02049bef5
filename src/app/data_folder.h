// Where the game keeps Quorel.ini and Quorel.hex. The game itself always
// uses the folder it starts in; the installed command starts it in the
// player's data folder instead, because the folder an installed program lies
// in belongs to the system.
#pragma once

#include <filesystem>
#include <string>

// Whether the program folder is the bin folder of an installed tree: it is
// when the metainfo file that `cmake --install` lays out with the program is
// found where the install puts it, relative to the program. A build folder or
// an unpacked copy of the program has no such file beside it.
bool IsInstalledProgramFolder(const std::filesystem::path& programFolder);

// $XDG_DATA_HOME/quorel, else $HOME/.local/share/quorel; empty when neither
// variable holds an absolute path (relative ones are ignored, as the XDG
// rules ask).
std::filesystem::path UserDataFolder(const char* xdgDataHome, const char* home);

// Creates the folder when it is missing and makes it the current directory.
// Returns false with one readable line in `error` when either fails.
bool EnterDataFolder(const std::filesystem::path& folder, std::string& error);
