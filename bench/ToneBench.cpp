/*
 * Times tone operations on a 6000 x 4000 picture against a plain memcpy and a plain copy. It
 * measures the table applied into memory already allocated, and whole commands that each return a
 * new picture. Camera builds its picture once, on its first call, and every benchmark shares it.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "editing/ToneCommands.h"

namespace {

const kw::Bitmap24& Camera() {
    static const kw::Bitmap24 picture = [] {
        kw::Bitmap24 bmp(6000, 4000);
        std::mt19937 rng(3);
        for (int y = 0; y < bmp.Height(); ++y) {
            uint8_t* row = bmp.Row(y);
            for (size_t x = 0; x < bmp.Stride(); ++x) {
                // The fixed seed gives the same picture on every run. Example: byte x = 120 on row
                // 200 gives (120/3 + 200)/40 = 240/40 = 6, plus rng() % 64, so a value from 6 to
                // 69.
                row[x] = static_cast<uint8_t>((x / 3 + y) / 40 + rng() % 64);
            }
        }
        return bmp;
    }();
    return picture;
}

// The yardstick: one memcpy of the picture into memory that is already there.
void BM_Memcpy6000x4000(benchmark::State& state) {
    const kw::Bitmap24& src = Camera();
    // The target is allocated once, outside the loop, so allocation stays out of the timed passes.
    kw::Bitmap24 dst(src.Width(), src.Height());
    for (auto _ : state) {
        std::memcpy(dst.Data(), src.Data(), src.ByteSize());
        benchmark::DoNotOptimize(dst.Data());
    }
    // Counts one picture's ByteSize per pass, so the rate compares directly with the tone table
    // below.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.ByteSize()));
}
BENCHMARK(BM_Memcpy6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Brightness then contrast into memory that is already there, as every preview step does.
void BM_BrightContrastTable6000x4000(benchmark::State& state) {
    const kw::Bitmap24& src = Camera();
    kw::Bitmap24 dst(src.Width(), src.Height());
    // The table is built once from 25 and 40, outside the loop, so each pass only maps the source
    // bytes through it into dst.
    const kw::ToneTable table = kw::BrightContrastTable(25, 40);
    for (auto _ : state) {
        kw::ApplyToneTable(src, dst, table);
        benchmark::DoNotOptimize(dst.Data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.ByteSize()));
}
BENCHMARK(BM_BrightContrastTable6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole commands, each making its new picture, against a plain copy of the picture.
void BM_CopyConstruct6000x4000(benchmark::State& state) {
    for (auto _ : state) {
        // Copy construction allocates and fills a new picture on every pass. It is the baseline
        // for the commands below, which also return new pictures.
        kw::Bitmap24 copy = Camera();
        benchmark::DoNotOptimize(copy.Data());
    }
}
BENCHMARK(BM_CopyConstruct6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BrightContrastPicture6000x4000(benchmark::State& state) {
    for (auto _ : state) {
        // Each pass builds its own table and new picture, unlike the table benchmark, which reuses
        // both.
        kw::Bitmap24 out = kw::BrightContrastPicture(Camera(), 25, 40);
        benchmark::DoNotOptimize(out.Data());
    }
}
BENCHMARK(BM_BrightContrastPicture6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InvertedPicture6000x4000(benchmark::State& state) {
    for (auto _ : state) {
        kw::Bitmap24 out = kw::InvertedPicture(Camera());
        benchmark::DoNotOptimize(out.Data());
    }
}
BENCHMARK(BM_InvertedPicture6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrayscalePicture6000x4000(benchmark::State& state) {
    for (auto _ : state) {
        kw::Bitmap24 out = kw::GrayscalePicture(Camera());
        benchmark::DoNotOptimize(out.Data());
    }
}
BENCHMARK(BM_GrayscalePicture6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
