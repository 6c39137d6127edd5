#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "editing/RescalePasses.h"
#include "editing/SimdFloat.h"

// Only called when the processor has AVX2 (HasAvx2). No FMA: every product is rounded to a
// float before it is added, as in the portable loops.
namespace kw::rescale {
namespace {

#define KW_AVX2 __attribute__((target("avx2")))

KW_AVX2 inline __m256i RoundClamp(__m256 sum) {
    sum = _mm256_min_ps(_mm256_max_ps(sum, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_cvtps_epi32(sum);  // nearest, halves to even (the default rounding mode)
}

// 32 bytes from four vectors of eight values in 0..255, in order.
KW_AVX2 inline __m256i PackBytes(__m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

KW_AVX2 inline __m256 LoadBytes8(const uint8_t* p) {
    return _mm256_cvtepi32_ps(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

}  // namespace

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

KW_AVX2 void LoadBlockAvx2(const uint8_t* const* rows, int width, float* block) {
    // Two rows of one pixel per step: their six bytes become eight floats stored at the first
    // row's place; the two extra floats land on the next rows' (or the next pixel's) places,
    // which later steps overwrite. Four bytes are read per pixel, so the last pixel, whose
    // fourth byte may lie past the picture, goes the scalar way.
    const __m128i pair = _mm_setr_epi8(0, 1, 2, 4, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    int j = 0;
    for (; j + 1 < width; ++j) {
        float* out = block + static_cast<size_t>(j) * kBlockStride;
        for (int r = 0; r < kBlockRows; r += 2) {
            int32_t a;
            int32_t b;
            std::memcpy(&a, rows[r] + 3 * static_cast<size_t>(j), 4);
            std::memcpy(&b, rows[r + 1] + 3 * static_cast<size_t>(j), 4);
            const __m128i bytes =
                _mm_shuffle_epi8(_mm_insert_epi32(_mm_cvtsi32_si128(a), b, 1), pair);
            _mm256_storeu_ps(out + r * 3, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)));
        }
    }
    for (; j < width; ++j) {
        float* out = block + static_cast<size_t>(j) * kBlockStride;
        for (int r = 0; r < kBlockRows; ++r) {
            for (int c = 0; c < 3; ++c) {
                out[r * 3 + c] = rows[r][3 * j + c];
            }
        }
    }
}

// The running sums of one output pixel of the block's eight rows.
struct BlockSums {
    __m256 s0, s1, s2;

    KW_AVX2 BlockSums() : s0(_mm256_setzero_ps()), s1(s0), s2(s0) {}

    KW_AVX2 void Add(const float* block, int pixel, float weight) {
        const float* p = block + static_cast<size_t>(pixel) * kBlockStride;
        const __m256 w = _mm256_set1_ps(weight);
        s0 = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_loadu_ps(p), w));
        s1 = _mm256_add_ps(s1, _mm256_mul_ps(_mm256_loadu_ps(p + 8), w));
        s2 = _mm256_add_ps(s2, _mm256_mul_ps(_mm256_loadu_ps(p + 16), w));
    }

    // Writes the pixel to column i of the rows; the fourth byte written belongs to the next
    // pixel and is written again with it, so only the last column writes exactly three.
    KW_AVX2 void Store(uint8_t* const* outRows, int rows, int i, bool last) const {
        alignas(32) uint8_t bytes[32];
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(bytes),
            PackBytes(RoundClamp(s0), RoundClamp(s1), RoundClamp(s2), _mm256_setzero_si256()));
        const size_t at = 3 * static_cast<size_t>(i);
        for (int r = 0; r < rows; ++r) {
            std::memcpy(outRows[r] + at, bytes + 3 * r, last ? 3 : 4);
        }
    }
};

KW_AVX2 void BlockRowsAvx2(const float* block, const ContributorTable& columns, int dw,
                           uint8_t* const* outRows, int rows) {
    const int* start = columns.Start.data();
    const int* pixel = columns.Pixel.data();
    const float* weight = columns.Weight.data();
    // Two output pixels at a time, so that their independent sums hide the latency of the
    // additions; each sum still takes its contributors in list order.
    int i = 0;
    for (; i + 1 < dw; i += 2) {
        BlockSums a;
        BlockSums b;
        const int na = start[i + 1] - start[i];
        const int nb = start[i + 2] - start[i + 1];
        const int both = std::min(na, nb);
        for (int k = 0; k < both; ++k) {
            a.Add(block, pixel[start[i] + k], weight[start[i] + k]);
            b.Add(block, pixel[start[i + 1] + k], weight[start[i + 1] + k]);
        }
        for (int k = both; k < na; ++k) {
            a.Add(block, pixel[start[i] + k], weight[start[i] + k]);
        }
        for (int k = both; k < nb; ++k) {
            b.Add(block, pixel[start[i + 1] + k], weight[start[i + 1] + k]);
        }
        a.Store(outRows, rows, i, false);
        b.Store(outRows, rows, i + 1, i + 2 == dw);
    }
    if (i < dw) {
        BlockSums a;
        for (int n = start[i]; n < start[i + 1]; ++n) {
            a.Add(block, pixel[n], weight[n]);
        }
        a.Store(outRows, rows, i, true);
    }
}

KW_AVX2 void ColumnsRowAvx2(const uint8_t* const* rows, const float* weights, int count,
                            uint8_t* out, int bytes) {
    int x = 0;
    for (; x + 32 <= bytes; x += 32) {
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (int n = 0; n < count; ++n) {
            const uint8_t* p = rows[n] + x;
            const __m256 w = _mm256_set1_ps(weights[n]);
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(LoadBytes8(p), w));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(LoadBytes8(p + 8), w));
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(LoadBytes8(p + 16), w));
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(LoadBytes8(p + 24), w));
        }
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + x),
            PackBytes(RoundClamp(s0), RoundClamp(s1), RoundClamp(s2), RoundClamp(s3)));
    }
    for (; x < bytes; ++x) {
        float sum = 0.0f;
        for (int n = 0; n < count; ++n) {
            sum += static_cast<float>(rows[n][x]) * weights[n];
        }
        out[x] = simd::RoundToByte(sum);
    }
}

}  // namespace kw::rescale
