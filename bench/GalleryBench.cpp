/*
 * Times saving and loading a fully filled gallery, both in memory and through a file, against zlib
 * alone on the gallery's own decompressed body, and times exporting its cards as JPEG. Body skips
 * the first five bytes of an encoded gallery and inflates the rest, so each zlib floor works on
 * the same bytes the gallery's save and load handle. Each benchmark builds its gallery once before
 * its timed loop.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/FullGallery.h"
#include "card/CardComposer.h"
#include "gallery/GalleryExport.h"
#include "gallery/GalleryFile.h"

namespace {

using kw::bench::FullGallery;

std::vector<uint8_t> Body(const std::vector<uint8_t>& file) {
    // Inflates into an 8 MiB buffer (8 << 20 = 8388608 bytes). uncompress writes the inflated
    // length back into size, and the resize below trims the vector to that length.
    std::vector<uint8_t> body(8 << 20);
    uLongf size = body.size();
    uncompress(body.data(), &size, file.data() + 5, file.size() - 5);
    body.resize(size);
    return body;
}

void BM_GallerySave(benchmark::State& state) {
    const kw::Gallery gallery = FullGallery();
    for (auto _ : state) {
        // Only the encoding in memory is timed. Passing the result's data() to DoNotOptimize keeps
        // the call from being optimised away.
        benchmark::DoNotOptimize(kw::EncodeGallery(gallery).data());
    }
}
BENCHMARK(BM_GallerySave)->Unit(benchmark::kMillisecond);

// The save as the program makes it: into a file beside the temporary folder's others, flushed
// to the disk and renamed over the last one.
void BM_GallerySaveFile(benchmark::State& state) {
    const kw::Gallery gallery = FullGallery();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kardwerk-gallery-save-bench";
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        kw::WriteGalleryFile(folder / "full.pxk", gallery);
    }
    std::filesystem::remove_all(folder);
}
// Real time is reported because writing and flushing wait on the disk, which CPU time would not
// count.
BENCHMARK(BM_GallerySaveFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// zlib's own level-9 compression of the same decompressed bytes: the floor of saving.
void BM_GallerySaveZlibFloor(benchmark::State& state) {
    const std::vector<uint8_t> body = Body(kw::EncodeGallery(FullGallery()));
    std::vector<uint8_t> out(compressBound(body.size()));
    for (auto _ : state) {
        // size is reset on every pass because compress2 overwrites it with the compressed length.
        // The buffer is compressBound long, so a level-9 result fits.
        uLongf size = out.size();
        compress2(out.data(), &size, body.data(), body.size(), 9);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GallerySaveZlibFloor)->Unit(benchmark::kMillisecond);

void BM_GalleryLoad(benchmark::State& state) {
    const std::vector<uint8_t> file = kw::EncodeGallery(FullGallery());
    for (auto _ : state) {
        // Each pass decodes the whole file into a new gallery, so building and destroying it are
        // part of the time.
        const kw::Gallery gallery = kw::DecodeGallery(file);
        benchmark::DoNotOptimize(&gallery);
    }
}
BENCHMARK(BM_GalleryLoad)->Unit(benchmark::kMillisecond);

void BM_GalleryLoadZlibFloor(benchmark::State& state) {
    const std::vector<uint8_t> file = kw::EncodeGallery(FullGallery());
    std::vector<uint8_t> body(8 << 20);
    for (auto _ : state) {
        uLongf size = body.size();
        uncompress(body.data(), &size, file.data() + 5, file.size() - 5);
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(BM_GalleryLoadZlibFloor)->Unit(benchmark::kMillisecond);

// All 99 cards composed and written as JPEG; argument: the size limit in kB (0: none).
void BM_GalleryExport(benchmark::State& state) {
    kw::Gallery gallery = FullGallery();
    const int limitKb = static_cast<int>(state.range(0));
    // Argument 0 leaves the limit at 0. Argument 5 sets it to 1000 + 5 = 1005.
    gallery.Params().SetJpegLimit(static_cast<uint16_t>(limitKb > 0 ? 1000 + limitKb : 0));
    gallery.Params().SetCRCSfv(1);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kardwerk-gallery-bench";
    std::filesystem::create_directories(folder);
    kw::CardComposer composer;
    for (auto _ : state) {
        // The composer is made once, outside the loop, so its setup is not timed. Only the Written
        // list's data is kept from each result.
        benchmark::DoNotOptimize(kw::ExportCards(gallery, composer, folder, {}).Written.data());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GalleryExport)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
