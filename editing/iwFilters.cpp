/*
 * Implements the convolution filters. TImageBaseFilter holds an integer kernel with a divisor and
 * a bias, announces each real change through Changed, and runs ConvolvePixels over 32- or 24-bit
 * pictures. The fixed kinds set their kernel once in the constructor through SetFixedKernel. The
 * Gaussian kinds compute a normalised Gaussian table from the radius, trim its tail and quantise
 * it, and the blur or unsharp-mask subclass then turns it into weights. The mosaic keeps no
 * weights and uses the kernel size as its box.
 */
#include "editing/iwFilters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "card/KwError.h"
#include "editing/TaskControl.h"

namespace kw {

// ---- TImageBaseFilter ----

TImageBaseFilter::TImageBaseFilter(void* owner) : TImageBaseProcess(owner) {}

// With keepsWeights_ false the filter holds only a size: kernel_ stays empty and KernelAt returns
// 0.
TImageBaseFilter::TImageBaseFilter(void* owner, bool keepsWeights)
    : TImageBaseProcess(owner), keepsWeights_(keepsWeights) {}

void TImageBaseFilter::SetBias(int32_t value) {
    if (bias_ != value) {
        bias_ = value;
        Changed();
    }
}

void TImageBaseFilter::SetDivisor(int32_t value) {
    if (divisor_ != value) {
        divisor_ = value;
        Changed();
    }
}

int32_t TImageBaseFilter::KernelAt(int column, int row) const {
    if (!keepsWeights_) {
        return 0;
    }
    // column must be below the kernel width and row below its height; weights are stored row after
    // row, so (2, 1) in a 3-wide kernel is entry 5.
    return kernel_[static_cast<size_t>(row) * width_ + static_cast<size_t>(column)];
}

IntKernelView TImageBaseFilter::KernelView() const {
    // The view points into kernel_, so resizing the kernel can invalidate it.
    return {width_, height_, kernel_.data(), divisor_, bias_};
}

void TImageBaseFilter::SetKernel(std::span<const int32_t> weights) {
    const size_t expected = static_cast<size_t>(width_) * height_;
    // A filter without weights also takes the empty set that another such filter hands over.
    if (weights.size() != expected && !(weights.empty() && !keepsWeights_)) {
        throw Error("Ядро фильтра: ожидалось " + std::to_string(expected) + " весов, получено " +
                    std::to_string(weights.size()));
    }
    if (!keepsWeights_) {
        return;
    }
    // Only a differing set is copied and announced, so passing the same weights again sends no
    // change.
    if (!std::equal(weights.begin(), weights.end(), kernel_.begin())) {
        std::copy(weights.begin(), weights.end(), kernel_.begin());
        Changed();
    }
}

// Returns whether the size changed. The weights are reset to zeros, or to empty for a filter
// without weights, so any weights must be set after the size.
bool TImageBaseFilter::SetKernelSize(uint16_t width, uint16_t height) {
    if (width == width_ && height == height_) {
        return false;
    }
    width_ = width;
    height_ = height;
    kernel_.assign(keepsWeights_ ? static_cast<size_t>(width) * height : 0, 0);
    Changed();
    return true;
}

void TImageBaseFilter::Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                                const TaskControl* control) {
    ConvolvePixels(KernelView(), source, target, width, height, control);
}

// Note the order height, width here, unlike the span overload; rows are packed 4-byte pixels, 4 ×
// width bytes apart.
void TImageBaseFilter::Convolve(uint8_t* target, const uint8_t* source, int height, int width,
                                const TaskControl* control) {
    const auto stride = 4 * static_cast<ptrdiff_t>(width);
    Convolve(PixelSpan{target, stride, 4}, ConstPixelSpan{source, stride, 4}, width, height,
             control);
}

bool TImageBaseFilter::Run(Bitmap32& target, const TGraphicRGB& source,
                           const TaskControl* control) {
    if (!source.Valid()) {
        return false;
    }
    // The result is built aside and moved into target only on success, so a false return or a
    // throw leaves target as it was.
    Bitmap32 result;
    uint8_t* pixels = PrepareTarget(result, source.Width(), source.Height());
    // A null from PrepareTarget makes Run return false without touching target.
    if (pixels == nullptr) {
        return false;
    }
    Convolve(pixels, source.Pixels(), source.Height(), source.Width(), control);
    target = std::move(result);
    return true;
}

