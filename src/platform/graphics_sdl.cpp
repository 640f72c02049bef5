// The drawing surface on an SDL renderer, with images and sprites kept as
// software pictures and uploaded to textures only when drawn to the screen.
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "platform/pixel_picture.h"
#include "platform/platform_internal.h"
#include "platform/test_control.h"

namespace {

// A sprite keeps its pixels in software; texture is a cached upload of picture, current while
// textureVersion equals version. Version starts at 1 and textureVersion at 0, so the first copy to
// the back buffer always uploads.
struct Sprite {
    PixelPicture picture;
    uint32_t colourKey = 0;
    // The part of the picture that copies take as their source; CreateSprite sets it to the whole
    // picture.
    PixelRect visible;
    int32_t mode = kSpriteModePlain;
    uint32_t version = 1;  // bumped on every change of pixels or key
    // Sprite has no destructor, so this texture is released only through DestroySpriteTexture,
    // which FreeSprite calls.
    SDL_Texture* texture = nullptr;
    uint32_t textureVersion = 0;
};

// Names its sprite by number rather than by pointer, so it draws whatever sprite holds that number
// at draw time; width and height are the size it is drawn at.
struct TexturedSprite {
    int32_t sprite = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum class TargetKind { BackBuffer, Sprite, Image };

struct GraphicsState {
    SDL_Renderer* renderer = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool filtering = false;
    TargetKind targetKind = TargetKind::BackBuffer;
    // The number of the sprite or image being drawn into, read together with targetKind; 0 when
    // drawing goes to the back buffer.
    int32_t target = 0;
    // Indexed directly by object number, with kMaxObjectNumber + 1 slots and slot 0 unused; all
    // three tables are empty until EnsureTables runs and again after ShutdownGraphics.
    std::vector<std::unique_ptr<PixelPicture>> images;
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<TexturedSprite>> textured;
    bool captureFrames = false;
    // Filled only by PresentFrame while captureFrames is on: width times height pixels with the
    // alpha byte cleared.
    std::vector<uint32_t> lastFrame;
};

GraphicsState graphics;

// Object numbers run from 1 to kMaxObjectNumber; 0 and negative numbers are rejected everywhere.
bool ValidNumber(int32_t n) { return n >= 1 && n <= kMaxObjectNumber; }

template <typename T>
T* Lookup(std::vector<std::unique_ptr<T>>& table, int32_t n) {
    // An empty table means the tables were never made, so the lookup yields null and callers treat
    // the object as absent instead of indexing past the end.
    if (!ValidNumber(n) || table.empty()) return nullptr;
    return table[static_cast<size_t>(n)].get();
}

void EnsureTables() {
    // The three tables are resized together, so the emptiness of images stands for all of them.
    if (!graphics.images.empty()) return;
    graphics.images.resize(kMaxObjectNumber + 1);
    graphics.sprites.resize(kMaxObjectNumber + 1);
    graphics.textured.resize(kMaxObjectNumber + 1);
}

PixelPicture* ImageOf(int32_t n) { return Lookup(graphics.images, n); }
Sprite* SpriteOf(int32_t n) { return Lookup(graphics.sprites, n); }
TexturedSprite* TexturedOf(int32_t n) { return Lookup(graphics.textured, n); }

// The software picture that drawing goes to, or null for the back buffer.
PixelPicture* CurrentPicture() {
    switch (graphics.targetKind) {
        case TargetKind::Sprite: {
            Sprite* sprite = SpriteOf(graphics.target);
            if (sprite == nullptr) return nullptr;
            // The version is bumped on the assumption that the caller will draw into the picture,
            // so the next back-buffer copy uploads again; any call counts, even one that changes
            // no pixel.
            ++sprite->version;
            return &sprite->picture;
        }
        case TargetKind::Image: return ImageOf(graphics.target);
        case TargetKind::BackBuffer: return nullptr;
    }
    // Covers a targetKind value outside the three enumerators.
    return nullptr;
}

bool TargetIsBackBuffer() { return graphics.targetKind == TargetKind::BackBuffer; }

void SetDrawColour(int32_t colour) {
    // Blending is off so the drawn pixels replace what is there instead of mixing with it.
    SDL_SetRenderDrawBlendMode(graphics.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(graphics.renderer, static_cast<Uint8>(ColourRed(colour)),
                           static_cast<Uint8>(ColourGreen(colour)), static_cast<Uint8>(ColourBlue(colour)), 255);
}

// Texture pixels carry the picture's colours; the transparent colour gets
// alpha 0 so that blending leaves it out, and an opaque copy simply blends
// nothing.
std::vector<uint32_t> TexturePixels(const PixelPicture& picture, uint32_t key) {
    std::vector<uint32_t> out(picture.pixels.size());
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t colour = picture.pixels[i];
        // Only a pixel equal to the key keeps its own value. With key 0x00FF00FF, that pixel stays
        // 0x00FF00FF and gets alpha 0, while 0x00123456 becomes 0xFF123456; SetSpriteColourKey
        // clears the key's top byte, which is why matching pixels come out transparent.
        out[i] = colour == key ? colour : (colour | 0xFF000000u);
    }
    return out;
}

SDL_Texture* UploadTexture(SDL_Texture* texture, const PixelPicture& picture, uint32_t key) {
    // With no renderer, or for an empty picture, nothing is uploaded and the given texture comes
    // back unchanged, possibly null.
    if (graphics.renderer == nullptr || picture.width <= 0 || picture.height <= 0) return texture;
    // An existing texture is reused as it is; its size was fixed when it was made, so the picture
    // must still have that size.
    if (texture == nullptr) {
        texture = SDL_CreateTexture(graphics.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                    picture.width, picture.height);
        if (texture == nullptr) return nullptr;
    }
    std::vector<uint32_t> pixels = TexturePixels(picture, key);
    // The pitch is width * 4 because each ABGR8888 pixel takes four bytes and the converted buffer
    // has no row padding.
    SDL_UpdateTexture(texture, nullptr, pixels.data(), picture.width * 4);
    return texture;
}

SDL_Texture* SpriteTexture(Sprite& sprite) {
    // A failed upload leaves texture null with the versions matching, so the null test makes the
    // next draw try again.
    if (sprite.texture == nullptr || sprite.textureVersion != sprite.version) {
        sprite.texture = UploadTexture(sprite.texture, sprite.picture, sprite.colourKey);
        sprite.textureVersion = sprite.version;
    }
    return sprite.texture;
}

void DestroySpriteTexture(Sprite& sprite) {
    if (sprite.texture != nullptr) SDL_DestroyTexture(sprite.texture);
    sprite.texture = nullptr;
}

void CopyTextureToBackBuffer(SDL_Texture* texture, SDL_Rect source, SDL_Rect destination, SDL_BlendMode blend,
                             int32_t alpha, bool filtered) {
    // A failed upload or a missing renderer quietly drops the copy.
    if (texture == nullptr || graphics.renderer == nullptr) return;
    SDL_SetTextureBlendMode(texture, blend);
    // Alpha is clamped before narrowing, so 300 becomes 255 and -5 becomes 0 instead of wrapping.
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
    SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_RenderCopy(graphics.renderer, texture, &source, &destination);
}

}  // namespace

void ShutdownGraphics() {
    // The loop is skipped when the tables were never made. Sprite textures are destroyed here,
    // before the renderer that made them.
    for (int32_t n = 1; n <= kMaxObjectNumber && !graphics.images.empty(); ++n) {
        FreeTexturedSprite(n);
        FreeSprite(n);
        FreeImage(n);
    }
    if (graphics.renderer != nullptr) SDL_DestroyRenderer(graphics.renderer);
    // Resetting the whole state also empties the tables, so every lookup returns null until
    // EnsureTables runs again.
    graphics = GraphicsState{};
}

// --- the surface -------------------------------------------------------------

bool OpenSurface(int32_t width, int32_t height, std::string& error) {
    EnsureTables();
    // Texture state (alpha, filtering) is set right before each copy, so the
    // copies must not be queued and run later with another copy's state.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "0");
    // The default renderer is tried first and the software renderer only when none can be made.
    graphics.renderer = SDL_CreateRenderer(PlatformWindow(), -1, 0);
    if (graphics.renderer == nullptr) {
        graphics.renderer = SDL_CreateRenderer(PlatformWindow(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (graphics.renderer == nullptr) {
        error = std::string("the drawing surface could not be opened (") + SDL_GetError() + ")";
        return false;
    }
    // SDL is not given this size here; it sizes the captured frames in PresentFrame and
    // ReadFramePixels.
    graphics.width = width;
    graphics.height = height;
    return true;
}

void ClearBackBuffer(int32_t colour) {
    if (graphics.renderer == nullptr) return;
    SetDrawColour(colour);
    SDL_RenderClear(graphics.renderer);
}

// The renderer needs no brackets around textured drawing; the pass exists so
// that the game's drawing order reads the same on every platform.
void BeginTexturedPass() {}
void EndTexturedPass() {}

void PresentFrame(bool waitForRetrace) {
    if (graphics.renderer == nullptr) return;
    if (graphics.captureFrames) {
        // The pixels are read before presenting, because SDL does not keep the back buffer's
        // contents after SDL_RenderPresent.
        graphics.lastFrame.assign(static_cast<size_t>(graphics.width) * graphics.height, 0);
        SDL_RenderReadPixels(graphics.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, graphics.lastFrame.data(),
                             graphics.width * 4);
        // Clearing the top byte leaves only the 24 colour bits in each captured pixel.
        for (uint32_t& pixel : graphics.lastFrame) pixel &= 0xFFFFFFu;
    }
    // VSync is on only for this one present and off again afterwards, so the other frames present
    // without waiting.
    if (waitForRetrace) SDL_RenderSetVSync(graphics.renderer, 1);
    SDL_RenderPresent(graphics.renderer);
    if (waitForRetrace) SDL_RenderSetVSync(graphics.renderer, 0);
}

// Only DrawTexturedSprite reads this flag; the other copies to the back buffer always use nearest
// scaling.
void SetTextureFiltering(bool on) { graphics.filtering = on; }

void DrawIntoBackBuffer() {
    graphics.targetKind = TargetKind::BackBuffer;
    graphics.target = 0;
}

// The sprite need not exist yet; drawing into a missing target is dropped because CurrentPicture
// then returns null.
void DrawIntoSprite(int32_t n) {
    graphics.targetKind = TargetKind::Sprite;
    graphics.target = n;
}

void DrawIntoImage(int32_t n) {
    graphics.targetKind = TargetKind::Image;
    graphics.target = n;
}

void FillBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    // Back-buffer shapes go straight to the renderer; other targets are drawn in software into
    // their picture.
    if (TargetIsBackBuffer()) {
        if (graphics.renderer == nullptr) return;
        SetDrawColour(colour);
        SDL_Rect box{x, y, width, height};
        SDL_RenderFillRect(graphics.renderer, &box);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) FillPictureBox(*picture, {x, y, width, height}, colour);
}

void OutlineBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    if (TargetIsBackBuffer()) {
        if (graphics.renderer == nullptr) return;
        SetDrawColour(colour);
        SDL_Rect box{x, y, width, height};
        SDL_RenderDrawRect(graphics.renderer, &box);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) OutlinePictureBox(*picture, {x, y, width, height}, colour);
}

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    if (TargetIsBackBuffer()) {
        if (graphics.renderer == nullptr) return;
        SetDrawColour(colour);
        SDL_RenderDrawLine(graphics.renderer, x1, y1, x2, y2);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) DrawPictureLine(*picture, x1, y1, x2, y2, colour);
}

// --- images --------------------------------------------------------------------

bool LoadImageFromBmp(int32_t n, const uint8_t* bytes, size_t size) {
    EnsureTables();
    if (!ValidNumber(n)) return false;
    // The slot is emptied first, so any failure below leaves no image under n rather than the old
    // one.
    graphics.images[static_cast<size_t>(n)].reset();
    if (bytes == nullptr || size == 0) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // Passing 1 makes SDL close the stream itself.
    SDL_Surface* decoded = stream != nullptr ? SDL_LoadBMP_RW(stream, 1) : nullptr;
    if (decoded == nullptr) return false;
    // Converting to ABGR8888 gives the stored pixels the same layout that UploadTexture sends to
    // textures.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(decoded);
    if (converted == nullptr) return false;
    auto image = std::make_unique<PixelPicture>(MakePicture(converted->w, converted->h));
    SDL_LockSurface(converted);
    for (int32_t y = 0; y < converted->h; ++y) {
        // Rows are found by pitch rather than width * 4, since a surface's rows may be padded.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) +
                                                            static_cast<ptrdiff_t>(y) * converted->pitch);
        for (int32_t x = 0; x < converted->w; ++x) SetPicturePixel(*image, x, y, row[x]);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    graphics.images[static_cast<size_t>(n)] = std::move(image);
    return true;
}

bool CreateImage(int32_t n, int32_t width, int32_t height) {
    EnsureTables();
    if (!ValidNumber(n) || width <= 0 || height <= 0) return false;
    // Replaces any existing image n, which the unique_ptr frees.
    graphics.images[static_cast<size_t>(n)] = std::make_unique<PixelPicture>(MakePicture(width, height));
    return true;
}

bool ImageExists(int32_t n) { return ImageOf(n) != nullptr; }

int32_t ImageWidth(int32_t n) {
    const PixelPicture* image = ImageOf(n);
    return image != nullptr ? image->width : 0;
}

int32_t ImageHeight(int32_t n) {
    const PixelPicture* image = ImageOf(n);
    return image != nullptr ? image->height : 0;
}

int32_t ImagePixel(int32_t n, int32_t x, int32_t y) {
    const PixelPicture* image = ImageOf(n);
    return image != nullptr ? static_cast<int32_t>(PicturePixel(*image, x, y)) : 0;
}

void SetImagePixel(int32_t n, int32_t x, int32_t y, int32_t colour) {
    if (PixelPicture* image = ImageOf(n)) SetPicturePixel(*image, x, y, static_cast<uint32_t>(colour));
}

void ResizeImage(int32_t n, int32_t width, int32_t height) {
    PixelPicture* image = ImageOf(n);
    // Bad sizes or a missing image leave the image as it was.
    if (image == nullptr || width <= 0 || height <= 0) return;
    *image = ResamplePicture(*image, width, height);
}

void DrawImage(int32_t n, int32_t x, int32_t y) {
    const PixelPicture* image = ImageOf(n);
    if (image == nullptr) return;
    PixelRect whole{0, 0, image->width, image->height};
    if (TargetIsBackBuffer()) {
        // Images have no cached texture: a fresh one is made on each call and destroyed right
        // after. The key 0xFFFFFFFF leaves every pixel opaque, and blending is off, so every pixel
        // is copied.
        SDL_Texture* texture = UploadTexture(nullptr, *image, 0xFFFFFFFFu);
        CopyTextureToBackBuffer(texture, {0, 0, image->width, image->height}, {x, y, image->width, image->height},
                                SDL_BLENDMODE_NONE, 255, false);
        if (texture != nullptr) SDL_DestroyTexture(texture);
        return;
    }
    // Off screen the copy is unkeyed, so every pixel lands, whatever its colour.
    if (PixelPicture* picture = CurrentPicture()) CopyPicture(*image, whole, *picture, x, y, false, 0);
}

void FreeImage(int32_t n) {
    if (ValidNumber(n) && !graphics.images.empty()) graphics.images[static_cast<size_t>(n)].reset();
}

// --- sprites -------------------------------------------------------------------

bool CreateSprite(int32_t n, int32_t width, int32_t height, int32_t mode) {
    EnsureTables();
    if (!ValidNumber(n) || width <= 0 || height <= 0) return false;
    // The old sprite is freed first so its texture is destroyed; overwriting the unique_ptr alone
    // would not release it.
    FreeSprite(n);
    auto sprite = std::make_unique<Sprite>();
    sprite->picture = MakePicture(width, height);
    sprite->visible = {0, 0, width, height};
    sprite->mode = mode;
    graphics.sprites[static_cast<size_t>(n)] = std::move(sprite);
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
        // Masking to 24 bits gives the key a zero top byte, so matching pixels upload with alpha
        // 0; the version bump makes the next copy upload with the new key.
        sprite->colourKey = static_cast<uint32_t>(colour) & 0xFFFFFFu;
        ++sprite->version;
    }
}

void SetSpriteVisibleRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height) {
    // No version bump is needed: the visible rectangle only picks the copy's source, and the
    // texture holds the whole picture.
    if (Sprite* sprite = SpriteOf(n)) sprite->visible = {x, y, width, height};
}

void CopySprite(int32_t n, int32_t x, int32_t y, bool keyed) {
    Sprite* sprite = SpriteOf(n);
    if (sprite == nullptr) return;
    if (TargetIsBackBuffer()) {
        const PixelRect& v = sprite->visible;
        // Keyed copies blend, so pixels of the key colour (alpha 0) are left out; unkeyed copies
        // replace and bring the key colour along.
        CopyTextureToBackBuffer(SpriteTexture(*sprite), {v.x, v.y, v.width, v.height}, {x, y, v.width, v.height},
                                keyed ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE, 255, false);
        return;
    }
    if (graphics.targetKind == TargetKind::Sprite && graphics.target == n) {
        // A copy onto itself reads from a snapshot, as a blit between two
        // buffers would.
        Sprite snapshot = *sprite;
        // The snapshot keeps no pointer to the live sprite's texture.
        snapshot.texture = nullptr;
        // CurrentPicture cannot be null here because sprite n exists; the call also bumps the live
        // sprite's version.
        CopyPicture(snapshot.picture, snapshot.visible, *CurrentPicture(), x, y, keyed, snapshot.colourKey);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) {
        CopyPicture(sprite->picture, sprite->visible, *picture, x, y, keyed, sprite->colourKey);
    }
}

