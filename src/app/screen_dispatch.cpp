#include "app/screen_dispatch.h"

#include "screens/play_screen.h"
#include "scores/online_exchange.h"
#include "screens/info_screen.h"
#include "screens/name_entry_screen.h"
#include "screens/score_screen.h"
#include "screens/settings_screen.h"
#include "screens/title_screen.h"
#include "state/game_state.h"

namespace {

struct ScreenHandler {
    Screen screen;
    void (*handler)();
};

constexpr ScreenHandler kScreenHandlers[] = {
    {Screen::Title, TitleScreen},   {Screen::Play, PlayScreen}, {Screen::Settings, SettingsScreen},
    {Screen::Scores, ScoreScreen},  {Screen::Info, InfoScreen}, {Screen::NameEntry, NameEntryScreen},
};

}  // namespace

// The pass that starts an exchange draws no screen: the score screen comes
// back in the next pass, with the status line reading "exchanging scores".
void RunScreenHandler(bool withOnlineSubmit) {
    if (game.exchange.startRequested) {
        if (withOnlineSubmit) ExchangeScoresOnline();
        return;
    }
    for (const ScreenHandler& entry : kScreenHandlers) {
        if (entry.screen == game.screen) return entry.handler();
    }
}
