/*
 * Defines the seven filter kernels of the filtered rescale as functions of |x|, each 0 from its
 * support outwards, and the table that pairs each with its name and support. The table is in
 * resize-method order, so a method number 0..6 picks its kernel.
 */
#include <cmath>
#include <numbers>

#include "editing/Resample.h"

namespace kw {

// The kernels take and return 32-bit floats; inside they compute in double.

float BoxFilter(float x) {
    // Open on the left, closed on the right, so that an integer enlargement gives every
    // output pixel exactly one input pixel.
    return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f;
}

float TriangleFilter(float x) {
    const double t = std::fabs(static_cast<double>(x));
    return t < 1.0 ? static_cast<float>(1.0 - t) : 0.0f;
}

float HermiteFilter(float x) {
    const double t = std::fabs(static_cast<double>(x));
    // Hermite cubic: 1 at t = 0 and 0 at t = 1, with zero slope at both ends; for example t = 0.5
    // gives (1 - 3) * 0.25 + 1 = 0.5.
    return t < 1.0 ? static_cast<float>((2.0 * t - 3.0) * t * t + 1.0) : 0.0f;
}

float BellFilter(float x) {
    const double t = std::fabs(static_cast<double>(x));
    if (t < 0.5) {
        // The two pieces meet at t = 0.5: 0.75 - 0.25 = 0.5 here, and 0.5 * (0.5 - 1.5)^2 = 0.5
        // below.
        return static_cast<float>(0.75 - t * t);
    }
    if (t < 1.5) {
        const double d = t - 1.5;
        return static_cast<float>(0.5 * d * d);
    }
    return 0.0f;
}

float SplineFilter(float x) {
    const double t = std::fabs(static_cast<double>(x));
    if (t < 1.0) {
        const double tt = t * t;
        // At t = 0 this gives 2/3. At t = 1 it gives 0.5 - 1 + 2/3 = 1/6, the same as the outer
        // piece (2 - 1)^3 / 6.
        return static_cast<float>(0.5 * tt * t - tt + 2.0 / 3.0);
    }
    if (t < 2.0) {
        const double d = 2.0 - t;
        return static_cast<float>(d * d * d / 6.0);
    }
    return 0.0f;
}

namespace {

double Sinc(double x) {
    // The limit of sin(pi x) / (pi x) at 0, which the division itself cannot give.
    if (x == 0.0) {
        return 1.0;
    }
    const double px = x * std::numbers::pi;
    return std::sin(px) / px;
}

}  // namespace

float Lanczos3Filter(float x) {
    const double v = x;
    // Sinc(v / 3) is the window that stretches over the same 3 pixels as the support, so the
    // product falls to 0 at |x| = 3.
    return std::fabs(v) < 3.0 ? static_cast<float>(Sinc(v) * Sinc(v / 3.0)) : 0.0f;
}

// The Mitchell-Netravali cubic with B = C = 1/3.
float MitchellFilter(float x) {
    const double t = std::fabs(static_cast<double>(x));
    const double tt = t * t;
    if (t < 1.0) {
        // The inner piece gives 8/9 at t = 0. Both pieces give 1/18 at t = 1, so the kernel is
        // continuous there.
        return static_cast<float>((7.0 * tt * t - 12.0 * tt + 16.0 / 3.0) / 6.0);
    }
    if (t < 2.0) {
        return static_cast<float>((-7.0 / 3.0 * tt * t + 12.0 * tt - 20.0 * t + 32.0 / 3.0) / 6.0);
    }
    return 0.0f;
}

// The order must match ResizeMethod Box..Mitchell (0..6), because ResamplePicture indexes this
// array by NumberOf(method). Each support must be where its kernel becomes 0.
const ResampleKernel ResampleKernels[kResampleKernelCount] = {
    {"Box", BoxFilter, 0.5f},           {"Triangle", TriangleFilter, 1.0f},
    {"Hermite", HermiteFilter, 1.0f},   {"Bell", BellFilter, 1.5f},
    {"B-Spline", SplineFilter, 2.0f},   {"Lanczos3", Lanczos3Filter, 3.0f},
    {"Mitchell", MitchellFilter, 2.0f},
};

}  // namespace kw
