#pragma once

#include <cstdint>
#include <vector>

namespace kw {

// The pixel format a picture had in the BMP file it came from, so that it can be written back
// in the same format. Pixels in memory are always 24-bit; this only steers the BMP writer.
struct BmpFormat {
    int bitsPerPixel = 24;   // 1, 4, 8, 16, 24 or 32
    bool bitfields = false;  // BI_BITFIELDS with the masks below (16 and 32 bits per pixel)
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB entries, for 1, 4 and 8 bits per pixel

    bool operator==(const BmpFormat&) const = default;
};

}  // namespace kw
