#include "scores/online_exchange.h"

#include "app/game_state.h"

// The exchange runs in the one pass that finds its flag set and hands the
// screen back to the score table.
void ExchangeScoresOnline() {
    game.screen.onlineSubmit = 0;
    game.screen.scores = 1;
}
