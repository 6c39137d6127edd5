#include "editing/KernelFilters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"
#include "tests/FilterReference.h"

namespace kw {
namespace {

Bitmap32 Flat(int w, int h, uint8_t value) {
    Bitmap32 bmp(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bmp.Pixel(x, y)[0] = bmp.Pixel(x, y)[1] = bmp.Pixel(x, y)[2] = value;
        }
    }
    return bmp;
}

Bitmap32 Filtered(KernelFilter& filter, const Bitmap32& src) {
    Bitmap32 out;
    EXPECT_TRUE(filter.Apply(out, src));
    return out;
}

std::vector<int32_t> KernelOf(const KernelFilter& f) {
    return {f.Kernel().begin(), f.Kernel().end()};
}

struct FlatCase {
    std::string name;
    std::function<std::unique_ptr<KernelFilter>()> make;
    bool keepsTone;  // false: the weights add up to 0 and the picture turns black
};

std::function<std::unique_ptr<KernelFilter>()> Fixed(FixedKernel kernel) {
    return [kernel] { return std::make_unique<KernelFilter>(kernel); };
}
std::function<std::unique_ptr<KernelFilter>()> Gaussian(GaussianKind kind) {
    return [kind] { return std::make_unique<GaussianFilter>(kind); };
}

// Out-of-picture neighbours count as the centre, so a flat picture stays flat at the borders
// too: averaging kernels keep its tone, zero-sum kernels make it black.
TEST(Filters, FlatPictureKeepsItsToneOrTurnsBlack) {
    const std::vector<FlatCase> cases = {
        {"Blur", Fixed(FixedKernel::Blur), true},
        {"BlurMore", Fixed(FixedKernel::BlurMore), true},
        {"Smooth", Fixed(FixedKernel::Smooth), true},
        {"SmoothCircle", Fixed(FixedKernel::SmoothCircle), true},
        {"SmoothCone", Fixed(FixedKernel::SmoothCone), true},
        {"SmoothPyramidal", Fixed(FixedKernel::SmoothPyramidal), true},
        {"Average", Fixed(FixedKernel::Average), true},
        {"AverageMore", Fixed(FixedKernel::AverageMore), true},
        {"LowPass", Fixed(FixedKernel::LowPass), true},
        {"Sharpen", Fixed(FixedKernel::Sharpen), true},
        {"SharpenMore", Fixed(FixedKernel::SharpenMore), true},
        {"GaussianBlur", Gaussian(GaussianKind::Blur), true},
        {"UnsharpMask", Gaussian(GaussianKind::UnsharpMask), true},
        {"HighPass", Fixed(FixedKernel::HighPass), false},
        {"Edge", Fixed(FixedKernel::Edge), false},
    };
    const Bitmap32 flat = Flat(7, 6, 137);
    for (const FlatCase& c : cases) {
        auto filter = c.make();
        EXPECT_TRUE(Filtered(*filter, flat) == Flat(7, 6, c.keepsTone ? 137 : 0)) << c.name;
    }
}

TEST(Filters, SharpenOfAWhiteDot) {
    Bitmap32 dot = Flat(5, 5, 100);
    dot.Pixel(2, 2)[0] = dot.Pixel(2, 2)[1] = dot.Pixel(2, 2)[2] = 255;
    KernelFilter sharpen(FixedKernel::Sharpen);
    const Bitmap32 out = Filtered(sharpen, dot);
    EXPECT_EQ(out.Pixel(2, 2)[1], 255);  // 875, clamped
    for (const auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}}) {
        EXPECT_EQ(out.Pixel(x, y)[1], 0);  // -55, clamped
    }
    for (const auto [x, y] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}, {0, 0}}) {
        EXPECT_EQ(out.Pixel(x, y)[1], 100);
    }
}

