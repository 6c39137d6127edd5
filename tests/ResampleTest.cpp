/*
 * Checks the resampling kernels at quoted points and the contributor table for a small
 * enlargement. It also checks that the box kernel copies whole runs and that errors and cancelling
 * leave the target untouched. The last test compares FilteredRescale with the one-pixel-at-a-time
 * reference for every kernel and several awkward sizes, on one thread and on two.
 */
#include "editing/Resample.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/Error.h"
#include "base/TaskControl.h"
#include "tests/ResampleReference.h"

namespace kw {
namespace {

TEST(ResampleKernels, QuotedValues) {
    struct Case {
        int kernel;
        float x;
        float value;
    };
    // Kernels 3, 4 and 6 sum to one over the whole-number points: 0.75 + 2 x 0.125, 2/3 + 2 x 1/6
    // and 8/9 + 2 x 1/18. Kernel 5 is zero at 3 and beyond.
    const Case cases[] = {
        {0, 0.5f, 1.0f},          {0, -0.5f, 0.0f},       {1, 0.25f, 0.75f},
        {2, 0.5f, 0.5f},          {3, 0.0f, 0.75f},       {3, 1.0f, 0.125f},
        {4, 0.0f, 2.0f / 3.0f},   {4, 1.0f, 1.0f / 6.0f}, {4, -1.0f, 1.0f / 6.0f},
        {5, 0.0f, 1.0f},          {5, 3.0f, 0.0f},        {5, -3.0f, 0.0f},
        {5, 4.5f, 0.0f},          {6, 0.0f, 8.0f / 9.0f}, {6, 1.0f, 1.0f / 18.0f},
        {6, -1.0f, 1.0f / 18.0f}, {6, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ResampleKernels[c.kernel].Kernel(c.x), c.value)
            << ResampleKernels[c.kernel].Name << " at " << c.x;
    }
    // Lanczos3 at 0.5: sinc(0.5) x sinc(1/6).
    const double pi = 3.14159265358979323846;
    // sin(pi/2) / (pi/2) x sin(pi/6) / (pi/6) = 0.6366 x 0.9549, about 0.608.
    EXPECT_FLOAT_EQ(Lanczos3Filter(0.5f),
                    float((std::sin(pi / 2) / (pi / 2)) * (std::sin(pi / 6) / (pi / 6))));
}

TEST(FilteredRescale, FiveToTenLinesUpTheEnds) {
    // xscale = 9 / 4: output 0 sits on input 0 and output 9 on input 4, so the triangle gives
    // each of them that one pixel with weight 1.
    const ContributorTable c = ComputeContributors(5, 10, TriangleFilter, 1.0f);
    for (const auto [out, in] : {std::pair{0, 0}, std::pair{9, 4}}) {
        ASSERT_EQ(c.Count(out), 1);
        EXPECT_EQ(c.Pixel[c.Start[out]], in);
        EXPECT_EQ(c.Weight[c.Start[out]], 1.0f);
    }
    // Output 1 sits at 4/9: both neighbours, nearer the first.
    ASSERT_EQ(c.Count(1), 2);
    // The triangle gives pixel 0 a weight of 1 - 4/9 = 5/9 and pixel 1 a weight of 4/9.
    EXPECT_FLOAT_EQ(c.Weight[c.Start[1]], 5.0f / 9.0f);
}

TEST(FilteredRescale, BoxEnlargementCopiesWholeRuns) {
    Bitmap24 src(3, 1);
    const uint8_t colours[3][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    for (int x = 0; x < 3; ++x) {
        std::copy(colours[x], colours[x] + 3, src.Row(0) + 3 * x);
    }
    Bitmap24 dst(9, 2);
    FilteredRescale(src, dst, BoxFilter, 0.5f);
    // xscale 4: centres 0, .25, .5 | .75 ... 1.5 | 1.75, 2; the box is open on the left.
    const int expected[9] = {0, 0, 0, 1, 1, 1, 1, 2, 2};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 9; ++x) {
            EXPECT_TRUE(
                std::equal(colours[expected[x]], colours[expected[x]] + 3, dst.Row(y) + 3 * x))
                << x;
        }
    }
    // Each output takes exactly one source pixel, so no centre that falls half-way is split
    // between two.
    const ContributorTable c = ComputeContributors(3, 9, BoxFilter, 0.5f);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(c.Count(i), 1);
    }
}

TEST(FilteredRescale, EmptySourceFailsAndLeavesTheTarget) {
    Bitmap24 target(4, 4);
    target.Fill(1, 2, 3);
    const Bitmap24 before = target;
    // A zero width or height counts as too small, as does a default-built bitmap.
    for (const Bitmap24& empty : {Bitmap24(), Bitmap24(0, 5), Bitmap24(5, 0)}) {
        try {
            FilteredRescale(empty, target, Lanczos3Filter, 3.0f);
            // Reached only if no exception is thrown.
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Source bitmap too small");
        }
        EXPECT_TRUE(target.SamePixels(before));
    }
}

TEST(FilteredRescale, CancelLeavesTheTarget) {
    const Bitmap24 src = reference::Noise(300, 200, 1);
    Bitmap24 target(150, 100);
    TaskControl control;
    // Returning false at 50 percent or more asks for the cancel, which must surface as Cancelled.
    control.OnProgress = [](int percent) { return percent < 50; };
    EXPECT_THROW(FilteredRescale(src, target, MitchellFilter, 2.0f, &control), Cancelled);
    // The target still equals a new 150x100 bitmap, so no partial rows were written.
    EXPECT_TRUE(target.SamePixels(Bitmap24(150, 100)));
}

// The fast passes against the plain arithmetic, for every kernel, on odd sizes that leave
// vector tails and partial row blocks, shrinking, enlarging, to one pixel and from sources
// narrower than the kernel.
TEST(FilteredRescale, MatchesThePlainArithmetic) {
    struct Size {
        int sw, sh, dw, dh;
    };
    // The sizes cover shrinking, enlarging, going to 1x1 (the single-pixel centre), coming from
    // 1x1 (the dw / sw scale), a 2x3 source narrower than the kernel, and an unchanged width of
    // 57.
    const Size sizes[] = {{37, 23, 19, 11}, {13, 9, 41, 29}, {31, 17, 1, 1},
                          {1, 1, 7, 5},     {2, 3, 23, 13},  {57, 19, 57, 33}};
    for (int k = 0; k < kResampleKernelCount; ++k) {
        const ResampleKernel& kernel = ResampleKernels[k];
        for (const Size& s : sizes) {
            // Each kernel and size gets its own seed, so each case sees different bytes.
            const Bitmap24 src = reference::Noise(s.sw, s.sh, k * 100 + s.sw);
            Bitmap24 expected(s.dw, s.dh);
            reference::FilteredRescale(src, expected, kernel.Kernel, kernel.Support);
            // Splitting the work over two threads must not change a single byte.
            for (int threads : {1, 2}) {
                TaskControl control;
                control.Threads = threads;
                Bitmap24 actual(s.dw, s.dh);
                FilteredRescale(src, actual, kernel.Kernel, kernel.Support, &control);
                EXPECT_TRUE(actual.SamePixels(expected))
                    << kernel.Name << " " << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh
                    << " threads " << threads;
            }
        }
    }
}

}  // namespace
}  // namespace kw
