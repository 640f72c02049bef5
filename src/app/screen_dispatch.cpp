#include "app/screen_dispatch.h"

#include "scores/online_exchange.h"
#include "screens/info_screen.h"
#include "screens/name_entry_screen.h"
#include "screens/play_screen.h"
#include "screens/score_screen.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "state/game_state.h"

// The pass that starts an exchange draws no screen: the score screen comes
// back in the next pass, with the status line reading "exchanging scores".
// Each screen's handler is called directly, never through a pointer: in the
// browser a handler may wait for the page (the save after a name entry),
// and only direct calls can pause there and resume.
void RunScreenHandler(bool withOnlineSubmit) {
    if (game.exchange.startRequested) {
        if (withOnlineSubmit) ExchangeScoresOnline();
        return;
    }
    switch (game.screen) {
        case Screen::Title: return TitleScreen();
        case Screen::Play: return PlayScreen();
        case Screen::Settings: return SettingsScreen();
        case Screen::Scores: return ScoreScreen();
        case Screen::Info: return InfoScreen();
        case Screen::NameEntry: return NameEntryScreen();
    }
}
