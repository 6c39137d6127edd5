#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "editing/Bitmap32.h"
#include "editing/ConvolveKernel.h"
#include "editing/TImageBaseProcess.h"

namespace kw {

struct TaskControl;

// A whole-picture filter that convolves with an integer kernel: per pixel and colour the sum
// of weight x neighbour, divided by Divisor (toward zero), plus Bias, clamped to a byte. A
// neighbour outside the picture counts as the centre pixel.
class TImageBaseFilter : public TImageBaseProcess {
public:
    explicit TImageBaseFilter(void* owner = nullptr);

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

    void Assign(const TImageBaseProcess& source) override;

protected:
    // A filter that uses only its kernel's size keeps no weights: they would all be zero, and
    // a large size would cost width x height of them.
    TImageBaseFilter(void* owner, bool keepsWeights);
    void SetFixedKernel(uint16_t width, uint16_t height, std::span<const int32_t> weights,
                        int32_t divisor);

private:
    bool Run(Bitmap32& target, const TGraphicRGB& source, const TaskControl* control);

    int32_t bias_ = 0;
    int32_t divisor_ = 1;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    bool keepsWeights_ = true;
    std::vector<int32_t> kernel_;
};

class TAverageFilter : public TImageBaseFilter {
public:
    explicit TAverageFilter(void* owner = nullptr);
};
class TAverageMoreFilter : public TImageBaseFilter {
public:
    explicit TAverageMoreFilter(void* owner = nullptr);
};
class TBlurFilter : public TImageBaseFilter {
public:
    explicit TBlurFilter(void* owner = nullptr);
};
class TBlurMoreFilter : public TImageBaseFilter {
public:
    explicit TBlurMoreFilter(void* owner = nullptr);
};
// The weights add up to 11; the divisor is 11 too, so that flat areas keep their tone.
class TSmoothFilter : public TImageBaseFilter {
public:
    explicit TSmoothFilter(void* owner = nullptr);
};
class TSmoothCircleFilter : public TImageBaseFilter {
public:
    explicit TSmoothCircleFilter(void* owner = nullptr);
};
class TSmoothConeFilter : public TImageBaseFilter {
public:
    explicit TSmoothConeFilter(void* owner = nullptr);
};
class TSmoothPyramidalFilter : public TImageBaseFilter {
public:
    explicit TSmoothPyramidalFilter(void* owner = nullptr);
};
class TSharpenFilter : public TImageBaseFilter {
public:
    explicit TSharpenFilter(void* owner = nullptr);
};
class TSharpenMoreFilter : public TImageBaseFilter {
public:
    explicit TSharpenMoreFilter(void* owner = nullptr);
};
class TLowPassFilter : public TImageBaseFilter {
public:
    explicit TLowPassFilter(void* owner = nullptr);
};
class THighPassFilter : public TImageBaseFilter {
public:
    explicit THighPassFilter(void* owner = nullptr);
};
class TEdgeFilter : public TImageBaseFilter {
public:
    explicit TEdgeFilter(void* owner = nullptr);
};

// A filter whose kernel is a Gaussian of the given radius, computed in 32-bit floats over a
// 101 x 101 table and cut where the tail falls below half a step of 255.
class TGaussianBaseFilter : public TImageBaseFilter {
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

    void Assign(const TImageBaseProcess& source) override;

protected:
    explicit TGaussianBaseFilter(void* owner);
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

class TGaussianBlurFilter : public TGaussianBaseFilter {
public:
    explicit TGaussianBlurFilter(void* owner = nullptr);

protected:
    void FillKernel(const Table& table, int n, float scale) override;
};

// 2 x picture - Gaussian blur: an unsharp mask of amount 1 without threshold.
class TUnsharpMaskFilter : public TGaussianBaseFilter {
public:
    explicit TUnsharpMaskFilter(void* owner = nullptr);

protected:
    void FillKernel(const Table& table, int n, float scale) override;
};

// A filter that uses only its kernel's side length.
class TWithoutKernelBaseFilter : public TImageBaseFilter {
public:
    // The kernel's side when width and height are equal, else 0.
    int SamplingBox() const;
    // Sets both sides; values outside 1..65535 are ignored.
    void SetSamplingBox(int value);

protected:
    explicit TWithoutKernelBaseFilter(void* owner);
};

// Averages SamplingBox x SamplingBox tiles centred on the pixels whose column and memory row
// are multiples of SamplingBox. Columns and rows past the last tile take its colour.
class TMosaicFilter : public TWithoutKernelBaseFilter {
public:
    explicit TMosaicFilter(void* owner = nullptr);
    using TImageBaseFilter::Convolve;
    void Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                  const TaskControl* control) override;
};

}  // namespace kw
