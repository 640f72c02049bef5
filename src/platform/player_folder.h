// Where the player's files (Quorel.ini, Quorel.hex) live, as each system
// has it. The game keeps them in the folder it runs in; the launch moves it
// into the folder named here first.
#pragma once

#include <filesystem>
#include <string>

// The folder for the player's files, or empty to keep them in the folder
// the game starts in. `installed` says whether the program was installed
// rather than copied or built (app/data_folder.h).
// - Linux: installed, $XDG_DATA_HOME/quorel, else $HOME/.local/share/quorel
//   (a relative path in either is ignored, as the XDG rules ask); not
//   installed, the folder the game starts in.
// - Windows: installed, %APPDATA%\Quorel; not installed, the program's own
//   folder (a portable copy, as an unpacked zip is), where files can be
//   written there and it lies outside Program Files, and %APPDATA%\Quorel
//   otherwise.
// Empty, with one readable line in `error`, when the system names no folder
// where it should.
std::filesystem::path PlayerDataFolder(const std::filesystem::path& programFolder, bool installed,
                                       std::string& error);

// Where the files go, in the words of `quorel --help`.
extern const char* const kPlayerDataFolderHelp;
