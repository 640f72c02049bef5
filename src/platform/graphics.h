// The drawing surface and the three tables of pictures the game builds on:
// images (decoded bitmaps), sprites (pictures with a transparent colour that
// can be copied around) and textured sprites (quads drawn with an alpha and an
// optional drawn size). Each table is addressed by numbers 1..65535; which
// numbers are handed out is the game's business, not this layer's.
//
// Colours are packed as R + 256 * G + 65536 * B.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t kMaxObjectNumber = 65535;
constexpr int32_t kSpriteModePlain = 0;
constexpr int32_t kSpriteModeTexture = 4;

constexpr int32_t PackColour(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }
constexpr int32_t ColourRed(int32_t c) { return c & 0xFF; }
constexpr int32_t ColourGreen(int32_t c) { return (c >> 8) & 0xFF; }
constexpr int32_t ColourBlue(int32_t c) { return (c >> 16) & 0xFF; }

// --- the surface -----------------------------------------------------------
bool OpenSurface(int32_t width, int32_t height, std::string& error);
void ClearBackBuffer(int32_t colour);
void BeginTexturedPass();
void EndTexturedPass();
void PresentFrame(bool waitForRetrace);
// While set, nothing is drawn into the back buffer and nothing is presented;
// pictures and sprites still change. For passes that nobody can see.
void SetFrameHidden(bool hidden);
// Takes the fingerprint of the next frame presented, draw by draw, each
// picture by its pixels: it comes out the same on every renderer and every
// machine, and also for a frame that is hidden or has no window to go to.
void DigestNextFrame();
// The fingerprint of the frame digested last; 0 before the first.
uint64_t LastFrameDigest();
void SetTextureFiltering(bool on);

// Where box, line, image and sprite copies go. The back buffer is the default.
void DrawIntoBackBuffer();
void DrawIntoSprite(int32_t n);
void DrawIntoImage(int32_t n);

void FillBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
void OutlineBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);

// --- images ----------------------------------------------------------------
// Decodes an in-memory BMP as image n, replacing what n held. Returns false
// (and leaves no image) when the bytes are not a bitmap it can read.
bool LoadImageFromBmp(int32_t n, const uint8_t* bytes, size_t size);
bool CreateImage(int32_t n, int32_t width, int32_t height);
bool ImageExists(int32_t n);
int32_t ImageWidth(int32_t n);
int32_t ImageHeight(int32_t n);
int32_t ImagePixel(int32_t n, int32_t x, int32_t y);
void SetImagePixel(int32_t n, int32_t x, int32_t y, int32_t colour);
void ResizeImage(int32_t n, int32_t width, int32_t height);
// Copies image n onto the current draw target at (x, y), every pixel opaque.
void DrawImage(int32_t n, int32_t x, int32_t y);
void FreeImage(int32_t n);

// --- sprites ---------------------------------------------------------------
// A new sprite is all black, and black is its transparent colour.
bool CreateSprite(int32_t n, int32_t width, int32_t height, int32_t mode);
bool SpriteExists(int32_t n);
int32_t SpriteWidth(int32_t n);
int32_t SpriteHeight(int32_t n);
void SetSpriteColourKey(int32_t n, int32_t colour);
// The part of the sprite that copies take; the whole sprite after creation.
void SetSpriteVisibleRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height);
// Copies the visible rectangle of sprite n to (x, y) on the current target;
// keyed copies skip pixels of the sprite's transparent colour.
void CopySprite(int32_t n, int32_t x, int32_t y, bool keyed);
int32_t SpritePixel(int32_t n, int32_t x, int32_t y);
void SetSpritePixel(int32_t n, int32_t x, int32_t y, int32_t colour);
void FlipSprite(int32_t n, bool leftRight, bool topBottom);
void FreeSprite(int32_t n);

// --- textured sprites ------------------------------------------------------
// Made on sprite `sprite`; it follows later changes to that sprite's pixels.
bool CreateTexturedSprite(int32_t n, int32_t sprite);
bool TexturedSpriteExists(int32_t n);
void SetTexturedSpriteSize(int32_t n, int32_t width, int32_t height);
int32_t TexturedSpriteWidth(int32_t n);
int32_t TexturedSpriteHeight(int32_t n);
void DrawTexturedSprite(int32_t n, int32_t x, int32_t y, int32_t alpha);
void FreeTexturedSprite(int32_t n);
