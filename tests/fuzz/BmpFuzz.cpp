// libFuzzer target for the BMP reader: whatever the bytes, DecodeBmp either throws kw::Error or
// gives a bitmap that the writer accepts and that reads back with the same pixels and format.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "base/Error.h"
#include "codecs/BmpCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kw::Bitmap24 first;
    try {
        first = kw::DecodeBmp(std::span(data, size));
    } catch (const kw::Error&) {
        return 0;
    }
    const std::vector<uint8_t> bytes = kw::EncodeBmp(first);
    const kw::Bitmap24 second = kw::DecodeBmp(bytes);
    if (!second.SamePixels(first) || !(second.Format() == first.Format())) {
        std::abort();
    }
    return 0;
}