TEST(Filters, NegativeSumsDivideTowardZero) {
    KernelFilter filter;
    filter.SetKernelSize(1, 1);
    const int32_t weight = -7;
    filter.SetKernel({&weight, 1});
    filter.SetDivisor(3);
    filter.SetBias(3);
    // -7 div 3 = -2 (not -3), plus 3 gives 1.
    EXPECT_EQ(Filtered(filter, Flat(1, 1, 1)).Pixel(0, 0)[0], 1);
}

TEST(Filters, EmptyPictureIsNotFiltered) {
    KernelFilter blur(FixedKernel::Blur);
    Bitmap32 target;
    EXPECT_FALSE(blur.Apply(target, Bitmap32()));
}

TEST(Filters, KernelOffsetsAndSizeChanges) {
    KernelFilter filter;
    int changes = 0;
    filter.SetOnChange([&](PictureProcess&) { ++changes; });
    EXPECT_TRUE(filter.SetKernelSize(4, 5));
    EXPECT_FALSE(filter.SetKernelSize(4, 5));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(filter.XFrom(), -2);
    EXPECT_EQ(filter.XTo(), 1);
    EXPECT_EQ(filter.YFrom(), -2);
    EXPECT_EQ(filter.YTo(), 2);
    EXPECT_EQ(KernelOf(filter), std::vector<int32_t>(20, 0));
    filter.SetDivisor(1);  // unchanged: no event
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(filter.SetKernel(std::vector<int32_t>(3, 1)), Error);
}

TEST(GaussianFilters, RadiusOneAndOneHalf) {
    GaussianFilter blur(GaussianKind::Blur);
    EXPECT_EQ(blur.Radius(), 1.0f);
    EXPECT_EQ(blur.KernelWidth(), 5);
    EXPECT_EQ(blur.Divisor(), 331);
    const std::vector<int32_t> one = {1,  4, 7, 4,  1,  4,  20, 33, 20, 4, 7, 33, 55,
                                      33, 7, 4, 20, 33, 20, 4,  1,  4,  7, 4, 1};
    EXPECT_EQ(KernelOf(blur), one);

    GaussianFilter unsharp(GaussianKind::UnsharpMask);
    std::vector<int32_t> negated = one;
    for (int32_t& w : negated) {
        w = -w;
    }
    negated[12] = 607;
    EXPECT_EQ(KernelOf(unsharp), negated);
    EXPECT_EQ(unsharp.Divisor(), 331);

    blur.SetRadius(0.5f);
    EXPECT_EQ(KernelOf(blur), (std::vector<int32_t>{1, 7, 1, 7, 55, 7, 1, 7, 1}));
    EXPECT_EQ(blur.Divisor(), 87);
}

TEST(GaussianFilters, HalfSizesOfTheDialogRadii) {
    // Upper slider position (radius x 10) of each half size 1 .. 11.
    const int upper[] = {8, 12, 15, 19, 23, 27, 32, 36, 40, 45, 50};
    int position = 3;
    for (int n = 1; n <= 11; ++n) {
        for (; position <= upper[n - 1]; ++position) {
            GaussianFilter blur(GaussianKind::Blur);
            blur.SetRadius(static_cast<float>(position) / 10.0f);
            EXPECT_EQ(blur.KernelWidth(), 2 * n + 1) << "radius " << position / 10.0;
            EXPECT_EQ(blur.KernelAt(0, 0), 1) << "radius " << position / 10.0;
        }
    }
}

TEST(GaussianFilters, RadiusRules) {
    GaussianFilter blur(GaussianKind::Blur);
    int changes = 0;
    blur.SetOnChange([&](PictureProcess&) { ++changes; });
    blur.SetRadius(0.0f);  // the slider at 0: ignored, radius 1.0 stays
    blur.SetRadius(-2.0f);
    blur.SetRadius(1.0f);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(blur.Divisor(), 331);
    blur.SetRadius(2.0f);
    EXPECT_EQ(changes, 1);  // one rebuild, one change
}

