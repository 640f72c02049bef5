// The pointer the keys and a game controller move. Every rule, hover and
// sound reads the mouse sample; the keys move that same sample from target
// to target and click where it is, so all of them work unchanged.
//
// Whichever device moved last owns the pointer: an arrow (or the d-pad, or
// the stick) takes it, moving the mouse hands it back at once. Each screen
// knows its own targets and lays them out in rows and columns; the rules of
// moving between them are here: the first arrow on a screen (and in every
// chapter of a game), or the first after the mouse had the pointer, goes to
// the keys' target without moving further; each later one steps one target,
// stopping at the edges. Space, or the controller's A, clicks where the
// pointer is. The name entry takes none of this: there Space is a typed
// character and the controller spells the name.
#pragma once

#include <cstdint>

// What an arrow did to the keys' target. kMoveShow: it went to the target
// without moving further.
enum : int32_t { kMoveNone, kMoveShow, kMoveUp, kMoveDown, kMoveLeft, kMoveRight };

// A screen's targets for the keys: rows for Up and Down, columns for Left
// and Right. With sidewaysClick, Left and Right also click the target they
// reach.
struct KeyLayout {
    int32_t rows = 1;
    int32_t columns = 1;
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    bool sidewaysClick = false;
};

// Once a pass, before the screen runs: the mouse sample (the mouse, or the
// keys' pointer while they own it) and the pass event, in which Space and
// the controller's A become a left-button press.
void SamplePointer();
// Moves the keys' target (game.pointer.row and column) by this pass's arrow
// and returns the move; kMoveNone when the pass brought none. The screen
// then points at the target.
int32_t StepKeyTarget(const KeyLayout& layout);
// Puts the keys' pointer at (x, y), from this pass on.
void PointAt(int32_t x, int32_t y);
