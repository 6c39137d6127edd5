/*
 * Times resampling photo-like pictures by each resize method and thread count, and times the
 * conversions between 24- and 32-bit pictures. Photo keeps one picture per size in a static map,
 * so the first benchmark that asks for a size builds it outside any timed loop and later
 * benchmarks reuse it. ResampleCases registers the argument rows that BM_Resample reads back by
 * index.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "base/TaskControl.h"
#include "editing/Bitmap32.h"
#include "editing/PictureHistory.h"
#include "editing/Resample.h"
#include "tests/JpegTestSupport.h"

namespace {

// Photo-like pictures, made once per size.
const kw::Bitmap24& Photo(int width, int height) {
    static std::map<std::pair<int, int>, kw::Bitmap24> cache;
    // try_emplace default-constructs an entry only for a size not seen before; added tells whether
    // that picture still has to be made.
    auto [it, added] = cache.try_emplace({width, height});
    if (added) {
        it->second = kw::test::MakeCardPicture(width, height, 3);
    }
    // The reference stays valid after later sizes are added, because std::map does not move its
    // nodes on insertion.
    return it->second;
}

using kw::ResizeMethod;

// Arguments: source width, height, target width, height, method, threads.
void BM_Resample(benchmark::State& state) {
    const kw::Bitmap24& src = Photo(int(state.range(0)), int(state.range(1)));
    // Argument 4 holds the method as the number NumberOf produced when the cases were registered;
    // it is cast back here.
    const auto method = static_cast<ResizeMethod>(state.range(4));
    kw::TaskControl control;
    control.Threads = int(state.range(5));
    for (auto _ : state) {
        const kw::Bitmap24 out =
            kw::ResamplePicture(src, int(state.range(2)), int(state.range(3)), method, &control);
        benchmark::DoNotOptimize(out.Data());
    }
    // Methods from Box through Mitchell are labelled with their ResampleKernels entry, looked up
    // by the same number; any other method is labelled "method" followed by its number.
    state.SetLabel(method >= ResizeMethod::Box && method <= ResizeMethod::Mitchell
                       ? kw::ResampleKernels[state.range(4)].Name
                       : "method " + std::to_string(state.range(4)));
}
// Halving a camera picture with each kernel (Lanczos3 on one thread too), enlarging with
// Lanczos3, quartering with Mitchell, the transform's methods at 1.5 times, the fast stretch.
void ResampleCases(benchmark::internal::Benchmark* b) {
    // Each row is source width, source height, target width, target height, method number and
    // threads, in the order of the ArgNames below.
    auto add = [b](std::array<int64_t, 4> sizes, ResizeMethod method, int64_t threads) {
        b->Args({sizes[0], sizes[1], sizes[2], sizes[3], kw::NumberOf(method), threads});
    };
    constexpr std::array<int64_t, 4> kHalving = {6000, 4000, 3000, 2000};
    add(kHalving, ResizeMethod::Lanczos3, 1);
    add(kHalving, ResizeMethod::Lanczos3, 2);
    // 1000 x 750 to 4000 x 3000 is a fourfold enlargement.
    add({1000, 750, 4000, 3000}, ResizeMethod::Lanczos3, 2);
    // 6000 x 4000 to 1500 x 1000 is the quartering.
    add({6000, 4000, 1500, 1000}, ResizeMethod::Mitchell, 2);
    for (const ResizeMethod method :
         {ResizeMethod::Box, ResizeMethod::Triangle, ResizeMethod::Hermite, ResizeMethod::Bell,
          ResizeMethod::BSpline}) {
        add(kHalving, method, 2);
    }
    for (const ResizeMethod method :
         {ResizeMethod::NearestNeighbor, ResizeMethod::Bilinear, ResizeMethod::Bicubic}) {
        // 2000 x 1500 to 3000 x 2250 scales both sides by 1.5.
        add({2000, 1500, 3000, 2250}, method, 2);
    }
    add(kHalving, ResizeMethod::FastStretch, 2);
}
BENCHMARK(BM_Resample)
    ->ArgNames({"sw", "sh", "dw", "dh", "method", "threads"})
    ->Apply(ResampleCases)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 24 <-> 32-bit conversions that every filter and transform pays.
void BM_ToBitmap32(benchmark::State& state) {
    const kw::Bitmap24& src = Photo(6000, 4000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kw::ToBitmap32(src).Data());
    }
}
BENCHMARK(BM_ToBitmap32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToBitmap24(benchmark::State& state) {
    // The 32-bit source is made once before the loop, so only ToBitmap24 is timed.
    const kw::Bitmap32 src = kw::ToBitmap32(Photo(6000, 4000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(kw::ToBitmap24(src).Data());
    }
}
BENCHMARK(BM_ToBitmap24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
