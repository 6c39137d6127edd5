#pragma once

#include <vector>

#include "base/Bitmap24.h"

namespace kw {

class PictureReader;

struct TaskControl;

// A resampling kernel: weight of an input pixel at distance x (in input pixels at scale 1).
using ResampleFunction = float (*)(float x);

struct ResampleKernel {
    const char* Name;
    ResampleFunction Kernel;
    float Support;  // the kernel is 0 from |x| >= Support outwards
};

// The seven kernels of the filtered rescale, indexed by resize methods 0..6: Box, Triangle,
// Hermite, Bell, B-Spline, Lanczos3, Mitchell.
inline constexpr int kResampleKernelCount = 7;
extern const ResampleKernel ResampleKernels[kResampleKernelCount];

float BoxFilter(float x);
float TriangleFilter(float x);
float HermiteFilter(float x);
float BellFilter(float x);
float SplineFilter(float x);
float Lanczos3Filter(float x);
float MitchellFilter(float x);

// The input pixels that make up each output pixel along one axis, in increasing input order,
// with their 32-bit float weights (never 0). Weights are not renormalised: near the edges the
// input is mirrored, which keeps the kernel's mass.
struct ContributorTable {
    std::vector<int> Start;  // per output pixel, index of its first entry; one extra at the end
    std::vector<int> Pixel;
    std::vector<float> Weight;

    int Count(int i) const { return Start[i + 1] - Start[i]; }
};

// Contributors for rescaling srcSize input pixels to dstSize output pixels (both >= 1). The
// first and last output pixels line up with the first and last input pixels; a single output
// pixel lines up with the middle of the input.
ContributorTable ComputeContributors(int srcSize, int dstSize, ResampleFunction kernel,
                                     float support);

// Rescales source into target, which is already sized to the wanted width x height, with two
// separable passes (rows, then columns) through a work picture of target width x source
// height; each pass rounds to bytes, halves to even, and clamps. Throws kw::Error("Source
// bitmap too small") for an empty source and Cancelled when the control asks; the target is
// untouched then.
void FilteredRescale(const Bitmap24& source, Bitmap24& target, ResampleFunction kernel,
                     float support, const TaskControl* control = nullptr);

// The same bytes from a picture read a band of rows at a time: only the work picture and the
// result are ever whole in memory.
Bitmap24 FilteredRescale(PictureReader& source, int width, int height, ResampleFunction kernel,
                         float support, const TaskControl* control = nullptr);

}  // namespace kw
