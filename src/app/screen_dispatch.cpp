#include "app/screen_dispatch.h"

#include "game/play_screen.h"
#include "scores/online_exchange.h"
#include "screens/info_screen.h"
#include "screens/name_entry_screen.h"
#include "screens/score_screen.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "state/game_state.h"

// The first set flag wins, in this order.
void RunScreenHandler(bool withOnlineSubmit) {
    const ScreenState& screen = game.screen;
    if (screen.play != 0) {
        PlayScreen();
    } else if (screen.title != 0) {
        TitleScreen();
    } else if (screen.settings != 0) {
        SettingsScreen();
    } else if (screen.scores != 0) {
        ScoreScreen();
    } else if (screen.onlineSubmit != 0 && withOnlineSubmit) {
        ExchangeScoresOnline();
    } else if (screen.info != 0) {
        InfoScreen();
    } else if (screen.nameEntry != 0) {
        NameEntryScreen();
    }
}
