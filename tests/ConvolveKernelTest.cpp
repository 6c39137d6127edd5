/*
 * Tests that the convolution and mosaic routines give the same bytes as the plain reference
 * versions from FilterReference. Each kernel runs at every SIMD level this processor supports, on
 * 32-bit pictures and on 24-bit pictures read bottom row first through a negative stride. The test
 * builds its kernels from every parameterless menu filter, from Gaussian blurs and unsharp masks
 * of several radii, and from random kernels. Further tests check that threaded runs leave the
 * fourth byte of each pixel alone, that a zero divisor throws Error, and that a cancelled Apply
 * leaves its target untouched.
 */
#include "editing/ConvolveKernel.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/TaskControl.h"
#include "editing/FilterCommands.h"
#include "editing/KernelFilters.h"
#include "tests/FilterReference.h"

namespace kw {
namespace {

using test::RandomPicture32;
using test::RefConvolve;
using test::RefMosaic;

// A positive stride makes the span start at the top row, with 4 bytes per pixel.
ConstPixelSpan Span(const Bitmap32& b) {
    return {b.Data(), static_cast<ptrdiff_t>(b.Stride()), 4};
}
PixelSpan Span(Bitmap32& b) {
    return {b.Data(), static_cast<ptrdiff_t>(b.Stride()), 4};
}

struct Size {
    int w;
    int h;
};

// Odd sizes: narrower and lower than the kernels, one vector and a bit, several blocks.
const Size kSizes[] = {{1, 1}, {2, 3}, {5, 4}, {17, 9}, {33, 7}, {70, 41}};
// Every level this processor runs.
std::vector<SimdLevel> Levels() {
    // SSE2 is tested even when AVX2 is present, so both routes are checked against the same
    // reference.
    if (BestSimdLevel() == SimdLevel::Avx2) {
        return {SimdLevel::Sse2, SimdLevel::Avx2};
    }
    return {SimdLevel::Sse2};
}

// Without a control there is no progress reporting and no cancelling.
Bitmap32 Fast(const IntKernelView& k, const Bitmap32& src, SimdLevel level,
              const TaskControl* control = nullptr) {
    Bitmap32 dst(src.Width(), src.Height());
    ConvolvePixels(k, Span(src), Span(dst), src.Width(), src.Height(), control, level);
    return dst;
}

// The 24-bit route: the top-down picture walked from its bottom row.
Bitmap24 Fast24(const IntKernelView& k, const Bitmap24& src, SimdLevel level) {
    Bitmap24 dst(src.Width(), src.Height());
    const int h = src.Height();
    const auto stride = static_cast<ptrdiff_t>(src.Stride());
    // Starting at row h-1 and stepping by -stride turns the span's row order upside down: for h =
    // 3 the span's rows 0, 1, 2 are the picture's rows 2, 1, 0.
    ConvolvePixels(k, ConstPixelSpan{src.Row(h - 1), -stride, 3},
                   PixelSpan{dst.Row(h - 1), -stride, 3}, src.Width(), h, nullptr, level);
    return dst;
}

std::vector<std::unique_ptr<KernelFilter>> EveryKernelFilter() {
    std::vector<std::unique_ptr<KernelFilter>> all;
    // Only entries that take no parameter are built with empty arguments; filters that take a
    // parameter are covered by the Gaussian loop below.
    for (const FilterEntry& entry : FilterMenu()) {
        if (entry.parameter == FilterParameter::None) {
            all.push_back(entry.make({}));
        }
    }
    // 0.2: rescaled weights; 0.3: a centre beyond 16 bits; 2.6 and 5.0: unsharp centres too.
    for (const float radius : {0.2f, 0.3f, 0.5f, 1.0f, 2.6f, 5.0f}) {
        for (const GaussianKind kind : {GaussianKind::Blur, GaussianKind::UnsharpMask}) {
            auto filter = std::make_unique<GaussianFilter>(kind);
            filter->SetRadius(radius);
            all.push_back(std::move(filter));
        }
    }
    return all;
}

TEST(ConvolvePixels, EveryFilterKernelMatchesThePlainConvolution) {
    const auto filters = EveryKernelFilter();
    uint32_t seed = 1;
    for (const Size size : kSizes) {
        const Bitmap32 src = RandomPicture32(size.w, size.h, seed++);
        // The filters are identified by index in failure messages because they carry no name here.
        for (size_t f = 0; f < filters.size(); ++f) {
            const IntKernelView k = filters[f]->KernelView();
            const Bitmap32 expected = RefConvolve(k, src);
            for (const SimdLevel level : Levels()) {
                ASSERT_TRUE(Fast(k, src, level) == expected)
                    << "filter " << f << ", " << size.w << " x " << size.h << ", level "
                    << static_cast<int>(level);
                // Both sides go through ToBitmap24, so only the three colour bytes of each pixel
                // are compared.
                ASSERT_TRUE(Fast24(k, ToBitmap24(src), level).SamePixels(ToBitmap24(expected)))
                    << "filter " << f << " on 24 bits, " << size.w << " x " << size.h << ", level "
                    << static_cast<int>(level);
            }
        }
    }
}

// Kernels no filter of the menu has: even sizes, weights far beyond 16 bits whose sums wrap,
// negative divisors and a bias, many equal rows, and no weights at all; and weights >= 0 whose
// sums stay within 16 bits (taken by the 24-bit pictures' own route), with odd divisors, a
// divisor above every sum and biases that clamp.
TEST(ConvolvePixels, UnusualKernelsMatchThePlainConvolution) {
    std::mt19937 rng(11);
    struct Case {
        int w, h;
        int32_t lo, hi;
        int32_t divisor, bias;
    };
    // Each case is the kernel's width and height, the range its weights are drawn from, its
    // divisor and its bias. For example, {1, 200, 1, 1, 200, 0} is a column of 200 ones divided by
    // 200, and {0, 3, 0, 0, 1, 9} has no weights at all.
    const Case cases[] = {
        {4, 2, -300, 300, 7, 0},
        {2, 5, -5, 5, -3, 10},
        {3, 3, -100000, 100000, 1, 0},
        {5, 5, -(1 << 30), 1 << 30, 1000003, -20},
        {1, 200, 1, 1, 200, 0},
        {7, 1, -32768, 32768, 17, 5},
        {0, 3, 0, 0, 1, 9},
        {6, 6, 0, 0, -1, 0},
        {3, 3, 0, 28, 13, -7},
        {5, 1, 0, 50, 1, 200},
        {2, 2, 0, 64, 300, 3},
        {4, 4, 0, 16, 7, -255},
        {9, 2, 0, 14, 255, 0},
        {3, 3, 24, 28, 1, -255},
    };
    for (const Case& c : cases) {
        // The vector is empty for the zero-width case.
        std::vector<int32_t> weights(static_cast<size_t>(c.w * c.h));
        std::uniform_int_distribution<int32_t> pick(c.lo, c.hi);
        for (int32_t& w : weights) {
            w = pick(rng);
        }
        const IntKernelView k{c.w, c.h, weights.data(), c.divisor, c.bias};
        for (const Size size : kSizes) {
            // Each picture gets a different seed, and because rng starts from 11 every run repeats
            // the same pictures.
            const Bitmap32 src = RandomPicture32(size.w, size.h, rng());
            const Bitmap32 expected = RefConvolve(k, src);
            const Bitmap24 expected24 = ToBitmap24(expected);
            for (const SimdLevel level : Levels()) {
                ASSERT_TRUE(Fast(k, src, level) == expected)
                    << c.w << " x " << c.h << " kernel on " << size.w << " x " << size.h;
                ASSERT_TRUE(Fast24(k, ToBitmap24(src), level).SamePixels(expected24))
                    << c.w << " x " << c.h << " kernel on 24-bit " << size.w << " x " << size.h;
            }
        }
    }
}

TEST(ConvolvePixels, ThreadsGiveTheSameBytesAndKeepTheFourthByte) {
    GaussianFilter blur(GaussianKind::Blur);
    blur.SetRadius(2.0f);
    const Bitmap32 src = RandomPicture32(97, 61, 3);
    // The target starts random rather than zero, so an untouched fourth byte cannot be confused
    // with one that was cleared.
    Bitmap32 dst = RandomPicture32(97, 61, 4);
    const Bitmap32 before = dst;
    TaskControl control;
    control.Threads = 2;
    control.OnProgress = [](int) { return true; };  // also makes a small picture use threads
    ConvolvePixels(blur.KernelView(), Span(src), Span(dst), 97, 61, &control);
    Bitmap32 expected = RefConvolve(blur.KernelView(), src);
    // Byte 3 of each 4-byte pixel is copied from the target's old contents, so the test requires
    // only the colour bytes to change.
    for (size_t i = 3; i < expected.ByteSize(); i += 4) {
        expected.Data()[i] = before.Data()[i];
    }
    EXPECT_TRUE(dst == expected);
}

TEST(ConvolvePixels, ZeroDivisorIsAnError) {
    const int32_t one = 1;
    const Bitmap32 src = RandomPicture32(3, 3, 1);
    // A 1 x 1 kernel of weight 1 with divisor 0.
    EXPECT_THROW(Fast({1, 1, &one, 0, 0}, src, BestSimdLevel()), Error);
}

TEST(MosaicPixels, MatchesThePlainTiling) {
    uint32_t seed = 20;
    for (const Size size : {Size{1, 1}, Size{10, 10}, Size{13, 7}, Size{3, 40}, Size{70, 41}}) {
        const Bitmap32 src = RandomPicture32(size.w, size.h, seed++);
        // A box of 50 is taller than every picture here and wider than all but the 70-wide one.
        for (const int box : {1, 2, 3, 5, 8, 50}) {
            Bitmap32 dst(size.w, size.h);
            MosaicPixels(box, Span(src), Span(dst), size.w, size.h, nullptr);
            const Bitmap32 expected = RefMosaic(box, src);
            ASSERT_TRUE(dst == expected) << box << " on " << size.w << " x " << size.h;
            MosaicFilter mosaic;
            mosaic.SetSamplingBox(box);
            Bitmap24 dst24;
            // The same tiling is checked through the filter's 24-bit Apply, which fills the empty
            // dst24.
            ASSERT_TRUE(mosaic.Apply(dst24, ToBitmap24(src)));
            ASSERT_TRUE(dst24.SamePixels(ToBitmap24(expected))) << box << " on 24 bits";
        }
    }
}

TEST(KernelFilter, CancelLeavesTheTargetAsItWas) {
    GaussianFilter blur(GaussianKind::Blur);
    const Bitmap32 src = RandomPicture32(64, 300, 5);
    Bitmap32 target = RandomPicture32(5, 5, 6);
    const Bitmap32 before = target;
    TaskControl control;
    // Only 0 passes percent < 1, so the first report above zero cancels the run. The target is 5 x
    // 5, unlike the 64 x 300 source, and must keep both its size and its bytes.
    control.OnProgress = [](int percent) { return percent < 1; };
    EXPECT_THROW(blur.Apply(target, src, &control), Cancelled);
    EXPECT_TRUE(target == before);
}

}  // namespace
}  // namespace kw
