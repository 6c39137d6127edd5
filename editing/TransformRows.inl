// The transform's row loop, included by TransformRowsSse2.cpp and TransformRowsAvx2.cpp inside
// a namespace of their own that also holds KW_LANES (the function attributes of the level),
// kStep (the lanes of a vector: 4 or 8), Gather (a vector of 32-bit pixels by index) and Any
// (whether a lane of a mask is set).
//
// One output pixel per lane. Every lane does the float operations of the per-point samplers in
// Interpolate.h in their order, and both files are built without contraction into fused
// multiply-adds, so the bytes are the samplers' on every level.

using F = float __attribute__((vector_size(4 * kStep)));
using I = int32_t __attribute__((vector_size(4 * kStep)));

// 1.5 x 2^23: adding and taking it away rounds a float below 2^22 to an integer, halves to
// even, as RoundHalfEven does.
constexpr float kRoundingBias = 12582912.0f;

KW_LANES F Splat(float value) {
    return F{} + value;
}

KW_LANES F LoadFloats(const float* p) {
    F v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

KW_LANES F RoundHalfEven(F v) {
    return (v + kRoundingBias) - kRoundingBias;
}

KW_LANES F ToFloat(I v) {
    return __builtin_convertvector(v, F);
}

// Truncates toward zero; the lanes hold values well inside the int range.
KW_LANES I ToInt(F v) {
    return __builtin_convertvector(v, I);
}

// Clamping to 0..255 before the rounding gives what rounding and then clamping does.
KW_LANES I RoundToByte(F v) {
    v = v < 0.0f ? F{} : v;
    v = v > 255.0f ? Splat(255.0f) : v;
    return ToInt(RoundHalfEven(v));
}

KW_LANES F Channel(I pixels, int c) {
    return ToFloat((pixels >> (8 * c)) & 255);
}

// Where the lanes' points fall for the blends, as LocateLinear: points outside (NaN too) are
// moved to 0 so that every lane computes with a valid pixel.
struct Linear {
    I inside;
    I x0, x1, y0, y1;
    F fx, fy;
};

KW_LANES Linear LocateLinear(F u, F v, int width, int height) {
    Linear l;
    l.inside = (u > -1.0f) & (u < static_cast<float>(width)) & (v > -1.0f) &
               (v < static_cast<float>(height));
    u = l.inside ? u : F{};
    v = l.inside ? v : F{};
    l.x0 = ToInt(u);
    l.y0 = ToInt(v);
    l.fx = u - ToFloat(l.x0);
    l.fy = v - ToFloat(l.y0);
    l.x1 = l.x0 + 1 < width ? l.x0 + 1 : l.x0;
    l.y1 = l.y0 + 1 < height ? l.y0 + 1 : l.y0;
    return l;
}

// As LocateNearest; gives the pixel indices and the inside mask.
KW_LANES I LocateNearest(F u, F v, int width, int height, I& inside) {
    inside = (u >= -0.5f) & (u < static_cast<float>(width)) & (v >= -0.5f) &
             (v < static_cast<float>(height));
    u = inside ? u : F{};
    v = inside ? v : F{};
    I x = ToInt(RoundHalfEven(u));
    I y = ToInt(RoundHalfEven(v));
    x = x < width ? x : I{} + (width - 1);
    y = y < height ? y : I{} + (height - 1);
    return y * width + x;
}

KW_LANES I PackChannels(const I (&bytes)[3]) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
}

