#include <benchmark/benchmark.h>

#include "base/TaskControl.h"
#include "editing/AutoFrame.h"
#include "tests/ObjectPicture.h"

namespace {

// A 12-megapixel photo: a detailed object off centre on a smooth gradient.
const kw::Bitmap24& Photo() {
    static const kw::Bitmap24 photo =
        kw::test::MakeObjectPicture(4000, 3000, {2300, 700, 1200, 1500});
    return photo;
}

// Finding the frame and cutting the card from it, as the gallery fill does for every picture.
// Arguments: resize method, threads.
void BM_AutoFrame(benchmark::State& state) {
    const kw::Bitmap24& photo = Photo();
    const auto method = static_cast<kw::ResizeMethod>(state.range(0));
    kw::TaskControl control;
    control.Threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const kw::AutoFrame frame = kw::FindAutoFrame(photo, &control);
        const kw::Bitmap24 crop = kw::AutoFramedCrop(photo, frame, method, &control);
        benchmark::DoNotOptimize(crop.Data());
    }
}
BENCHMARK(BM_AutoFrame)
    ->Args({kw::NumberOf(kw::ResizeMethod::Lanczos3), 2})
    ->Args({kw::NumberOf(kw::ResizeMethod::Lanczos3), 1})
    ->Args({kw::NumberOf(kw::ResizeMethod::Box), 2})
    ->Args({kw::NumberOf(kw::ResizeMethod::Mitchell), 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The search alone.
void BM_FindAutoFrame(benchmark::State& state) {
    kw::TaskControl control;
    control.Threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(kw::FindAutoFrame(Photo(), &control));
    }
}
BENCHMARK(BM_FindAutoFrame)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
