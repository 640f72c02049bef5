// The fixed-key scramble over a protected container.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// A format constant, not a secret: every installation must use these same 16
// non-zero bytes to read the others' score files. Position 16 is the closing
// zero, where the walk leaves a byte as it is.
inline constexpr std::array<uint8_t, 17> ScrambleKey = {0x5B, 0xC4, 0x1D, 0x93, 0x6E, 0xA7, 0x32, 0xF8, 0x49,
                                                        0xB6, 0x0F, 0xD1, 0x7C, 0x25, 0xE9, 0x84, 0x00};
inline constexpr int32_t kScrambleStart = 16;

// Scrambles in place; applying it twice restores the buffer. Zero bytes stay
// and do not move the key, and no byte ever becomes zero.
void ScrambleBuffer(std::span<uint8_t> buffer);
// The same walk started at another key position, and the position it ends at.
int32_t ScrambleFrom(std::span<uint8_t> buffer, int32_t keyPosition);
