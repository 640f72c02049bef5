// Software pictures shared by images and sprites: a grid of packed colours
// (R + 256 G + 65536 B) with the drawing operations the game needs. No SDL
// here, so the rules of clipping and copying can be tested on their own.
#pragma once

#include <cstdint>
#include <vector>

struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct PixelPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

PixelPicture MakePicture(int32_t width, int32_t height);
bool InsidePicture(const PixelPicture& picture, int32_t x, int32_t y);
uint32_t PicturePixel(const PixelPicture& picture, int32_t x, int32_t y);
void SetPicturePixel(PixelPicture& picture, int32_t x, int32_t y, uint32_t colour);

void FillPictureBox(PixelPicture& picture, PixelRect box, uint32_t colour);
void OutlinePictureBox(PixelPicture& picture, PixelRect box, uint32_t colour);
void DrawPictureLine(PixelPicture& picture, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);

// Copies `from` (the part inside `source`) to (x, y) of `to`, clipped on both
// sides. With keyed set, pixels equal to `key` are left out.
void CopyPicture(const PixelPicture& from, PixelRect source, PixelPicture& to, int32_t x, int32_t y, bool keyed,
                 uint32_t key);

// Smooth resampling: area averaging where a side shrinks, linear
// interpolation where it grows.
PixelPicture ResamplePicture(const PixelPicture& from, int32_t width, int32_t height);

void FlipPicture(PixelPicture& picture, bool leftRight, bool topBottom);
