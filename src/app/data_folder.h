// Where the game keeps Quorel.ini and Quorel.hex. The game itself always
// uses the folder it starts in; the launch moves it into the folder the
// system has for the player's files first (platform/player_folder.h):
// an installed program's own folder belongs to the system.
#pragma once

#include <filesystem>
#include <string>

// Whether the program folder is that of an installed game: it is when the
// file that the install lays out with the program is found where the install
// puts it, relative to the program (on Linux the metainfo file that `cmake
// --install` writes; on Windows the mark the installer leaves beside the
// program). A build folder or an unpacked copy has no such file.
bool IsInstalledProgramFolder(const std::filesystem::path& programFolder);

// Creates the folder when it is missing and makes it the current directory.
// Returns false with one readable line in `error` when either fails.
bool EnterDataFolder(const std::filesystem::path& folder, std::string& error);
