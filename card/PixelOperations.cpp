#include "card/PixelOperations.h"

#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/ProcessorFeatures.h"

namespace kw {
namespace {

// num / 100 rounded to nearest, exact halves to even; num in 0 .. 25500.
constexpr uint8_t DivRound100(int num) {
    const int q = num / 100;
    const int rest = num % 100;
    return static_cast<uint8_t>((rest > 50 || (rest == 50 && (q & 1) != 0)) ? q + 1 : q);
}

// The grey of every weighted sum 15 B + 55 G + 30 R, so that greying needs no division.
constexpr auto kGreyOfSum = [] {
    std::array<uint8_t, 25501> table{};
    for (int sum = 0; sum <= 25500; ++sum) {
        table[static_cast<size_t>(sum)] = DivRound100(sum);
    }
    return table;
}();

// Rounds to nearest with halves to even; the default floating-point mode does exactly that.
inline int RoundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// The blend over 255, rounded to nearest (255 is odd: no halves), kept in 16 bits, where every step
// fits (at most 65407), so that the vectorised loop multiplies eight or sixteen bytes at once
// instead of four.
inline uint8_t MaskBlend(uint8_t t, uint8_t s, uint8_t m) {
    const auto x = static_cast<uint16_t>((255 - m) * t + s * m + 128);
    return static_cast<uint8_t>(static_cast<uint16_t>(x + (x >> 8)) >> 8);
}

// RoundEven for |v| < 2^51 without a library call: adding 1.5 x 2^52 leaves no fraction bits,
// so the default rounding mode rounds v to the nearest integer, halves to even.
inline int RoundEvenSmall(double v) {
    constexpr double kShift = 6755399441055744.0;
    return static_cast<int>((v + kShift) - kShift);
}

void ApplyTable(Bitmap24& bitmap, const ToneTable& table) {
    uint8_t* p = bitmap.Data();
    const size_t n = bitmap.ByteSize();
    for (size_t i = 0; i < n; ++i) {
        p[i] = table.map[p[i]];
    }
}

// The ring's blend of every target byte t with every source byte s at one opacity, at
// 256 x s + t: a drag step looks its ring up instead of reckoning it in floating point.
using RingTable = std::vector<uint8_t>;

RingTable MakeRingTable(double opacity) {
    RingTable table(256 * 256);
    for (int s = 0; s < 256; ++s) {
        for (int t = 0; t < 256; ++t) {
            table[static_cast<size_t>(256 * s + t)] =
                ClampByte(RoundEvenSmall((1.0 - opacity) * t + opacity * s));
        }
    }
    return table;
}

// The cards use a few opacities; a thread keeps the tables of the last ones it blended.
const RingTable& RingTableFor(double opacity) {
    constexpr size_t kKept = 4;
    thread_local std::vector<std::pair<double, RingTable>> kept;
    for (const auto& [keptOpacity, table] : kept) {
        if (keptOpacity == opacity) {
            return table;
        }
    }
    if (kept.size() == kKept) {
        kept.erase(kept.begin());
    }
    kept.emplace_back(opacity, MakeRingTable(opacity));
    return kept.back().second;
}

void BlendRingRun(uint8_t* __restrict t, const uint8_t* __restrict s, int pixels,
                  const RingTable& table) {
    for (int i = 0; i < 3 * pixels; ++i) {
        t[i] = table[256 * size_t{s[i]} + t[i]];
    }
}

void GreyRowPlain(uint8_t* pixels, int count) {
    for (int i = 0; i < count; ++i, pixels += 3) {
        const uint8_t g = kGreyOfSum[15 * pixels[0] + 55 * pixels[1] + 30 * pixels[2]];
        pixels[0] = pixels[1] = pixels[2] = g;
    }
}

// The weighted sums plus 50 of eight pixels, four in each register at 3-byte steps.
__attribute__((target("ssse3"))) __m128i GreySums(__m128i four0, __m128i four1) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i weights =
        _mm_setr_epi8(15, 55, 30, 0, 15, 55, 30, 0, 15, 55, 30, 0, 15, 55, 30, 0);
    const __m128i a = _mm_maddubs_epi16(_mm_shuffle_epi8(four0, spread), weights);
    const __m128i b = _mm_maddubs_epi16(_mm_shuffle_epi8(four1, spread), weights);
    return _mm_add_epi16(_mm_hadd_epi16(a, b), _mm_set1_epi16(50));
}

// Over 100 by a multiply that is exact below 43699; a sum that was an exact half comes out as
// the upper quotient and goes back to the even one.
__attribute__((target("ssse3"))) __m128i GreysOfSums(__m128i x) {
    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
    const __m128i half = _mm_cmpeq_epi16(_mm_mullo_epi16(q, _mm_set1_epi16(100)), x);
    return _mm_sub_epi16(q, _mm_and_si128(half, _mm_and_si128(q, _mm_set1_epi16(1))));
}

// Sixteen pixels a step, the same bytes as kGreyOfSum gives. Returns how many pixels it
// greyed; the rest, fewer than sixteen, are the caller's.
__attribute__((target("ssse3"))) int GreyRowsSsse3(uint8_t* pixels, int count) {
    const __m128i out0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i out1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i out2 =
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(pixels + 3 * i);
        const __m128i a = _mm_loadu_si128(p);
        const __m128i b = _mm_loadu_si128(p + 1);
        const __m128i c = _mm_loadu_si128(p + 2);
        const __m128i low = GreySums(a, _mm_alignr_epi8(b, a, 12));
        const __m128i high = GreySums(_mm_alignr_epi8(c, b, 8), _mm_srli_si128(c, 4));
        const __m128i g = _mm_packus_epi16(GreysOfSums(low), GreysOfSums(high));
        _mm_storeu_si128(p, _mm_shuffle_epi8(g, out0));
        _mm_storeu_si128(p + 1, _mm_shuffle_epi8(g, out1));
        _mm_storeu_si128(p + 2, _mm_shuffle_epi8(g, out2));
    }
    return i;
}