bool TImageBaseFilter::Apply(Bitmap32& target, const Bitmap32& source, const TaskControl* control) {
    return Run(target, TGraphicRGB(source), control);
}

bool TImageBaseFilter::Apply(Bitmap32& target, const Bitmap24& source, const TaskControl* control) {
    return Run(target, TGraphicRGB(source, control), control);
}

bool TImageBaseFilter::Apply(Bitmap24& target, const Bitmap24& source, const TaskControl* control) {
    if (source.Empty()) {
        return false;
    }
    // Walked from the bottom row up, a top-down picture is in memory order.
    const int h = source.Height();
    const auto stride = static_cast<ptrdiff_t>(source.Stride());
    Bitmap24 result = Bitmap24::ForOverwrite(source.Width(), h);
    // Both spans start at row h − 1 and step by −stride, so span row 0 is the picture's last row;
    // for h = 3 the rows are walked as 2, 1, 0.
    Convolve(PixelSpan{result.Row(h - 1), -stride, 3},
             ConstPixelSpan{source.Row(h - 1), -stride, 3}, source.Width(), h, control);
    target = std::move(result);
    return true;
}

void TImageBaseFilter::Assign(const TImageBaseProcess& source) {
    // Only another TImageBaseFilter is copied; any other process is ignored. The whole copy sits
    // inside one update, so listeners get at most one change.
    const auto* other = dynamic_cast<const TImageBaseFilter*>(&source);
    if (other == nullptr) {
        return;
    }
    BeginUpdate();
    SetBias(other->bias_);
    SetDivisor(other->divisor_);
    // The size goes before the weights because SetKernelSize clears them. When both filters lack
    // weights, the empty kernel_ passes SetKernel's check.
    SetKernelSize(other->width_, other->height_);
    SetKernel(other->kernel_);
    EndUpdate();
}

void TImageBaseFilter::SetFixedKernel(uint16_t width, uint16_t height,
                                      std::span<const int32_t> weights, int32_t divisor) {
    // The size comes first, since SetKernelSize zeroes the weights that SetKernel then fills.
    SetKernelSize(width, height);
    SetKernel(weights);
    SetDivisor(divisor);
}

// ---- the fixed kernels ----

namespace {
// N is taken from the array's type, so the span always covers the whole array.
template <size_t N>
std::span<const int32_t> Weights(const int32_t (&w)[N]) {
    return {w, N};
}
}  // namespace

TAverageFilter::TAverageFilter(void* owner) : TImageBaseFilter(owner) {
    // In each smoothing kernel here the divisor equals the sum of the weights, e.g.
    // 1+2+1+2+2+2+1+2+1 = 14 for the blur, so a flat area keeps its value.
    static constexpr int32_t k[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    SetFixedKernel(3, 3, Weights(k), 9);
}

TAverageMoreFilter::TAverageMoreFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    SetFixedKernel(5, 5, Weights(k), 25);
}

TBlurFilter::TBlurFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {1, 2, 1, 2, 2, 2, 1, 2, 1};
    SetFixedKernel(3, 3, Weights(k), 14);
}

TBlurMoreFilter::TBlurMoreFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {0, 1, 1, 1, 0, 1, 2, 2, 2, 1, 1, 2, 4,
                                    2, 1, 1, 2, 2, 2, 1, 0, 1, 1, 1, 0};
    SetFixedKernel(5, 5, Weights(k), 32);
}

TSmoothFilter::TSmoothFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {1, 1, 1, 1, 3, 1, 1, 1, 1};
    SetFixedKernel(3, 3, Weights(k), 11);
}

TSmoothCircleFilter::TSmoothCircleFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0};
    SetFixedKernel(5, 5, Weights(k), 21);
}

TSmoothConeFilter::TSmoothConeFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {0, 0, 1, 0, 0, 0, 2, 2, 2, 0, 1, 2, 5,
                                    2, 1, 0, 2, 2, 2, 0, 0, 0, 1, 0, 0};
    SetFixedKernel(5, 5, Weights(k), 25);
}