// As BlendBilinear: both fractions 0 copy the pixel whole, one of them 0 adds the other's
// rounded step to the first pixel, else the two horizontal blends are blended.
KW_LANES I BlendLinear(const uint8_t* source, int width, const Linear& l) {
    const I top = l.y0 * width;
    const I bottom = l.y1 * width;
    const I p00 = Gather(source, top + l.x0);
    const I p10 = Gather(source, top + l.x1);
    const I p01 = Gather(source, bottom + l.x0);
    const I p11 = Gather(source, bottom + l.x1);
    const I zeroX = l.fx == 0.0f;
    const I zeroY = l.fy == 0.0f;
    const bool anyZeroX = Any(zeroX & l.inside);
    const bool anyZeroY = Any(zeroY & l.inside);
    I bytes[3];
#pragma GCC unroll 4
    for (int c = 0; c < 3; ++c) {
        const F c00 = Channel(p00, c);
        const F c10 = Channel(p10, c);
        const F c01 = Channel(p01, c);
        const F c11 = Channel(p11, c);
        const F upper = l.fx * (c10 - c00) + c00;
        const F lower = l.fx * (c11 - c01) + c01;
        F value = upper + l.fy * (lower - upper);
        if (anyZeroY) {
            value = zeroY ? c00 + RoundHalfEven(l.fx * (c10 - c00)) : value;
        }
        if (anyZeroX) {
            value = zeroX ? c00 + RoundHalfEven(l.fy * (c01 - c00)) : value;
        }
        bytes[c] = RoundToByte(value);
    }
    return (zeroX & zeroY) ? p00 : PackChannels(bytes);
}

KW_LANES F Cube(F v) {
    v = v > 0.0f ? v : F{};
    return v * v * v;
}

// As CubicBSpline.
KW_LANES F BSpline(F t) {
    return (Cube(t + 2.0f) - 4.0f * Cube(t + 1.0f) + 6.0f * Cube(t) - 4.0f * Cube(t - 1.0f)) / 6.0f;
}

// Where the 4 x 4 neighbours of the cubic blend lie: the pixel the point truncates to, and
// the columns and rows of the neighbours with whether each lies inside the picture.
struct CubicTaps {
    I centre;
    I columns[4];
    I columnInside[4];
    I rows[4];
    I rowInside[4];
};

// The sums of the cubic blend, over rows, then columns; gives the pixel under the point too.
// Inner: every neighbour of every lane lies inside the picture, and only the centre is used.
template <bool kInner>
KW_LANES I CubicSums(const uint8_t* source, int width, const CubicTaps& t, const F (&wx)[4],
                     const F (&wy)[4], F (&sums)[3]) {
    I middle = I{};
#pragma GCC unroll 4
    for (int ky = 0; ky < 4; ++ky) {
#pragma GCC unroll 4
        for (int kx = 0; kx < 4; ++kx) {
            I at;
            if constexpr (kInner) {
                at = t.centre + ((ky - 1) * width + kx - 1);
            } else {
                at = (t.columnInside[kx] & t.rowInside[ky]) ? t.rows[ky] + t.columns[kx] : t.centre;
            }
            const I pixels = Gather(source, at);
            if (kx == 1 && ky == 1) {
                middle = pixels;
            }
#pragma GCC unroll 4
            for (int c = 0; c < 3; ++c) {
                sums[c] += Channel(pixels, c) * wx[kx] * wy[ky];
            }
        }
    }
    return middle;
}

// As SampleBicubic: 4 x 4 neighbours, one outside the picture replaced by the pixel the point
// truncates to.
KW_LANES I BlendCubic(const uint8_t* source, int width, int height, const Linear& l,
                      const F (&wx)[4], const F (&wy)[4]) {
    CubicTaps t;
    t.centre = l.y0 * width + l.x0;
    F sums[3] = {F{}, F{}, F{}};
    I middle;
    const I inner = (l.x0 >= 1) & (l.x0 + 2 < width) & (l.y0 >= 1) & (l.y0 + 2 < height);
    if (!Any(~inner)) {
        middle = CubicSums<true>(source, width, t, wx, wy, sums);
    } else {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            t.columns[k] = l.x0 + (k - 1);
            t.columnInside[k] = (t.columns[k] >= 0) & (t.columns[k] < width);
            const I y = l.y0 + (k - 1);
            t.rowInside[k] = (y >= 0) & (y < height);
            t.rows[k] = y * width;
        }
        middle = CubicSums<false>(source, width, t, wx, wy, sums);
    }
    I bytes[3];
