// Drives the game through real main-loop passes as a player would: starts a
// game from the title, waits out captions and fades, finds the pattern by
// reading the board and the target, and clicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "headless_game.h"

class GameDriver : public HeadlessGame {
protected:
    // The background is off, to keep passes quick and the frames plain to
    // read back.
    void SetUp() override;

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
