#pragma once

#include <cstdint>
#include <cstring>

// Eight-lane float arithmetic in GCC's vector extensions, for the portable versions of the
// picture loops. Every lane does exactly the scalar IEEE operations in the same order, and the
// files that use this are built without contraction into fused multiply-adds, so vector and
// scalar code give the same bytes.
#define KW_SIMD_INLINE inline __attribute__((always_inline))

// The helpers are always inlined into their callers, so the vector calling convention that
// GCC warns about never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kw::simd {

using v8f = float __attribute__((vector_size(32)));
using v8i = int32_t __attribute__((vector_size(32)));
using v8b = uint8_t __attribute__((vector_size(8)));

KW_SIMD_INLINE v8f Broadcast(float value) {
    return v8f{} + value;
}

KW_SIMD_INLINE v8f LoadFloats(const float* p) {
    v8f v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Eight bytes as floats.
KW_SIMD_INLINE v8f LoadBytes(const uint8_t* p) {
    v8b v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, v8f);
}

// 1.5 x 2^23: adding it to a float of magnitude below 2^22 leaves no fraction bits, so the
// addition rounds to the nearest integer with halves to even, as the default rounding mode does.
inline constexpr float kRoundingBias = 12582912.0f;

// 255 above 255, 0 below 0, else rounded to the nearest integer, halves to even.
KW_SIMD_INLINE v8i RoundToByte(v8f sum) {
    const v8f low = v8f{};
    const v8f high = Broadcast(255.0f);
    sum = sum < low ? low : sum;
    sum = sum > high ? high : sum;
    const v8f rounded = (sum + kRoundingBias) - kRoundingBias;
    return __builtin_convertvector(rounded, v8i);
}

// Nearest integer, halves to even, for |value| < 2^22.
KW_SIMD_INLINE float RoundHalfEven(float value) {
    return (value + kRoundingBias) - kRoundingBias;
}

KW_SIMD_INLINE uint8_t RoundToByte(float sum) {
    if (sum > 255.0f) {
        return 255;
    }
    if (sum < 0.0f) {
        return 0;
    }
    const float rounded = (sum + kRoundingBias) - kRoundingBias;
    return static_cast<uint8_t>(rounded);
}

KW_SIMD_INLINE void StoreInts(int32_t* p, v8i v) {
    std::memcpy(p, &v, sizeof v);
}

KW_SIMD_INLINE void StoreBytes(uint8_t* p, v8i v) {
    const v8b bytes = __builtin_convertvector(v, v8b);
    std::memcpy(p, &bytes, sizeof bytes);
}

}  // namespace kw::simd
