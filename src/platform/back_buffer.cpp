// Every drawing into the back buffer goes through here. A pass is kept as a
// list of its draws, and as long as it draws exactly what the frame on
// screen was drawn with, its draws are held back: a pass that ends that way
// shows the very frame that is already there, so it needs no drawing and no
// presenting at all. On a software rasteriser that is most of the cost of
// an idle screen. The first draw that differs sends the held ones on.
#include <SDL.h>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/platform_internal.h"

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// A one-off copy's texture is gone once it is drawn, so it never repeats.
bool SameDraw(const BackBufferDraw& a, const BackBufferDraw& b) {
    return a.kind == b.kind && a.kind != DrawKind::OneOffCopy && a.colour == b.colour &&
           SameRect(a.source, b.source) && SameRect(a.destination, b.destination) && a.texture == b.texture &&
           a.stamp == b.stamp && a.blend == b.blend && a.alpha == b.alpha && a.filtered == b.filtered;
}

void SetDrawColour(int32_t colour) {
    SDL_SetRenderDrawBlendMode(graphics.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(graphics.renderer, static_cast<Uint8>(ColourRed(colour)),
                           static_cast<Uint8>(ColourGreen(colour)), static_cast<Uint8>(ColourBlue(colour)), 255);
}

// The renderer queues copies and sends them in batches. Blending and opacity
// travel with each queued copy, but the filter belongs to the texture and
// takes effect at once, so the copies queued before a change go first.
void CopyTexture(const BackBufferDraw& draw) {
    SDL_SetTextureBlendMode(draw.texture, draw.blend);
    SDL_SetTextureAlphaMod(draw.texture, static_cast<Uint8>(draw.alpha));
    const SDL_ScaleMode wanted = draw.filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_ScaleMode current = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(draw.texture, &current) != 0 || current != wanted) {
        SDL_RenderFlush(graphics.renderer);
        SDL_SetTextureScaleMode(draw.texture, wanted);
    }
    SDL_RenderCopy(graphics.renderer, draw.texture, &draw.source, &draw.destination);
}

void Issue(const BackBufferDraw& draw) {
    SDL_Renderer* renderer = graphics.renderer;
    const SDL_Rect& box = draw.destination;
    switch (draw.kind) {
        case DrawKind::Clear:
            SetDrawColour(draw.colour);
            SDL_RenderClear(renderer);
            break;
        case DrawKind::Box:
            SetDrawColour(draw.colour);
            SDL_RenderFillRect(renderer, &box);
            break;
        case DrawKind::Outline:
            SetDrawColour(draw.colour);
            SDL_RenderDrawRect(renderer, &box);
            break;
        case DrawKind::Line:
            SetDrawColour(draw.colour);
            SDL_RenderDrawLine(renderer, box.x, box.y, box.w, box.h);
            break;
        case DrawKind::Copy:
        case DrawKind::OneOffCopy: CopyTexture(draw); break;
    }
}

// FNV-1a over little-endian words: the same fingerprint on every machine.
constexpr uint64_t kFingerprintStart = 14695981039346656037ull;

void Mix(uint64_t& hash, uint64_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) {
        hash ^= (value >> (8 * i)) & 0xFFu;
        hash *= 1099511628211ull;
    }
}

void MixRect(uint64_t& hash, const SDL_Rect& rect) {
    for (const int32_t value : {rect.x, rect.y, rect.w, rect.h}) Mix(hash, static_cast<uint32_t>(value), 4);
}

// What a draw puts into the frame, whichever renderer would draw it: its
// kind, place, colour, blending and the picture's own pixels (never the
// number the picture happens to have).
void DigestDraw(const BackBufferDraw& draw) {
    uint64_t& hash = graphics.digest;
    const bool copy = draw.kind == DrawKind::Copy || draw.kind == DrawKind::OneOffCopy;
    Mix(hash, copy ? 4u : static_cast<uint32_t>(draw.kind), 1);
    Mix(hash, static_cast<uint32_t>(draw.colour), 4);
    MixRect(hash, draw.source);
    MixRect(hash, draw.destination);
    Mix(hash, draw.content, 8);
    Mix(hash, static_cast<uint32_t>(draw.blend), 4);
    Mix(hash, static_cast<uint32_t>(draw.alpha), 4);
    Mix(hash, draw.filtered ? 1u : 0u, 1);
}

}  // namespace

bool FrameReachesWindow() { return graphics.renderer != nullptr && !graphics.frameHidden; }

uint64_t PictureFingerprint(const PixelPicture& picture, uint32_t key) {
    uint64_t hash = kFingerprintStart;
    Mix(hash, static_cast<uint32_t>(picture.width), 4);
    Mix(hash, static_cast<uint32_t>(picture.height), 4);
    Mix(hash, key, 4);
    for (const uint32_t pixel : picture.pixels) Mix(hash, pixel, 4);
    return hash;
}

uint64_t SpriteFingerprint(Sprite& sprite) {
    if (sprite.contentVersion != sprite.version || sprite.contentVersion == 0) {
        sprite.content = PictureFingerprint(sprite.picture, sprite.colourKey);
        sprite.contentVersion = sprite.version;
    }
    return sprite.content;
}

void DigestNextFrame() {
    graphics.digesting = true;
    graphics.digest = kFingerprintStart;
}

uint64_t LastFrameDigest() { return graphics.lastDigest; }

void DrawOnBackBuffer(const BackBufferDraw& draw) {
    if (graphics.digesting) DigestDraw(draw);
    if (!FrameReachesWindow()) return;
    FrameLog& log = graphics.log;
    log.pass.push_back(draw);
    if (graphics.drawInFull) log.holding = false;
    if (!log.holding) {
        Issue(draw);
        return;
    }
    const size_t index = log.pass.size() - 1;
    if (!log.redraw && index < log.shown.size() && SameDraw(log.shown[index], draw)) return;
    ReleaseHeldDraws();
}

void ReleaseHeldDraws() {
    FrameLog& log = graphics.log;
    if (!log.holding) return;
    log.holding = false;
    for (const BackBufferDraw& held : log.pass) Issue(held);
}

bool PassRepeatsShownFrame() {
    const FrameLog& log = graphics.log;
    return log.holding && !log.redraw && !graphics.drawInFull && log.pass.size() == log.shown.size();
}

void EndFrameLog() {
    FrameLog& log = graphics.log;
    if (!PassRepeatsShownFrame()) {
        log.shown.swap(log.pass);
        log.redraw = false;
    }
    log.pass.clear();
    log.holding = true;
}

void RedrawWholeFrame() { graphics.log.redraw = true; }
