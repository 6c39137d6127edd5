#pragma once

#include <cstdint>
#include <span>

#include "base/Bitmap24.h"

namespace kw {

// True when the bytes start with a JPEG start-of-image marker and the next marker's 0xFF.
bool LooksLikeJpeg(std::span<const uint8_t> bytes);

// Decodes a JPEG (baseline or progressive; grey, YCbCr, RGB or CMYK) with libjpeg-turbo into a
// 24-bit bitmap. Throws kw::Error with a clear message for damaged or hostile data: data that
// ends early or is corrupt anywhere, a size over maxPixels, or a declared size that the file's
// bytes are too few to hold, so that memory follows the data rather than the header.
Bitmap24 DecodeJpeg(std::span<const uint8_t> bytes, int64_t maxPixels = Bitmap24::kMaxPixels);

}  // namespace kw
