// The game clock: one second at a time while a chapter is played, and the
// end of the game when it would go below zero.
#pragma once

#include <cstdint>
#include <string>

// "mm:ss" of the time of day that lies this many seconds after midnight.
std::string FormatClock(int32_t seconds);
// Shows this text centred on the clock line.
void SetClockText(const std::string& text);
// One pass of the clock; ends the game when it runs out.
void RunClock();
