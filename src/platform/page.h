// What the game tells the page it runs in, once a pass, so that a finger can
// play and the page can pause, save and offer a text field at the right
// moments: the boxes a click can hit, the board while its square takes aim,
// whether a game or the name entry is on, and the pause. The desktop has no
// page: there the game's calls change nothing and the answers are no.
#pragma once

#include <cstdint>
#include <string>

// A box, in frame pixels, bounds included as the hit tests take them.
struct PageBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum : int32_t { kPageNoPause = 0, kPagePauseTurning = 1, kPagePauseWaiting = 2 };

struct PageView {
    bool gameRunning = false;   // a game on the play screen that is not over yet
    bool gameShown = false;     // the play screen, over or not
    bool scoresShown = false;   // the score screen, where O exports the tables
    bool aiming = false;        // the square follows the pointer over the board
    PageBox board;              // the board, while aiming
    bool nameWanted = false;    // the name entry waits for a name...
    std::string name;           // ...and holds this one so far
    int32_t pause = kPageNoPause;  // darkening or lightening, or waiting for a key
};

// A box that a click can hit in this pass: a finger that lands near it is
// led onto it. Called by every hit test of the screens.
void OfferTapTarget(const PageBox& box);
// Ends the pass for the page: the view and the boxes offered since the last
// call are what the page goes by until the next one.
void ShowPage(const PageView& view);

// Whether the settings file should be saved the moment an option changes,
// as a page may be closed or killed at any moment with no exit of its own.
bool PageSavesEveryChange();
// Whether the page has asked for a save since the last call (it is being
// hidden or left).
bool PageAsksForSave();
