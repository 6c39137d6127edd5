#pragma once

#include <cstdint>
#include <span>

#include "base/Bitmap24.h"

namespace kw {

// The Exif orientation (1 to 8) that a JPEG's APP1 segment records, found among the segments
// before its first scan; 1 (as stored) when there is none or it cannot be read.
int JpegExifOrientation(std::span<const uint8_t> jpeg);

// The picture as a viewer shows it for an Exif orientation: 2 mirrored, 3 turned half round,
// 4 flipped, 5 mirrored across the main diagonal, 6 turned a quarter clockwise, 7 mirrored
// across the other diagonal, 8 turned a quarter anticlockwise; 1 and others as it is.
Bitmap24 ApplyExifOrientation(Bitmap24 picture, int orientation);

}  // namespace kw
