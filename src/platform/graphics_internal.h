// Shared between the drawing layer's own files: the three object tables,
// the current draw target and the texture cache of sprites.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "platform/pixel_picture.h"
#include "platform/window_scale.h"

struct Sprite {
    PixelPicture picture;
    uint32_t colourKey = 0;
    PixelRect visible;
    int32_t mode = kSpriteModePlain;
    uint32_t version = 1;  // bumped on every change of pixels or key
    SDL_Texture* texture = nullptr;
    uint32_t textureVersion = 0;
};

struct TexturedSprite {
    int32_t sprite = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum class TargetKind { BackBuffer, Sprite, Image };

struct GraphicsState {
    SDL_Renderer* renderer = nullptr;
    // The game draws into this frame of its own size; presenting shows it
    // scaled by a whole number. Null when the renderer cannot draw into
    // textures: the game then draws straight into the window, unscaled.
    SDL_Texture* frame = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    FramePlacement placement;  // where the last present put the frame in the window
    bool frameHidden = false;  // while set, back-buffer drawing and presenting do nothing
    bool filtering = false;
    TargetKind targetKind = TargetKind::BackBuffer;
    int32_t target = 0;
    std::vector<std::unique_ptr<PixelPicture>> images;
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<TexturedSprite>> textured;
    bool captureFrames = false;
    int32_t captureLimit = -1;  // presents still to keep; -1 keeps every one
    std::vector<uint32_t> lastFrame;
    int32_t lastFrameWidth = 0;
    int32_t lastFrameHeight = 0;
    uint32_t presentedFrames = 0;
};

extern GraphicsState graphics;

bool ValidNumber(int32_t n);
void EnsureTables();
PixelPicture* ImageOf(int32_t n);
Sprite* SpriteOf(int32_t n);
TexturedSprite* TexturedOf(int32_t n);
// The software picture that drawing goes to, or null for the back buffer.
PixelPicture* CurrentPicture();
bool TargetIsBackBuffer();
// Whether drawing into the back buffer reaches anything this pass.
bool BackBufferIsDrawn();
SDL_Texture* UploadTexture(SDL_Texture* texture, const PixelPicture& picture, uint32_t key);
SDL_Texture* SpriteTexture(Sprite& sprite);
void DestroySpriteTexture(Sprite& sprite);
void CopyTextureToBackBuffer(SDL_Texture* texture, SDL_Rect source, SDL_Rect destination, SDL_BlendMode blend,
                             int32_t alpha, bool filtered);
