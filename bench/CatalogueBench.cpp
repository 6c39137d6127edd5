/*
 * Benchmarks loading and filtering a large game catalogue. A fixture built on first use writes 100
 * 000 id=title lines in CP1251 to a temporary file named for the process. The load benchmark times
 * a full load from that file. The filter benchmark loads once, outside the timed loop, then times
 * ApplyFilter for several filter strings and records how many rows the last call returned.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/Cp1251.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/GameCatalogue.h"

namespace {

constexpr int kLines = 100000;

// A catalogue of 100 000 entries in random order, titles of Cyrillic and Latin words, written
// once to a temporary file that is removed when the program ends.
class CatalogueFixture {
public:
    CatalogueFixture()
        : path_(std::filesystem::temp_directory_path() /
                ("kardwerk-bench-" + std::to_string(::getpid()) + "-ID.txt")) {
        const std::vector<std::string> words = {"Шахматы", "шашки",  "Doom",    "Quake", "Пасьянс",
                                                "Гонки",   "Online", "Star",    "Война", "мир",
                                                "Тетрис",  "Kings",  "Легенда", "of",    "Ёлка"};
        std::mt19937 rng(7);
        std::vector<int> ids(kLines);
        for (int i = 0; i < kLines; ++i) {
            // Ids 1, 4, 7 and so on are distinct and not contiguous, and the shuffle below hands
            // the loader unsorted input.
            ids[i] = i * 3 + 1;
        }
        // The fixed seed of 7 makes the file the same on every run, so timings can be compared.
        std::shuffle(ids.begin(), ids.end(), rng);
        std::vector<std::string> lines;
        lines.reserve(kLines);
        for (const int id : ids) {
            std::string title;
            // Each title has two to five words.
            const int count = 2 + static_cast<int>(rng() % 4);
            for (int w = 0; w < count; ++w) {
                title += (w > 0 ? " " : "") + words[rng() % words.size()];
            }
            // Titles are converted from this source's UTF-8 to CP1251 before they are written.
            lines.push_back(std::to_string(id) + "=" + kw::cp1251::FromUtf8(title));
        }
        kw::WriteCatalogueFile(path_, lines);
    }
    ~CatalogueFixture() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of a destructor that
        // runs at program exit.
        std::filesystem::remove(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

const CatalogueFixture& Fixture() {
    // A function-local static writes the file only when a benchmark first needs it, and removes it
    // at exit.
    static const CatalogueFixture fixture;
    return fixture;
}

// From StartLoad to the completed hand-over: reading, sorting, upper-casing and indexing.
void BM_CatalogueLoad100k(benchmark::State& state) {
    for (auto _ : state) {
        kw::GameCatalogue catalogue;
        catalogue.SetListFileName(Fixture().Path());
        catalogue.StartLoad();
        catalogue.WaitForLoad();
        benchmark::DoNotOptimize(catalogue.Ids().data());
    }
}
BENCHMARK(BM_CatalogueLoad100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke in the filter box.
void BM_CatalogueFilter100k(benchmark::State& state, const char* filterUtf8) {
    kw::GameCatalogue catalogue;
    catalogue.SetListFileName(Fixture().Path());
    catalogue.StartLoad();
    // Loading happens before the timed loop, so only the filtering is measured.
    catalogue.WaitForLoad();
    const std::string filter = kw::cp1251::FromUtf8(filterUtf8);
    size_t shown = 0;
    for (auto _ : state) {
        const kw::FilterResult result = catalogue.ApplyFilter(filter);
        shown = result.Rows.size();
        benchmark::DoNotOptimize(result.Rows.data());
    }
    // The row count is reported next to the time, which tells the cases apart by how much each one
    // matches.
    state.counters["rows"] = static_cast<double>(shown);
}
// Each capture runs the same body with its own filter string, given as UTF-8 and converted inside.
BENCHMARK_CAPTURE(BM_CatalogueFilter100k, empty, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatalogueFilter100k, one_letter, "а")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatalogueFilter100k, id_suffix, "57=")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatalogueFilter100k, title_start, "=ш")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatalogueFilter100k, no_match, "тетрис онлайн")->Unit(benchmark::kMillisecond);

}  // namespace
