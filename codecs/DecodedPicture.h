#pragma once

#include <cstdint>
#include <string_view>

namespace kw {

// Throws kw::Error before any pixel memory is taken when a decoder's declared size is empty,
// over Bitmap24's limit or over the caller's maxPixels; `format` names the file kind.
void CheckDecodedSize(std::string_view format, int64_t width, int64_t height, int64_t maxPixels);

// A colour sample of straight (not premultiplied) alpha laid over white paper:
// (c * a + 255 * (255 - a) + 127) / 255, that is the exact value rounded to the nearest.
constexpr uint8_t OverWhite(uint8_t sample, uint8_t alpha) {
    return static_cast<uint8_t>((sample * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Lays a row of blue, green, red, alpha samples over white into blue, green, red samples.
void BgraRowOverWhite(const uint8_t* bgra, uint8_t* bgr, int width);

}  // namespace kw
