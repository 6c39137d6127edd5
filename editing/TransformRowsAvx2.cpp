// The transform's rows for processors with AVX2, called only after checking for it. Every
// function here is compiled for AVX2 and has internal linkage, so no shared inline function
// is ever built with AVX2 instructions.
#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "editing/TransformRows.h"

// The vector types are passed only between functions that are always inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kw::transform {
namespace {
namespace avx2 {

#define KW_LANES static inline __attribute__((always_inline, target("avx2")))

constexpr int kStep = 8;
using Ints = int32_t __attribute__((vector_size(32)));

KW_LANES Ints Gather(const uint8_t* source, Ints at) {
    return reinterpret_cast<Ints>(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(source), (__m256i)at, 4));
}

KW_LANES bool Any(Ints mask) {
    return _mm256_testz_si256((__m256i)mask, (__m256i)mask) == 0;
}

#include "editing/TransformRows.inl"

#undef KW_LANES

}  // namespace avx2
}  // namespace

__attribute__((target("avx2"))) void TransformRowsAvx2(const Plan& plan, uint8_t* target,
                                                       ptrdiff_t stride, int begin, int end) {
    avx2::AnyRows(plan, target, stride, begin, end);
}

}  // namespace kw::transform
