// Object numbers and the pictures built from embedded images. Images, sprites
// and textured sprites live in three tables, but the game hands out numbers
// from one shared space 1..65535, so that one asset can use the same number
// for its image, its sprite and its textured sprite.
#pragma once

#include <cstdint>
#include <span>

constexpr int32_t kNoFreeNumber = 65536;

// Colour effects of ApplyColourEffect. The game itself only uses the tint.
enum : int32_t {
    kEffectNone = 0,
    kEffectUnchanged = 1,
    kEffectRedOnly = 2,
    kEffectGreenOnly = 3,
    kEffectBlueOnly = 4,
    kEffectNoBlue = 5,
    kEffectNoGreen = 6,
    kEffectBlueTint = 7,
};

// The lowest number that is neither an image, a sprite nor a textured
// sprite; kNoFreeNumber when all are taken.
int32_t FirstFreeNumber();
// Frees textured sprite, sprite and image n; n <= -1 frees every number.
void FreeNumber(int32_t n);
void LoadEmbeddedImage(int32_t n, std::span<const uint8_t> bytes);
// Builds image, sprite and (mode 4) textured sprite under one new number.
int32_t BuildSprite(std::span<const uint8_t> bytes, int32_t mode, int32_t effect);
// Target 0 works on image n, any other value on sprite n.
void ApplyColourEffect(int32_t n, int32_t effect, int32_t target);
// Flags 2 mirror top-to-bottom, then 1 left-to-right; 3 turns by a half-turn.
void MirrorSprite(int32_t n, int32_t flags);
// The new colour of one non-black pixel under an effect.
int32_t ColourUnderEffect(int32_t colour, int32_t effect);
