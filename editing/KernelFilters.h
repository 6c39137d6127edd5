#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "editing/Bitmap32.h"
#include "editing/ConvolveKernel.h"
#include "editing/PictureProcess.h"

namespace kw {

struct TaskControl;

// A whole-picture filter that convolves with an integer kernel: per pixel and colour the sum
// of weight x neighbour, divided by Divisor (toward zero), plus Bias, clamped to a byte. A
// neighbour outside the picture counts as the centre pixel.
class KernelFilter : public PictureProcess {
public:
    explicit KernelFilter(void* owner = nullptr);

    int32_t Bias() const { return bias_; }
    void SetBias(int32_t value);
    int32_t Divisor() const { return divisor_; }
    void SetDivisor(int32_t value);
    uint16_t KernelWidth() const { return width_; }
    uint16_t KernelHeight() const { return height_; }
    // Row by row, the first row being the top row of the neighbourhood; empty for a filter
    // without weights.
    std::span<const int32_t> Kernel() const { return kernel_; }
    int32_t KernelAt(int column, int row) const;
    // The offsets that the kernel's columns and rows cover; an even size reaches one further
    // on the negative side.
    int XFrom() const { return -(width_ / 2); }
    int XTo() const { return (width_ - 1) / 2; }
    int YFrom() const { return -(height_ / 2); }
    int YTo() const { return (height_ - 1) / 2; }
    IntKernelView KernelView() const;

    // All weights row by row; throws kw::Error unless there are exactly width x height.
    virtual void SetKernel(std::span<const int32_t> weights);
    // Zero-fills every weight when the size changes; returns whether it did.
    virtual bool SetKernelSize(uint16_t width, uint16_t height);
    // One pass from the source into the target, both width x height pixels in memory order
    // (bottom row first).
    virtual void Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                          const TaskControl* control);
    // The same on two 32-bit buffers without padding.
    void Convolve(uint8_t* target, const uint8_t* source, int height, int width,
                  const TaskControl* control);

    // Filters the source into the target (made the source's size, 32 bits per pixel). False
    // for a picture without pixels. Throws Cancelled, leaving the target as it was, when the
    // control cancels.
    bool Apply(Bitmap32& target, const Bitmap32& source, const TaskControl* control = nullptr);
    bool Apply(Bitmap32& target, const Bitmap24& source, const TaskControl* control = nullptr);
    // The same bytes straight into a 24-bit picture, without 32-bit copies.
    bool Apply(Bitmap24& target, const Bitmap24& source, const TaskControl* control = nullptr);

    void Assign(const PictureProcess& source) override;

protected:
    // A filter that uses only its kernel's size keeps no weights: they would all be zero, and
    // a large size would cost width x height of them.
    KernelFilter(void* owner, bool keepsWeights);
    void SetFixedKernel(uint16_t width, uint16_t height, std::span<const int32_t> weights,
                        int32_t divisor);

private:
    bool Run(Bitmap32& target, const Bitmap32Source& source, const TaskControl* control);

    int32_t bias_ = 0;
    int32_t divisor_ = 1;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    bool keepsWeights_ = true;
    std::vector<int32_t> kernel_;
};

class AverageFilter : public KernelFilter {
public:
    explicit AverageFilter(void* owner = nullptr);
};
class AverageMoreFilter : public KernelFilter {
public:
    explicit AverageMoreFilter(void* owner = nullptr);
};
class BlurFilter : public KernelFilter {
public:
    explicit BlurFilter(void* owner = nullptr);
};
class BlurMoreFilter : public KernelFilter {
public:
    explicit BlurMoreFilter(void* owner = nullptr);
};
// The weights add up to 11; the divisor is 11 too, so that flat areas keep their tone.
class SmoothFilter : public KernelFilter {
public:
    explicit SmoothFilter(void* owner = nullptr);
};
class SmoothCircleFilter : public KernelFilter {
public:
    explicit SmoothCircleFilter(void* owner = nullptr);
};
class SmoothConeFilter : public KernelFilter {
public:
    explicit SmoothConeFilter(void* owner = nullptr);
};
class SmoothPyramidalFilter : public KernelFilter {
public:
    explicit SmoothPyramidalFilter(void* owner = nullptr);
};
class SharpenFilter : public KernelFilter {
public:
    explicit SharpenFilter(void* owner = nullptr);
};
class SharpenMoreFilter : public KernelFilter {
public:
    explicit SharpenMoreFilter(void* owner = nullptr);
};
class LowPassFilter : public KernelFilter {
public:
    explicit LowPassFilter(void* owner = nullptr);
};
class HighPassFilter : public KernelFilter {
public:
    explicit HighPassFilter(void* owner = nullptr);
};
class EdgeFilter : public KernelFilter {
public:
    explicit EdgeFilter(void* owner = nullptr);
};

// A filter whose kernel is a Gaussian of the given radius, computed in 32-bit floats over a
// 101 x 101 table and cut where the tail falls below half a step of 255.
class GaussianFilterBase : public KernelFilter {
public:
    static constexpr int kTableHalf = 50;

    // g(x, y) for x and y from -50 to 50.
    class Table {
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

    float Radius() const { return radius_; }
    // Ignored unless greater than 0 and different; otherwise the kernel is rebuilt at once.
    void SetRadius(float value);

    void Assign(const PictureProcess& source) override;

protected:
    explicit GaussianFilterBase(void* owner);
    void RebuildKernel();
    // Turns the normalised table of half size n into the kernel's weights and divisor.
    virtual void FillKernel(const Table& table, int n, float scale) = 0;
    // round(scale x g) over the (2n + 1)^2 square, row by row from y = n down to -n. When the
    // radius is so small that these do not fit (scale beyond a float, or sums that would
    // overflow 32 bits), the same shape is rescaled to the largest weights that fit.
    static std::vector<int32_t> Quantize(const Table& table, int n, float scale);

private:
    float radius_ = 1.0f;
};

class GaussianBlurFilter : public GaussianFilterBase {
public:
    explicit GaussianBlurFilter(void* owner = nullptr);

protected:
    void FillKernel(const Table& table, int n, float scale) override;
};

// 2 x picture - Gaussian blur: an unsharp mask of amount 1 without threshold.
class UnsharpMaskFilter : public GaussianFilterBase {
public:
    explicit UnsharpMaskFilter(void* owner = nullptr);

protected:
    void FillKernel(const Table& table, int n, float scale) override;
};

// A filter that uses only its kernel's side length.
class PlainFilter : public KernelFilter {
public:
    // The kernel's side when width and height are equal, else 0.
    int SamplingBox() const;
    // Sets both sides; values outside 1..65535 are ignored.
    void SetSamplingBox(int value);

protected:
    explicit PlainFilter(void* owner);
};

// Averages SamplingBox x SamplingBox tiles centred on the pixels whose column and memory row
// are multiples of SamplingBox. Columns and rows past the last tile take its colour.
class MosaicFilter : public PlainFilter {
public:
    explicit MosaicFilter(void* owner = nullptr);
    using KernelFilter::Convolve;
    void Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                  const TaskControl* control) override;
};

}  // namespace kw
