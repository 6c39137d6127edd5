/*
 * Times reading and writing a 6000 x 4000 24-bit BMP through files, in a per-process folder that a
 * fixture creates and removes. Photo24 fills each row with a pattern built from column, row and x
 * % 7, so the pixel data is not uniform.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "codecs/BmpCodec.h"
#include "codecs/PictureFile.h"

// A camera-size BMP read from and written to a file, as the program opens and saves a
// picture. The files go to memory (/dev/shm where there is one), so that the disk does not
// decide the figures.
namespace {

kw::Bitmap24 Photo24(int w, int h) {
    kw::Bitmap24 bmp = kw::Bitmap24::ForOverwrite(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = bmp.Row(y);
        for (size_t x = 0; x < bmp.Stride(); ++x) {
            // Byte x = 30 on row y = 64: (30/3 + 64)/32 = 74/32 = 2, plus 30 % 7 = 2, gives 4.
            // Every byte up to Stride is written, padding included.
            row[x] = static_cast<uint8_t>((x / 3 + static_cast<size_t>(y)) / 32 + x % 7);
        }
    }
    return bmp;
}

std::filesystem::path Folder() {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) && ::access(shm.c_str(), W_OK) == 0
            ? shm
            : std::filesystem::temp_directory_path();
    // The process id in the name keeps runs that happen at the same time from sharing a folder.
    return base / ("kardwerk-bench-" + std::to_string(::getpid()));
}

class FileFixture {
public:
    FileFixture() : folder_(Folder()) { std::filesystem::create_directories(folder_); }
    ~FileFixture() { std::filesystem::remove_all(folder_); }
    std::filesystem::path File() const { return folder_ / "picture.bmp"; }

private:
    std::filesystem::path folder_;
};

void BM_ReadBmpFile6000x4000(benchmark::State& state) {
    const FileFixture files;
    // The file is written once before timing, so every pass reads the same bytes.
    kw::WriteBmpFile(files.File(), Photo24(6000, 4000));
    for (auto _ : state) {
        const kw::Bitmap24 picture = kw::ReadPictureFile(files.File());
        benchmark::DoNotOptimize(picture.Data());
    }
    // Counts pixel bytes, 6000 * 4000 * 3 = 72,000,000 per pass, and not the file size with its
    // header.
    state.SetBytesProcessed(state.iterations() * 6000 * 4000 * 3);
}
BENCHMARK(BM_ReadBmpFile6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteBmpFile6000x4000(benchmark::State& state) {
    const FileFixture files;
    const kw::Bitmap24 picture = Photo24(6000, 4000);
    for (auto _ : state) {
        kw::WriteBmpFile(files.File(), picture);
    }
    state.SetBytesProcessed(state.iterations() * 6000 * 4000 * 3);
}
BENCHMARK(BM_WriteBmpFile6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