// Below 0.3 the exact weights would not fit 32 bits; the rescaled kernel keeps the shape.
TEST(GaussianFilters, TheTwoLowestRadii) {
    GaussianFilter blur(GaussianKind::Blur);
    blur.SetRadius(0.1f);
    EXPECT_EQ(blur.KernelWidth(), 3);
    const Bitmap32 src = test::RandomPicture32(9, 7, 8);
    Bitmap32 copy = Filtered(blur, src);
    for (size_t i = 3; i < copy.ByteSize(); i += 4) {
        copy.Data()[i] = src.Data()[i];
    }
    EXPECT_TRUE(copy == src);  // the neighbours' share is far below one step

    blur.SetRadius(0.2f);
    const int32_t side = blur.KernelAt(1, 0);
    EXPECT_GT(side, 0);
    EXPECT_GT(blur.KernelAt(1, 1), 1000 * side);
    EXPECT_LT(int64_t{blur.Divisor()} * 255 * 3, int64_t{1} << 31);
    GaussianFilter unsharp(GaussianKind::UnsharpMask);
    unsharp.SetRadius(0.2f);
    EXPECT_EQ(unsharp.KernelAt(1, 0), -side);
}

TEST(Mosaic, BoxOneCopiesThePicture) {
    MosaicFilter mosaic;
    EXPECT_EQ(mosaic.SamplingBox(), 3);
    mosaic.SetSamplingBox(1);
    const Bitmap32 src = test::RandomPicture32(6, 4, 2);
    Bitmap32 out = Filtered(mosaic, src);
    for (size_t i = 3; i < out.ByteSize(); i += 4) {
        out.Data()[i] = src.Data()[i];
    }
    EXPECT_TRUE(out == src);
}

// Box 5 on 10 x 10: windows -2..2 (clipped to 0..2) and 3..7; columns 8, 9 and the last two
// memory rows belong to no window and take the nearest one's colour.
TEST(Mosaic, TilesOfFiveOnTenByTen) {
    Bitmap32 src(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            src.Pixel(x, y)[0] = static_cast<uint8_t>(10 * x);
            src.Pixel(x, y)[2] = static_cast<uint8_t>(10 * y);
        }
    }
    MosaicFilter mosaic;
    mosaic.SetSamplingBox(5);
    const Bitmap32 out = Filtered(mosaic, src);
    EXPECT_EQ(mosaic.Divisor(), 25);
    // Blue grows with the column and red with the row. The window at the origin (0, 0)
    // counts its 16 cells outside the picture as that origin (0): the 3 x 3 inside hold
    // 3 x (0 + 10 + 20) = 90, and 90 / 25 = 3. Beside the border one axis clips: 150 / 25 = 6.
    auto expected = [](int along, int across) { return along >= 3 ? 50 : (across < 3 ? 3 : 6); };
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(out.Pixel(x, y)[0], expected(x, y)) << x << ", " << y;
            ASSERT_EQ(out.Pixel(x, y)[2], expected(y, x)) << x << ", " << y;
        }
    }
    mosaic.SetSamplingBox(0);  // refused
    EXPECT_EQ(mosaic.SamplingBox(), 5);
}

// The mosaic uses only the side of its box; a full set of 65535 x 65535 zero weights took
// 17 GB and most of a minute before the picture was even touched.
TEST(Mosaic, TheLargestBoxKeepsNoWeights) {
    MosaicFilter mosaic;
    mosaic.SetSamplingBox(65535);
    EXPECT_EQ(mosaic.SamplingBox(), 65535);
    EXPECT_TRUE(mosaic.Kernel().empty());
    EXPECT_EQ(mosaic.KernelAt(65534, 65534), 0);
    const Bitmap32 out = Filtered(mosaic, test::RandomPicture32(6, 4, 2));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {  // one tile: one colour
            ASSERT_EQ(std::memcmp(out.Pixel(x, y), out.Pixel(0, 0), 3), 0) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace kw
