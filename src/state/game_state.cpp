/*
 * Holds the one global Game, which is reset by assigning a default-built record.
 */
#include "state/game_state.h"

Game game;

void ResetGameState() { game = Game{}; }
