#pragma once

#include <cstdint>
#include <span>

#include "base/Bitmap24.h"

namespace kw {

// True when the bytes start with a RIFF header of the WEBP kind.
bool LooksLikeWebp(std::span<const uint8_t> bytes);

// Decodes a still WebP (lossy or lossless, with or without alpha) with libwebp into a 24-bit
// bitmap, alpha laid over white. Throws kw::Error for damaged data, an animation or a size over
// maxPixels, the size checked before any pixel is decoded.
Bitmap24 DecodeWebp(std::span<const uint8_t> bytes, int64_t maxPixels = Bitmap24::kMaxPixels);

}  // namespace kw
