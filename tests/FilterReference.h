/*
 * Test-only versions of the convolution and mosaic filters, computed one output pixel at a time,
 * plus a seeded random picture to feed them. RefConvolve and RefMosaic each build a new Bitmap32
 * the size of the source and write only channels 0..2 of each pixel, so the fourth byte stays as
 * Bitmap32's constructor made it. RandomPicture32 fills every byte from std::mt19937, so one seed
 * always gives the same picture.
 */
#pragma once

// Plain, pixel-by-pixel forms of the filters, written straight from their definition. The
// fast code must give the same bytes.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "editing/Bitmap32.h"
#include "editing/ConvolveKernel.h"

namespace kw::test {

// Saturates a signed result into a byte: -5 gives 0, 300 gives 255, 128 stays 128.
inline uint8_t RefClamp(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// 32-bit sums that wrap like the processor's; a neighbour outside counts as the centre.
inline Bitmap32 RefConvolve(const IntKernelView& k, const Bitmap32& src) {
    Bitmap32 dst(src.Width(), src.Height());
    const int w = src.Width();
    const int h = src.Height();
    // Kernel columns start at offset -(width/2): width 3 covers x-1..x+1, width 4 covers x-2..x+1.
    const int xFrom = -(k.width / 2);
    // Kernel row r samples y + yTo - r, so rows run against the bitmap's y order: height 3 samples
    // y+1, y, y-1, and height 4 samples y+1 down to y-2.
    const int yTo = (k.height - 1) / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (int r = 0; r < k.height; ++r) {
                for (int c = 0; c < k.width; ++c) {
                    int nx = x + xFrom + c;
                    int ny = y + yTo - r;
                    // An out-of-bounds tap, even with only one coordinate outside, reads the
                    // centre pixel itself rather than the nearest edge pixel.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                        nx = x;
                        ny = y;
                    }
                    // Weights are cast to uint32_t, so negative weights and large sums wrap modulo
                    // 2^32; reading the sum back as int32_t below recovers the signed total
                    // whenever it fits in 32 bits.
                    const uint32_t weight = static_cast<uint32_t>(k.weights[r * k.width + c]);
                    for (int ch = 0; ch < 3; ++ch) {
                        sum[ch] += weight * src.Pixel(nx, ny)[ch];
                    }
                }
            }
            for (int ch = 0; ch < 3; ++ch) {
                // The 64-bit division truncates toward zero, so a sum of -7 with divisor 2 gives
                // -3.
                const int64_t q = static_cast<int64_t>(static_cast<int32_t>(sum[ch])) / k.divisor;
                // The bias is added in unsigned 32-bit arithmetic, wrapping like the sum, and only
                // then is the result clamped.
                const uint32_t biased = static_cast<uint32_t>(q) + static_cast<uint32_t>(k.bias);
                dst.Pixel(x, y)[ch] = RefClamp(static_cast<int32_t>(biased));
            }
        }
    }
    return dst;
}

// Windows centred on the multiples of box; uncovered columns and rows take the last window.
inline Bitmap32 RefMosaic(int box, const Bitmap32& src) {
    Bitmap32 dst(src.Width(), src.Height());
    const int w = src.Width();
    const int h = src.Height();
    // Window centres step from 0 by box: 0, box, 2*box and so on.
    for (int oy = 0; oy < h; oy += box) {
        for (int ox = 0; ox < w; ox += box) {
            int64_t sum[3] = {0, 0, 0};
            // Each window spans -(box/2) to (box-1)/2 around its centre, box pixels per axis:
            // -2..1 for box 4.
            for (int dy = -(box / 2); dy <= (box - 1) / 2; ++dy) {
                for (int dx = -(box / 2); dx <= (box - 1) / 2; ++dx) {
                    int nx = ox + dx;
                    int ny = oy + dy;
                    // Taps outside the bitmap read the centre pixel, so edge windows still sum
                    // box*box samples and the divide below stays by box*box.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                        nx = ox;
                        ny = oy;
                    }
                    for (int ch = 0; ch < 3; ++ch) {
                        sum[ch] += src.Pixel(nx, ny)[ch];
                    }
                }
            }
            // A window fills up to its own right edge, except the last one in a row (ox + box >=
            // w), which runs to the last column. For w=10 and box=4, centres 0, 4 and 8 fill
            // columns 0..1, 2..5 and 6..9.
            const int xEnd = ox + box >= w ? w - 1 : ox + (box - 1) / 2;
            const int yEnd = oy + box >= h ? h - 1 : oy + (box - 1) / 2;
            for (int y = std::max(0, oy - box / 2); y <= std::min(h - 1, yEnd); ++y) {
                for (int x = std::max(0, ox - box / 2); x <= std::min(w - 1, xEnd); ++x) {
                    for (int ch = 0; ch < 3; ++ch) {
                        // The average is truncated by integer division; the sum and the box*box
                        // divisor are both held in 64 bits.
                        dst.Pixel(x, y)[ch] = static_cast<uint8_t>(sum[ch] / (int64_t{box} * box));
                    }
                }
            }
        }
    }
    return dst;
}

// Each byte in Data() order takes the low byte of one draw, across all channels that ByteSize
// covers.
inline Bitmap32 RandomPicture32(int w, int h, uint32_t seed) {
    Bitmap32 bmp(w, h);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < bmp.ByteSize(); ++i) {
        bmp.Data()[i] = static_cast<uint8_t>(rng());
    }
    return bmp;
}

}  // namespace kw::test
