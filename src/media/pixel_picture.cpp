/*
 * Implements software picture operations on a row-major grid of packed 24-bit colours. Every write
 * goes through SetPicturePixel, which drops out-of-range coordinates and masks the colour to 24
 * bits. Every read of a point outside the picture gives 0, so callers may draw past the edges.
 * ResamplePicture works on one colour channel at a time as float planes. A row pass that also
 * transposes the plane runs twice, once per axis, and the rounded levels are ORed into a zeroed
 * picture.
 */
#include "media/pixel_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

PixelPicture MakePicture(int32_t width, int32_t height) {
    PixelPicture picture;
    // Negative sizes become 0, which gives an empty picture with no pixels.
    picture.width = std::max(width, 0);
    picture.height = std::max(height, 0);
    picture.pixels.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0);
    return picture;
}

bool InsidePicture(const PixelPicture& picture, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height;
}

uint32_t PicturePixel(const PixelPicture& picture, int32_t x, int32_t y) {
    if (!InsidePicture(picture, x, y)) return 0;
    return picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
}

void SetPicturePixel(PixelPicture& picture, int32_t x, int32_t y, uint32_t colour) {
    if (!InsidePicture(picture, x, y)) return;
    // Only the low 24 bits are kept, so stored colours always fit the R + 256 G + 65536 B packing.
    picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)] =
        colour & 0xFFFFFFu;
}

void FillPictureBox(PixelPicture& picture, PixelRect box, uint32_t colour) {
    int32_t left = std::max(box.x, 0);
    int32_t top = std::max(box.y, 0);
    // The box is clipped to the picture. A box with no width or height, or one lying wholly
    // outside, fills nothing.
    int32_t right = std::min(box.x + box.width, picture.width);
    int32_t bottom = std::min(box.y + box.height, picture.height);
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) SetPicturePixel(picture, x, y, colour);
    }
}

void OutlinePictureBox(PixelPicture& picture, PixelRect box, uint32_t colour) {
    if (box.width <= 0 || box.height <= 0) return;
    // Right and bottom are inclusive, so a 1-wide box draws its left and right edges on the same
    // column.
    int32_t right = box.x + box.width - 1;
    int32_t bottom = box.y + box.height - 1;
    DrawPictureLine(picture, box.x, box.y, right, box.y, colour);
    DrawPictureLine(picture, box.x, bottom, right, bottom, colour);
    DrawPictureLine(picture, box.x, box.y, box.x, bottom, colour);
    DrawPictureLine(picture, right, box.y, right, bottom, colour);
}

void DrawPictureLine(PixelPicture& picture, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    int32_t dx = std::abs(x2 - x1);
    int32_t dy = -std::abs(y2 - y1);
    int32_t stepX = x1 < x2 ? 1 : -1;
    int32_t stepY = y1 < y2 ? 1 : -1;
    // This is an integer line walk for every direction that plots both end points. For (0,0) to
    // (3,1), dx is 3, dy is -1 and error starts at 2, and it plots (0,0), (1,0), (2,1) and (3,1).
    // SetPicturePixel drops points outside the picture, but the walk still runs its full length.
    int32_t error = dx + dy;
    for (;;) {
        SetPicturePixel(picture, x1, y1, colour);
        if (x1 == x2 && y1 == y2) return;
        int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y1 += stepY;
        }
    }
}

void CopyPicture(const PixelPicture& from, PixelRect source, PixelPicture& to, int32_t x, int32_t y, bool keyed,
                 uint32_t key) {
    for (int32_t row = 0; row < source.height; ++row) {
        int32_t fromY = source.y + row;
        int32_t toY = y + row;
        // Rows outside either picture are skipped whole; columns are checked one by one below.
        if (fromY < 0 || fromY >= from.height || toY < 0 || toY >= to.height) continue;
        for (int32_t column = 0; column < source.width; ++column) {
            int32_t fromX = source.x + column;
            int32_t toX = x + column;
            if (!InsidePicture(from, fromX, fromY) || toX < 0 || toX >= to.width) continue;
            uint32_t colour = PicturePixel(from, fromX, fromY);
            // The key is masked like stored colours, so bits above 24 in it never stop a match.
            if (keyed && colour == (key & 0xFFFFFFu)) continue;
            SetPicturePixel(to, toX, toY, colour);
        }
    }
}

