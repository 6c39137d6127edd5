#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/DesignedActions.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "settings/ShortcutTable.h"

namespace {

namespace s = kw::settings;

// The actions of both windows with an engine's designed keys, as start-up captures them.
struct BothWindows {
    kw::DesignedActionSet main{kw::MainWindowDesign()};
    kw::DesignedActionSet gallery{kw::GalleryWindowDesign()};

    void Capture(kw::ShortcutTable& engine) const {
        engine.CaptureActions(main.Actions(), "Главное окно");
        engine.CaptureActions(gallery.Actions(), "Галерея");
    }
};

// A settings file as a user's grows it: every section, 31 shortcut entries.
std::filesystem::path MakeSettingsFile() {
    const auto path = std::filesystem::temp_directory_path() /
                      ("kardwerk-bench-" + std::to_string(::getpid()) + ".ini");
    std::filesystem::remove(path);
    const BothWindows windows;
    kw::ShortcutTable engine;
    windows.Capture(engine);
    engine.SaveToIni(path);
    kw::IniFile(path).Update([](kw::IniDocument& doc) {
        s::Write(doc, s::Window::Width, 1024);
        s::Write(doc, s::Properties::GameName1, "Длинное название игры");
        s::Write(doc, s::Properties::PathPictures, "/home/user/Картинки/");
        s::Write(doc, s::Gallery::SpacingH, 6);
        s::Write(doc, s::Jpeg::Comment, "Комментарий");
    });
    return path;
}

// The start-up reading: forty keys, each read as the windows read them, one file read apiece.
void BM_StartupReadFortyKeys(benchmark::State& state) {
    const auto path = MakeSettingsFile();
    const kw::IniFile ini(path);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 10; ++i) {
            sum += s::Read(ini, s::Window::Width) + s::Read(ini, s::Gallery::SpacingH) +
                   static_cast<int>(s::Read(ini, s::Properties::GameName1).size()) +
                   s::Read(ini, s::Snap::Zone);
        }
        benchmark::DoNotOptimize(sum);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StartupReadFortyKeys)->Unit(benchmark::kMicrosecond);

// The properties dialog's OK: [Shortcuts] written whole, one crash-safe replacement.
void BM_SaveShortcuts(benchmark::State& state) {
    const auto path = MakeSettingsFile();
    const BothWindows windows;
    kw::ShortcutTable engine;
    windows.Capture(engine);
    for (auto _ : state) {
        engine.SaveToIni(path);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveShortcuts)->Unit(benchmark::kMicrosecond);

// Start-up's shortcut load: the engines filled and [Shortcuts] applied.
void BM_LoadShortcuts(benchmark::State& state) {
    const auto path = MakeSettingsFile();
    const BothWindows windows;
    for (auto _ : state) {
        kw::ShortcutTable engine;
        windows.Capture(engine);
        engine.LoadFromIni(path);
        engine.ApplyTo(windows.main.Actions());
        engine.ApplyTo(windows.gallery.Actions());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadShortcuts)->Unit(benchmark::kMicrosecond);

}  // namespace