std::vector<uint8_t>& SideRun() {
    thread_local std::vector<uint8_t> run;
    return run;
}

void SetPixel(Bitmap24& bitmap, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) {
        return;
    }
    uint8_t* p = bitmap.Row(y) + 3 * x;
    p[0] = static_cast<uint8_t>(colour);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour >> 16);
}

}  // namespace

void GrayscaleRow(uint8_t* pixels, int count) {
    const int done = HasSsse3() ? GreyRowsSsse3(pixels, count) : 0;
    GreyRowPlain(pixels + 3 * done, count - done);
}

void GrayscaleMargin(Bitmap24& bitmap, int m) {
    const int h = bitmap.Height();
    const int w = bitmap.Width();
    if (h <= 2 * m || w <= 2 * m) {
        GrayscaleBitmap(bitmap);
        return;
    }
    for (int y = 0; y < m; ++y) {
        GrayscaleRow(bitmap.Row(y), w);
        GrayscaleRow(bitmap.Row(h - 1 - y), w);
    }
    // The side bands are a few pixels a row: gathered into one run, they are greyed sixteen
    // pixels a step like the full rows.
    const size_t side = 3 * static_cast<size_t>(m);
    const size_t right = 3 * static_cast<size_t>(w - m);
    std::vector<uint8_t>& run = SideRun();
    run.resize(2 * side * static_cast<size_t>(h - 2 * m));
    uint8_t* r = run.data();
    for (int y = m; y < h - m; ++y, r += 2 * side) {
        std::memcpy(r, bitmap.Row(y), side);
        std::memcpy(r + side, bitmap.Row(y) + right, side);
    }
    GrayscaleRow(run.data(), 2 * m * (h - 2 * m));
    r = run.data();
    for (int y = m; y < h - m; ++y, r += 2 * side) {
        std::memcpy(bitmap.Row(y), r, side);
        std::memcpy(bitmap.Row(y) + right, r + side, side);
    }
}

