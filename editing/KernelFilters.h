#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editing/Bitmap32.h"
#include "editing/ConvolveKernel.h"
#include "editing/PictureProcess.h"

namespace kw {

struct TaskControl;

// The filters whose kernel never changes; their weights are one table in KernelFilters.cpp.
enum class FixedKernel {
    Average,
    AverageMore,
    Blur,
    BlurMore,
    // The weights add up to 11; the divisor is 11 too, so that flat areas keep their tone.
    Smooth,
    SmoothCircle,
    SmoothCone,
    SmoothPyramidal,
    Sharpen,
    SharpenMore,
    LowPass,
    HighPass,
    Edge,
};

// A whole-picture filter that convolves with an integer kernel: per pixel and colour the sum
// of weight x neighbour, divided by Divisor (toward zero), plus Bias, clamped to a byte. A
// neighbour outside the picture counts as the centre pixel.
class KernelFilter : public PictureProcess {
public:
    // No kernel yet: SetKernelSize and SetKernel give it one.
    KernelFilter() = default;
    explicit KernelFilter(FixedKernel kernel);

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
    void SetKernel(std::span<const int32_t> weights);
    // Zero-fills every weight when the size changes; returns whether it did.
    bool SetKernelSize(uint16_t width, uint16_t height);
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
    // Whether every output row depends only on the rows the kernel reaches, so that the filter
    // can run on a band of rows at a time with KernelView().
    virtual bool RowLocal() const { return true; }

protected:
    // A filter that uses only its kernel's size keeps no weights: they would all be zero, and
    // a large size would cost width x height of them.
    explicit KernelFilter(bool keepsWeights) : keepsWeights_(keepsWeights) {}

private:
    bool Run(Bitmap32& target, const Bitmap32Source& source, const TaskControl* control);

    int32_t bias_ = 0;
    int32_t divisor_ = 1;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    bool keepsWeights_ = true;
    std::vector<int32_t> kernel_;
};

// What a Gaussian filter makes of the picture.
enum class GaussianKind {
    Blur,
    // 2 x picture - Gaussian blur: an unsharp mask of amount 1 without threshold.
    UnsharpMask,
};

// A filter whose kernel is a Gaussian of the given radius (1 at first), computed in 32-bit
// floats over a 101 x 101 table and cut where the tail falls below half a step of 255.
class GaussianFilter : public KernelFilter {
public:
    explicit GaussianFilter(GaussianKind kind);

    GaussianKind Kind() const { return kind_; }
    float Radius() const { return radius_; }
    // Ignored unless greater than 0 and different; otherwise the kernel is rebuilt at once.
    void SetRadius(float value);

private:
    void RebuildKernel();

    GaussianKind kind_;
    float radius_ = 1.0f;
};

// Averages SamplingBox x SamplingBox tiles centred on the pixels whose column and memory row
// are multiples of SamplingBox. Columns and rows past the last tile take its colour. Of its
// kernel it uses only the side.
class MosaicFilter : public KernelFilter {
public:
    // A box of 3.
    MosaicFilter();

    // The kernel's side when width and height are equal, else 0.
    int SamplingBox() const;
    // Sets both sides; values outside 1..65535 are ignored.
    void SetSamplingBox(int value);

    using KernelFilter::Convolve;
    void Convolve(PixelSpan target, ConstPixelSpan source, int width, int height,
                  const TaskControl* control) override;
    // Its tiles are laid from the bottom row up.
    bool RowLocal() const override { return false; }
};

}  // namespace kw
