#include <benchmark/benchmark.h>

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
    auto [it, added] = cache.try_emplace({width, height});
    if (added) {
        it->second = kw::test::MakeCardPicture(width, height, 3);
    }
    return it->second;
}

// Arguments: source width, height, target width, height, method, threads.
void BM_Resample(benchmark::State& state) {
    const kw::Bitmap24& src = Photo(int(state.range(0)), int(state.range(1)));
    kw::TaskControl control;
    control.Threads = int(state.range(5));
    for (auto _ : state) {
        const kw::Bitmap24 out = kw::ResamplePicture(src, int(state.range(2)), int(state.range(3)),
                                                     int(state.range(4)), &control);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetLabel(state.range(4) <= kw::rmMitchell && state.range(4) >= 0
                       ? kw::ResampleKernels[state.range(4)].Name
                       : "method " + std::to_string(state.range(4)));
}
BENCHMARK(BM_Resample)
    ->ArgNames({"sw", "sh", "dw", "dh", "method", "threads"})
    ->Args({6000, 4000, 3000, 2000, kw::rmLanczos3, 1})
    ->Args({6000, 4000, 3000, 2000, kw::rmLanczos3, 2})
    ->Args({1000, 750, 4000, 3000, kw::rmLanczos3, 2})
    ->Args({6000, 4000, 1500, 1000, kw::rmMitchell, 2})
    ->Args({6000, 4000, 3000, 2000, kw::rmBox, 2})
    ->Args({6000, 4000, 3000, 2000, kw::rmTriangle, 2})
    ->Args({6000, 4000, 3000, 2000, kw::rmHermite, 2})
    ->Args({6000, 4000, 3000, 2000, kw::rmBell, 2})
    ->Args({6000, 4000, 3000, 2000, kw::rmBSpline, 2})
    ->Args({2000, 1500, 3000, 2250, kw::rmNearestNeighbor, 2})
    ->Args({2000, 1500, 3000, 2250, kw::rmBilinear, 2})
    ->Args({2000, 1500, 3000, 2250, kw::rmBicubic, 2})
    ->Args({6000, 4000, 3000, 2000, kw::rmFastStretch, 2})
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
    const kw::Bitmap32 src = kw::ToBitmap32(Photo(6000, 4000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(kw::ToBitmap24(src).Data());
    }
}
BENCHMARK(BM_ToBitmap24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
