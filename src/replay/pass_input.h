// The edge where a pass's input becomes the game's: the event wait (and the
// tick it returns at), the typed character, the pointer sample and the date
// the name entry reads. A recording notes each value as it passes; a replay
// hands back the values noted, in the same order, through the same calls.
// The main loop, the pause, the pointer and the name entry take their input
// here and nowhere else.
#pragma once

#include <cstdint>

// WaitForEvent, noted or replayed. While a replay is watched, this is also
// where it keeps the pace it was played at (faster while the watcher holds
// fast-forward) and hears the watcher ask to go back. A replay whose input
// has run out answers with a close request, which ends every loop.
int32_t TakePassEvent(int32_t timeoutMs);
// The code of the character the last event typed.
int32_t TakeCharCode();
// The cursor in frame coordinates, -1 and -1 outside.
void TakeCursor(int32_t& x, int32_t& y);
int32_t TakeDate();

// How much faster than played a watched replay runs while fast-forward is held.
constexpr int32_t kFastForwardPace = 8;