TSmoothPyramidalFilter::TSmoothPyramidalFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {1, 2, 3, 2, 1, 2, 4, 6, 4, 2, 3, 6, 9,
                                    6, 3, 2, 4, 6, 4, 2, 1, 2, 3, 2, 1};
    SetFixedKernel(5, 5, Weights(k), 81);
}

TSharpenFilter::TSharpenFilter(void* owner) : TImageBaseFilter(owner) {
    // The sharpen weights add up to 1 with a divisor of 1, so a flat area is kept and only
    // differences from the neighbours are amplified.
    static constexpr int32_t k[] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    SetFixedKernel(3, 3, Weights(k), 1);
}

TSharpenMoreFilter::TSharpenMoreFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
    SetFixedKernel(3, 3, Weights(k), 1);
}

TLowPassFilter::TLowPassFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    SetFixedKernel(3, 3, Weights(k), 16);
}

THighPassFilter::THighPassFilter(void* owner) : TImageBaseFilter(owner) {
    // The high-pass and edge weights add up to 0, so a flat area's weighted sum is 0 and only
    // changes in brightness give a nonzero sum.
    static constexpr int32_t k[] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
    SetFixedKernel(3, 3, Weights(k), 1);
}

TEdgeFilter::TEdgeFilter(void* owner) : TImageBaseFilter(owner) {
    static constexpr int32_t k[] = {-1, -2, -1, -2, 12, -2, -1, -2, -1};
    SetFixedKernel(3, 3, Weights(k), 1);
}

// ---- the Gaussian kinds ----

TGaussianBaseFilter::TGaussianBaseFilter(void* owner) : TImageBaseFilter(owner) {}

void TGaussianBaseFilter::SetRadius(float value) {
    // !(value > 0) refuses zero, negatives and NaN. Any new radius rebuilds the kernel at once.
    if (!(value > 0.0f) || value == radius_) {
        return;
    }
    radius_ = value;
    RebuildKernel();
}

void TGaussianBaseFilter::Assign(const TImageBaseProcess& source) {
    BeginUpdate();
    TImageBaseFilter::Assign(source);
    if (const auto* other = dynamic_cast<const TGaussianBaseFilter*>(&source)) {
        // radius_ is set directly, without RebuildKernel, so the weights just copied by the base
        // Assign are kept. The outer update wraps the base's own, so a single change goes out.
        radius_ = other->radius_;
    }
    EndUpdate();
}

void TGaussianBaseFilter::RebuildKernel() {
    constexpr int kHalf = kTableHalf;
    // a = −2r², so each entry is exp(−(x² + y²) / (2r²)); for r = 1, (1, 0) gives exp(−0.5) ≈
    // 0.607.
    const float a = -2.0f * radius_ * radius_;
    Table g;
    float sum = 0.0f;
    for (int y = -kHalf; y <= kHalf; ++y) {
        for (int x = -kHalf; x <= kHalf; ++x) {
            g.At(x, y) = static_cast<float>(std::exp(static_cast<double>(x * x + y * y) / a));
            sum += g.At(x, y);
        }
    }
    // After this division the whole table adds up to 1.
    for (int y = -kHalf; y <= kHalf; ++y) {
        for (int x = -kHalf; x <= kHalf; ++x) {
            g.At(x, y) /= sum;
        }
    }
    // Cut the tail: whole rings go while what they hold stays below half a step of 255.
    int n = kHalf;
    float tail = 0.0f;
    // Each pass takes 4 × g(n, 0), the ring's four axis points, as ring n's share, then shrinks n.
    // The test runs before each ring is added, so the ring that brings tail to 1/510 or more is
    // still dropped. n never goes below 1, so the kernel is at least 3×3.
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
    // The kept square is rescaled so its entries add up to 1 again.
    for (int y = -n; y <= n; ++y) {
        for (int x = -n; x <= n; ++x) {
            g.At(x, y) /= kept;
        }
    }
    BeginUpdate();
    // For example, n = 3 gives a 7×7 kernel. Size and weights change inside one update, so
    // listeners never see the new size with zeroed weights.
    const auto side = static_cast<uint16_t>(2 * n + 1);
    SetKernelSize(side, side);
    // The corner is the smallest kept entry, being farthest from the centre, so scaling by
    // 1/corner turns it into 1 after rounding.
    FillKernel(g, n, 1.0f / g.At(n, n));
    EndUpdate();
}

