/*
 * Rescales in two passes, one pixel and one channel at a time. Contributors lists, for each output
 * position, the source pixels it reads and their kernel weights. FilteredRescale applies those
 * lists first across each source row into an intermediate of the target width by the source
 * height. It then applies them down each column into the target, rounding and clamping to a byte
 * after each pass. Noise supplies the random test pictures.
 */
#pragma once

// Plain, one-pixel-at-a-time versions of the resampling arithmetic, written straight from its
// description: the fast library code must give the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "base/Bitmap24.h"
#include "editing/Bitmap32.h"
#include "editing/Resample.h"

namespace kw::reference {

// Clamping first keeps the cast in range; nearbyint in the default rounding mode takes halves to
// even, so 132.5 becomes 132.
inline uint8_t RoundClamp(float sum) {
    if (sum > 255.0f) {
        return 255;
    }
    if (sum < 0.0f) {
        return 0;
    }
    return static_cast<uint8_t>(std::nearbyint(sum));
}

// One source index and its weight, unnormalised, exactly as the kernel gives it.
struct Contributor {
    int pixel;
    float weight;
};

inline std::vector<std::vector<Contributor>> Contributors(int sw, int dw, ResampleFunction k,
                                                          float s) {
    // Shrinking to a single pixel centres the kernel on the middle of the source instead of on
    // pixel 0.
    const bool single = dw == 1 && sw > 1;
    // Ends are aligned: 5 to 10 gives 9 / 4, placing output 9 on input 4. A width of 1 takes dw /
    // sw to avoid dividing by zero.
    const float scale = (sw == 1 || single) ? float(dw) / float(sw) : float(dw - 1) / float(sw - 1);
    std::vector<std::vector<Contributor>> lists(dw);
    for (int i = 0; i < dw; ++i) {
        const float center = single ? float(sw - 1) / 2.0f : float(i) / scale;
        // When shrinking, the kernel is stretched by 1 / scale, so each output reads a wider range
        // of inputs.
        const float reach = scale < 1.0f ? s / scale : s;
        for (int j = int(std::floor(center - reach)); j <= int(std::ceil(center + reach)); ++j) {
            float weight;
            if (scale < 1.0f) {
                const float fscale = 1.0f / scale;
                // The stretched kernel is sampled at distance x scale and its height is multiplied
                // by scale, which keeps the total weight unchanged.
                weight = k((center - float(j)) / fscale) / fscale;
            } else {
                weight = k(center - float(j));
            }
            // Zero weights are left out, so the list lengths match the counts the library's table
            // reports.
            if (weight == 0.0f) {
                continue;
            }
            // Indices mirror at the edges: -1 reads 1 and sw reads sw - 1. The clamp covers
            // sources narrower than the reach, such as sw = 2 with j = -3, which mirrors to 3 and
            // clamps to 1.
            int n = j < 0 ? -j : (j >= sw ? 2 * sw - 1 - j : j);
            n = std::clamp(n, 0, sw - 1);
            lists[i].push_back({n, weight});
        }
    }
    return lists;
}

inline void FilteredRescale(const Bitmap24& src, Bitmap24& dst, ResampleFunction k, float s) {
    const int dw = dst.Width();
    const int dh = dst.Height();
    // The intermediate has the target width and the source height.
    Bitmap24 work(dw, src.Height());
    const auto columns = Contributors(src.Width(), dw, k, s);
    for (int y = 0; y < src.Height(); ++y) {
        for (int i = 0; i < dw; ++i) {
            for (int c = 0; c < 3; ++c) {
                float sum = 0.0f;
                for (const Contributor& t : columns[i]) {
                    sum += float(src.Row(y)[3 * t.pixel + c]) * t.weight;
                }
                // Rounding here means the vertical pass reads whole byte values.
                work.Row(y)[3 * i + c] = RoundClamp(sum);
            }
        }
    }
    const auto rows = Contributors(src.Height(), dh, k, s);
    // The vertical pass weights rows of the intermediate into each target column.
    for (int i = 0; i < dw; ++i) {
        for (int r = 0; r < dh; ++r) {
            for (int c = 0; c < 3; ++c) {
                float sum = 0.0f;
                for (const Contributor& t : rows[r]) {
                    sum += float(work.Row(t.pixel)[3 * i + c]) * t.weight;
                }
                dst.Row(r)[3 * i + c] = RoundClamp(sum);
            }
        }
    }
}

// A picture of random bytes.
inline Bitmap24 Noise(int w, int h, unsigned seed) {
    // Random bytes from a seeded mt19937, so every run gets the same picture.
    Bitmap24 bmp(w, h);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < bmp.ByteSize(); ++i) {
        bmp.Data()[i] = static_cast<uint8_t>(rng());
    }
    return bmp;
}

}  // namespace kw::reference
