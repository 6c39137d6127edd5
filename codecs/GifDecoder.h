#pragma once

#include <cstdint>
#include <span>

#include "base/Bitmap24.h"

namespace kw {

// True when the bytes start with a GIF87a or GIF89a signature.
bool LooksLikeGif(std::span<const uint8_t> bytes);

// Decodes the first frame of a GIF with giflib onto a white picture of the logical screen's
// size (grown to hold the frame where the screen is smaller); the frame's transparent colour
// leaves the white. Throws kw::Error for damaged data or a size over maxPixels, the size
// checked before the picture is made. Later frames are never read.
Bitmap24 DecodeGif(std::span<const uint8_t> bytes, int64_t maxPixels = Bitmap24::kMaxPixels);

}  // namespace kw
