#pragma once

#include <cstdint>
#include <span>

#include "base/Bitmap24.h"

namespace kw {

// True when the bytes start with the PNG signature.
bool LooksLikePng(std::span<const uint8_t> bytes);

// Decodes a PNG of any kind (grey, palette, RGB, with or without alpha or a transparent colour,
// 1 to 16 bits, interlaced or not) with libpng into a 24-bit bitmap; 16-bit samples are rounded
// to 8 bits, alpha is laid over white. Throws kw::Error for damaged data, a size over maxPixels,
// or a declared size that the compressed data is too small to hold.
Bitmap24 DecodePng(std::span<const uint8_t> bytes, int64_t maxPixels = Bitmap24::kMaxPixels);

}  // namespace kw
