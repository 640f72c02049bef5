// The drawing surface on an SDL renderer, with images and sprites kept as
// software pictures and uploaded to textures only when drawn to the screen.
#include <SDL.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "media/pixel_picture.h"
#include "platform/platform_internal.h"
#include "platform/test_control.h"
#include "platform/window_scale.h"

GraphicsState graphics;

namespace {
bool drawEveryPassInFull = false;  // a test's choice, kept across start-ups
}  // namespace

bool ValidNumber(int32_t n) { return n >= 1 && n <= kMaxObjectNumber; }

namespace {

template <typename T>
T* Lookup(std::vector<std::unique_ptr<T>>& table, int32_t n) {
    if (!ValidNumber(n) || static_cast<size_t>(n) >= table.size()) return nullptr;
    return table[static_cast<size_t>(n)].get();
}

// The tables grow to the highest number in use, which stays in the hundreds.
template <typename T>
std::unique_ptr<T>& Slot(std::vector<std::unique_ptr<T>>& table, int32_t n) {
    const auto index = static_cast<size_t>(n);
    if (index >= table.size()) table.resize(index + 1);
    return table[index];
}

}  // namespace

PixelPicture* ImageOf(int32_t n) { return Lookup(graphics.images, n); }
Sprite* SpriteOf(int32_t n) { return Lookup(graphics.sprites, n); }
TexturedSprite* TexturedOf(int32_t n) { return Lookup(graphics.textured, n); }
std::unique_ptr<PixelPicture>& ImageSlot(int32_t n) { return Slot(graphics.images, n); }
std::unique_ptr<Sprite>& SpriteSlot(int32_t n) { return Slot(graphics.sprites, n); }
std::unique_ptr<TexturedSprite>& TexturedSlot(int32_t n) { return Slot(graphics.textured, n); }

PixelPicture* CurrentPicture() {
    switch (graphics.targetKind) {
        case TargetKind::Sprite: {
            Sprite* sprite = SpriteOf(graphics.target);
            if (sprite == nullptr) return nullptr;
            SpriteChanged(*sprite);
            return &sprite->picture;
        }
        case TargetKind::Image: return ImageOf(graphics.target);
        case TargetKind::BackBuffer: return nullptr;
    }
    return nullptr;
}

bool TargetIsBackBuffer() { return graphics.targetKind == TargetKind::BackBuffer; }

bool BackBufferIsDrawn() { return FrameReachesWindow() || graphics.digesting; }

namespace {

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

void SpriteChanged(Sprite& sprite) { sprite.version = ++graphics.changeStamp; }

// A held draw may still need the texture's old content.
SDL_Texture* SpriteTexture(Sprite& sprite) {
    if (sprite.texture == nullptr || sprite.textureVersion != sprite.version) {
        ReleaseHeldDraws();
        sprite.texture = UploadTexture(sprite.texture, sprite.picture, sprite.colourKey);
        sprite.textureVersion = sprite.version;
    }
    return sprite.texture;
}

void DestroySpriteTexture(Sprite& sprite) {
    if (sprite.texture == nullptr) return;
    ReleaseHeldDraws();
    SDL_DestroyTexture(sprite.texture);
    sprite.texture = nullptr;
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

SDL_Texture* CreateFrameTexture() {
    SDL_Texture* frame = SDL_CreateTexture(graphics.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           graphics.width, graphics.height);
    if (frame == nullptr) return nullptr;
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    if (SDL_SetRenderTarget(graphics.renderer, frame) != 0) {
        SDL_DestroyTexture(frame);
        return nullptr;
    }
    SDL_SetRenderTarget(graphics.renderer, nullptr);
    return frame;
}

// In a window of the frame's own size (scale 1), the frame is drawn
// straight into the window: a frame texture would only move every pixel once
// more. Otherwise the frame texture (made when first needed) takes the
// drawing, and presenting scales it into the window. A renderer that cannot
// draw into textures draws into the window, unscaled. Called while the
// window is the render target, as the renderer reports the size of its
// target.
void ChooseFrameTarget() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(graphics.renderer, &outputWidth, &outputHeight);
    graphics.placement = PlaceFrame(outputWidth, outputHeight, graphics.width, graphics.height);
    bool direct = outputWidth == graphics.width && outputHeight == graphics.height;
    if (!direct && graphics.frame == nullptr && !graphics.frameUnavailable) {
        graphics.frame = CreateFrameTexture();
        graphics.frameUnavailable = graphics.frame == nullptr;
    }
    if (graphics.frame == nullptr) {
        direct = true;
        graphics.placement = FramePlacement{};
    }
    if (direct != graphics.direct) RedrawWholeFrame();
    graphics.direct = direct;
    SDL_SetRenderTarget(graphics.renderer, direct ? nullptr : graphics.frame);
}

// Shows the frame in the window at the largest whole scale that fits (the
// window's own scale, or the screen's in full screen), black around it.
void ScaleFrameIntoWindow() {
    if (graphics.direct) return;
    SDL_SetRenderTarget(graphics.renderer, nullptr);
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
    // Copies go out in batches (back_buffer.cpp keeps each copy's state right).
    graphics.drawInFull = drawEveryPassInFull;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, graphics.drawInFull ? "0" : "1");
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
    graphics.direct = true;
    ChooseFrameTarget();
    return true;
}

