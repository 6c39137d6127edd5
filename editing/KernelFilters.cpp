#include "editing/KernelFilters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Error.h"
#include "base/TaskControl.h"

namespace kw {

// ---- KernelFilter ----

KernelFilter::KernelFilter(void* owner) : PictureProcess(owner) {}

KernelFilter::KernelFilter(void* owner, bool keepsWeights)
    : PictureProcess(owner), keepsWeights_(keepsWeights) {}

void KernelFilter::SetBias(int32_t value) {
    if (bias_ != value) {
        bias_ = value;
        Changed();
    }
}

void KernelFilter::SetDivisor(int32_t value) {
    if (divisor_ != value) {
        divisor_ = value;
        Changed();
    }
}

int32_t KernelFilter::KernelAt(int column, int row) const {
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
    // A filter without weights also takes the empty set that another such filter hands over.
    if (weights.size() != expected && !(weights.empty() && !keepsWeights_)) {
        throw Error("Ядро фильтра: ожидалось " + std::to_string(expected) + " весов, получено " +
                    std::to_string(weights.size()));
    }
    if (!keepsWeights_) {
        return;
    }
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
    const auto stride = 4 * static_cast<ptrdiff_t>(width);
    Convolve(PixelSpan{target, stride, 4}, ConstPixelSpan{source, stride, 4}, width, height,
             control);
}

bool KernelFilter::Run(Bitmap32& target, const Bitmap32Source& source, const TaskControl* control) {
    if (!source.Valid()) {
        return false;
    }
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
    Bitmap24 result = Bitmap24::ForOverwrite(source.Width(), h);
    Convolve(PixelSpan{result.Row(h - 1), -stride, 3},
             ConstPixelSpan{source.Row(h - 1), -stride, 3}, source.Width(), h, control);
    target = std::move(result);
    return true;
}

void KernelFilter::Assign(const PictureProcess& source) {
    const auto* other = dynamic_cast<const KernelFilter*>(&source);
    if (other == nullptr) {
        return;
    }
    BeginUpdate();
    SetBias(other->bias_);
    SetDivisor(other->divisor_);
    SetKernelSize(other->width_, other->height_);
    SetKernel(other->kernel_);
    EndUpdate();
}

void KernelFilter::SetFixedKernel(uint16_t width, uint16_t height, std::span<const int32_t> weights,
                                  int32_t divisor) {
    SetKernelSize(width, height);
    SetKernel(weights);
    SetDivisor(divisor);
}

// ---- the fixed kernels ----

namespace {
template <size_t N>
std::span<const int32_t> Weights(const int32_t (&w)[N]) {
    return {w, N};
}
}  // namespace

AverageFilter::AverageFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    SetFixedKernel(3, 3, Weights(k), 9);
}

AverageMoreFilter::AverageMoreFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    SetFixedKernel(5, 5, Weights(k), 25);
}

BlurFilter::BlurFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {1, 2, 1, 2, 2, 2, 1, 2, 1};
    SetFixedKernel(3, 3, Weights(k), 14);
}

BlurMoreFilter::BlurMoreFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {0, 1, 1, 1, 0, 1, 2, 2, 2, 1, 1, 2, 4,
                                    2, 1, 1, 2, 2, 2, 1, 0, 1, 1, 1, 0};
    SetFixedKernel(5, 5, Weights(k), 32);
}

SmoothFilter::SmoothFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {1, 1, 1, 1, 3, 1, 1, 1, 1};
    SetFixedKernel(3, 3, Weights(k), 11);
}

SmoothCircleFilter::SmoothCircleFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0};
    SetFixedKernel(5, 5, Weights(k), 21);
}

SmoothConeFilter::SmoothConeFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {0, 0, 1, 0, 0, 0, 2, 2, 2, 0, 1, 2, 5,
                                    2, 1, 0, 2, 2, 2, 0, 0, 0, 1, 0, 0};
    SetFixedKernel(5, 5, Weights(k), 25);
}

SmoothPyramidalFilter::SmoothPyramidalFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {1, 2, 3, 2, 1, 2, 4, 6, 4, 2, 3, 6, 9,
                                    6, 3, 2, 4, 6, 4, 2, 1, 2, 3, 2, 1};
    SetFixedKernel(5, 5, Weights(k), 81);
}

SharpenFilter::SharpenFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    SetFixedKernel(3, 3, Weights(k), 1);
}

SharpenMoreFilter::SharpenMoreFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
    SetFixedKernel(3, 3, Weights(k), 1);
}

LowPassFilter::LowPassFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    SetFixedKernel(3, 3, Weights(k), 16);
}