namespace {

// One colour channel of a row or column, as floats, resampled to `length`.
std::vector<float> ResampleLine(const std::vector<float>& line, int32_t length) {
    auto count = static_cast<int32_t>(line.size());
    std::vector<float> out(static_cast<size_t>(length), 0.0f);
    if (count == 0 || length <= 0) return out;
    // scale is source pixels per output pixel; above 1 the line shrinks.
    double scale = static_cast<double>(count) / length;
    for (int32_t i = 0; i < length; ++i) {
        if (scale > 1.0) {
            // Shrinking: average the source span this output pixel covers.
            double start = i * scale;
            double end = start + scale;
            double sum = 0.0;
            // Each source pixel is weighted by how much of it the span covers. For 4 to 3, scale
            // is 1.333, and output 1 takes two thirds of pixels 1 and 2 each; dividing by 1.333
            // gives their plain average.
            for (auto k = static_cast<int32_t>(start); k < count && k < end; ++k) {
                double overlap = std::min<double>(k + 1, end) - std::max<double>(k, start);
                sum += overlap * line[static_cast<size_t>(k)];
            }
            out[static_cast<size_t>(i)] = static_cast<float>(sum / scale);
        } else {
            // For growing or equal size, pixel centres are mapped. With 2 to 4, output 1 lands at
            // 0.25 and mixes 0.75 of pixel 0 with 0.25 of pixel 1. At scale 1, each pixel is
            // copied unchanged.
            double centre = (i + 0.5) * scale - 0.5;
            // Centres before the first or after the last source pixel are clamped, so the edge
            // pixels repeat.
            double clamped = std::clamp(centre, 0.0, static_cast<double>(count - 1));
            auto left = static_cast<int32_t>(std::floor(clamped));
            int32_t right = std::min(left + 1, count - 1);
            double weight = clamped - left;
            out[static_cast<size_t>(i)] = static_cast<float>(line[static_cast<size_t>(left)] * (1.0 - weight) +
                                                             line[static_cast<size_t>(right)] * weight);
        }
    }
    return out;
}

// One colour channel of a picture as floats, row by row.
struct ChannelPlane {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> levels;
};

ChannelPlane PlaneOf(const PixelPicture& picture, int channel) {
    ChannelPlane plane{picture.width, picture.height, std::vector<float>(picture.pixels.size())};
    // Channel 0 is the lowest byte (red), 1 is green and 2 is blue.
    for (size_t i = 0; i < picture.pixels.size(); ++i) plane.levels[i] = (picture.pixels[i] >> (8 * channel)) & 0xFFu;
    return plane;
}

// Resamples every row to `length` and hands the result back turned on its
// side, so that the same pass applied again resamples the other axis.
ChannelPlane ResampleRowsAndTurn(const ChannelPlane& plane, int32_t length) {
    // The result takes the old height as its width and `length` as its height; the store below
    // swaps x and y.
    ChannelPlane turned{plane.height, length, std::vector<float>(static_cast<size_t>(length) * plane.height)};
    std::vector<float> row(static_cast<size_t>(plane.width));
    for (int32_t y = 0; y < plane.height; ++y) {
        const auto first = plane.levels.begin() + static_cast<ptrdiff_t>(y) * plane.width;
        std::copy(first, first + plane.width, row.begin());
        const std::vector<float> resized = ResampleLine(row, length);
        for (int32_t x = 0; x < length; ++x)
            turned.levels[static_cast<size_t>(x) * plane.height + y] = resized[static_cast<size_t>(x)];
    }
    return turned;
}

void AddChannel(const ChannelPlane& plane, int channel, PixelPicture& picture) {
    for (size_t i = 0; i < plane.levels.size(); ++i) {
        // Each level is rounded and clamped to 0..255. ORing works only because MakePicture zeroed
        // the pixels and each channel has its own byte.
        auto level = static_cast<uint32_t>(std::clamp(std::lround(plane.levels[i]), 0L, 255L));
        picture.pixels[i] |= level << (8 * channel);
    }
}

}  // namespace

PixelPicture ResamplePicture(const PixelPicture& from, int32_t width, int32_t height) {
    PixelPicture out = MakePicture(width, height);
    // An empty source or target gives the zero-filled picture of the requested size, which is
    // empty when a side is not positive.
    if (from.width <= 0 || from.height <= 0 || width <= 0 || height <= 0) return out;
    for (int channel = 0; channel < 3; ++channel) {
        const ChannelPlane across = ResampleRowsAndTurn(PlaneOf(from, channel), width);
        // The second pass resamples the columns and turns the plane back, so its rows are output
        // rows again.
        AddChannel(ResampleRowsAndTurn(across, height), channel, out);
    }
    return out;
}

void FlipPicture(PixelPicture& picture, bool leftRight, bool topBottom) {
    // Pixels are read from a copy, because flipping in place would read pixels that were already
    // overwritten.
    PixelPicture copy = picture;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            int32_t fromX = leftRight ? picture.width - 1 - x : x;
            int32_t fromY = topBottom ? picture.height - 1 - y : y;
            SetPicturePixel(picture, x, y, PicturePixel(copy, fromX, fromY));
        }
    }
}