int32_t SpritePixel(int32_t n, int32_t x, int32_t y) {
    const Sprite* sprite = SpriteOf(n);
    return sprite != nullptr ? static_cast<int32_t>(PicturePixel(sprite->picture, x, y)) : 0;
}

void SetSpritePixel(int32_t n, int32_t x, int32_t y, int32_t colour) {
    if (Sprite* sprite = SpriteOf(n)) {
        SetPicturePixel(sprite->picture, x, y, static_cast<uint32_t>(colour));
        // The bump makes the next back-buffer copy upload the changed pixel.
        ++sprite->version;
    }
}

void FlipSprite(int32_t n, bool leftRight, bool topBottom) {
    if (Sprite* sprite = SpriteOf(n)) {
        FlipPicture(sprite->picture, leftRight, topBottom);
        ++sprite->version;
    }
}

void FreeSprite(int32_t n) {
    Sprite* sprite = SpriteOf(n);
    if (sprite == nullptr) return;
    DestroySpriteTexture(*sprite);
    // Textured sprites that name n stay in place but draw nothing until some sprite n exists
    // again.
    graphics.sprites[static_cast<size_t>(n)].reset();
}

// --- textured sprites --------------------------------------------------------------

bool CreateTexturedSprite(int32_t n, int32_t sprite) {
    EnsureTables();
    const Sprite* base = SpriteOf(sprite);
    // On failure, any textured sprite already under n is left as it was.
    if (!ValidNumber(n) || base == nullptr) return false;
    auto textured = std::make_unique<TexturedSprite>();
    textured->sprite = sprite;
    // The drawn size starts as the sprite's size; SetTexturedSpriteSize stretches it, so a 32x32
    // sprite set to 64x64 draws at double size.
    textured->width = base->picture.width;
    textured->height = base->picture.height;
    graphics.textured[static_cast<size_t>(n)] = std::move(textured);
    return true;
}

