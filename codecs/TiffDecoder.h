#pragma once

#include <cstdint>
#include <span>

#include "base/Bitmap24.h"

namespace kw {

// True when the bytes start with a TIFF (or BigTIFF) header of either byte order.
bool LooksLikeTiff(std::span<const uint8_t> bytes);

// Decodes the first image of a TIFF with libtiff (grey or RGB, uncompressed or compressed
// with LZW, Deflate, PackBits, JPEG or whatever libtiff reads) into a 24-bit bitmap, alpha
// laid over white, a band of rows at a time. Throws kw::Error for damaged data, a kind libtiff
// cannot turn into colours, or a size over maxPixels, checked before any pixel is decoded.
Bitmap24 DecodeTiff(std::span<const uint8_t> bytes, int64_t maxPixels = Bitmap24::kMaxPixels);

}  // namespace kw
