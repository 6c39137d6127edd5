#pragma once

#include <cstdint>

#include "editing/Resample.h"

// The inner loops of the filtered rescale, in a portable version and an AVX2 version that gives
// the same bytes: each output byte is the float sum of its contributors in list order, clamped
// and rounded halves to even.
namespace kw::rescale {

// The horizontal pass works on blocks of eight source rows laid out so that one input pixel of
// all eight rows is 24 consecutive floats (row r, channel c at r * 3 + c). One weight then
// multiplies three whole vectors.
inline constexpr int kBlockRows = 8;
inline constexpr int kBlockStride = kBlockRows * 3;

// Fills the block from eight rows of width 24-bit pixels.
void LoadBlock(const uint8_t* const* rows, int width, float* block);
// Output pixels 0..dw-1 of the block's rows, written to the first `rows` of outRows.
void BlockRows(const float* block, const ContributorTable& columns, int dw, uint8_t* const* outRows,
               int rows);
// One output row of the vertical pass over `bytes` bytes: every byte is the weighted sum of
// the bytes at the same place in the contributing rows.
void ColumnsRow(const uint8_t* const* rows, const float* weights, int count, uint8_t* out,
                int bytes);

void LoadBlockAvx2(const uint8_t* const* rows, int width, float* block);
void BlockRowsAvx2(const float* block, const ContributorTable& columns, int dw,
                   uint8_t* const* outRows, int rows);
void ColumnsRowAvx2(const uint8_t* const* rows, const float* weights, int count, uint8_t* out,
                    int bytes);

bool HasAvx2();

}  // namespace kw::rescale
