#include <benchmark/benchmark.h>

#include <random>

#include "card/CardComposer.h"
#include "card/CardPlacement.h"

namespace {

kw::Bitmap24 Photo(int w, int h) {
    kw::Bitmap24 bmp(w, h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 3 * w; ++x) {
            bmp.Row(y)[x] = static_cast<uint8_t>((x + y) / 4 + rng() % 32);
        }
    }
    return bmp;
}

// One drag step: the card moves by a pixel, the crop under it is taken and the card is composed
// again with every layer in use.
void BM_RecomposeOnDrag(benchmark::State& state) {
    const kw::Bitmap24 picture = Photo(800, 600);
    const kw::PictureSource source{&picture, 0, 0};
    kw::CardPlacement placement;
    placement.SetPictureBounds({0, 0, 800, 600});
    placement.SetPicture(&source);
    kw::Bitmap24 crop;
    kw::CardComposer composer;
    composer.SetShowCompiled(true);
    composer.SetGameName("Half-Life");
    composer.SetGameName2("Opposing Force");
    composer.SetCenterGameName(true);
    composer.SetSetName("HL2");
    composer.SetCardNumber(42);
    composer.SetCardType(kw::CardKind::Unique);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 400;
        placement.MoveTo(step, step / 2);
        placement.Capture(crop);
        composer.Compose(crop);
        benchmark::DoNotOptimize(composer.ComposedCard().Data());
    }
}
BENCHMARK(BM_RecomposeOnDrag);

}  // namespace
