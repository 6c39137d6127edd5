/*
 * Checks the affine transform against a plain per-pixel reference kept in namespace plain, and
 * also covers sampler edges, step kinds, change notification and empty results. The reference goes
 * through each output pixel. It measures the pixel from the output's centre, maps it back through
 * the inverted matrix, shifts it by half the source size so the two centres line up, and samples
 * there with nearest, bilinear or bicubic. A sample outside the source takes the back colour. The
 * main comparison runs every step list, sampler, source, back colour and SIMD level, in both 32
 * and 24 bits, on two threads.
 */
#include "editing/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/TaskControl.h"
#include "editing/Interpolate.h"
#include "tests/FilterReference.h"
#include "tests/ResampleReference.h"

namespace kw {
namespace {

// Plain per-pixel transform, written from the description, for the fast one to match.
namespace plain {

// Rounds with nearbyint, which under the default rounding mode sends halves to the even neighbour,
// then clamps to the byte range: 255.6 rounds to 256 and gives 255, and -3.2 gives 0.
uint8_t Clamp(float v) {
    const float r = std::nearbyint(v);
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// Truncation runs toward zero, so x = -0.9 gives -0, passes the test below and counts as inside;
// only points at -1 or beyond fail. NaN gets through the comparisons, which are all false for it,
// and is caught by isnan.
bool Bilinear(const Bitmap32& s, float x, float y, uint8_t* out, bool cubic) {
    const float tx = std::trunc(x);
    const float ty = std::trunc(y);
    if (tx < 0 || ty < 0 || tx > s.Width() - 1 || ty > s.Height() - 1 || std::isnan(x) ||
        std::isnan(y)) {
        return false;
    }
    const int xi = int(tx), yi = int(ty);
    // The fractions are negative for points in (-1, 0): x = -0.5 gives xi = 0 and fx = -0.5, which
    // later extrapolates.
    const float fx = x - float(xi), fy = y - float(yi);
    auto px = [&](int X, int Y) { return s.Pixel(X, Y); };
    // A point exactly on a pixel copies all four bytes, so only this path passes the fourth byte
    // through.
    if (fx == 0 && fy == 0) {
        std::memcpy(out, px(xi, yi), 4);
        return true;
    }
    // R is the cubic B-spline weight. At fx = 0 the four taps weigh 1/6, 2/3, 1/6 and 0, summing
    // to one, so a flat colour stays flat. Only the three colour channels are written.
    if (cubic) {
        auto R = [](float t) {
            auto P3 = [](float v) { return v > 0 ? v * v * v : 0.0f; };
            return (P3(t + 2) - 4 * P3(t + 1) + 6 * P3(t) - 4 * P3(t - 1)) / 6;
        };
        float sum[3] = {0, 0, 0};
        for (int ky = -1; ky <= 2; ++ky) {
            for (int kx = -1; kx <= 2; ++kx) {
                const int X = xi + kx, Y = yi + ky;
                // Taps outside the picture reuse the centre pixel (xi, yi), not the nearest edge
                // pixel.
                const bool in = X >= 0 && X < s.Width() && Y >= 0 && Y < s.Height();
                const uint8_t* p = in ? px(X, Y) : px(xi, yi);
                for (int c = 0; c < 3; ++c) {
                    sum[c] += float(p[c]) * R(float(kx) - fx) * R(fy - float(ky));
                }
            }
        }
        for (int c = 0; c < 3; ++c) {
            out[c] = Clamp(sum[c]);
        }
        return true;
    }
    // Neighbours are clamped to the last column and row, so a point between W-1 and W blends the
    // last pixel with itself.
    const int x1 = std::min(xi + 1, s.Width() - 1), y1 = std::min(yi + 1, s.Height() - 1);
    const uint8_t *p00 = px(xi, yi), *p10 = px(x1, yi), *p01 = px(xi, y1), *p11 = px(x1, y1);
    for (int c = 0; c < 3; ++c) {
        float v;
        // With one fraction zero, a single axis is interpolated and the step is rounded before it
        // is added. For p00 = 0, p01 = 255 and fy = 0.5 this gives nearbyint(127.5) = 128.
        if (fx == 0) {
            v = float(p00[c]) + std::nearbyint(fy * float(p01[c] - p00[c]));
        } else if (fy == 0) {
            v = float(p00[c]) + std::nearbyint(fx * float(p10[c] - p00[c]));
        } else {
            const float top = fx * float(p10[c] - p00[c]) + float(p00[c]);
            const float bottom = fx * float(p11[c] - p01[c]) + float(p01[c]);
            v = top + fy * (bottom - top);
        }
        out[c] = Clamp(v);
    }
    return true;
}

// Accepts [-0.5, W) and [-0.5, H); the negated test also rejects NaN. Rounding x in [W-0.5, W)
// gives W, which the min pulls back to the last column.
bool Nearest(const Bitmap32& s, float x, float y, uint8_t* out) {
    if (!(x >= -0.5f && x < s.Width() && y >= -0.5f && y < s.Height())) {
        return false;
    }
    const int xi = std::min(int(std::nearbyint(x)), s.Width() - 1);
    const int yi = std::min(int(std::nearbyint(y)), s.Height() - 1);
    std::memcpy(out, s.Pixel(xi, yi), 4);
    return true;
}

Bitmap32 Apply(const AffineTransform& t, const Bitmap32& s) {
    // The back colour keeps its low 24 bits with a zero fourth byte; without a back colour it is
    // all zero.
    const uint32_t back = t.BackColor().value_or(0) & 0xFFFFFF;
    const AffineMatrix m = t.Matrix();
    const double W = s.Width(), H = s.Height();
    // The source's corner points go through the forward matrix (x' = x*m11 + y*m21 + dx) and are
    // rounded; their extremes give the output size.
    const double xs[4] = {0, W, W, 0}, ys[4] = {0, 0, H, H};
    double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
    for (int k = 0; k < 4; ++k) {
        const double x = std::nearbyint(xs[k] * m.m11 + ys[k] * m.m21 + m.dx);
        const double y = std::nearbyint(xs[k] * m.m12 + ys[k] * m.m22 + m.dy);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // A zero-width or zero-height result, such as a 0% scale, gives an empty bitmap.
    if (maxX == minX || maxY == minY) {
        return Bitmap32();
    }
    Bitmap32 out(int(maxX - minX), int(maxY - minY));
    // The output centre is half its size, less one when the bound ends at 0. For identity on 17
    // columns, cx = 8.5; a -100% scale gives bounds -17..0, so cx = 7.5.
    const float cx = float(maxX - minX) / 2 - (maxX == 0 ? 1 : 0);
    const float cy = float(maxY - minY) / 2 - (maxY == 0 ? 1 : 0);
    // The 2×2 part and the offset are inverted in double precision and then narrowed to float.
    const double det = double(m.m11) * m.m22 - double(m.m12) * m.m21;
    const float n11 = float(m.m22 / det), n12 = float(-m.m12 / det), n21 = float(-m.m21 / det),
                n22 = float(m.m11 / det);
    const float ndx = float((double(m.dy) * m.m21 - double(m.dx) * m.m22) / det);
    const float ndy = float((double(m.dx) * m.m12 - double(m.dy) * m.m11) / det);
    for (int j = 0; j < out.Height(); ++j) {
        const double dj = float(j) - cy;
        // The row's part of the back-mapping is computed once per row; the column term is added
        // per pixel. For a 200% scale of 100 columns, u = (i - 100) * 0.5 + 50 = i / 2.
        const float rowU = float(dj * n21 + ndx + W / 2), rowV = float(dj * n22 + ndy + H / 2);
        for (int i = 0; i < out.Width(); ++i) {
            const float di = float(i) - cx;
            const float u = float(double(di * n11) + rowU), v = float(double(di * n12) + rowV);
            uint8_t* px = out.Pixel(i, j);
            // Bilinear and bicubic share one function; the flag chooses the cubic kernel.
            const bool inside = t.Resample() == Interpolation::NearestNeighbor
                                    ? Nearest(s, u, v, px)
                                    : Bilinear(s, u, v, px, t.Resample() == Interpolation::Bicubic);
            if (!inside) {
                std::memcpy(px, &back, 4);
            }
        }
    }
    return out;
}

}  // namespace plain

// Appends a scale step, in percent, and returns the transform so calls can chain.
AffineTransform& ScaleBy(AffineTransform& t, float x, float y) {
    TransformStep& step = t.Transformations().Add();
    step.SetKind(TransformKind::Scale);
    step.SetX(x);
    step.SetY(y);
    return t;
}

// Each column's value is 2x in all three channels, so a sampled value reads back as twice the
// source coordinate.
TEST(AffineTransform, TwiceTheSizeMatchesTheCentres) {
    // Column x of the source holds 2x in every channel.
    Bitmap24 src(100, 50);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            std::memset(src.Row(y) + 3 * x, 2 * x, 3);
        }
    }
    AffineTransform t;
    // 200% on both axes turns 100×50 into 200×100.
    ScaleBy(t, 200, 200);
    Bitmap32 out;
    ASSERT_TRUE(t.Apply(out, src));
    ASSERT_EQ(out.Width(), 200);
    ASSERT_EQ(out.Height(), 100);
    // Column 0 samples u = 0; column 199 samples u = 99.5, read as the last column; column 1
    // samples 0.5, halfway between the first two.
    EXPECT_EQ(out.Pixel(0, 10)[0], 0);
    EXPECT_EQ(out.Pixel(199, 10)[0], 198);
    EXPECT_EQ(out.Pixel(1, 10)[0], 1);
}

// A freshly added scale step defaults to 100% on both axes (checked below). Every output pixel
// then falls on a source pixel centre, and each sampler must reproduce the source exactly.
TEST(AffineTransform, IdentityScaleCopiesForEverySampler) {
    const Bitmap24 src = reference::Noise(17, 11, 3);
    const Bitmap32 expected = ToBitmap32(src);
    for (Interpolation r :
         {Interpolation::NearestNeighbor, Interpolation::Bilinear, Interpolation::Bicubic}) {
        AffineTransform t;
        t.SetResample(r);
        t.Transformations().Add().SetKind(TransformKind::Scale);
        EXPECT_EQ(t.Transformations()[0].X(), 100.0f);
        EXPECT_EQ(t.Transformations()[0].Y(), 100.0f);
        Bitmap32 out;
        ASSERT_TRUE(t.Apply(out, src));
        EXPECT_TRUE(out == expected) << static_cast<int>(r);
    }
}

// The sizes 9×7 and the scales 173%/151% put samples at uneven fractions and near the edges; every
// output pixel must still hold the fill colour exactly.
TEST(AffineTransform, BicubicKeepsAFlatColour) {
    Bitmap24 src(9, 7);
    src.Fill(200, 17, 90);
    AffineTransform t;
    t.SetResample(Interpolation::Bicubic);
    ScaleBy(t, 173, 151);
    Bitmap32 out;
    ASSERT_TRUE(t.Apply(out, src));
    for (int j = 0; j < out.Height(); ++j) {
        for (int i = 0; i < out.Width(); ++i) {
            const uint8_t* p = out.Pixel(i, j);
            ASSERT_TRUE(p[0] == 200 && p[1] == 17 && p[2] == 90) << i << "," << j;
        }
    }
}

// A uniform 3×2 picture, so only the inside/outside answer matters here, not the sampled value.
TEST(Samplers, TruncateBeforeTheInsideTest) {
    Bitmap32 src(3, 2);
    std::memset(src.Data(), 120, src.ByteSize());
    uint8_t out[4] = {};
    struct Case {
        float x, y;
        bool nearest, linear;
    };
    // -0.0000002 truncates to 0 and is inside; nearest also takes the last half pixel.
    for (const Case c : {Case{-0.0000002f, 0, true, true}, Case{-0.9f, 0, false, true},
                         Case{-1.0f, 0, false, false}, Case{2.7f, 1.9f, true, true},
                         Case{3.0f, 0, false, false}, Case{0, 2.0f, false, false}}) {
        EXPECT_EQ(SampleNearest(src.Data(), 3, 2, c.x, c.y, out), c.nearest) << c.x << "," << c.y;
        EXPECT_EQ(SampleBilinear(src.Data(), 3, 2, c.x, c.y, out), c.linear) << c.x << "," << c.y;
        EXPECT_EQ(SampleBicubic(src.Data(), 3, 2, c.x, c.y, out), c.linear) << c.x << "," << c.y;
    }
    // A small negative fraction extrapolates and is clamped to the byte range.
    Bitmap32 ramp(2, 1);
    ramp.Pixel(0, 0)[0] = 0;
    ramp.Pixel(1, 0)[0] = 255;
    ASSERT_TRUE(SampleBilinear(ramp.Data(), 2, 1, -0.5f, 0, out));
    EXPECT_EQ(out[0], 0);
}

// A new step starts as Rotate. Switching to Skew clears the angle. Each skew case first sets 0, so
// a refused value (90 or -270) leaves X at 0, while 180 and 45 are kept.
TEST(TransformStep, KindsAndRefusedSkews) {
    TransformSteps list;
    TransformStep& step = list.Add();
    EXPECT_EQ(step.Kind(), TransformKind::Rotate);
    step.SetAngle(30);
    step.SetKind(TransformKind::Skew);
    EXPECT_EQ(step.Angle(), 0.0f);
    for (const auto [value, kept] : {std::pair{90.0f, false}, std::pair{-270.0f, false},
                                     std::pair{180.0f, true}, std::pair{45.0f, true}}) {
        step.SetX(0);
        step.SetX(value);
        EXPECT_EQ(step.X(), kept ? value : 0.0f) << value;
    }
    // Switching to Scale sets X to 100%, which shows in the display name.
    step.SetKind(TransformKind::Scale);
    EXPECT_EQ(step.X(), 100.0f);
    EXPECT_EQ(step.DisplayName(), "Scale (100%, 100%)");
    // 370 degrees act as 10.
    TransformStep a, b;
    a.SetAngle(370);
    b.SetAngle(10);
    EXPECT_NEAR(a.Matrix().m12, b.Matrix().m12, 1e-6);
    EXPECT_NEAR(a.Matrix().m11, b.Matrix().m11, 1e-6);
}

// Between BeginUpdate and EndUpdate, changes are only marked pending; EndUpdate then reports them
// once.
TEST(AffineTransform, StepChangesReachTheChangeEventOncePerBracket) {
    AffineTransform t;
    int changes = 0;
    t.SetOnChange([&](PictureProcess&) { ++changes; });
    t.BeginUpdate();
    ScaleBy(t, 50, 25);
    t.SetResample(Interpolation::Bicubic);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(t.ChangePending());
    t.EndUpdate();
    EXPECT_EQ(changes, 1);
    // 25% on Y gives m22 = 0.25.
    EXPECT_EQ(t.Matrix().m22, 0.25f);
    // Setting the resample already in use, and setting X to the value it already has, raise no
    // change.
    t.SetResample(Interpolation::Bicubic);  // no change
    t.Transformations()[0].SetX(50);
    EXPECT_EQ(changes, 1);
    AffineTransform copy;
    // Assign copies both the steps (the matrix) and the resample.
    copy.Assign(t);
    EXPECT_TRUE(copy.Matrix() == t.Matrix());
    EXPECT_EQ(copy.Resample(), Interpolation::Bicubic);
}

// A 0% X scale collapses the result; Apply reports false and leaves the 2×2 target as it was. An
// empty source does the same.
TEST(AffineTransform, EmptyResultsLeaveTheTarget) {
    Bitmap32 target(2, 2);
    AffineTransform t;
    ScaleBy(t, 0, 100);
    EXPECT_FALSE(t.Apply(target, reference::Noise(5, 5, 1)));
    AffineTransform any;
    EXPECT_FALSE(any.Apply(target, Bitmap24()));
    EXPECT_EQ(target.Width(), 2);
}

// Every vector level against the plain per-pixel arithmetic: scales (per-axis weights) and
// any other matrix (per-pixel points), odd sizes that leave partly filled vectors, a back
// colour, and fourth bytes that only a pixel copied whole passes on. The 24-bit output holds
// the same colours.
TEST(AffineTransform, MatchesThePlainArithmetic) {
    struct Step {
        TransformKind kind;
        float a, b;
    };
    // The lists include a mirror (-100%), fractional offsets, quarter and half turns, a skew, and
    // chains of two or three steps.
    const std::vector<std::vector<Step>> transforms = {
        {{TransformKind::Scale, 153, 171}},
        {{TransformKind::Scale, 37, 61}},
        {{TransformKind::Scale, 102, 102}},
        {{TransformKind::Scale, 200, 300}},
        {{TransformKind::Scale, -100, 100}},
        {{TransformKind::Scale, 150, 150}, {TransformKind::Offset, 0.5f, -0.25f}},
        {{TransformKind::Rotate, 33, 0}},
        {{TransformKind::Rotate, 90, 0}},
        {{TransformKind::Rotate, 180, 0}},
        {{TransformKind::Skew, 0, 25}},
        {{TransformKind::Rotate, -57, 0}, {TransformKind::Scale, 140, 90}},
        {{TransformKind::Scale, 130, 70},
         {TransformKind::Skew, 20, -10},
         {TransformKind::Offset, 3, -2}},
    };
    // The 1×1 and 2×3 sources have fewer pixels than a vector holds.
    const Bitmap32 sources[] = {test::RandomPicture32(23, 17, 9), test::RandomPicture32(1, 1, 2),
                                test::RandomPicture32(2, 3, 4), test::RandomPicture32(9, 31, 5)};
    // SSE2 is always tested; AVX2 only when the CPU offers it.
    std::vector<SimdLevel> levels = {SimdLevel::Sse2};
    if (BestSimdLevel() == SimdLevel::Avx2) {
        levels.push_back(SimdLevel::Avx2);
    }
    // Two threads, so the output is split between workers.
    TaskControl two;
    two.Threads = 2;
    for (const auto& steps : transforms) {
        for (const Interpolation r :
             {Interpolation::NearestNeighbor, Interpolation::Bilinear, Interpolation::Bicubic}) {
            AffineTransform t;
            t.SetResample(r);
            for (const Step& s : steps) {
                TransformStep& step = t.Transformations().Add();
                step.SetKind(s.kind);
                // Each step receives a as both its angle and its X, and b as its Y, whatever its
                // kind.
                step.SetAngle(s.a);
                step.SetX(s.a);
                step.SetY(s.b);
            }
            // Each case runs once without a back colour and once with one.
            for (const std::optional<uint32_t> back : {std::optional<uint32_t>(), {0x00C08040u}}) {
                t.SetBackColor(back);
                for (const Bitmap32& src : sources) {
                    const Bitmap32 expected = plain::Apply(t, src);
                    // Passing the expectation through 24 bits drops the fourth byte, since a
                    // 24-bit target cannot hold it.
                    const Bitmap32 expected24 = ToBitmap32(ToBitmap24(expected));
                    const Bitmap24 src24 = ToBitmap24(src);
                    for (const SimdLevel level : levels) {
                        const std::string what =
                            t.Transformations()[0].DisplayName() + " resample " +
                            std::to_string(static_cast<int>(r)) + " source " +
                            std::to_string(src.Width()) + "x" + std::to_string(src.Height()) +
                            " level " + std::to_string(static_cast<int>(level)) +
                            (back ? " with back colour" : "");
                        Bitmap32 actual;
                        // Apply must return true exactly when the reference result is non-empty.
                        EXPECT_EQ(t.Apply(actual, Bitmap32Source(src), &two, level),
                                  !expected.Empty());
                        EXPECT_TRUE(actual == expected) << what;
                        Bitmap24 actual24;
                        EXPECT_EQ(t.Apply(actual24, src24, &two, level), !expected.Empty());
                        EXPECT_TRUE(ToBitmap32(actual24) == expected24) << what << " in 24 bits";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kw
