#include <benchmark/benchmark.h>

#include <string>

#include "base/TaskControl.h"
#include "editing/AffineTransform.h"
#include "editing/Bitmap32.h"
#include "tests/JpegTestSupport.h"

namespace {

// The transform's rows alone on a 32-bit photo-like picture of 2000 x 1500 (no conversions):
// a 1.5 times enlargement (the per-axis weights) and a rotation by 30 degrees (every pixel its
// own point), by each interpolation and vector level.
// Arguments: interpolation, rotate (0/1), level (0 SSE2, 1 AVX2), threads.
void BM_Transform(benchmark::State& state) {
    static const kw::Bitmap32 src = kw::ToBitmap32(kw::test::MakeCardPicture(2000, 1500, 5));
    const auto level = static_cast<kw::SimdLevel>(state.range(2));
    if (level == kw::SimdLevel::Avx2 && kw::BestSimdLevel() != kw::SimdLevel::Avx2) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    kw::AffineTransform transform;
    transform.SetResample(static_cast<kw::Interpolation>(state.range(0)));
    kw::TransformStep& step = transform.Transformations().Add();
    if (state.range(1) != 0) {
        step.SetKind(kw::TransformKind::Rotate);
        step.SetAngle(30);
    } else {
        step.SetKind(kw::TransformKind::Scale);
        step.SetX(150);
        step.SetY(150);
    }
    kw::TaskControl control;
    control.Threads = int(state.range(3));
    const kw::Bitmap32Source source(src);
    kw::Bitmap32 out;
    for (auto _ : state) {
        transform.Apply(out, source, &control, level);
        benchmark::DoNotOptimize(out.Data());
    }
    static const char* const kNames[] = {"nearest", "bilinear", "bicubic"};
    state.SetLabel(std::string(kNames[state.range(0)]) + (state.range(1) ? " rotate" : " scale") +
                   (level == kw::SimdLevel::Avx2 ? " avx2" : " sse2"));
}
BENCHMARK(BM_Transform)
    ->ArgNames({"interpolation", "rotate", "level", "threads"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