HighPassFilter::HighPassFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
    SetFixedKernel(3, 3, Weights(k), 1);
}

EdgeFilter::EdgeFilter(void* owner) : KernelFilter(owner) {
    static constexpr int32_t k[] = {-1, -2, -1, -2, 12, -2, -1, -2, -1};
    SetFixedKernel(3, 3, Weights(k), 1);
}

// ---- the Gaussian kinds ----

GaussianFilterBase::GaussianFilterBase(void* owner) : KernelFilter(owner) {}

void GaussianFilterBase::SetRadius(float value) {
    if (!(value > 0.0f) || value == radius_) {
        return;
    }
    radius_ = value;
    RebuildKernel();
}

void GaussianFilterBase::Assign(const PictureProcess& source) {
    BeginUpdate();
    KernelFilter::Assign(source);
    if (const auto* other = dynamic_cast<const GaussianFilterBase*>(&source)) {
        radius_ = other->radius_;
    }
    EndUpdate();
}

void GaussianFilterBase::RebuildKernel() {
    constexpr int kHalf = kTableHalf;
    const float a = -2.0f * radius_ * radius_;
    Table g;
    float sum = 0.0f;
    for (int y = -kHalf; y <= kHalf; ++y) {
        for (int x = -kHalf; x <= kHalf; ++x) {
            g.At(x, y) = static_cast<float>(std::exp(static_cast<double>(x * x + y * y) / a));
            sum += g.At(x, y);
        }
    }
    for (int y = -kHalf; y <= kHalf; ++y) {
        for (int x = -kHalf; x <= kHalf; ++x) {
            g.At(x, y) /= sum;
        }
    }
    // Cut the tail: whole rings go while what they hold stays below half a step of 255.
    int n = kHalf;
    float tail = 0.0f;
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
    BeginUpdate();
    const auto side = static_cast<uint16_t>(2 * n + 1);
    SetKernelSize(side, side);
    FillKernel(g, n, 1.0f / g.At(n, n));
    EndUpdate();
}

std::vector<int32_t> GaussianFilterBase::Quantize(const Table& table, int n, float scale) {
    // The unsharp mask's weights add up to three times the blur's at most; its sums of 255s
    // must stay within 32 bits.
    constexpr double kMaxSum = std::numeric_limits<int32_t>::max() / (3.0 * 255.0);
    double sum = 0.0;
    for (int y = n; y >= -n; --y) {
        for (int x = -n; x <= n; ++x) {
            sum += static_cast<double>(std::nearbyint(scale * table.At(x, y)));
        }
    }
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

GaussianBlurFilter::GaussianBlurFilter(void* owner) : GaussianFilterBase(owner) {
    RebuildKernel();
}

void GaussianBlurFilter::FillKernel(const Table& table, int n, float scale) {
    const std::vector<int32_t> q = Quantize(table, n, scale);
    int32_t sum = 0;
    for (const int32_t v : q) {
        sum += v;
    }
    SetKernel(q);
    SetDivisor(sum);
}

UnsharpMaskFilter::UnsharpMaskFilter(void* owner) : GaussianFilterBase(owner) {
    RebuildKernel();
}

void UnsharpMaskFilter::FillKernel(const Table& table, int n, float scale) {
    std::vector<int32_t> weights = Quantize(table, n, scale);
    int32_t sum = 0;
    for (int32_t& w : weights) {
        sum += w;
        w = -w;
    }
    weights[weights.size() / 2] += 2 * sum;
    SetKernel(weights);
    SetDivisor(sum);
}

// ---- the mosaic ----

PlainFilter::PlainFilter(void* owner) : KernelFilter(owner, false) {
    SetSamplingBox(3);
}

int PlainFilter::SamplingBox() const {
    return KernelWidth() == KernelHeight() ? KernelWidth() : 0;
}

void PlainFilter::SetSamplingBox(int value) {
    if (value >= 1 && value <= std::numeric_limits<uint16_t>::max()) {
        SetKernelSize(static_cast<uint16_t>(value), static_cast<uint16_t>(value));
    }
}

MosaicFilter::MosaicFilter(void* owner) : PlainFilter(owner) {}

void MosaicFilter::Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                            const TaskControl* control) {
    const int box = SamplingBox();
    if (box < 1) {
        throw Error("Мозаика: ядро фильтра должно быть квадратным");
    }
    const int64_t cells = int64_t{box} * box;
    if (cells <= std::numeric_limits<int32_t>::max()) {
        SetDivisor(static_cast<int32_t>(cells));
    }
    MosaicPixels(box, source, target, width, height, control);
}

}  // namespace kw