void ClearBackBuffer(int32_t colour) {
    if (!BackBufferIsDrawn()) return;
    BackBufferDraw clear;
    clear.kind = DrawKind::Clear;
    clear.colour = colour;
    DrawOnBackBuffer(clear);
}

// The renderer needs no brackets around textured drawing; the pass exists so
// that the game's drawing order reads the same on every platform.
void BeginTexturedPass() {}
void EndTexturedPass() {}

// A pass that drew the frame already on screen leaves the window as it is:
// it counts as presented, and a kept copy of the frame still shows it.
void PresentFrame(bool waitForRetrace) {
    if (graphics.digesting) {
        graphics.lastDigest = graphics.digest;
        graphics.digesting = false;
    }
    if (!FrameReachesWindow()) return;
    const bool repeated = PassRepeatsShownFrame();
    const bool capture = graphics.captureFrames && graphics.captureLimit != 0;
    if (capture && graphics.captureLimit > 0) --graphics.captureLimit;
    if (!repeated) {
        ReleaseHeldDraws();
        ScaleFrameIntoWindow();
        if (capture) CaptureWindow();
        if (waitForRetrace) SDL_RenderSetVSync(graphics.renderer, 1);
        SDL_RenderPresent(graphics.renderer);
        if (waitForRetrace) SDL_RenderSetVSync(graphics.renderer, 0);
        ChooseFrameTarget();
        ++graphics.drawnFrames;
    }
    EndFrameLog();
    ++graphics.presentedFrames;
}

// Whatever the window showed before it was hidden may be gone.
void SetFrameHidden(bool hidden) {
    if (hidden != graphics.frameHidden) RedrawWholeFrame();
    graphics.frameHidden = hidden;
}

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

namespace {

void DrawShape(DrawKind kind, SDL_Rect where, int32_t colour) {
    if (!BackBufferIsDrawn()) return;
    BackBufferDraw shape;
    shape.kind = kind;
    shape.destination = where;
    shape.colour = colour;
    DrawOnBackBuffer(shape);
}

}  // namespace

void FillBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    if (TargetIsBackBuffer()) {
        DrawShape(DrawKind::Box, {x, y, width, height}, colour);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) FillPictureBox(*picture, {x, y, width, height}, colour);
}

void OutlineBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    if (TargetIsBackBuffer()) {
        DrawShape(DrawKind::Outline, {x, y, width, height}, colour);
        return;
    }
    if (PixelPicture* picture = CurrentPicture()) OutlinePictureBox(*picture, {x, y, width, height}, colour);
}

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    if (TargetIsBackBuffer()) {
        DrawShape(DrawKind::Line, {x1, y1, x2, y2}, colour);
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

uint32_t DrawnFrameCount() { return graphics.drawnFrames; }

void DrawEveryPassInFull(bool on) { drawEveryPassInFull = on; }
