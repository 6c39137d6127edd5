/*
 * Drawing helpers for 24-bit bitmaps that keep each pixel as blue, green, red bytes. They cover
 * colour mixing, solid fills, pixel writes that check bounds, pixel reads that do not, and
 * stamping pictures made of characters. DrawArt validates the row lengths through ArtWidth, then
 * maps each character through the palette and writes it with SetPixel.
 */
#include "tools/ArtworkCanvas.h"

#include <cmath>

#include "base/Error.h"

namespace kw::artwork {
namespace {

uint8_t MixByte(uint8_t a, uint8_t b, double t) {
    // The subtraction happens in int, so a falling mix works: a=200, b=100, t=0.25 gives
    // 200-25=175.
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

}  // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
    return {MixByte(a.red, b.red, t), MixByte(a.green, b.green, t), MixByte(a.blue, b.blue, t)};
}

Bitmap24 SolidBitmap(int width, int height, Rgb colour) {
    Bitmap24 bitmap(width, height);
    // Fill takes its bytes in the same blue, green, red order that SetPixel writes.
    bitmap.Fill(colour.blue, colour.green, colour.red);
    return bitmap;
}

bool IsInside(const Bitmap24& bitmap, int x, int y) {
    return x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height();
}

void SetPixel(Bitmap24& bitmap, int x, int y, Rgb colour) {
    if (!IsInside(bitmap, x, y)) {
        return;
    }
    uint8_t* p = bitmap.Row(y) + 3 * static_cast<size_t>(x);
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
}

Rgb GetPixel(const Bitmap24& bitmap, int x, int y) {
    // The point is not checked, so callers must keep it inside the bitmap.
    const uint8_t* p = bitmap.Row(y) + 3 * static_cast<size_t>(x);
    return {p[2], p[1], p[0]};
}

int ArtWidth(const PixelArt& art) {
    // Empty art has width 0 and never throws.
    const size_t width = art.empty() ? 0 : art.front().size();
    for (const std::string_view row : art) {
        if (row.size() != width) {
            throw Error("Строки рисунка разной длины: \"" + std::string(row) + "\"");
        }
    }
    return static_cast<int>(width);
}

void DrawArt(Bitmap24& target, const PixelArt& art, int x, int y, const ArtPalette& palette) {
    // Called for its check alone, so uneven art throws before any pixel is drawn.
    ArtWidth(art);
    for (size_t row = 0; row < art.size(); ++row) {
        for (size_t column = 0; column < art[row].size(); ++column) {
            const auto colour = palette.find(art[row][column]);
            if (colour != palette.end()) {
                SetPixel(target, x + static_cast<int>(column), y + static_cast<int>(row),
                         colour->second);
            }
        }
    }
}

}  // namespace kw::artwork
