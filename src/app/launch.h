// The installed command's front door: the command line, the data folder,
// then the game.
#pragma once

// Returns the process exit code: 0 after play, --help or --version, 2 for a
// command line it does not understand, 1 when no window can be opened.
int RunFromCommandLine(int argc, char** argv);