void BlendWithMask(Bitmap24& target, const Bitmap24& source, const Bitmap24& mask, int top,
                   int left) {
    const int bytes = 3 * source.Width();
    for (int r = 0; r < source.Height(); ++r) {
        uint8_t* __restrict t = target.Row(top + r) + 3 * left;
        const uint8_t* __restrict s = source.Row(r);
        const uint8_t* __restrict m = mask.Row(r);
        for (int i = 0; i < bytes; ++i) {
            t[i] = MaskBlend(t[i], s[i], m[i]);
        }
    }
}

void BlendConstant(Bitmap24& target, const Bitmap24& source, int alpha, int top, int left) {
    const auto a = static_cast<uint8_t>(alpha);
    const int bytes = 3 * source.Width();
    for (int r = 0; r < source.Height(); ++r) {
        uint8_t* __restrict t = target.Row(top + r) + 3 * left;
        const uint8_t* __restrict s = source.Row(r);
        for (int i = 0; i < bytes; ++i) {
            t[i] = MaskBlend(t[i], s[i], a);
        }
    }
}

void BlendFrameRing(Bitmap24& target, const Bitmap24& source, int left, double opacity,
                    int thickness, int top) {
    const int h = source.Height();
    const int w = source.Width();
    const int k = thickness;
    const RingTable& table = RingTableFor(opacity);
    for (int r = 0; r < h; ++r) {
        uint8_t* t = target.Row(top + r) + 3 * left;
        const uint8_t* s = source.Row(r);
        if (r < k || r >= h - k) {
            BlendRingRun(t, s, w, table);
        } else {
            BlendRingRun(t, s, k, table);
            BlendRingRun(t + 3 * (w - k), s + 3 * (w - k), k, table);
        }
    }
}

void DrawRectOutline(Bitmap24& bitmap, uint32_t colour, int left, int width, int height, int top) {
    for (int x = left; x < left + width; ++x) {
        SetPixel(bitmap, x, top, colour);
        SetPixel(bitmap, x, top + height - 1, colour);
    }
    for (int y = top; y < top + height; ++y) {
        SetPixel(bitmap, left, y, colour);
        SetPixel(bitmap, left + width - 1, y, colour);
    }
}

void GrayscaleBitmap(Bitmap24& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        GrayscaleRow(bitmap.Row(y), bitmap.Width());
    }
}

void InvertBitmap(Bitmap24& bitmap) {
    uint8_t* p = bitmap.Data();
    const size_t n = bitmap.ByteSize();
    for (size_t i = 0; i < n; ++i) {
        p[i] = static_cast<uint8_t>(255 - p[i]);
    }
}

ToneTable BrightnessTable(int value) {
    const int offset = RoundEven(value * 1.28);
    ToneTable table{};
    for (int b = 0; b < 256; ++b) {
        table.map[b] = ClampByte(b + offset);
    }
    return table;
}

ToneTable ContrastTable(int value) {
    // The factor is a single-precision value; the scaling itself is done in double.
    const float f =
        value < 0
            ? static_cast<float>(value / 100.0 + 1.0)
            : static_cast<float>(10.0 - std::sqrt(std::sqrt((100 - value) / 100.0 * 81.0 * 81.0)));
    ToneTable table{};
    for (int b = 0; b < 256; ++b) {
        table.map[b] = ClampByte(RoundEven((b - 80) * static_cast<double>(f) + 80.0));
    }
    return table;
}

void AdjustBrightness(Bitmap24& bitmap, int value) {
    ApplyTable(bitmap, BrightnessTable(value));
}

void AdjustContrast(Bitmap24& bitmap, int value) {
    ApplyTable(bitmap, ContrastTable(value));
}

}  // namespace kw
