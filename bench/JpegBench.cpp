#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "codecs/JpegDecoder.h"
#include "codecs/JpegEncoder.h"
#include "tests/JpegTestSupport.h"

namespace {

constexpr int kQuality = 80;
const std::string kComment = "\xCA\xE0\xF0\xF2\xE0 \xB9 7";  // Карта № 7

// Saving a card: the writer with its cache emptied every time, as after each slider movement.
void BM_CardEncodeWriter(benchmark::State& state) {
    const kw::Bitmap24 card = kw::test::MakeCardPicture();
    kw::JpegEncoder writer(&card);
    writer.SetQuality(kQuality);
    writer.SetComment(kComment);
    for (auto _ : state) {
        writer.ClearCache();
        benchmark::DoNotOptimize(writer.GetJpegStream().data());
    }
}
BENCHMARK(BM_CardEncodeWriter);

// The same encoding written straight with libjpeg, reusing one output buffer and none of the
// writer's cache and error handling: the floor the writer is measured against.
void BM_CardEncodeBareLibjpeg(benchmark::State& state) {
    const kw::Bitmap24 card = kw::test::MakeCardPicture();
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned long capacity = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    std::vector<JSAMPROW> rows;
    for (int y = 0; y < card.Height(); ++y) {
        rows.push_back(const_cast<JSAMPROW>(card.Row(y)));
    }
    for (auto _ : state) {
        unsigned long size = capacity;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        kw::SetUpCompressor(cinfo, card.Width(), card.Height(), kQuality);
        jpeg_start_compress(&cinfo, TRUE);
        jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(kComment.data()),
                          static_cast<unsigned int>(kComment.size()));
        jpeg_write_scanlines(&cinfo, rows.data(), cinfo.image_height);
        jpeg_finish_compress(&cinfo);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(size);
    }
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
}
BENCHMARK(BM_CardEncodeBareLibjpeg);

// Opening a camera picture of 6000 x 4000.
void BM_DecodePhoto6000x4000(benchmark::State& state) {
    std::vector<uint8_t> jpeg;
    {
        const kw::Bitmap24 photo = kw::test::MakeCardPicture(6000, 4000);
        kw::JpegEncoder writer(&photo);
        writer.SetQuality(90);
        jpeg = writer.GetJpegStream();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(kw::DecodeJpeg(jpeg).Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 6000 * 4000 * 3);
}
BENCHMARK(BM_DecodePhoto6000x4000)->Unit(benchmark::kMillisecond);

}  // namespace
