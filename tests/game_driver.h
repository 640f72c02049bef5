// Drives the game through real main-loop passes as a player would: starts a
// game from the title, waits out captions and fades, finds the pattern by
// reading the board and the target, and clicks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "headless_game.h"

struct SquarePosition {
    int32_t column = 0;
    int32_t row = 0;
};

class GameDriver : public HeadlessGame {
protected:
    // The background is off, to keep passes quick; tests that save frames
    // for a person to look at turn it back on.
    void SetUp() override;

    // Runs passes until `done` holds, at most `limit` of them. Returns
    // whether it came to hold.
    bool PassUntil(const std::function<bool()>& done, int limit = 2000, uint32_t milliseconds = 16);
    // Runs passes until the running fade has ended.
    void WaitForFade();
    // Clicks the title's item (1..5) and waits until the screen it opens
    // has faded in.
    void ChooseTitleItem(int32_t item);
    // Starts a game of this mode from the title, with the chapter caption
    // on or off, and runs until the clock counts.
    void StartGameFromTitle(int32_t gameMode, bool chapterinfo = false);
    // Starts a game of this mode as the title does, without the title and
    // its fades, and runs until the clock counts.
    void StartGameDirectly(int32_t gameMode, bool chapterinfo = false);
    // Runs passes until the chapter caption has gone and the clock counts.
    void WaitForClock();
    // Where a player points to place the cursor square at this square: the
    // centre of its centre cell (of the upper-left one for even sizes).
    void PointAtSquare(SquarePosition square, int32_t& x, int32_t& y);
    void ClickSquare(SquarePosition square);
    // Every place where the target pattern occurs, found independently of
    // the game's own match list.
    std::vector<SquarePosition> PatternPlaces();
    // Lays stones out from rows of '#' (stone) and '.' (empty), top-left
    // first, over the current board; the rest of the board is emptied.
    void LayOutStones(const std::vector<std::string>& rows);
    int32_t StonesOnBoard();
    // Waits until a solved chapter has been counted up and the next one has
    // started (or the game has ended).
    void WaitForNextChapter();
    // How many voices of the sound are sounding now.
    int32_t Voices(int32_t sound);
};
