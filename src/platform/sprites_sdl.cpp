// Sprites and the textured sprites drawn from them.
#include <SDL.h>

#include <memory>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "media/pixel_picture.h"

namespace {

// Records a copy of the sprite onto the back buffer as a queued draw stamped with the sprite's
// version. Alpha is clamped into 0..255, so 300 becomes 255 and -5 becomes 0. A content
// fingerprint is taken only while digesting, and a texture is taken only when the frame reaches
// the window.
void CopySpriteToBackBuffer(Sprite& sprite, SDL_Rect source, SDL_Rect destination, SDL_BlendMode blend,
                            int32_t alpha, bool filtered) {
    if (!BackBufferIsDrawn()) return;
    BackBufferDraw copy;
    copy.kind = DrawKind::Copy;
    copy.stamp = sprite.version;
    copy.source = source;
    copy.destination = destination;
    copy.blend = blend;
    copy.alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    copy.filtered = filtered;
    if (graphics.digesting) copy.content = SpriteFingerprint(sprite);
    if (FrameReachesWindow()) {
        copy.texture = SpriteTexture(sprite);
        // A texture that cannot be made drops the whole draw, so it also stays out of any digest
        // being taken.
        if (copy.texture == nullptr) return;
    }
    DrawOnBackBuffer(copy);
}

}  // namespace

// Numbers outside 1..kMaxObjectNumber and sizes of zero or less are refused. Any sprite already at
// n is freed first, so its texture is destroyed rather than orphaned in the slot.
bool CreateSprite(int32_t n, int32_t width, int32_t height, int32_t mode) {
    if (!ValidNumber(n) || width <= 0 || height <= 0) return false;
    FreeSprite(n);
    auto sprite = std::make_unique<Sprite>();
    sprite->picture = MakePicture(width, height);
    sprite->visible = {0, 0, width, height};
    sprite->mode = mode;
    // A fresh version means any texture stamped with an older version will be uploaded again
    // before it is drawn.
    SpriteChanged(*sprite);
    SpriteSlot(n) = std::move(sprite);
    return true;
}

bool SpriteExists(int32_t n) { return SpriteOf(n) != nullptr; }

int32_t SpriteWidth(int32_t n) {
    const Sprite* sprite = SpriteOf(n);
    return sprite != nullptr ? sprite->picture.width : 0;
}

int32_t SpriteHeight(int32_t n) {
    const Sprite* sprite = SpriteOf(n);
    return sprite != nullptr ? sprite->picture.height : 0;
}

void SetSpriteColourKey(int32_t n, int32_t colour) {
    if (Sprite* sprite = SpriteOf(n)) {
        // Only the low 24 bits are kept, so 0xFF00FF00 becomes 0x00FF00. The version is bumped
        // because the key decides which texture pixels get alpha 0.
        sprite->colourKey = static_cast<uint32_t>(colour) & 0xFFFFFFu;
        SpriteChanged(*sprite);
    }
}

void SetSpriteVisibleRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Neither the rectangle nor the version is checked or changed, since the pixels and the
    // texture stay as they were.
    if (Sprite* sprite = SpriteOf(n)) sprite->visible = {x, y, width, height};
}

void CopySprite(int32_t n, int32_t x, int32_t y, bool keyed) {
    Sprite* sprite = SpriteOf(n);
    if (sprite == nullptr) return;
    if (TargetIsBackBuffer()) {
        const PixelRect& v = sprite->visible;
        // The visible rectangle is copied at its own size. Keyed copies blend, so key-coloured
        // texels (alpha 0) vanish, and unkeyed copies write every pixel.
        CopySpriteToBackBuffer(*sprite, {v.x, v.y, v.width, v.height}, {x, y, v.width, v.height},
                               keyed ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE, 255, false);
        return;
    }
    if (graphics.targetKind == TargetKind::Sprite && graphics.target == n) {
        // A copy onto itself reads from a snapshot, as a blit between two
        // buffers would.
        Sprite snapshot = *sprite;
        snapshot.texture = nullptr;
        // CurrentPicture bumps the target sprite's version, which here is this same sprite.
        CopyPicture(snapshot.picture, snapshot.visible, *CurrentPicture(), x, y, keyed, snapshot.colourKey);
        return;
    }
    // CurrentPicture is null when the target number holds nothing, and the copy is then silently
    // dropped.
    if (PixelPicture* picture = CurrentPicture()) {
        CopyPicture(sprite->picture, sprite->visible, *picture, x, y, keyed, sprite->colourKey);
    }
}