bool TexturedSpriteExists(int32_t n) { return TexturedOf(n) != nullptr; }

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
    if (textured == nullptr) return;
    Sprite* sprite = SpriteOf(textured->sprite);
    if (sprite == nullptr) return;
    SDL_Rect whole{0, 0, sprite->picture.width, sprite->picture.height};
    // Always draws to the back buffer, whatever the target. The whole picture, not the visible
    // rectangle, is scaled to the set size and blended with the given alpha, filtered as
    // SetTextureFiltering chose.
    CopyTextureToBackBuffer(SpriteTexture(*sprite), whole, {x, y, textured->width, textured->height},
                            SDL_BLENDMODE_BLEND, alpha, graphics.filtering);
}

void FreeTexturedSprite(int32_t n) {
    // Only the textured record goes; the sprite it names is untouched.
    if (ValidNumber(n) && !graphics.textured.empty()) graphics.textured[static_cast<size_t>(n)].reset();
}

// --- test control --------------------------------------------------------------------

void CaptureFrames(bool on) { graphics.captureFrames = on; }

std::vector<uint32_t> ReadFramePixels(int32_t& width, int32_t& height) {
    width = graphics.width;
    height = graphics.height;
    // Returns a copy of the last captured frame, which is empty when nothing has been captured;
    // width and height still report the surface size.
    return graphics.lastFrame;
}
