// Where a recorded game starts: taken from the game state as "start" starts
// a game, and put back into it when the game is replayed.
#pragma once

#include "state/replay_state.h"

ReplayStart CaptureReplayStart();
// Puts the start into the game state, tells the clock the start's tick and
// sets the seeded source where it stood. The score tables are the
// watcher's, but for row 100 of the game mode's table, which the name entry
// asks the game's score to beat.
void ApplyReplayStart(const ReplayStart& start);
