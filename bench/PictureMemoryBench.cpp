#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "codecs/BmpCodec.h"
#include "editing/KernelFilters.h"

// Operations that make a new camera-size picture each time, so that the cost of its memory
// (clearing, page faults) shows next to the work on the pixels.
namespace {

kw::Bitmap24 Photo24(int w, int h) {
    kw::Bitmap24 bmp(w, h);
    std::mt19937 rng(5);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = bmp.Row(y);
        for (size_t x = 0; x < bmp.Stride(); ++x) {
            row[x] = static_cast<uint8_t>((x / 3 + y) / 32 + rng() % 48);
        }
    }
    return bmp;
}

const kw::Bitmap24& Camera() {
    static const kw::Bitmap24 picture = Photo24(6000, 4000);
    return picture;
}

void BM_DecodeBmp6000x4000(benchmark::State& state) {
    const std::vector<uint8_t> file = kw::EncodeBmp(Camera());
    for (auto _ : state) {
        const kw::Bitmap24 picture = kw::DecodeBmp(file);
        benchmark::DoNotOptimize(picture.Data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeBmp6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeBmp6000x4000(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<uint8_t> file = kw::EncodeBmp(Camera());
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Camera().ByteSize()));
}
BENCHMARK(BM_EncodeBmp6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 3 x 3 Blur as the filter command runs it: into a new 24-bit picture.
void BM_BlurNewPicture4000x3000(benchmark::State& state) {
    const kw::Bitmap24 source = Photo24(4000, 3000);
    kw::KernelFilter filter(kw::FixedKernel::Blur);
    for (auto _ : state) {
        kw::Bitmap24 target;
        filter.Apply(target, source, nullptr);
        benchmark::DoNotOptimize(target.Data());
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_BlurNewPicture4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
