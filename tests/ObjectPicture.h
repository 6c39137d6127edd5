/*
 * Builds test pictures in which a rectangle of blocky coloured noise sits on a smooth gradient.
 * Every pixel comes from an integer hash of its position and the seed, so the same size, box and
 * seed always give the same bytes.
 */
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/Bitmap24.h"

namespace kw::test {

struct Box {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// A photo-like picture: one detailed object (coloured noise in cells of a few pixels, with
// finer noise over it) on a smooth gradient background.
inline Bitmap24 MakeObjectPicture(int width, int height, const Box& object, uint32_t seed = 1) {
    Bitmap24 picture = Bitmap24::ForOverwrite(width, height);
    const auto hash = [seed](uint32_t x, uint32_t y) {
        // Unsigned multiplies wrap modulo 2^32, so the hash is defined for any x, y and seed.
        uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return h ^ (h >> 16);
    };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + 3 * static_cast<size_t>(x);
            const bool inside = x >= object.X && x < object.X + object.Width && y >= object.Y &&
                                y < object.Y + object.Height;
            if (inside) {
                // Dividing by 6 gives every pixel of a 6×6 cell one hash; its low three bytes
                // become the cell's channels.
                const uint32_t cell =
                    hash(static_cast<uint32_t>(x / 6), static_cast<uint32_t>(y / 6));
                // fine lies in -20..20, and the clamp stops a channel of 10 with fine -20 from
                // wrapping past 0.
                const int fine = static_cast<int>(hash(x, y) % 41) - 20;
                for (int c = 0; c < 3; ++c) {
                    p[c] = static_cast<uint8_t>(
                        std::clamp(static_cast<int>((cell >> (8 * c)) & 0xFF) + fine, 0, 255));
                }
            } else {
                // x < width keeps this channel in 90..189; the next two stay in 120..179 and
                // 111..150.
                p[0] = static_cast<uint8_t>(90 + 100 * x / width);
                p[1] = static_cast<uint8_t>(120 + 60 * y / height);
                p[2] = static_cast<uint8_t>(150 - 40 * (x + y) / (width + height));
            }
        }
    }
    return picture;
}

}  // namespace kw::test
