#include "editing/RescalePasses.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ResampleReference.h"

namespace kw::rescale {
namespace {

// The portable loops (used where the processor lacks AVX2) must give the AVX2 loops' bytes,
// which the full rescale tests compare with the plain arithmetic.
TEST(RescalePasses, PortableLoopsMatchTheAvx2Ones) {
    if (!HasAvx2()) {
        GTEST_SKIP() << "no AVX2 here: the rescale tests cover the portable loops";
    }
    const Bitmap24 src = reference::Noise(45, kBlockRows, 11);
    const uint8_t* in[kBlockRows];
    for (int r = 0; r < kBlockRows; ++r) {
        in[r] = src.Row(r);
    }
    for (const auto [dw, kernel] : {std::pair{19, 5}, std::pair{101, 6}, std::pair{44, 0}}) {
        const ContributorTable columns = ComputeContributors(
            src.Width(), dw, ResampleKernels[kernel].Kernel, ResampleKernels[kernel].Support);
        std::vector<float> blockA(size_t(src.Width()) * kBlockStride);
        std::vector<float> blockB(blockA.size());
        LoadBlock(in, src.Width(), blockA.data());
        LoadBlockAvx2(in, src.Width(), blockB.data());
        EXPECT_EQ(blockA, blockB);

        Bitmap24 outA(dw, kBlockRows - 1);
        Bitmap24 outB(dw, kBlockRows - 1);
        uint8_t* rowsA[kBlockRows];
        uint8_t* rowsB[kBlockRows];
        for (int r = 0; r < kBlockRows - 1; ++r) {
            rowsA[r] = outA.Row(r);
            rowsB[r] = outB.Row(r);
        }
        BlockRows(blockA.data(), columns, dw, rowsA, kBlockRows - 1);
        BlockRowsAvx2(blockA.data(), columns, dw, rowsB, kBlockRows - 1);
        EXPECT_TRUE(outA.SamePixels(outB)) << dw;

        // The vertical loop over a row of 3 x dw bytes: vector body and scalar tail.
        std::vector<uint8_t> rowA(outA.Stride());
        std::vector<uint8_t> rowB(outA.Stride());
        const int n = columns.Count(dw / 2);
        const uint8_t* vertical[kBlockRows] = {};
        for (int k = 0; k < n; ++k) {
            vertical[k % kBlockRows] = outA.Row(k % (kBlockRows - 1));
        }
        const int count = std::min(n, kBlockRows);
        const float* weights = columns.Weight.data() + columns.Start[dw / 2];
        ColumnsRow(vertical, weights, count, rowA.data(), int(rowA.size()));
        ColumnsRowAvx2(vertical, weights, count, rowB.data(), int(rowB.size()));
        EXPECT_EQ(rowA, rowB) << dw;
    }
}

}  // namespace
}  // namespace kw::rescale
