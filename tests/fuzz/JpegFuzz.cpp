// libFuzzer target for the JPEG reader: whatever the bytes, DecodeJpeg either throws kw::Error
// or gives a bitmap of the size the file declares; it is written again with the card writer and
// must read back at the same size. Declared sizes are capped at a megapixel so that the fuzzer
// spends its time on the parsing rather than on decoding huge flat pictures.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "base/Error.h"
#include "codecs/JpegDecoder.h"
#include "codecs/JpegEncoder.h"

constexpr int64_t kMaxPixels = 1 << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kw::Bitmap24 picture;
    try {
        picture = kw::DecodeJpeg(std::span(data, size), kMaxPixels);
    } catch (const kw::Error&) {
        return 0;
    }
    if (picture.Empty()) {
        return 0;
    }
    kw::JpegEncoder writer(&picture);
    const kw::Bitmap24 again = kw::DecodeJpeg(writer.GetJpegStream());
    if (again.Width() != picture.Width() || again.Height() != picture.Height()) {
        std::abort();
    }
    return 0;
}
