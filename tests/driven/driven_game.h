// The whole game run headless through its real main loop, on the driven
// clock and a seeded random source, and played as a person would: passes,
// clicks, typed keys, and the presented frame read back. The test suite and
// the screenshot tool both drive the game through these, so a screen is
// reached the same way in a test and in a picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Starts the game headless with the clock at `tick`, the date and the
// random source set, and the events of the start-up dropped.
bool StartDrivenGame(uint32_t tick, int32_t dateStamp, uint32_t seed, std::string& error);

// Runs one pass, first moving the clock on by `milliseconds`.
void Pass(uint32_t milliseconds = 16);
void Passes(int count, uint32_t milliseconds = 16);
// Runs passes until `done` holds, at most `limit` of them. Returns whether
// it came to hold.
bool PassUntil(const std::function<bool()>& done, int limit = 2000, uint32_t milliseconds = 16);
// One pass that receives this typed character.
void Type(int32_t asciiCode);
// One pass per press of this key (kTestKeyUp .. kTestKeySpace); Space
// takes a second pass for the space it types.
void Press(int32_t key, int times = 1);
// One pass with a left click at (x, y).
void ClickAt(int32_t x, int32_t y);
// Clicks the middle of the title's item (1..5) and takes the mouse away.
void ClickTitleItem(int32_t item);
bool FadeIsOver();
// Clicks the title's item and runs until the screen it opens has faded in.
// Returns whether it did.
bool OpenTitleItem(int32_t item);
// Whether the chapter caption has gone and the clock counts.
bool ClockCounts();
// Starts a game of this mode from the title, with the chapter caption on or
// off, and runs until the clock counts. Returns whether it came so far.
bool PlayFromTitle(int32_t gameMode, bool chapterinfo);

struct SquarePosition {
    int32_t column = 0;
    int32_t row = 0;
};

// Where a player points to place the cursor square at this square: the
// centre of its centre cell (of the upper-left one for even sizes).
void PointAtSquare(SquarePosition square, int32_t& x, int32_t& y);
void ClickSquare(SquarePosition square);
// A pixel of the last presented frame (R + 256 G + 65536 B); all ones
// outside it.
uint32_t FramePixel(int32_t x, int32_t y);
