// The drawing surface on an SDL renderer, with images and sprites kept as
// software pictures and uploaded to textures only when drawn to the screen.
#include <SDL.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/pixel_picture.h"
#include "platform/platform_internal.h"
#include "platform/test_control.h"
#include "platform/window_scale.h"

GraphicsState graphics;

bool ValidNumber(int32_t n) { return n >= 1 && n <= kMaxObjectNumber; }

namespace {

template <typename T>
T* Lookup(std::vector<std::unique_ptr<T>>& table, int32_t n) {
    if (!ValidNumber(n) || table.empty()) return nullptr;
    return table[static_cast<size_t>(n)].get();
}

}  // namespace

void EnsureTables() {
    if (!graphics.images.empty()) return;
    graphics.images.resize(kMaxObjectNumber + 1);
    graphics.sprites.resize(kMaxObjectNumber + 1);
    graphics.textured.resize(kMaxObjectNumber + 1);
}

PixelPicture* ImageOf(int32_t n) { return Lookup(graphics.images, n); }
Sprite* SpriteOf(int32_t n) { return Lookup(graphics.sprites, n); }
TexturedSprite* TexturedOf(int32_t n) { return Lookup(graphics.textured, n); }

PixelPicture* CurrentPicture() {
    switch (graphics.targetKind) {
        case TargetKind::Sprite: {
            Sprite* sprite = SpriteOf(graphics.target);
            if (sprite == nullptr) return nullptr;
            ++sprite->version;
            return &sprite->picture;
        }
        case TargetKind::Image: return ImageOf(graphics.target);
        case TargetKind::BackBuffer: return nullptr;
    }
    return nullptr;
}

bool TargetIsBackBuffer() { return graphics.targetKind == TargetKind::BackBuffer; }

bool BackBufferIsDrawn() { return graphics.renderer != nullptr && !graphics.frameHidden; }

namespace {

void SetDrawColour(int32_t colour) {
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
        out[i] = colour == key ? colour : (colour | 0xFF000000u);
    }
    return out;
}

}  // namespace

SDL_Texture* UploadTexture(SDL_Texture* texture, const PixelPicture& picture, uint32_t key) {
    if (graphics.renderer == nullptr || picture.width <= 0 || picture.height <= 0) return texture;
    if (texture == nullptr) {
        texture = SDL_CreateTexture(graphics.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                    picture.width, picture.height);
        if (texture == nullptr) return nullptr;
    }
    std::vector<uint32_t> pixels = TexturePixels(picture, key);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), picture.width * 4);
    return texture;
}

SDL_Texture* SpriteTexture(Sprite& sprite) {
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
    if (texture == nullptr || !BackBufferIsDrawn()) return;
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
    SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_RenderCopy(graphics.renderer, texture, &source, &destination);
}

// The game has freed every number by now; whatever a tool or a failed
// start-up left behind goes with the tables. The renderer takes the textures
// it made along with it.
void ShutdownGraphics() {
    if (graphics.frame != nullptr) SDL_DestroyTexture(graphics.frame);
    if (graphics.renderer != nullptr) SDL_DestroyRenderer(graphics.renderer);
    graphics = GraphicsState{};
}

// --- the surface -------------------------------------------------------------

namespace {

// The window's own size in pixels; asked while no frame is the render
// target, since the renderer reports the target's size otherwise.
void PlaceFrameInWindow() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(graphics.renderer, &outputWidth, &outputHeight);
    graphics.placement = PlaceFrame(outputWidth, outputHeight, graphics.width, graphics.height);
}

void OpenFrame() {
    graphics.frame = SDL_CreateTexture(graphics.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       graphics.width, graphics.height);
    if (graphics.frame == nullptr) return;
    SDL_SetTextureScaleMode(graphics.frame, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(graphics.frame, SDL_BLENDMODE_NONE);
    PlaceFrameInWindow();
    if (SDL_SetRenderTarget(graphics.renderer, graphics.frame) != 0) {
        SDL_DestroyTexture(graphics.frame);
        graphics.frame = nullptr;
        graphics.placement = FramePlacement{};
    }
}

// Shows the frame in the window at the largest whole scale that fits (the
// window's own scale, or the screen's in full screen), black around it.
void ScaleFrameIntoWindow() {
    if (graphics.frame == nullptr) return;
    SDL_SetRenderTarget(graphics.renderer, nullptr);
    PlaceFrameInWindow();
    SDL_SetRenderDrawBlendMode(graphics.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(graphics.renderer, 0, 0, 0, 255);
    SDL_RenderClear(graphics.renderer);
    const FramePlacement& placement = graphics.placement;
    const SDL_Rect shown{placement.x, placement.y, graphics.width * placement.scale, graphics.height * placement.scale};
    SDL_RenderCopy(graphics.renderer, graphics.frame, nullptr, &shown);
}

void CaptureWindow() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(graphics.renderer, &width, &height);
    graphics.lastFrame.assign(static_cast<size_t>(width) * height, 0);
    graphics.lastFrameWidth = width;
    graphics.lastFrameHeight = height;
    SDL_RenderReadPixels(graphics.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, graphics.lastFrame.data(), width * 4);
    for (uint32_t& pixel : graphics.lastFrame) pixel &= 0xFFFFFFu;
}

}  // namespace

