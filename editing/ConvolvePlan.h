#pragma once

#include <cstddef>
#include <cstdint>

namespace kw::convolve {

// A kernel prepared for one picture: plain data, so that the vector code compiled for each
// processor level needs nothing but pointers.
//
// Every colour is convolved with the picture padded by zeros; a neighbour outside the picture
// then adds nothing, and the weights that fell outside are added back times the centre pixel
// afterwards (only near the borders). Kernel rows with equal weights are grouped: their
// source rows are added first and run through the horizontal pass once. Weights that do not
// fit 16 bits are kept apart and applied one by one.
struct Plan {
    int width = 0;
    int height = 0;
    int kernelWidth = 0;
    int kernelHeight = 0;
    int xFrom = 0;
    int xTo = 0;
    int yFrom = 0;
    int yTo = 0;
    int ringSize = 1;   // source rows kept deinterleaved
    int padLeft = 0;    // zeros before the first pixel of a scratch row
    int rowLength = 0;  // int16 elements of a scratch row
    int accLength = 0;  // int32 elements of an accumulator row, a multiple of 32
    int groupCount = 0;
    const int* groupRowStart = nullptr;    // groupCount + 1 indices into groupDy
    const int* groupDy = nullptr;          // memory-row offsets of the group's kernel rows
    const int* groupPairStart = nullptr;   // groupCount + 1 indices into the pairs
    const int* pairDx = nullptr;           // column offset of the pair's first weight
    const int32_t* pairWeights = nullptr;  // first weight in the low 16 bits, second in the high
    int bigCount = 0;
    const int* bigDx = nullptr;
    const int* bigDy = nullptr;
    const int32_t* bigWeights = nullptr;
    const uint32_t* prefix = nullptr;  // (kernelHeight + 1) x (kernelWidth + 1) sums, wrapping
    uint32_t total = 0;                // sum of all weights, wrapping
    int32_t divisor = 1;
    int32_t bias = 0;
    int divisionMode = 0;  // 0: divisor 1; 1: in float, exact for |sum| < 2^24; 2: in double
    int sourceBytes = 4;   // per pixel, 3 or 4
    int targetBytes = 4;
    // The narrow route, for 3-byte pixels and kernels of weights >= 0 whose sums stay within
    // 16 bits: a row's bytes are convolved as one row, a pixel's neighbours 3 bytes away, in
    // twice the lanes, and the sums divided by a multiplication. Its scratch rows are 3 x
    // rowLength long.
    bool narrow = false;
    const int* groupTapStart = nullptr;  // groupCount + 1 indices into the taps
    const int* tapOffset = nullptr;      // 3 x the tap's column offset
    const int16_t* tapWeights = nullptr;
    int narrowMagic = 0;  // quotient = (sum x magic) >> (16 + shift); 0 for a divisor of 1
    int narrowShift = 0;
    // The rows that the source and target pointers point at: a band of a picture is then
    // addressed by the rows' numbers in the whole picture.
    int sourceFirstRow = 0;
    int targetFirstRow = 0;
};

// Working memory of one band of rows.
struct Scratch {
    int16_t* rows = nullptr;  // ringSize x 3 deinterleaved source rows (or interleaved ones)
    int* ringRow = nullptr;   // source row held by each ring slot, -1 for none
    const int16_t* zeroRow = nullptr;  // 3 x rowLength
    int16_t* groupRows = nullptr;      // groupCount rows of sums, 3 x rowLength apart
    const int16_t** groupPtr = nullptr;
    int32_t* acc = nullptr;     // 3 accumulator rows
    uint8_t* packed = nullptr;  // one row of 4-byte pixels, for 3-byte targets
    uint16_t* sums = nullptr;   // one row's sums of the narrow route, 3 x accLength
};

void ConvolveBandSse2(const Plan& plan, const uint8_t* source, ptrdiff_t sourceStride,
                      uint8_t* target, ptrdiff_t targetStride, int begin, int end,
                      const Scratch& scratch);
void ConvolveBandAvx2(const Plan& plan, const uint8_t* source, ptrdiff_t sourceStride,
                      uint8_t* target, ptrdiff_t targetStride, int begin, int end,
                      const Scratch& scratch);

}  // namespace kw::convolve
