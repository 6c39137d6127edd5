#pragma once

#include <cstdint>
#include <vector>

#include "base/Bitmap24.h"
#include "base/ByteReader.h"

namespace kw {

// A bitmap record: a 32-bit little-endian length followed by that many bytes of a BMP file.

// Appends the bitmap, as a BMP file in its own pixel format, to the stream.
void WriteBitmapRecord(std::vector<uint8_t>& stream, const Bitmap24& bitmap);
// Reads one record into bitmap. On any failure (the stream ends inside the record, a negative
// length, an invalid BMP) throws kw::Error and leaves bitmap unchanged.
void ReadBitmapRecord(ByteReader& stream, Bitmap24& bitmap);

}  // namespace kw
