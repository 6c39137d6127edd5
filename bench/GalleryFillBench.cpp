#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/TaskControl.h"
#include "codecs/JpegEncoder.h"
#include "fill/GalleryFill.h"
#include "tests/JpegTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The peak resident memory since the last reset, in MiB, from /proc/self/status.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A folder of 99 photos of 12 megapixels (4000 x 3000, JPEG quality 90), on the disk under
// TMPDIR (or /tmp), made once per run.
class PhotoFolder {
public:
    PhotoFolder() {
        const char* tmp = std::getenv("TMPDIR");
        path_ = fs::path(tmp != nullptr ? tmp : "/tmp") / "kardwerk-fill-bench";
        fs::remove_all(path_);
        fs::create_directories(path_);
        kw::JpegEncoder encoder;
        kw::SaveJpegFile(encoder, kw::test::MakeCardPicture(4000, 3000, 11), "", 90,
                         path_ / "photo00.jpg", 0);
        for (int i = 1; i < kw::Gallery::kPlaces; ++i) {
            fs::copy_file(path_ / "photo00.jpg",
                          path_ / ("photo" + std::to_string(100 + i).substr(1) + ".jpg"));
        }
    }
    ~PhotoFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The goal is under 10 s on 2 cores, with the memory of two pictures at a time (two 36 MB
// pictures and their files); the peak resident memory of the fill is reported as a counter.
void BM_FillGalleryWith99Photos(benchmark::State& state) {
    const PhotoFolder folder;
    kw::TaskControl control;
    control.Threads = 2;
    double peak = 0;
    for (auto _ : state) {
        kw::Gallery gallery;
        ResetPeak();
        const kw::FillSummary summary = kw::FillGallery(gallery, folder.Path(), {}, &control);
        peak = PeakMiB();
        if (summary.Cards.size() != 99) {
            state.SkipWithError("not every photo became a card");
        }
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_FillGalleryWith99Photos)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