bool WindowPointToFrame(int32_t windowX, int32_t windowY, int32_t& frameX, int32_t& frameY) {
    if (graphics.renderer == nullptr) return false;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(PlatformWindow(), &windowWidth, &windowHeight);
    if (windowX < 0 || windowY < 0 || windowX >= windowWidth || windowY >= windowHeight) return false;
    return OutputToFrame(graphics.placement, graphics.width, graphics.height, windowX, windowY, frameX, frameY);
}

bool OpenSurface(int32_t width, int32_t height, std::string& error) {
    EnsureTables();
    // Texture state (alpha, filtering) is set right before each copy, so the
    // copies must not be queued and run later with another copy's state.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "0");
    graphics.renderer = SDL_CreateRenderer(PlatformWindow(), -1, 0);
    if (graphics.renderer == nullptr) {
        graphics.renderer = SDL_CreateRenderer(PlatformWindow(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (graphics.renderer == nullptr) {
        error = std::string("the drawing surface could not be opened (") + SDL_GetError() + ")";
        return false;
    }
    graphics.width = width;
    graphics.height = height;
    OpenFrame();
    return true;
}

void ClearBackBuffer(int32_t colour) {
    if (!BackBufferIsDrawn()) return;
    SetDrawColour(colour);
    SDL_RenderClear(graphics.renderer);
}

// The renderer needs no brackets around textured drawing; the pass exists so
// that the game's drawing order reads the same on every platform.
void BeginTexturedPass() {}
void EndTexturedPass() {}

void PresentFrame(bool waitForRetrace) {
    if (!BackBufferIsDrawn()) return;
    ScaleFrameIntoWindow();
    if (graphics.captureFrames && graphics.captureLimit != 0) {
        if (graphics.captureLimit > 0) --graphics.captureLimit;
        CaptureWindow();
    }
    if (waitForRetrace) SDL_RenderSetVSync(graphics.renderer, 1);
    SDL_RenderPresent(graphics.renderer);
    if (waitForRetrace) SDL_RenderSetVSync(graphics.renderer, 0);
    if (graphics.frame != nullptr) SDL_SetRenderTarget(graphics.renderer, graphics.frame);
    ++graphics.presentedFrames;
}

void SetFrameHidden(bool hidden) { graphics.frameHidden = hidden; }

void SetTextureFiltering(bool on) { graphics.filtering = on; }

void DrawIntoBackBuffer() {
    graphics.targetKind = TargetKind::BackBuffer;
    graphics.target = 0;
}

void DrawIntoSprite(int32_t n) {
    graphics.targetKind = TargetKind::Sprite;
    graphics.target = n;
}

void DrawIntoImage(int32_t n) {
    graphics.targetKind = TargetKind::Image;
    graphics.target = n;
}

void FillBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    if (TargetIsBackBuffer()) {
        if (!BackBufferIsDrawn()) return;
        SetDrawColour(colour);
        SDL_Rect box{x, y, width, height};
        SDL_RenderFillRect(graphics.renderer, &box);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) FillPictureBox(*picture, {x, y, width, height}, colour);
}

void OutlineBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    if (TargetIsBackBuffer()) {
        if (!BackBufferIsDrawn()) return;
        SetDrawColour(colour);
        SDL_Rect box{x, y, width, height};
        SDL_RenderDrawRect(graphics.renderer, &box);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) OutlinePictureBox(*picture, {x, y, width, height}, colour);
}

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    if (TargetIsBackBuffer()) {
        if (!BackBufferIsDrawn()) return;
        SetDrawColour(colour);
        SDL_RenderDrawLine(graphics.renderer, x1, y1, x2, y2);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) DrawPictureLine(*picture, x1, y1, x2, y2, colour);
}

// --- test control --------------------------------------------------------------------

void CaptureFrames(bool on) {
    graphics.captureFrames = on;
    graphics.captureLimit = -1;
}

void LimitFrameCapture(int32_t presents) { graphics.captureLimit = presents; }

std::vector<uint32_t> ReadFramePixels(int32_t& width, int32_t& height) {
    width = graphics.lastFrameWidth;
    height = graphics.lastFrameHeight;
    return graphics.lastFrame;
}

uint32_t PresentedFrameCount() { return graphics.presentedFrames; }
