/*
 * Builds the kernels of the integer convolution filters and hands their pixels to ConvolvePixels
 * or MosaicPixels. A fixed kernel is copied from a table. A Gaussian kernel is computed in floats,
 * cut, quantised and set together with its divisor. The mosaic keeps only a kernel size. Every
 * Apply runs one Convolve from the source into a fresh bitmap, which replaces the target only
 * after that pass returns. The size must always be set before the weights, because SetKernel
 * checks the count against the current size.
 */
#include "editing/KernelFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/Error.h"
#include "base/TaskControl.h"

namespace kw {

// ---- the fixed kernels ----

namespace {

// One fixed kernel: a square of side x side weights, row by row, and its divisor; the bias is
// 0 for all of them.
struct FixedKernelRow {
    FixedKernel kernel;
    uint16_t side;
    int32_t divisor;
    std::array<int32_t, 25> weights;  // the first side x side count
};

// In every row except HighPass and Edge the weights add up to the divisor, so a flat area keeps
// its tone. In those two the weights add up to 0, so with the bias of 0 a flat area comes out as
// 0.
constexpr FixedKernelRow kFixedKernels[] = {
    {FixedKernel::Average, 3, 9, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {FixedKernel::AverageMore, 5, 25, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                       1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {FixedKernel::Blur, 3, 14, {1, 2, 1, 2, 2, 2, 1, 2, 1}},
    {FixedKernel::BlurMore, 5, 32, {0, 1, 1, 1, 0, 1, 2, 2, 2, 1, 1, 2, 4,
                                    2, 1, 1, 2, 2, 2, 1, 0, 1, 1, 1, 0}},
    {FixedKernel::Smooth, 3, 11, {1, 1, 1, 1, 3, 1, 1, 1, 1}},
    {FixedKernel::SmoothCircle, 5, 21, {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                        1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0}},
    {FixedKernel::SmoothCone, 5, 25, {0, 0, 1, 0, 0, 0, 2, 2, 2, 0, 1, 2, 5,
                                      2, 1, 0, 2, 2, 2, 0, 0, 0, 1, 0, 0}},
    {FixedKernel::SmoothPyramidal, 5, 81, {1, 2, 3, 2, 1, 2, 4, 6, 4, 2, 3, 6, 9,
                                           6, 3, 2, 4, 6, 4, 2, 1, 2, 3, 2, 1}},
    {FixedKernel::Sharpen, 3, 1, {0, -1, 0, -1, 5, -1, 0, -1, 0}},
    {FixedKernel::SharpenMore, 3, 1, {-1, -1, -1, -1, 9, -1, -1, -1, -1}},
    {FixedKernel::LowPass, 3, 16, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    {FixedKernel::HighPass, 3, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    {FixedKernel::Edge, 3, 1, {-1, -2, -1, -2, 12, -2, -1, -2, -1}},
};

// Linear search by kind; the table has one row for each of the thirteen FixedKernel values.
const FixedKernelRow& RowOf(FixedKernel kernel) {
    return *std::find_if(std::begin(kFixedKernels), std::end(kFixedKernels),
                         [kernel](const FixedKernelRow& row) { return row.kernel == kernel; });
}

}  // namespace

// ---- KernelFilter ----

KernelFilter::KernelFilter(FixedKernel kernel) {
    const FixedKernelRow& row = RowOf(kernel);
    // The size comes first because SetKernelSize zero-fills the weights and SetKernel rejects any
    // count other than width x height.
    SetKernelSize(row.side, row.side);
    // Every row is padded to 25 weights, and only the first side x side are passed: 9 for a 3 x 3
    // kernel.
    SetKernel(std::span(row.weights).first(size_t{row.side} * row.side));
    SetDivisor(row.divisor);
}

void KernelFilter::SetBias(int32_t value) {
    ChangeProperty(bias_, value);
}

void KernelFilter::SetDivisor(int32_t value) {
    ChangeProperty(divisor_, value);
}

int32_t KernelFilter::KernelAt(int column, int row) const {
    // A filter without weights has an empty kernel_, so every position reads 0. Otherwise column
    // must be below the width and row below the height, and nothing checks this.
    if (!keepsWeights_) {
        return 0;
    }
    return kernel_[static_cast<size_t>(row) * width_ + static_cast<size_t>(column)];
}

IntKernelView KernelFilter::KernelView() const {
    return {width_, height_, kernel_.data(), divisor_, bias_};
}

void KernelFilter::SetKernel(std::span<const int32_t> weights) {
    const size_t expected = static_cast<size_t>(width_) * height_;
    // A filter without weights also takes an empty set.
    if (weights.size() != expected && !(weights.empty() && !keepsWeights_)) {
        throw Error("Ядро фильтра: ожидалось " + std::to_string(expected) + " весов, получено " +
                    std::to_string(weights.size()));
    }
    // A filter without weights stores nothing, so an accepted empty span ends here.
    if (!keepsWeights_) {
        return;
    }
    // Changed fires only when some weight differs, so storing the same weights again reports no
    // change.
    if (!std::equal(weights.begin(), weights.end(), kernel_.begin())) {
        std::copy(weights.begin(), weights.end(), kernel_.begin());
        Changed();
    }
}

bool KernelFilter::SetKernelSize(uint16_t width, uint16_t height) {
    if (width == width_ && height == height_) {
        return false;
    }
    width_ = width;
    height_ = height;
    // Any change of size discards the old weights. A filter without weights keeps kernel_ empty
    // even at 65535 x 65535.
    kernel_.assign(keepsWeights_ ? static_cast<size_t>(width) * height : 0, 0);
    Changed();
    return true;
}

void KernelFilter::Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                            const TaskControl* control) {
    ConvolvePixels(KernelView(), source, target, width, height, control);
}

void KernelFilter::Convolve(uint8_t* target, const uint8_t* source, int height, int width,
                            const TaskControl* control) {
    // This overload takes height before width. The buffer is packed at 4 bytes per pixel, so a row
    // is 4 x width bytes.
    const auto stride = 4 * static_cast<ptrdiff_t>(width);
    Convolve(PixelSpan{target, stride, 4}, ConstPixelSpan{source, stride, 4}, width, height,
             control);
}

bool KernelFilter::Run(Bitmap32& target, const Bitmap32Source& source, const TaskControl* control) {
    if (!source.Valid()) {
        return false;
    }
    // The pass writes into this local bitmap, which is moved into target only once Convolve has
    // returned; that is how a throw leaves target unchanged.
    Bitmap32 result;
    uint8_t* pixels = PrepareTarget(result, source.Width(), source.Height());
    if (pixels == nullptr) {
        return false;
    }
    Convolve(pixels, source.Pixels(), source.Height(), source.Width(), control);
    target = std::move(result);
    return true;
}

bool KernelFilter::Apply(Bitmap32& target, const Bitmap32& source, const TaskControl* control) {
    return Run(target, Bitmap32Source(source), control);
}

bool KernelFilter::Apply(Bitmap32& target, const Bitmap24& source, const TaskControl* control) {
    return Run(target, Bitmap32Source(source, control), control);
}

bool KernelFilter::Apply(Bitmap24& target, const Bitmap24& source, const TaskControl* control) {
    if (source.Empty()) {
        return false;
    }
    // Walked from the bottom row up, a top-down picture is in memory order.
    const int h = source.Height();
    const auto stride = static_cast<ptrdiff_t>(source.Stride());
    // Both spans start at Row(h - 1) and step by -Stride, 3 bytes per pixel, so the result has the
    // same top-down layout as the source.
    Bitmap24 result = Bitmap24::ForOverwrite(source.Width(), h);
    Convolve(PixelSpan{result.Row(h - 1), -stride, 3},
             ConstPixelSpan{source.Row(h - 1), -stride, 3}, source.Width(), h, control);
    target = std::move(result);
    return true;
}

// ---- the Gaussian kinds ----

namespace {

// The rings are cut from n = 50 inward, so no Gaussian kernel is larger than 101 x 101.
constexpr int kTableHalf = 50;

// g(x, y) for x and y from -50 to 50.
class GaussianTable {
public:
    float& At(int x, int y) { return cells_[Index(x, y)]; }
    float At(int x, int y) const { return cells_[Index(x, y)]; }

private:
    static size_t Index(int x, int y) {
        return static_cast<size_t>(y + kTableHalf) * (2 * kTableHalf + 1) +
               static_cast<size_t>(x + kTableHalf);
    }
    std::array<float, (2 * kTableHalf + 1) * (2 * kTableHalf + 1)> cells_{};
};

// round(scale x g) over the (2n + 1)^2 square, row by row from y = n down to -n. When the
// radius is so small that these do not fit (scale beyond a float, or sums that would overflow
// 32 bits), the same shape is rescaled to the largest weights that fit.
std::vector<int32_t> Quantize(const GaussianTable& table, int n, float scale) {
    // The unsharp mask's weights add up to three times the blur's at most; its sums of 255s
    // must stay within 32 bits.
    constexpr double kMaxSum = std::numeric_limits<int32_t>::max() / (3.0 * 255.0);
    // This first pass only finds the sum the rounded weights would have at this scale, to decide
    // whether they fit.
    double sum = 0.0;
    for (int y = n; y >= -n; --y) {
        for (int x = -n; x <= n; ++x) {
            sum += static_cast<double>(std::nearbyint(scale * table.At(x, y)));
        }
    }
    // The test fails when scale is infinite, for example when the corner cell underflows to 0 at a
    // tiny radius, or when the sum exceeds kMaxSum, about 2807168.17. The weights are then
    // rescaled so that the square's mass (1 after CutTail) maps to 2807168.
    const bool fits = std::isfinite(scale) && sum <= kMaxSum;
    double factor = 0.0;
    if (!fits) {
        double mass = 0.0;
        for (int y = -n; y <= n; ++y) {
            for (int x = -n; x <= n; ++x) {
                mass += table.At(x, y);
            }
        }
        factor = std::floor(kMaxSum) / mass;
    }
    std::vector<int32_t> q;
    q.reserve(static_cast<size_t>(2 * n + 1) * static_cast<size_t>(2 * n + 1));
    for (int y = n; y >= -n; --y) {
        for (int x = -n; x <= n; ++x) {
            const double v = fits ? static_cast<double>(std::nearbyint(scale * table.At(x, y)))
                                  : std::nearbyint(factor * table.At(x, y));
            q.push_back(static_cast<int32_t>(v));
        }
    }
    return q;
}

// The Gaussian of the radius over the whole table, its cells adding up to 1.
GaussianTable NormalisedGaussian(float radius) {
    // a = -2r², so exp((x² + y²) / a) = exp(-(x² + y²) / 2r²). SetRadius accepts only positive
    // values and the start value is 1, so a is never 0.
    const float a = -2.0f * radius * radius;
    GaussianTable g;
    float sum = 0.0f;
    for (int y = -kTableHalf; y <= kTableHalf; ++y) {
        for (int x = -kTableHalf; x <= kTableHalf; ++x) {
            g.At(x, y) = static_cast<float>(std::exp(static_cast<double>(x * x + y * y) / a));
            sum += g.At(x, y);
        }
    }
    for (int y = -kTableHalf; y <= kTableHalf; ++y) {
        for (int x = -kTableHalf; x <= kTableHalf; ++x) {
            g.At(x, y) /= sum;
        }
    }
    return g;
}

// Cuts the tail: whole rings go while what they hold stays below half a step of 255. Returns
// the half size n that is kept, the (2n + 1)^2 square then renormalised to add up to 1.
int CutTail(GaussianTable& g) {
    int n = kTableHalf;
    float tail = 0.0f;
    // Each ring's mass is estimated as 4 x g(n, 0), and n stops at 1, so at least 3 x 3 is kept.
    // At radius 1, rings 50 down to 4 add about 0.0002 and ring 3 adds about 0.0071, which takes
    // the tail past 1/510 ≈ 0.00196; ring 3 is dropped as well, leaving n = 2.
    while (n > 1 && static_cast<double>(tail) < 1.0 / 510.0) {
        tail += 4.0f * g.At(n, 0);
        --n;
    }
    float kept = 0.0f;
    for (int y = -n; y <= n; ++y) {
        for (int x = -n; x <= n; ++x) {
            kept += g.At(x, y);
        }
    }
    for (int y = -n; y <= n; ++y) {
        for (int x = -n; x <= n; ++x) {
            g.At(x, y) /= kept;
        }
    }
    return n;
}

}  // namespace

GaussianFilter::GaussianFilter(GaussianKind kind) : kind_(kind) {
    RebuildKernel();
}

void GaussianFilter::SetRadius(float value) {
    if (!(value > 0.0f) || value == radius_) {
        return;
    }
    radius_ = value;
    RebuildKernel();
}

void GaussianFilter::RebuildKernel() {
    GaussianTable g = NormalisedGaussian(radius_);
    const int n = CutTail(g);
    // The scale 1 / g(n, n) makes the corner weight 1 and every other weight its rounded ratio to
    // the corner. At radius 1 with n = 2 the weights are round(e^(4 - (x² + y²)/2)): centre 55,
    // (1,0) 33, (1,1) 20, (2,0) 7, (2,1) 4, (2,2) 1, adding up to 331.
    std::vector<int32_t> weights = Quantize(g, n, 1.0f / g.At(n, n));
    const int32_t sum = std::accumulate(weights.begin(), weights.end(), int32_t{0});
    if (kind_ == GaussianKind::UnsharpMask) {
        for (int32_t& w : weights) {
            w = -w;
        }
        // All weights are negated and 2 x sum is added to the centre (index size/2 of the odd
        // square), so the weights still add up to the divisor. At radius 1 the centre is -55 + 662
        // = 607 and the total is 331, so flat areas stay unchanged.
        weights[weights.size() / 2] += 2 * sum;
    }
    BeginUpdate();
    const auto side = static_cast<uint16_t>(2 * n + 1);
    // The size is set before the weights inside BeginUpdate/EndUpdate, since SetKernel checks the
    // count against the new size.
    SetKernelSize(side, side);
    SetKernel(weights);
    SetDivisor(sum);
    EndUpdate();
}

// ---- the mosaic ----

MosaicFilter::MosaicFilter() : KernelFilter(false) {
    // This filter keeps no weights, so the box costs no weight storage; 3 makes the kernel 3 x 3.
    SetSamplingBox(3);
}

int MosaicFilter::SamplingBox() const {
    // A size set through SetKernelSize with unequal sides gives 0 here, and Convolve then throws.
    return KernelWidth() == KernelHeight() ? KernelWidth() : 0;
}

void MosaicFilter::SetSamplingBox(int value) {
    // 0, negative values and values above 65535 leave the size as it was.
    if (value >= 1 && value <= std::numeric_limits<uint16_t>::max()) {
        SetKernelSize(static_cast<uint16_t>(value), static_cast<uint16_t>(value));
    }
}

void MosaicFilter::Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                            const TaskControl* control) {
    const int box = SamplingBox();
    if (box < 1) {
        throw Error("Мозаика: ядро фильтра должно быть квадратным");
    }
    const int64_t cells = int64_t{box} * box;
    // The divisor follows box x box only while that fits in int32, up to box 46340 (46340² =
    // 2147395600); above that it keeps its last value. MosaicPixels divides by box x box itself.
    if (cells <= std::numeric_limits<int32_t>::max()) {
        SetDivisor(static_cast<int32_t>(cells));
    }
    MosaicPixels(box, source, target, width, height, control);
}

}  // namespace kw
