// Images: bitmaps decoded into software pictures.
#include <SDL.h>

#include <memory>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "media/pixel_picture.h"

bool LoadImageFromBmp(int32_t n, const uint8_t* bytes, size_t size) {
    if (!ValidNumber(n)) return false;
    // The slot is freed first, so a failed load leaves no image under n.
    FreeImage(n);
    if (bytes == nullptr || size == 0) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_Surface* decoded = stream != nullptr ? SDL_LoadBMP_RW(stream, 1) : nullptr;
    if (decoded == nullptr) return false;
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
    // ImageSlot(n) is the slot that ImageOf and FreeImage use for n.
    ImageSlot(n) = std::move(image);
    return true;
}

bool CreateImage(int32_t n, int32_t width, int32_t height) {
    if (!ValidNumber(n) || width <= 0 || height <= 0) return false;
    ImageSlot(n) = std::make_unique<PixelPicture>(MakePicture(width, height));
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
    if (image == nullptr || width <= 0 || height <= 0) return;
    *image = ResamplePicture(*image, width, height);
}

void DrawImage(int32_t n, int32_t x, int32_t y) {
    const PixelPicture* image = ImageOf(n);
    if (image == nullptr) return;
    PixelRect whole{0, 0, image->width, image->height};
    if (TargetIsBackBuffer()) {
        // The image is not drawn at all when BackBufferIsDrawn returns false.
        if (!BackBufferIsDrawn()) return;
        BackBufferDraw copy;
        copy.kind = DrawKind::OneOffCopy;
        copy.source = {0, 0, image->width, image->height};
        copy.destination = {x, y, image->width, image->height};
        // The fingerprint is taken with the same key the upload uses, and only while digesting.
        if (graphics.digesting) copy.content = PictureFingerprint(*image, 0xFFFFFFFFu);
        if (FrameReachesWindow()) {
            // A texture is made only when FrameReachesWindow; if that upload fails, the whole draw
            // is dropped, fingerprint included.
            copy.texture = UploadTexture(nullptr, *image, 0xFFFFFFFFu);
            if (copy.texture == nullptr) return;
        }
        DrawOnBackBuffer(copy);
        // The one-off texture lives only for the DrawOnBackBuffer call and is destroyed right
        // after it.
        if (copy.texture != nullptr) SDL_DestroyTexture(copy.texture);
        return;
    }
    // Off-screen targets get an unkeyed software copy of the whole image.
    if (PixelPicture* picture = CurrentPicture()) CopyPicture(*image, whole, *picture, x, y, false, 0);
}

void FreeImage(int32_t n) {
    // Only an existing image is reset; bad numbers and empty slots are ignored.
    if (ImageOf(n) != nullptr) ImageSlot(n).reset();
}
