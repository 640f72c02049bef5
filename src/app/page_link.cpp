#include "app/page_link.h"

#include <optional>

#include "game/board.h"
#include "platform/page.h"
#include "scores/settings_file.h"
#include "state/game_state.h"

namespace {

// The settings that the file keeps besides the tables.
struct StoredOptions {
    int8_t stoneSet = 0;
    int32_t gameMode = 0;
    uint8_t background = 0;
    int32_t music = 0;
    uint8_t soundFx = 0;
    uint8_t chapterinfo = 0;
    uint8_t rasterlines = 0;
    bool operator==(const StoredOptions&) const = default;
};

// As the file was last saved for the page; nothing before the first pass.
std::optional<StoredOptions> savedForPage;

StoredOptions CurrentOptions() {
    return {game.board.stoneSet, game.gameMode,        game.optionBackground,  game.optionMusic,
            game.optionSoundFx,  game.optionChapterinfo, game.optionRasterlines};
}

// The square follows the pointer over the board (game/cursor_square.cpp)
// once the chapter's caption has gone and until the chapter is solved or
// the game is over.
bool SquareAims() {
    const BoardState& board = game.board;
    return game.screen == Screen::Play && board.captionGlide.moving == 0 && !board.chapterSolved &&
           board.gameRunning;
}

PageBox BoardBox() {
    const BoardState& board = game.board;
    return {board.boardOriginX, board.boardOriginY, BoardWidth(), BoardHeight()};
}

// Black at full strength means the pause waits for a key.
int32_t PausePhase() {
    const PulseValue& pulse = game.flow.pausePulse;
    if (pulse.value <= 0) return kPageNoPause;
    return pulse.running == 0 ? kPagePauseWaiting : kPagePauseTurning;
}

}  // namespace

// Departure: page-saves. A page can be closed, reloaded or killed at any
// moment and has no exit of its own, so there every changed option is saved
// at once, and so is everything when the page is hidden or left.
void KeepPageSaved() {
    if (!PageSavesEveryChange()) return;
    const StoredOptions now = CurrentOptions();
    const bool asked = PageAsksForSave();
    if (!asked && (!savedForPage || *savedForPage == now)) {
        savedForPage = now;
        return;
    }
    SaveSettings();
    savedForPage = now;
}

void ShowThePage() {
    PageView view;
    // Departure: page-esc. Esc on the play screen asks first in a page.
    view.gameShown = game.screen == Screen::Play;
    // Departure: page-pause. A page pauses a running game when it is hidden
    // or loses the focus.
    view.gameRunning = view.gameShown && !game.board.gameOver;
    view.scoresShown = game.screen == Screen::Scores && !game.exchange.startRequested;
    view.aiming = SquareAims();
    if (view.aiming) view.board = BoardBox();
    view.nameWanted = game.screen == Screen::NameEntry && game.screens.nameCursor != 0;
    view.name = game.screens.NameBuffer;
    view.pause = PausePhase();
    ShowPage(view);
}
