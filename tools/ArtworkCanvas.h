#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bitmap24.h"

namespace kw::artwork {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kMagenta{255, 0, 255};

constexpr Rgb Grey(uint8_t value) {
    return {value, value, value};
}

// Linear mix: t = 0 gives a, t = 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t);

Bitmap24 SolidBitmap(int width, int height, Rgb colour);
// Pixels outside the bitmap are ignored, so shapes may be drawn partly off the edge.
void SetPixel(Bitmap24& bitmap, int x, int y, Rgb colour);
Rgb GetPixel(const Bitmap24& bitmap, int x, int y);
bool IsInside(const Bitmap24& bitmap, int x, int y);

// Hand-set pixel pictures: one string per row, all rows of the same length. Each character is
// looked up in a palette; characters missing from it leave the target pixel as it is.
using PixelArt = std::vector<std::string_view>;
using ArtPalette = std::map<char, Rgb>;

int ArtWidth(const PixelArt& art);  // throws kw::Error when the rows differ in length
void DrawArt(Bitmap24& target, const PixelArt& art, int x, int y, const ArtPalette& palette);

}  // namespace kw::artwork
