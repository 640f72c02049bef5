// The play screen: board, target, clock and score.
#pragma once

void PlayScreen();