int32_t SpritePixel(int32_t n, int32_t x, int32_t y) {
    const Sprite* sprite = SpriteOf(n);
    // A missing sprite reads as 0.
    return sprite != nullptr ? static_cast<int32_t>(PicturePixel(sprite->picture, x, y)) : 0;
}

void SetSpritePixel(int32_t n, int32_t x, int32_t y, int32_t colour) {
    if (Sprite* sprite = SpriteOf(n)) {
        SetPicturePixel(sprite->picture, x, y, static_cast<uint32_t>(colour));
        SpriteChanged(*sprite);
    }
}

void FlipSprite(int32_t n, bool leftRight, bool topBottom) {
    if (Sprite* sprite = SpriteOf(n)) {
        FlipPicture(sprite->picture, leftRight, topBottom);
        SpriteChanged(*sprite);
    }
}

void FreeSprite(int32_t n) {
    Sprite* sprite = SpriteOf(n);
    if (sprite == nullptr) return;
    // The texture goes first, after held draws that may still read it are released. Textured
    // sprites naming n remain and are skipped when drawn.
    DestroySpriteTexture(*sprite);
    SpriteSlot(n).reset();
}

// --- textured sprites --------------------------------------------------------------

bool CreateTexturedSprite(int32_t n, int32_t sprite) {
    // Only the base sprite's number is kept. Each draw looks it up again, so a sprite recreated at
    // that number is the one drawn.
    const Sprite* base = SpriteOf(sprite);
    if (!ValidNumber(n) || base == nullptr) return false;
    auto textured = std::make_unique<TexturedSprite>();
    textured->sprite = sprite;
    textured->width = base->picture.width;
    textured->height = base->picture.height;
    TexturedSlot(n) = std::move(textured);
    return true;
}

bool TexturedSpriteExists(int32_t n) { return TexturedOf(n) != nullptr; }

// The new size is where the whole base picture is stretched on each draw, and it is not validated.
void SetTexturedSpriteSize(int32_t n, int32_t width, int32_t height) {
    if (TexturedSprite* textured = TexturedOf(n)) {
        textured->width = width;
        textured->height = height;
    }
}

int32_t TexturedSpriteWidth(int32_t n) {
    const TexturedSprite* textured = TexturedOf(n);
    return textured != nullptr ? textured->width : 0;
}

int32_t TexturedSpriteHeight(int32_t n) {
    const TexturedSprite* textured = TexturedOf(n);
    return textured != nullptr ? textured->height : 0;
}

void DrawTexturedSprite(int32_t n, int32_t x, int32_t y, int32_t alpha) {
    const TexturedSprite* textured = TexturedOf(n);
    // Blended at no opacity, a copy leaves every pixel as it was.
    if (textured == nullptr || !BackBufferIsDrawn() || alpha <= 0) return;
    Sprite* sprite = SpriteOf(textured->sprite);
    if (sprite == nullptr) return;
    // The whole picture is drawn, ignoring the sprite's visible rectangle, and it is scaled with
    // the current filtering setting.
    SDL_Rect whole{0, 0, sprite->picture.width, sprite->picture.height};
    CopySpriteToBackBuffer(*sprite, whole, {x, y, textured->width, textured->height}, SDL_BLENDMODE_BLEND, alpha,
                           graphics.filtering);
}

void FreeTexturedSprite(int32_t n) {
    if (TexturedOf(n) != nullptr) TexturedSlot(n).reset();
}
