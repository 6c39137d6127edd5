// The convolution's band loop for processors with AVX2, called only after checking for it.
// Everything compiled for AVX2 stays inside this file's target region and namespace, so no
// shared inline function is ever built with AVX2 instructions.
#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "editing/ConvolvePlan.h"

#pragma GCC push_options
#pragma GCC target("avx2")

namespace kw::convolve {
namespace avx2 {

struct Simd {
    using V = __m256i;
    static constexpr int kLanes = 8;

    static V Zero() { return _mm256_setzero_si256(); }
    static V Load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
    static V Set1(int32_t v) { return _mm256_set1_epi32(v); }
    static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Madd(V a, V b) { return _mm256_madd_epi16(a, b); }

    // The unpacks work within 128-bit halves; the permutes put the halves in order.
    static void StoreEvenOdd(int32_t* out, V even, V odd) {
        const V lo = _mm256_unpacklo_epi32(even, odd);
        const V hi = _mm256_unpackhi_epi32(even, odd);
        _mm256_storeu_si256(reinterpret_cast<V*>(out), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<V*>(out + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }

    static V DivFloat(V n, float d) {
        return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_set1_ps(d)));
    }

    static V DivDouble(V n, double d) {
        const __m256d dd = _mm256_set1_pd(d);
        const __m128i lo =
            _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(n)), dd));
        const __m128i hi = _mm256_cvttpd_epi32(
            _mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(n, 1)), dd));
        return _mm256_set_m128i(hi, lo);
    }

    static void PackPixels(uint8_t* dst, V b, V g, V r) {
        const V zero = _mm256_setzero_si256();
        const V top = _mm256_set1_epi32(255);
        b = _mm256_max_epi32(_mm256_min_epi32(b, top), zero);
        g = _mm256_max_epi32(_mm256_min_epi32(g, top), zero);
        r = _mm256_max_epi32(_mm256_min_epi32(r, top), zero);
        V* out = reinterpret_cast<V*>(dst);
        const V kept =
            _mm256_and_si256(_mm256_loadu_si256(out), _mm256_set1_epi32(int32_t(0xFF000000u)));
        const V pixels = _mm256_or_si256(_mm256_or_si256(b, _mm256_slli_epi32(g, 8)),
                                         _mm256_or_si256(_mm256_slli_epi32(r, 16), kept));
        _mm256_storeu_si256(out, pixels);
    }

    // 16-bit lanes, for the narrow route.
    static constexpr int kLanes16 = 16;
    static V Set16(int16_t v) { return _mm256_set1_epi16(v); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V MulHighUnsigned16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V ShiftRight16(V a, int count) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(count)); }
    static V MinUnsigned16(V a, V b) { return _mm256_min_epu16(a, b); }
    static void Store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
    static V WidenBytes(const uint8_t* p) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    // Two vectors of signed 16-bit lanes as bytes clamped to 0..255, in order (the pack works
    // within 128-bit halves; the permute puts the quarters in order).
    static void StoreBytes(uint8_t* dst, V a, V b) {
        _mm256_storeu_si256(reinterpret_cast<V*>(dst),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
    }

    // 4-byte pixels to 3-byte ones, four per step; a step writes 16 bytes of which 12 count,
    // so it stops while at least 16 bytes remain to be written.
    static void Compact(uint8_t* dst, const uint8_t* src, int count) {
        const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        int i = 0;
        for (; i + 6 <= count; i += 4) {
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i), _mm_shuffle_epi8(in, pack));
        }
        for (; i < count; ++i) {
            dst[3 * i] = src[4 * i];
            dst[3 * i + 1] = src[4 * i + 1];
            dst[3 * i + 2] = src[4 * i + 2];
        }
    }
};

#include "editing/ConvolveBand.inl"

}  // namespace avx2

void ConvolveBandAvx2(const Plan& plan, const uint8_t* source, ptrdiff_t sourceStride,
                      uint8_t* target, ptrdiff_t targetStride, int begin, int end,
                      const Scratch& scratch) {
    avx2::Band(plan, source, sourceStride, target, targetStride, begin, end, scratch);
}

}  // namespace kw::convolve

#pragma GCC pop_options
