/*
 * Hands out object numbers from one space shared by images, sprites and textured sprites, and
 * builds pictures from embedded BMP bytes under a single number. FirstFreeNumber scans upward from
 * 1, so 0 is never handed out and freed numbers are reused lowest first. A number counts as free
 * until something is created under it. BuildSprite loads the image, optionally recolours it,
 * copies it into a sprite of the same size and, in textured mode, makes a textured sprite from
 * that sprite.
 */
#include "gfx/objects.h"

#include "gfx/animated.h"
#include "platform/graphics.h"

namespace {

bool NumberInUse(int32_t n) { return ImageExists(n) || SpriteExists(n) || TexturedSpriteExists(n); }

void FreeOne(int32_t n) {
    FreeTexturedSprite(n);
    FreeSprite(n);
    FreeImage(n);
}

}  // namespace

int32_t FirstFreeNumber() {
    for (int32_t n = 1; n <= kMaxObjectNumber; ++n) {
        if (!NumberInUse(n)) return n;
    }
    return kNoFreeNumber;
}

void FreeNumber(int32_t n) {
    if (n >= 0) {
        FreeOne(n);
        return;
    }
    // A negative n frees every number from 1 to kMaxObjectNumber in turn.
    for (int32_t k = 1; k <= kMaxObjectNumber; ++k) FreeOne(k);
}

void LoadEmbeddedImage(int32_t n, std::span<const uint8_t> bytes) { LoadImageFromBmp(n, bytes.data(), bytes.size()); }

int32_t BuildSprite(std::span<const uint8_t> bytes, int32_t mode, int32_t effect) {
    int32_t n = FirstFreeNumber();
    LoadEmbeddedImage(n, bytes);
    // The effect is applied to the image before the sprite copies it, so the sprite shows the
    // recoloured pixels.
    if (effect != kEffectNone) ApplyColourEffect(n, effect, 0);
    CreateSprite(n, ImageWidth(n), ImageHeight(n), mode);
    DrawIntoSprite(n);
    DrawImage(n, 0, 0);
    DrawIntoBackBuffer();
    if (mode == kSpriteModeTexture) CreateTexturedSprite(n, n);
    return n;
}

int32_t ColourUnderEffect(int32_t colour, int32_t effect) {
    int32_t r = ColourRed(colour);
    int32_t g = ColourGreen(colour);
    int32_t b = ColourBlue(colour);
    switch (effect) {
        case kEffectRedOnly: return PackColour(r, 0, 0);
        case kEffectGreenOnly: return PackColour(0, g, 0);
        case kEffectBlueOnly: return PackColour(0, 0, b);
        case kEffectNoBlue: return PackColour(r, g, 0);
        case kEffectNoGreen: return PackColour(r, 0, b);
        // For example, (200, 100, 50) becomes (130, 78, 50).
        case kEffectBlueTint: return PackColour(RoundToNearest(r * 0.65), RoundToNearest(g * 0.78), b);
        default: return colour;
    }
}

void ApplyColourEffect(int32_t n, int32_t effect, int32_t target) {
    if (effect == kEffectUnchanged) return;
    bool onImage = target == 0;
    if (onImage ? !ImageExists(n) : !SpriteExists(n)) return;
    int32_t width = onImage ? ImageWidth(n) : SpriteWidth(n);
    int32_t height = onImage ? ImageHeight(n) : SpriteHeight(n);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            int32_t colour = onImage ? ImagePixel(n, x, y) : SpritePixel(n, x, y);
            // Black pixels are passed over, so they stay black under every effect.
            if (colour == 0) continue;
            int32_t changed = ColourUnderEffect(colour, effect);
            if (onImage) {
                SetImagePixel(n, x, y, changed);
            } else {
                SetSpritePixel(n, x, y, changed);
            }
        }
    }
}

void MirrorSprite(int32_t n, int32_t flags) {
    if ((flags & 2) != 0) FlipSprite(n, false, true);
    if ((flags & 1) != 0) FlipSprite(n, true, false);
}
