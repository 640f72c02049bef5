// Start-up, the main loop and shutdown.
#pragma once

#include <string>

#include "platform/platform.h"

// Opens the window and builds everything up to the first pass. Headless runs
// use dummy devices (tests, benchmarks, tools). Returns false with one
// readable line in `error` when the window or surface cannot be opened.
bool StartUp(bool headless, std::string& error, const WindowScaling& scaling = {});
// One pass: at most one event, the shortcuts, one screen, one frame.
void RunPass();
// Whether the pass just run was the last one.
bool LoopHasEnded();
// The save at a close request, before the game ends. When it fails the game
// stays open (and this returns false): the score screen comes up with the
// reason in its status line, and the next close request tries again and
// ends the game either way.
bool SaveBeforeClosing();
// Lets everything go once the game may end.
void CloseGame();
// Saves and lets everything go, whether the save works or not (tests, tools).
void ShutDown();
// A session with no window, no sound and no events, for checking replays:
// everything built as for play, the settings read, nothing ever saved.
void StartUpForChecking();
void ShutDownChecking();