#pragma GCC unroll 4
    for (int c = 0; c < 3; ++c) {
        bytes[c] = RoundToByte(sums[c]);
    }
    return ((l.fx == 0.0f) & (l.fy == 0.0f)) ? middle : PackChannels(bytes);
}

// Four bytes per pixel as they are; three by writing each pixel's four bytes over the next
// one's place in turn, and only three for the last.
template <int kBytes>
KW_LANES void StorePixels(uint8_t* out, I pixels, int count) {
    if constexpr (kBytes == 4) {
        __builtin_memcpy(out, &pixels, 4 * static_cast<size_t>(count));
    } else {
        int32_t lanes[kStep];
        __builtin_memcpy(lanes, &pixels, sizeof lanes);
        for (int k = 0; k + 1 < count; ++k) {
            __builtin_memcpy(out + 3 * k, &lanes[k], 4);
        }
        __builtin_memcpy(out + 3 * (count - 1), &lanes[count - 1], 3);
    }
}

// One output row. Separable: the plan holds the cubic weights of the columns and rows.
template <Sampling kSampling, bool kSeparable, int kBytes>
KW_LANES void Row(const Plan& p, int j, uint8_t* out) {
    const I back = I{} + static_cast<int32_t>(p.back);
    F rowWeights[4];
    if constexpr (kSeparable) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            rowWeights[k] = Splat(p.rowWeights[4 * static_cast<size_t>(j) + k]);
        }
    }
    for (int i = 0; i < p.width; i += kStep) {
        // A float sum equals the sum of the two floats taken in double and then rounded to a
        // float, the samplers' point.
        const F u = LoadFloats(p.colU + i) + p.rowU[j];
        const F v = LoadFloats(p.colV + i) + p.rowV[j];
        I inside;
        I pixels;
        if constexpr (kSampling == Sampling::Nearest) {
            pixels = Gather(p.source, LocateNearest(u, v, p.sourceWidth, p.sourceHeight, inside));
        } else {
            const Linear l = LocateLinear(u, v, p.sourceWidth, p.sourceHeight);
            inside = l.inside;
            if constexpr (kSampling == Sampling::Bilinear) {
                pixels = BlendLinear(p.source, p.sourceWidth, l);
            } else if constexpr (kSeparable) {
                F wx[4];
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    wx[k] = LoadFloats(p.columnWeights + k * p.columnStride + i);
                }
                pixels = BlendCubic(p.source, p.sourceWidth, p.sourceHeight, l, wx, rowWeights);
            } else {
                F wx[4];
                F wy[4];
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    wx[k] = BSpline(static_cast<float>(k - 1) - l.fx);
                    wy[k] = BSpline(l.fy - static_cast<float>(k - 1));
                }
                pixels = BlendCubic(p.source, p.sourceWidth, p.sourceHeight, l, wx, wy);
            }
        }
        const int count = p.width - i < kStep ? p.width - i : kStep;
        StorePixels<kBytes>(out + kBytes * static_cast<size_t>(i), inside ? pixels : back, count);
    }
}

template <Sampling kSampling, bool kSeparable>
KW_LANES void Rows(const Plan& p, uint8_t* target, ptrdiff_t stride, int begin, int end) {
    for (int j = begin; j < end; ++j) {
        uint8_t* out = target + stride * j;
        if (p.targetBytes == 3) {
            Row<kSampling, kSeparable, 3>(p, j, out);
        } else {
            Row<kSampling, kSeparable, 4>(p, j, out);
        }
    }
}

KW_LANES void AnyRows(const Plan& p, uint8_t* target, ptrdiff_t stride, int begin, int end) {
    switch (p.sampling) {
        case Sampling::Nearest:
            return Rows<Sampling::Nearest, false>(p, target, stride, begin, end);
        case Sampling::Bilinear:
            return Rows<Sampling::Bilinear, false>(p, target, stride, begin, end);
        case Sampling::Bicubic:
            if (p.columnWeights != nullptr) {
                return Rows<Sampling::Bicubic, true>(p, target, stride, begin, end);
            }
            return Rows<Sampling::Bicubic, false>(p, target, stride, begin, end);
    }
}
