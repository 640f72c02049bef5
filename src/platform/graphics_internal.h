// Shared between the drawing layer's own files: the three object tables,
// the current draw target, the texture cache of sprites and the log of what
// the back buffer was drawn with.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "media/pixel_picture.h"
#include "platform/window_scale.h"

struct Sprite {
    PixelPicture picture;
    uint32_t colourKey = 0;
    PixelRect visible;
    int32_t mode = kSpriteModePlain;
    uint32_t version = 0;  // a new change stamp on every change of pixels or key
    SDL_Texture* texture = nullptr;
    uint32_t textureVersion = 0;
    uint64_t content = 0;  // the pixels' fingerprint as of contentVersion (frame digests)
    uint32_t contentVersion = 0;
};

struct TexturedSprite {
    int32_t sprite = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum class TargetKind { BackBuffer, Sprite, Image };

enum class DrawKind : uint8_t { Clear, Box, Outline, Line, Copy, OneOffCopy };

// One drawing into the back buffer, with all it depends on.
struct BackBufferDraw {
    DrawKind kind = DrawKind::Clear;
    int32_t colour = 0;        // clear, box, outline and line
    SDL_Rect source{};         // copies: the part of the texture
    SDL_Rect destination{};    // copies, boxes and outlines; a line runs from (x, y) to (w, h)
    SDL_Texture* texture = nullptr;
    uint32_t stamp = 0;        // the texture's content: its sprite's change stamp
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    int32_t alpha = 255;
    bool filtered = false;
    uint64_t content = 0;  // copies, while a frame is digested: the picture's fingerprint
};

struct FrameLog {
    std::vector<BackBufferDraw> shown;  // what the frame on screen was drawn with
    std::vector<BackBufferDraw> pass;   // what this pass has drawn so far
    bool holding = true;  // every draw of this pass so far repeats the shown frame, and none went out yet
    bool redraw = true;   // the window needs a frame drawn and presented, repeated or not
};

struct GraphicsState {
    SDL_Renderer* renderer = nullptr;
    // Where the game draws when the window does not show its frame at scale
    // 1: a texture of the frame's size that presenting scales by a whole
    // number. Made when first needed.
    SDL_Texture* frame = nullptr;
    bool frameUnavailable = false;  // the renderer cannot draw into textures
    int32_t width = 0;
    int32_t height = 0;
    FramePlacement placement;  // where the last present put the frame in the window
    bool direct = false;       // this pass draws straight into the window
    bool frameHidden = false;  // while set, back-buffer drawing and presenting do nothing
    bool filtering = false;
    TargetKind targetKind = TargetKind::BackBuffer;
    int32_t target = 0;
    std::vector<std::unique_ptr<PixelPicture>> images;
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<TexturedSprite>> textured;
    FrameLog log;
    bool drawInFull = false;  // every draw goes out at once, every pass is presented (tests compare)
    uint32_t changeStamp = 0;  // counts every change of a sprite's pixels, never repeating a stamp
    bool captureFrames = false;
    int32_t captureLimit = -1;  // presents still to keep; -1 keeps every one
    std::vector<uint32_t> lastFrame;
    int32_t lastFrameWidth = 0;
    int32_t lastFrameHeight = 0;
    uint32_t presentedFrames = 0;
    uint32_t drawnFrames = 0;  // presents that sent a frame to the window
    bool digesting = false;    // this pass's frame is being digested
    uint64_t digest = 0;
    uint64_t lastDigest = 0;
};

extern GraphicsState graphics;

bool ValidNumber(int32_t n);
PixelPicture* ImageOf(int32_t n);
Sprite* SpriteOf(int32_t n);
TexturedSprite* TexturedOf(int32_t n);
// The table entry for a valid number, made when it is new.
std::unique_ptr<PixelPicture>& ImageSlot(int32_t n);
std::unique_ptr<Sprite>& SpriteSlot(int32_t n);
std::unique_ptr<TexturedSprite>& TexturedSlot(int32_t n);
// The software picture that drawing goes to, or null for the back buffer.
PixelPicture* CurrentPicture();
bool TargetIsBackBuffer();
// Whether drawing into the back buffer reaches anything this pass: the
// window, or a digest of the frame.
bool BackBufferIsDrawn();
// Whether it reaches the window.
bool FrameReachesWindow();
// The fingerprint of a picture's pixels, for the frame digest; a sprite's is
// kept until its pixels change.
uint64_t PictureFingerprint(const PixelPicture& picture, uint32_t key);
uint64_t SpriteFingerprint(Sprite& sprite);
// Marks a sprite's pixels or transparent colour as changed.
void SpriteChanged(Sprite& sprite);
SDL_Texture* UploadTexture(SDL_Texture* texture, const PixelPicture& picture, uint32_t key);
SDL_Texture* SpriteTexture(Sprite& sprite);
void DestroySpriteTexture(Sprite& sprite);

// back_buffer.cpp: draws into the back buffer, held back while the pass
// repeats the frame on screen.
void DrawOnBackBuffer(const BackBufferDraw& draw);
// Sends on the draws held so far; needed before a texture they use changes.
void ReleaseHeldDraws();
// Whether this pass, up to now, has drawn exactly the frame on screen.
bool PassRepeatsShownFrame();
// Closes the pass's log once its frame is presented or found repeated.
void EndFrameLog();
