// The convolution's band loop for every x86-64 processor (SSE2).
#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

#include "editing/ConvolvePlan.h"

namespace kw::convolve {
namespace sse2 {

// The primitives that the included band loop is built from, here on 128-bit SSE2 registers: four
// 32-bit lanes for the wide sums and eight 16-bit lanes for the narrow route.
struct Simd {
    using V = __m128i;
    static constexpr int kLanes = 4;

    static V Zero() { return _mm_setzero_si128(); }
    static V Load(const void* p) { return _mm_loadu_si128(static_cast<const V*>(p)); }
    static V Set1(int32_t v) { return _mm_set1_epi32(v); }
    static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    static V Madd(V a, V b) { return _mm_madd_epi16(a, b); }

    // Interleaves the two vectors into eight outputs in order: even[0], odd[0], even[1], odd[1],
    // and so on. The unpacks work across the whole register, so no permute is needed.
    static void StoreEvenOdd(int32_t* out, V even, V odd) {
        _mm_storeu_si128(reinterpret_cast<V*>(out), _mm_unpacklo_epi32(even, odd));
        _mm_storeu_si128(reinterpret_cast<V*>(out + 4), _mm_unpackhi_epi32(even, odd));
    }

    static V DivFloat(V n, float d) {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_set1_ps(d)));
    }

    // Only two lanes convert to doubles at a time. The upper two are shifted down by 8 bytes and
    // divided apart, then the two truncated halves are joined again.
    static V DivDouble(V n, double d) {
        const __m128d dd = _mm_set1_pd(d);
        const V lo = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(n), dd));
        const V hi = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_srli_si128(n, 8)), dd));
        return _mm_unpacklo_epi64(lo, hi);
    }

    // Saturating packs clamp to 0..255: 32 -> signed 16 -> unsigned 8 bits.
    static void PackPixels(uint8_t* dst, V b, V g, V r) {
        const V zero = _mm_setzero_si128();
        // For four pixels the bytes come out as b0..b3, g0..g3, r0..r3 and four zeros, each
        // clamped to 0..255. The unpacks below interleave them into b, g, r, 0 for each pixel.
        const V bytes = _mm_packus_epi16(_mm_packs_epi32(b, g), _mm_packs_epi32(r, zero));
        const V bg = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 4));
        const V r0 = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 8), zero);
        const V pixels = _mm_unpacklo_epi16(bg, r0);
        V* out = reinterpret_cast<V*>(dst);
        // The fourth byte of each destination pixel is read back and kept, so the 16-byte store
        // changes only the colour bytes.
        const V kept = _mm_and_si128(_mm_loadu_si128(out), _mm_set1_epi32(int32_t(0xFF000000u)));
        _mm_storeu_si128(out, _mm_or_si128(pixels, kept));
    }

    // 16-bit lanes, for the narrow route.
    static constexpr int kLanes16 = 8;
    static V Set16(int16_t v) { return _mm_set1_epi16(v); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V MulHighUnsigned16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V ShiftRight16(V a, int count) { return _mm_srl_epi16(a, _mm_cvtsi32_si128(count)); }
    // SSE2 has no unsigned 16-bit minimum, so a minus the saturated a - b gives it. For a = 5, b =
    // 3 this is 5 - 2 = 3; for a = 3, b = 5 it is 3 - 0 = 3.
    static V MinUnsigned16(V a, V b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
    static void Store(void* p, V v) { _mm_storeu_si128(static_cast<V*>(p), v); }
    // Reads only 8 bytes and zero-extends them to eight 16-bit lanes.
    static V WidenBytes(const uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const V*>(p)),
                                 _mm_setzero_si128());
    }
    // Two vectors of signed 16-bit lanes as bytes clamped to 0..255, in order.
    static void StoreBytes(uint8_t* dst, V a, V b) {
        _mm_storeu_si128(reinterpret_cast<V*>(dst), _mm_packus_epi16(a, b));
    }

    // A byte loop, since SSE2 has no byte shuffle to move four pixels per step.
    static void Compact(uint8_t* dst, const uint8_t* src, int count) {
        for (int i = 0; i < count; ++i) {
            dst[3 * i] = src[4 * i];
            dst[3 * i + 1] = src[4 * i + 1];
            dst[3 * i + 2] = src[4 * i + 2];
        }
    }
};

#include "editing/ConvolveBand.inl"

}  // namespace sse2

void ConvolveBandSse2(const Plan& plan, const uint8_t* source, ptrdiff_t sourceStride,
                      uint8_t* target, ptrdiff_t targetStride, int begin, int end,
                      const Scratch& scratch) {
    sse2::Band(plan, source, sourceStride, target, targetStride, begin, end, scratch);
}

}  // namespace kw::convolve
