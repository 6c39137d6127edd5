// Opening a full gallery in its window, as a user meets it: the file read, its 99 cards
// composed and the window drawn. Runs on Qt's offscreen platform unless another is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>

#include "app/gallery/GalleryWindow.h"
#include "bench/FullGallery.h"
#include "gallery/GalleryFile.h"
#include "settings/SettingsPath.h"

namespace {

std::string NoTitle(std::string_view, bool) {
    return {};
}

void BM_GalleryWindowOpen(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kardwerk-gallery-open-bench";
    std::filesystem::create_directories(folder);
    kw::InitSettingsPath(folder / "Kardwerk.ini");
    const std::filesystem::path file = folder / "full.pxk";
    kw::WriteGalleryFile(file, kw::bench::FullGallery());
    {
        kw::GalleryWindow window(nullptr, NoTitle);
        window.resize(1280, 900);
        window.show();
        QApplication::processEvents();
        for (auto _ : state) {
            if (!window.OpenFile(QString::fromStdString(file.string()))) {
                state.SkipWithError("the gallery did not open");
                break;
            }
            const QImage drawn = window.grab().toImage();
            benchmark::DoNotOptimize(drawn.constBits());
        }
    }
    kw::InitSettingsPath({});
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GalleryWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
