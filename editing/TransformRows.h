#pragma once

#include <cstddef>
#include <cstdint>

namespace kw::transform {

enum class Sampling { Nearest, Bilinear, Bicubic };

// Output pixels are done up to eight at a time; the column tables are padded to a multiple of
// this.
inline constexpr int kLanes = 8;

// The transform prepared for one picture: plain data, so that the vector code built for each
// processor level needs nothing but pointers.
struct Plan {
    const uint8_t* source = nullptr;  // 32-bit pixels in memory order, as Bitmap32 holds them
    int sourceWidth = 0;
    int sourceHeight = 0;
    Sampling sampling = Sampling::Bilinear;
    uint32_t back = 0;    // the pixel given to points outside the source, fourth byte 0
    int width = 0;        // of the output
    int targetBytes = 4;  // per output pixel: 4, or 3 for blue, green and red only
    // Output pixel (i, j) samples the source at (colU[i] + rowU[j], colV[i] + rowV[j]).
    const float* colU = nullptr;
    const float* colV = nullptr;
    const float* rowU = nullptr;
    const float* rowV = nullptr;
    // Bicubic without rotation or skew: weight k of column i at columnWeights[k * columnStride
    // + i], of row j at rowWeights[4 * j + k]. Null otherwise: each pixel works out its own.
    const float* columnWeights = nullptr;
    size_t columnStride = 0;
    const float* rowWeights = nullptr;
};

// Fills the output rows begin .. end - 1 (in the source's memory order) of width pixels each,
// row j at target + j x stride. Every level gives exactly the bytes of the per-point samplers
// in Interpolate.h; a fourth byte is the source's for a pixel copied whole, else 0.
void TransformRowsSse2(const Plan& plan, uint8_t* target, ptrdiff_t stride, int begin, int end);
void TransformRowsAvx2(const Plan& plan, uint8_t* target, ptrdiff_t stride, int begin, int end);

}  // namespace kw::transform
