#pragma once

#include <cstdint>
#include <cstring>

#include "editing/SimdFloat.h"

namespace kw {

// Samplers of a 32-bit bottom-up pixel buffer (Bitmap32's layout) at a point (x, y) given in
// pixels of memory order. Each returns false when the point lies outside the picture and
// otherwise writes the output pixel: the nearest pixel whole, or for the blends its three colour
// bytes.

// Where a point falls along one axis for the blends: the pixel it truncates to, the next pixel
// (or the same one at the last), and the fraction. The truncation comes before the inside test,
// so -0.0000002 is inside with a small negative fraction.
struct SampleAxis {
    int i0 = 0;
    int i1 = 0;
    float f = 0;
};

inline bool LocateLinear(float x, int size, SampleAxis& axis) {
    if (!(x > -1.0f && x < static_cast<float>(size))) {
        return false;
    }
    axis.i0 = static_cast<int>(x);
    axis.i1 = axis.i0 + 1 < size ? axis.i0 + 1 : axis.i0;
    axis.f = x - static_cast<float>(axis.i0);
    return true;
}

// The pixel a point rounds to (halves to even). A point in the last half pixel before the far
// edge counts as the last pixel, so that an enlargement does not give the last column and row
// the back colour.
inline bool LocateNearest(float x, int size, int& index) {
    if (!(x >= -0.5f && x < static_cast<float>(size))) {
        return false;
    }
    const int i = static_cast<int>(simd::RoundHalfEven(x));
    index = i < size ? i : size - 1;
    return true;
}

inline uint8_t ClampChannel(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// A negative fraction extrapolates past the first pixel, so results are clamped.
inline uint8_t RoundChannel(float v) {
    return ClampChannel(static_cast<int>(simd::RoundHalfEven(v)));
}

inline void BlendBilinear(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                          const uint8_t* p11, float fx, float fy, uint8_t* out) {
    if (fx == 0.0f && fy == 0.0f) {
        std::memcpy(out, p00, 4);
    } else if (fx == 0.0f) {
        for (int c = 0; c < 3; ++c) {
            out[c] = ClampChannel(
                p00[c] + static_cast<int>(simd::RoundHalfEven(fy * float(p01[c] - p00[c]))));
        }
    } else if (fy == 0.0f) {
        for (int c = 0; c < 3; ++c) {
            out[c] = ClampChannel(
                p00[c] + static_cast<int>(simd::RoundHalfEven(fx * float(p10[c] - p00[c]))));
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            const float top = fx * float(p10[c] - p00[c]) + float(p00[c]);
            const float bottom = fx * float(p11[c] - p01[c]) + float(p01[c]);
            out[c] = RoundChannel(top + fy * (bottom - top));
        }
    }
}

// The cubic B-spline: (P(t + 2)^3 - 4 P(t + 1)^3 + 6 P(t)^3 - 4 P(t - 1)^3) / 6 with
// P(t) = max(t, 0), in 32-bit floats.
inline float CubicBSpline(float t) {
    auto cube = [](float v) {
        v = v > 0.0f ? v : 0.0f;
        return v * v * v;
    };
    return (cube(t + 2.0f) - 4.0f * cube(t + 1.0f) + 6.0f * cube(t) - 4.0f * cube(t - 1.0f)) / 6.0f;
}

inline const uint8_t* PixelAt(const uint8_t* pixels, int width, int x, int y) {
    return pixels + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
}

inline bool SampleNearest(const uint8_t* pixels, int width, int height, float x, float y,
                          uint8_t* out) {
    int xi = 0;
    int yi = 0;
    if (!LocateNearest(x, width, xi) || !LocateNearest(y, height, yi)) {
        return false;
    }
    std::memcpy(out, PixelAt(pixels, width, xi, yi), 4);
    return true;
}

inline bool SampleBilinear(const uint8_t* pixels, int width, int height, float x, float y,
                           uint8_t* out) {
    SampleAxis ax;
    SampleAxis ay;
    if (!LocateLinear(x, width, ax) || !LocateLinear(y, height, ay)) {
        return false;
    }
    BlendBilinear(PixelAt(pixels, width, ax.i0, ay.i0), PixelAt(pixels, width, ax.i1, ay.i0),
                  PixelAt(pixels, width, ax.i0, ay.i1), PixelAt(pixels, width, ax.i1, ay.i1), ax.f,
                  ay.f, out);
    return true;
}

// A cubic B-spline over the 4 x 4 neighbours; a neighbour outside the picture is replaced by
// the pixel the point truncates to. Sums run over rows, then columns, in 32-bit floats.
inline bool SampleBicubic(const uint8_t* pixels, int width, int height, float x, float y,
                          uint8_t* out) {
    SampleAxis ax;
    SampleAxis ay;
    if (!LocateLinear(x, width, ax) || !LocateLinear(y, height, ay)) {
        return false;
    }
    const uint8_t* centre = PixelAt(pixels, width, ax.i0, ay.i0);
    if (ax.f == 0.0f && ay.f == 0.0f) {
        std::memcpy(out, centre, 4);
        return true;
    }
    float wx[4];
    float wy[4];
    for (int k = 0; k < 4; ++k) {
        wx[k] = CubicBSpline(float(k - 1) - ax.f);
        wy[k] = CubicBSpline(ay.f - float(k - 1));
    }
    float sums[3] = {0, 0, 0};
    for (int ky = 0; ky < 4; ++ky) {
        const int py = ay.i0 + ky - 1;
        for (int kx = 0; kx < 4; ++kx) {
            const int px = ax.i0 + kx - 1;
            const bool inside = px >= 0 && px < width && py >= 0 && py < height;
            const uint8_t* p = inside ? PixelAt(pixels, width, px, py) : centre;
            for (int c = 0; c < 3; ++c) {
                sums[c] += float(p[c]) * wx[kx] * wy[ky];
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        out[c] = RoundChannel(sums[c]);
    }
    return true;
}

}  // namespace kw
