#include "flow/pointer.h"

#include "gfx/animated.h"
#include "platform/platform.h"
#include "replay/pass_input.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kChapterPlaces = 1000;

int32_t MoveOfEvent(int32_t event) {
    switch (event) {
        case kEventArrowUp:
        case kEventPadUp: return kMoveUp;
        case kEventArrowDown:
        case kEventPadDown: return kMoveDown;
        case kEventArrowLeft:
        case kEventPadLeft: return kMoveLeft;
        case kEventArrowRight:
        case kEventPadRight: return kMoveRight;
        default: return kMoveNone;
    }
}

// Which screen the keys' target belongs to: every chapter of a game is a
// place of its own, and the pass of the online exchange belongs to the
// score screen.
int32_t CurrentPlace() {
    switch (game.screen) {
        case Screen::Play: return kChapterPlaces + game.board.chapter;
        case Screen::Title: return 1;
        case Screen::Settings: return 2;
        case Screen::Scores: return 3;
        case Screen::Info: return 4;
        case Screen::NameEntry: return 5;
    }
    return 0;
}

// On a new screen the keys start afresh, and their pointer rests on no
// target until the first arrow.
void FollowScreen() {
    PointerState& pointer = game.pointer;
    const int32_t place = CurrentPlace();
    if (place == pointer.place) return;
    pointer.place = place;
    pointer.row = -1;
    pointer.column = 0;
    pointer.keysX = -1;
    pointer.keysY = -1;
}

void TakeKeys() {
    PointerState& pointer = game.pointer;
    const int32_t move = MoveOfEvent(game.passEvent);
    if (move != kMoveNone) {
        pointer.move = pointer.keysOwn != 0 ? move : kMoveShow;
        pointer.keysOwn = 1;
    }
    // Departure: keys-and-controllers. Space and the controller's A click where the pointer is.
    if (game.passEvent == kEventSpace || game.passEvent == kEventPadA) game.passEvent = kEventLeftButton;
}

}  // namespace

void SamplePointer() {
    PointerState& pointer = game.pointer;
    int32_t x = -1;
    int32_t y = -1;
    TakeCursor(x, y);
    if (x != pointer.mouseX || y != pointer.mouseY || game.pendingEvent == kEventLeftButton) pointer.keysOwn = 0;
    pointer.mouseX = x;
    pointer.mouseY = y;
    game.passEvent = game.pendingEvent;
    FollowScreen();
    pointer.move = kMoveNone;
    if (game.screen != Screen::NameEntry) TakeKeys();
    game.mouseX = pointer.keysOwn != 0 ? pointer.keysX : x;
    game.mouseY = pointer.keysOwn != 0 ? pointer.keysY : y;
}

int32_t StepKeyTarget(const KeyLayout& layout) {
    PointerState& pointer = game.pointer;
    int32_t move = pointer.move;
    pointer.move = kMoveNone;
    if (move == kMoveNone) return kMoveNone;
    if (pointer.row < 0) {
        pointer.row = layout.firstRow;
        pointer.column = layout.firstColumn;
        move = kMoveShow;
    }
    switch (move) {
        case kMoveUp: pointer.row -= 1; break;
        case kMoveDown: pointer.row += 1; break;
        case kMoveLeft: pointer.column -= 1; break;
        case kMoveRight: pointer.column += 1; break;
        default: break;
    }
    pointer.row = ClampInt(pointer.row, 0, layout.rows - 1);
    pointer.column = ClampInt(pointer.column, 0, layout.columns - 1);
    if (layout.sidewaysClick && (move == kMoveLeft || move == kMoveRight)) game.passEvent = kEventLeftButton;
    return move;
}

void PointAt(int32_t x, int32_t y) {
    PointerState& pointer = game.pointer;
    pointer.keysX = x;
    pointer.keysY = y;
    game.mouseX = x;
    game.mouseY = y;
}
