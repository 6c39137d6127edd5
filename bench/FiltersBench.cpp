/*
 * Benchmarks the convolution kernels, Gaussian filters and mosaic on a 4000 x 3000 four-byte
 * picture of grainy gradients. Convolve times ConvolvePixels at either plain SSE2 or the best SIMD
 * level the machine offers, so a pair of runs shows what wider instructions gain. Each benchmark
 * counts items as pixels, so results read as pixels per second.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "editing/ConvolveKernel.h"
#include "editing/KernelFilters.h"

namespace {

// Smooth gradients with grain, roughly what a photograph gives the arithmetic.
kw::Bitmap32 Photo32(int w, int h) {
    kw::Bitmap32 bmp(w, h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = bmp.Row(y);
        for (int x = 0; x < 4 * w; ++x) {
            // Because x / 4 is the pixel index, all four bytes of a pixel share the gradient. The
            // largest value is (3999 + 2999) / 32 = 218 plus grain of up to 47, which gives 265.
            // That exceeds 255, so the static_cast keeps only the low byte and the brightest
            // corner wraps around to dark values.
            row[x] = static_cast<uint8_t>((x / 4 + y) / 32 + rng() % 48);
        }
    }
    return bmp;
}

kw::ConstPixelSpan Span(const kw::Bitmap32& b) {
    // The stride is cast to a signed distance for the span, and 4 is the bytes per pixel.
    return {b.Data(), static_cast<ptrdiff_t>(b.Stride()), 4};
}
kw::PixelSpan Span(kw::Bitmap32& b) {
    return {b.Data(), static_cast<ptrdiff_t>(b.Stride()), 4};
}

// The filter's kernel over a 4000 x 3000 picture (the second argument: 1 = plain SSE2 level).
void Convolve(benchmark::State& state, const kw::KernelFilter& filter) {
    const kw::Bitmap32 src = Photo32(4000, 3000);
    kw::Bitmap32 dst(4000, 3000);
    // Any nonzero second argument picks SSE2, and zero picks BestSimdLevel.
    const kw::SimdLevel level = state.range(1) != 0 ? kw::SimdLevel::Sse2 : kw::BestSimdLevel();
    for (auto _ : state) {
        // nullptr passes no task control to the call.
        kw::ConvolvePixels(filter.KernelView(), Span(src), Span(dst), 4000, 3000, nullptr, level);
        benchmark::DoNotOptimize(dst.Data());
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}

template <kw::FixedKernel Kernel>
void BM_Filter(benchmark::State& state) {
    Convolve(state, kw::KernelFilter(Kernel));
}

// A Gaussian kernel of the first argument / 10 as its radius.
template <kw::GaussianKind Kind>
void BM_Gaussian(benchmark::State& state) {
    kw::GaussianFilter filter(Kind);
    // An argument of 10 gives radius 1.0, and 50 gives 5.0.
    filter.SetRadius(static_cast<float>(state.range(0)) / 10.0f);
    Convolve(state, filter);
}

BENCHMARK(BM_Filter<kw::FixedKernel::Blur>)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter<kw::FixedKernel::Sharpen>)->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter<kw::FixedKernel::BlurMore>)->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter<kw::FixedKernel::SmoothPyramidal>)->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaussian<kw::GaussianKind::Blur>)
    ->Args({10, 0})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaussian<kw::GaussianKind::UnsharpMask>)->Args({50, 0})->Unit(benchmark::kMillisecond);

void BM_Mosaic(benchmark::State& state) {
    const kw::Bitmap32 src = Photo32(4000, 3000);
    kw::Bitmap32 dst(4000, 3000);
    for (auto _ : state) {
        kw::MosaicPixels(static_cast<int>(state.range(0)), Span(src), Span(dst), 4000, 3000,
                         nullptr);
        benchmark::DoNotOptimize(dst.Data());
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Mosaic)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
