// The play screen: one pass draws the whole game view and advances every
// rule of the game that depends on time.
#pragma once

void PlayScreen();