std::vector<int32_t> TGaussianBaseFilter::Quantize(const Table& table, int n, float scale) {
    // The unsharp mask's weights add up to three times the blur's at most; its sums of 255s
    // must stay within 32 bits.
    constexpr double kMaxSum = std::numeric_limits<int32_t>::max() / (3.0 * 255.0);
    double sum = 0.0;
    for (int y = n; y >= -n; --y) {
        for (int x = -n; x <= n; ++x) {
            sum += static_cast<double>(std::nearbyint(scale * table.At(x, y)));
        }
    }
    // A corner that underflowed to 0 makes scale infinite. In that case, or when the rounded sum
    // exceeds kMaxSum, the weights are instead scaled so that their mass totals floor(kMaxSum) =
    // 2807168 before rounding.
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
    // Rows run from y = n down to −n and x from left to right, the same order as the sum above.
    for (int y = n; y >= -n; --y) {
        for (int x = -n; x <= n; ++x) {
            const double v = fits ? static_cast<double>(std::nearbyint(scale * table.At(x, y)))
                                  : std::nearbyint(factor * table.At(x, y));
            q.push_back(static_cast<int32_t>(v));
        }
    }
    return q;
}

TGaussianBlurFilter::TGaussianBlurFilter(void* owner) : TGaussianBaseFilter(owner) {
    RebuildKernel();
}

void TGaussianBlurFilter::FillKernel(const Table& table, int n, float scale) {
    const std::vector<int32_t> q = Quantize(table, n, scale);
    int32_t sum = 0;
    for (const int32_t v : q) {
        sum += v;
    }
    SetKernel(q);
    // The divisor is the weights' own sum, so the blur keeps a flat area's value.
    SetDivisor(sum);
}

TUnsharpMaskFilter::TUnsharpMaskFilter(void* owner) : TGaussianBaseFilter(owner) {
    RebuildKernel();
}

void TUnsharpMaskFilter::FillKernel(const Table& table, int n, float scale) {
    std::vector<int32_t> weights = Quantize(table, n, scale);
    int32_t sum = 0;
    for (int32_t& w : weights) {
        sum += w;
        // Each weight is negated, and the centre then gets 2 × sum added, giving twice the pixel
        // minus the blur. For a 3×3 blur with sum 16 and centre 4, the centre becomes −4 + 32 = 28
        // and the weights total 16 again, so a flat area is unchanged.
        w = -w;
    }
    // (2n+1)² is odd, so size / 2 is the index of the centre weight.
    weights[weights.size() / 2] += 2 * sum;
    SetKernel(weights);
    SetDivisor(sum);
}

// ---- the mosaic ----

TWithoutKernelBaseFilter::TWithoutKernelBaseFilter(void* owner) : TImageBaseFilter(owner, false) {
    // The box lives in the kernel size: 3 means a 3×3 box.
    SetSamplingBox(3);
}

int TWithoutKernelBaseFilter::SamplingBox() const {
    // A kernel that is not square has no box and reports 0.
    return KernelWidth() == KernelHeight() ? KernelWidth() : 0;
}

void TWithoutKernelBaseFilter::SetSamplingBox(int value) {
    // Values outside 1 to 65535 are ignored.
    if (value >= 1 && value <= std::numeric_limits<uint16_t>::max()) {
        SetKernelSize(static_cast<uint16_t>(value), static_cast<uint16_t>(value));
    }
}

TMosaicFilter::TMosaicFilter(void* owner) : TWithoutKernelBaseFilter(owner) {}

void TMosaicFilter::Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                             const TaskControl* control) {
    const int box = SamplingBox();
    // 0 here means the kernel size is not square, or is zero.
    if (box < 1) {
        throw Error("Мозаика: ядро фильтра должно быть квадратным");
    }
    // The count is taken in 64 bits, since 65535² is more than int32 holds; when it does not fit,
    // the divisor is left as it was.
    const int64_t cells = int64_t{box} * box;
    if (cells <= std::numeric_limits<int32_t>::max()) {
        SetDivisor(static_cast<int32_t>(cells));
    }
    MosaicPixels(box, source, target, width, height, control);
}

}  // namespace kw
