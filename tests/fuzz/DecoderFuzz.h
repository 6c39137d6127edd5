#pragma once

// The body of the fuzz targets of the picture readers that decode whole pictures: whatever the
// bytes, the reader either throws kw::Error or gives a picture within the size cap whose every
// byte is defined, which a BMP round trip shows. Declared sizes are capped at a megapixel so
// that the fuzzer spends its time on the parsing rather than on decoding huge flat pictures.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/Bitmap24.h"
#include "base/Error.h"
#include "codecs/BmpCodec.h"

namespace kw::fuzz {

constexpr int64_t kMaxPixels = 1 << 20;

template <typename Decode>
int CheckDecoder(Decode decode, const uint8_t* data, size_t size) {
    Bitmap24 picture;
    try {
        picture = decode(std::span(data, size), kMaxPixels);
    } catch (const Error&) {
        return 0;
    }
    if (picture.Empty() || int64_t{picture.Width()} * picture.Height() > kMaxPixels ||
        !DecodeBmp(EncodeBmp(picture)).SamePixels(picture)) {
        std::abort();
    }
    return 0;
}

}  // namespace kw::fuzz
