// The transform's rows for every x86-64 processor (SSE2): four pixels per step, their
// neighbours loaded one by one.
#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

#include "editing/TransformRows.h"

namespace kw::transform {
namespace {
namespace sse2 {

// Forced inlining keeps the vector values inside a single function. No target attribute is needed
// because SSE2 is part of every x86-64 processor.
#define KW_LANES static inline __attribute__((always_inline))

constexpr int kStep = 4;
using Ints = int32_t __attribute__((vector_size(16)));

// The index goes through uint32_t and then size_t before the multiply by 4, so the byte offset is
// computed without int overflow; memcpy makes the read work at any alignment.
KW_LANES __m128i LoadPixel(const uint8_t* source, int32_t at) {
    int32_t pixel;
    __builtin_memcpy(&pixel, source + 4 * static_cast<size_t>(static_cast<uint32_t>(at)), 4);
    return _mm_cvtsi32_si128(pixel);
}

// The first two unpacks pair lanes 0 with 1 and 2 with 3, and the 64-bit unpack joins the pairs in
// lane order 0 to 3.
KW_LANES Ints Gather(const uint8_t* source, Ints at) {
    const __m128i low = _mm_unpacklo_epi32(LoadPixel(source, at[0]), LoadPixel(source, at[1]));
    const __m128i high = _mm_unpacklo_epi32(LoadPixel(source, at[2]), LoadPixel(source, at[3]));
    return reinterpret_cast<Ints>(_mm_unpacklo_epi64(low, high));
}

// True when any byte has its top bit set; for lane masks that are all ones or all zeros, this
// means some lane is on.
KW_LANES bool Any(Ints mask) {
    return _mm_movemask_epi8(reinterpret_cast<__m128i>(mask)) != 0;
}

#include "editing/TransformRows.inl"

#undef KW_LANES

}  // namespace sse2
}  // namespace

void TransformRowsSse2(const Plan& plan, uint8_t* target, ptrdiff_t stride, int begin, int end) {
    sse2::AnyRows(plan, target, stride, begin, end);
}

}  // namespace kw::transform
