// What a replay changes in how a pass is shown: a checked one is not shown
// at all, a watched one carries a mark.
#pragma once

// Whether the pass's frame is for anyone to see: not while the window is
// minimised or hidden, and not while a replay is checked.
bool FrameIsSeen();
// The "replay" mark below the board of a watched replay, with ">>" beside
// it while it runs fast. Drawn over everything, and touching nothing the
// replayed game reads (no jitter: that would draw on the seeded chance).
void DrawReplayMark();
