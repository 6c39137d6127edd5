#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>
#include <string>

#include "base/RandomGenerator.h"
#include "gallery/GalleryCommands.h"
#include "gallery/GalleryHistory.h"
#include "tests/JpegTestSupport.h"

namespace {

// 99 cards with full texts, as a well-kept gallery has.
kw::Gallery FullGallery() {
    kw::Gallery gallery;
    for (int i = 0; i < kw::Gallery::kPlaces; ++i) {
        kw::GalleryPlace& card = gallery.Place(i);
        card.Place(kw::test::MakeCardPicture(126, 168, static_cast<uint32_t>(i) + 1));
        card.Data().SetGameNumber(std::string(32, static_cast<char>('0' + i % 10)));
        card.Data().SetGameName(std::string(32, static_cast<char>('a' + i % 26)));
        card.Data().SetGameName2(std::string(32, static_cast<char>('A' + i % 26)));
    }
    return gallery;
}

// A hundred steps of what a user does most: moves, shuffles, locks, lights, texts copied, a
// delete and a card added, the parameters and the description.
void HundredSteps(kw::Gallery& gallery, kw::GalleryHistory& history) {
    const std::function<void(int)> changes[] = {
        [&](int i) { gallery.MoveCard(i % 99, (i * 7 + 3) % 99); },
        [&](int) { gallery.ShuffleCards(); },
        [&](int i) { gallery.SetAllLocked(i % 2 == 0); },
        [&](int i) { kw::ToggleFlag(gallery.Place(i % 99), kw::CardFlag::FrameLight); },
        [&](int i) { gallery.Place((i + 1) % 99).CopyAttributesFrom(gallery.Place(i % 99)); },
        [&](int) { gallery.CompressCards(); },
        [&](int i) { gallery.Params().SetJpegQuality(50 + i % 40); },
        [&](int i) { gallery.SetDescription("Description " + std::to_string(i)); },
        [&](int i) { gallery.Place(i % 99).Clear(); },
        [&](int i) { kw::AddCard(gallery, kw::test::MakeCardPicture(126, 168, 1000 + i), {}); },
    };
    for (int i = 0; i < 100; ++i) {
        history.Begin(gallery);
        gallery.SetAllLocked(false);
        changes[i % std::size(changes)](i);
        history.Commit(gallery);
    }
}

// The memory a hundred steps of a full gallery hold, as the allocator counts it: the goal is
// under 8 MB. Reported as counters; the time is that of the hundred steps.
void BM_GalleryHistoryHundredSteps(benchmark::State& state) {
    size_t held = 0;
    size_t counted = 0;
    for (auto _ : state) {
        kw::RandSeed = 1;
        kw::Gallery gallery = FullGallery();
        const size_t before = mallinfo2().uordblks;
        kw::GalleryHistory history;
        HundredSteps(gallery, history);
        // Pictures the gallery dropped are held by the steps alone: part of their cost.
        held = mallinfo2().uordblks - before;
        counted = history.MemoryBytes(gallery);
        benchmark::DoNotOptimize(history.Steps());
    }
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["counted_MB"] = static_cast<double>(counted) / 1e6;
}
BENCHMARK(BM_GalleryHistoryHundredSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
